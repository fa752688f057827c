#include "FeaturePlot.h"

#include "PlotUnknown.h"
#include "ScanDataFile.h"

#include "platform/automation/AutomationError.h"
#include "platform/io/AtomicFile.h"

#include <QDir>

namespace host {

using automation::AutomationError;
using automation::Variant;

namespace {

constexpr qsizetype ArgumentsWithoutMode = 6;
constexpr qsizetype MagnificationArgument = 3;

struct Component
{
    const char *name;
    int type;
};

constexpr Component kComponents[] = {{"PlotPlane", 2},   {"PlotLine", 3},      {"PlotCircle", 5},
                                     {"PlotSphere", 8},  {"PlotCylinder", 11}, {"PlotCone", 14},
                                     {"PlotEllipse", 17}};

} // namespace

FeaturePlot::FeaturePlot(QString progId, QString temporaryDirectory, FitSource fits)
    : m_progId(std::move(progId))
    , m_type(featureTypeOf(m_progId))
    , m_temporaryDirectory(std::move(temporaryDirectory))
    , m_fits(std::move(fits))
{}

QStringList FeaturePlot::progIds()
{
    QStringList ids;
    for (const Component &c : kComponents)
        ids << QStringLiteral("Drubble.") + QLatin1String(c.name);
    return ids;
}

int FeaturePlot::featureTypeOf(const QString &component)
{
    const QString name = component.trimmed().section(QLatin1Char('.'), -1);
    for (const Component &c : kComponents) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.type;
    }
    return 0;
}

bool FeaturePlot::takesMode(int type)
{
    return type == 3 || type == 5;
}

bool FeaturePlot::isDataKind(const QString &kind)
{
    static const QStringList kinds{QStringLiteral("INTERNAL"), QStringLiteral("USER"),
                                   QStringLiteral("FLTRDATA"), QStringLiteral("SCANDATA")};
    return kinds.contains(kind.trimmed(), Qt::CaseInsensitive);
}

QStringList FeaturePlot::memberList() const
{
    return {QStringLiteral("Plot")};
}

Variant FeaturePlot::invoke(const QString &member, automation::CallKind kind, automation::Args &args)
{
    if (kind != automation::CallKind::Method ||
        member.compare(QLatin1String("Plot"), Qt::CaseInsensitive) != 0)
        throw AutomationError::standard(automation::ErrMemberNotFound, m_progId);
    if (args.size() != ArgumentsWithoutMode + (takesMode(m_type) ? 1 : 0))
        throw AutomationError::standard(automation::ErrWrongArgumentCount, m_progId);
    return Variant(plot(args));
}

bool FeaturePlot::draw(int type, const FittedFeature &fitted, const QString &scanFile, const QString &plane,
                       QSize pixels, double &magnification, QByteArray &picture, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!FormPlot::hasForm(type))
        return fail(QStringLiteral("%1 has no form plot").arg(FormPlot::typeName(type)));
    const QString name = FormPlot::typeName(type).toLower();
    if (!fitted.fit || !fitted.fit->ok)
        return fail(QStringLiteral("No %1 has been fitted").arg(name));
    if (fitted.type != type)
        return fail(QStringLiteral("The last fit is a %1, not a %2")
                        .arg(FormPlot::typeName(fitted.type).toLower(), name));
    const ScanDataFile::Source source = ScanDataFile::parseSource(scanFile);
    if (source.path.isEmpty())
        return fail(QStringLiteral("No scan data file is named"));
    QList<ScanPoint> points;
    if (!ScanDataFile::read(source.path, points, error))
        return false;
    return FormPlot::svg(type, *fitted.fit, points, source.inches, pixels, magnification, picture, error,
                         plane);
}

bool FeaturePlot::plot(automation::Args &args)
{
    try {
        const automation::DispatchPtr agent = args.at(0).toObject();
        if (!agent)
            throw AutomationError::standard(automation::ErrObjectNotSet, m_progId);
        const automation::DispatchPtr feature = agent->get(QStringLiteral("FMC")).toObject();
        const automation::DispatchPtr registers = agent->get(QStringLiteral("MLB")).toObject();
        if (!feature || !registers)
            throw AutomationError::standard(automation::ErrObjectNotSet, m_progId);
        const QString kind = args.at(takesMode(m_type) ? 5 : 4).toString();
        if (!isDataKind(kind)) {
            m_lastError = QStringLiteral("%1: \"%2\" is no data kind (INTERNAL, USER, FLTRDATA, SCANDATA)")
                              .arg(m_progId, kind);
            return false;
        }
        double magnification = args.at(MagnificationArgument).toDouble();
        const bool choose = magnification == 0.0;
        const bool inches = registers->get(QStringLiteral("Inches")).toBool();
        const QString source = feature->get(QStringLiteral("tmpScanDataFile")).toString() +
                               (inches ? QStringLiteral(" /I") : QStringLiteral(" /M"));
        const FittedFeature fitted = m_fits ? m_fits() : FittedFeature();
        QByteArray picture;
        QString error;
        if (!draw(m_type, fitted, source, feature->get(QStringLiteral("ActivePlane")).toString(),
                  PlotUnknown::pixelsFor(args.at(1)), magnification, picture, &error) ||
            !io::writeFileAtomically(QDir(m_temporaryDirectory).filePath(PlotUnknown::pictureFileName()),
                                     picture, &error)) {
            m_lastError = error;
            return false;
        }
        if (choose)
            args[MagnificationArgument] = Variant(magnification);
    } catch (const AutomationError &error) {
        m_lastError = error.description();
        return false;
    }
    m_lastError.clear();
    return true;
}

} // namespace host
