#include "FeatureResults.h"

#include "CadNominal.h"

#include "CommandList.h"
#include "CoreData.h"
#include "FeatureObject.h"

#include "cmm/machine/MachineText.h"

#include "platform/automation/AutomationError.h"

#include <Eigen/Geometry>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {

constexpr double MillimetresPerInch = 25.4;

// Rows of the array by their role.
enum Row {
    PolarRadius = 0,
    PolarAngle = 1,
    X = 2,
    Y = 3,
    Z = 4,
    Diameter = 5,
    Radius = 6,
    Angle = 7,
    Distance = 8,
    Position = 9,
    Perpendicularity = 10,
    Parallelism = 11,
    Roundness = 12,
    Form = 13,
    I = 14,
    J = 15,
    K = 16,
    MinorDiameter = 17,
};

// Rows whose actual is the width of a zone: their only tolerance is the plus column, and their
// nominal is zero.
bool isZoneRow(int row)
{
    return row == Perpendicularity || row == Parallelism || row == Roundness || row == Form;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

using cmm::machinetext::mnemonicOf;

// The numbers after the mnemonic, separated by commas or blanks; false when one is no number.
bool numbersOf(const QString &command, QList<double> &numbers)
{
    const QString rest = command.trimmed().section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &item : rest.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers.append(item.toDouble(&ok));
        if (!ok)
            return false;
    }
    return true;
}

// The index of a row or column given as a number, or -1.
int indexOf(double value, int count)
{
    if (!(value >= 0.0) || value >= count || value != std::floor(value))
        return -1;
    return int(value);
}

} // namespace

FeatureResults::FeatureResults(std::shared_ptr<CoreData> registers)
    : m_registers(std::move(registers))
{}

FeatureResults::~FeatureResults() = default;

bool FeatureResults::isCommand(const QString &command)
{
    const QString mnemonic = mnemonicOf(command);
    return mnemonic == QLatin1String("SOLVE") || mnemonic == QLatin1String("DT") ||
           mnemonic == QLatin1String("DV");
}

FeatureResults::Outcome FeatureResults::execute(const QString &command, const FeatureObject *feature)
{
    const QString mnemonic = mnemonicOf(command);
    Outcome outcome;
    if (mnemonic == QLatin1String("SOLVE")) {
        outcome = feature ? solve(*feature) : Outcome{false, QStringLiteral("SOLVE: there is no feature")};
    } else {
        QList<double> numbers;
        const bool parsed = numbersOf(command, numbers);
        if (mnemonic == QLatin1String("DT")) {
            const int row = parsed && numbers.size() == 1 ? indexOf(numbers.at(0), RowCount) : -1;
            outcome.ok = row >= 0 && deviation(row);
            outcome.message =
                outcome.ok
                    ? QStringLiteral("%1: s(%2,4) = %3, s(%2,5) = %4")
                          .arg(command.trimmed())
                          .arg(row)
                          .arg(m_registers->s(row, 4))
                          .arg(m_registers->s(row, 5))
                    : QStringLiteral("%1: no row of the result array (0 to 17)").arg(command.trimmed());
        } else {
            const bool ok = parsed && numbers.size() == 3 &&
                            setValue(indexOf(numbers.at(0), RowCount), indexOf(numbers.at(1), ColumnCount),
                                     numbers.at(2));
            outcome.ok = ok;
            outcome.message = ok ? command.trimmed()
                                 : QStringLiteral("%1: needs row 0 to 17, column 0 to 5 and a value")
                                       .arg(command.trimmed());
        }
    }
    m_registers->setS0(outcome.ok ? 0 : -1);
    return outcome;
}

// The data output page names the best-fit type by its short code ("bc" circle, ...); a number
// names the feature type itself. 0 for anything else.
int FeatureResults::bestFitTypeCode(const automation::Variant &value)
{
    static const QHash<QString, int> codes{{QStringLiteral("bc"), 5},  {QStringLiteral("bk"), 14},
                                           {QStringLiteral("bi"), 11}, {QStringLiteral("bd"), 17},
                                           {QStringLiteral("b2"), 3},  {QStringLiteral("bp"), 2},
                                           {QStringLiteral("bs"), 8}};
    const QString text = value.toString().trimmed().toLower();
    if (codes.contains(text))
        return codes.value(text);
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? number : 0;
}

FeatureResults::Outcome FeatureResults::solve(const FeatureObject &feature)
{
    if (!feature.property(QStringLiteral("BestFit")).toBool())
        return {false, QStringLiteral("SOLVE: the feature asks for no best fit")};
    const int type = bestFitTypeCode(feature.property(QStringLiteral("BestFitType")));
    if (type == 0)
        return {false, QStringLiteral("SOLVE: BestFitType is no feature type")};
    const QString path = feature.property(QStringLiteral("tmpScanDataFile")).toString();
    QList<ScanPoint> points;
    QString error;
    if (path.isEmpty() || !ScanDataFile::read(path, points, &error))
        return {
            false,
            QStringLiteral("SOLVE: %1").arg(path.isEmpty() ? QStringLiteral("no scan data file") : error)};
    return solvePoints(type, points);
}

FeatureResults::Outcome FeatureResults::solvePoints(int type, const QList<ScanPoint> &scan)
{
    fits::Points points;
    points.reserve(std::size_t(scan.size()));
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    Eigen::Vector3d normals = Eigen::Vector3d::Zero();
    for (const ScanPoint &p : scan) {
        points.emplace_back(p.x, p.y, p.z);
        centroid += points.back();
    }
    if (!points.empty())
        centroid /= double(points.size());

    clearArray();
    m_registers->setS4(type);
    m_fit = fits::FitResult();
    if (points.empty())
        return {false, QStringLiteral("SOLVE: the scan has no points")};
    if (!fits::canFit(type)) {
        fillPosition(centroid);
        return {true, QStringLiteral("SOLVE: type %1 is not fitted; position from the centroid of %2 points")
                          .arg(type)
                          .arg(points.size())};
    }
    m_fit = fits::fitFeature(type, points, workingPlane());
    if (!m_fit.ok) {
        fillPosition(centroid);
        return {false, QStringLiteral("SOLVE: %1").arg(m_fit.error)};
    }
    // The touch normals point out of the material: towards the centre in a hole.
    double inward = 0.0;
    for (qsizetype i = 0; i < scan.size(); ++i) {
        normals = Eigen::Vector3d(scan.at(i).i, scan.at(i).j, scan.at(i).k);
        inward += normals.dot(m_fit.position - points[std::size_t(i)]);
    }
    m_internal = inward >= 0.0;
    const Probing probing = m_probing ? m_probing() : Probing();
    compensate(type, probing.radius, scan);
    std::optional<fits::FitResult> nominal;
    if (probing.part)
        nominal = CadNominal::of(*probing.part, type, m_fit, scan, probing.radius);
    fillActuals(type, m_fit, points, nominal ? &*nominal : nullptr);
    return {true, QStringLiteral("SOLVE: type %1 fitted to %2 points, form %3 mm")
                      .arg(type)
                      .arg(points.size())
                      .arg(m_fit.formError)};
}

bool FeatureResults::solveWhenScanEnded(const FeatureObject &feature, int scanRevision, Outcome *outcome)
{
    if (scanRevision == m_solvedRevision || !feature.property(QStringLiteral("BestFit")).toBool())
        return false;
    // The motion has ended when the cursor stands on a record and no live step point follows
    // before the solve record; stepping back and running a point again changes the scan and
    // solves again.
    const CommandList &list = feature.commandList();
    const qsizetype cursor = list.cursorIndex();
    if (cursor < 0)
        return false;
    for (qsizetype i = cursor + 1; i < list.size(); ++i) {
        const CommandList::Record &record = list.at(i);
        if (record.flags & CommandList::FlagDeleted)
            continue;
        if (record.flags & CommandList::FlagSolve)
            break;
        if (record.flags & CommandList::FlagStep)
            return false;
    }
    m_solvedRevision = scanRevision;
    const Outcome solved = solve(feature);
    if (outcome)
        *outcome = solved;
    return true;
}

void FeatureResults::clearArray()
{
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < ColumnCount; ++column)
            m_registers->setS(qint16(row), qint16(column), 0.0);
}

void FeatureResults::fillPosition(const Eigen::Vector3d &position)
{
    const double unit = m_registers->inches() ? MillimetresPerInch : 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        m_registers->setS(qint16(X + axis), 0, position(axis) / unit);
        m_registers->setS(qint16(X + axis), 1, position(axis) / unit);
    }
    const double first = m_registers->s(qint16(axisRow(0)), 0);
    const double second = m_registers->s(qint16(axisRow(1)), 0);
    m_registers->setS(PolarRadius, 0, std::hypot(first, second));
    m_registers->setS(PolarAngle, 0, degrees(std::atan2(second, first)));
    m_registers->setS(PolarRadius, 1, m_registers->s(PolarRadius, 0));
    m_registers->setS(PolarAngle, 1, m_registers->s(PolarAngle, 0));
}

void FeatureResults::compensate(int type, double radius, const QList<ScanPoint> &scan)
{
    if (!(radius > 0))
        return;
    switch (type) {
    case 5:
    case 8:
    case 11:
    case 14:
    case 17: {
        // The surface lies the probe's radius beyond the centres: outside them in a hole, inside
        // them round a boss. A cone's apex moves along its axis with its surface.
        const double grow = m_internal ? radius : -radius;
        // A cone's surfaces a probe radius apart differ in radius by more than that at one place
        // on the axis: by the radius over the cosine of the half-angle.
        const double across = type == 14 ? grow / std::cos(m_fit.halfAngle) : grow;
        m_fit.radius += across;
        m_fit.diameter += 2 * across;
        if (type == 17)
            m_fit.minorDiameter += 2 * grow;
        if (type == 14 && std::sin(m_fit.halfAngle) > 0) {
            const Eigen::Vector3d opening = (m_fit.position - m_fit.apex).dot(m_fit.direction) >= 0
                                                ? m_fit.direction
                                                : Eigen::Vector3d(-m_fit.direction);
            m_fit.apex -= grow / std::sin(m_fit.halfAngle) * opening;
        }
        break;
    }
    case 2:
    case 3: {
        // A plane or a line moves into the material, against the touches' normals.
        Eigen::Vector3d normals = Eigen::Vector3d::Zero();
        for (const ScanPoint &p : scan)
            normals += Eigen::Vector3d(p.i, p.j, p.k);
        Eigen::Vector3d across = type == 2 ? m_fit.direction : m_fit.frame.v;
        if (normals.dot(across) < 0)
            across = -across;
        if (normals.norm() > 0)
            m_fit.position -= radius * across;
        break;
    }
    default:
        break;
    }
}

void FeatureResults::fillActuals(int type, const fits::FitResult &fit, const fits::Points &points,
                                 const fits::FitResult *nominal)
{
    double actual[RowCount] = {};
    rowsOf(type, fit, points, actual);
    double nominalRows[RowCount] = {};
    if (nominal)
        rowsOf(type, *nominal, points, nominalRows);
    for (int row = 0; row < RowCount; ++row) {
        m_registers->setS(qint16(row), 0, actual[row]);
        // Zone rows are toleranced against zero; the true position against the nominal position.
        if (!isZoneRow(row) && row != Position)
            m_registers->setS(qint16(row), 1, nominal ? nominalRows[row] : actual[row]);
    }
}

void FeatureResults::rowsOf(int type, const fits::FitResult &fit, const fits::Points &points,
                            double actual[]) const
{
    const double unit = m_registers->inches() ? MillimetresPerInch : 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        actual[X + axis] = fit.position(axis) / unit;
        actual[I + axis] = fit.direction(axis);
    }
    const double first = actual[axisRow(0)];
    const double second = actual[axisRow(1)];
    actual[PolarRadius] = std::hypot(first, second);
    actual[PolarAngle] = degrees(std::atan2(second, first));
    actual[Form] = fit.formError / unit;

    const fits::Hint plane = workingPlane();
    // The spread of the points along an axis: the width of the zone square to it.
    const auto spreadAlong = [&points](const Eigen::Vector3d &axis) {
        double low = 0.0, high = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double along = points[i].dot(axis);
            low = i == 0 ? along : std::min(low, along);
            high = i == 0 ? along : std::max(high, along);
        }
        return high - low;
    };
    // The tilt of a plane's normal or a cylinder's axis from the working plane's normal.
    const double tilt = degrees(std::acos(std::clamp(std::abs(fit.direction.dot(plane.normal)), 0.0, 1.0)));
    // Features with a size; their roundness (a sphere's sphericity, a cylinder's cylindricity) is
    // their form.
    if (type == 5 || type == 8 || type == 11 || type == 14 || type == 17) {
        actual[Diameter] = fit.diameter / unit;
        actual[Radius] = fit.radius / unit;
        actual[Roundness] = fit.formError / unit;
    }
    switch (type) {
    case 2:
        actual[Angle] = tilt;
        actual[Distance] = fit.position.dot(fit.direction) / unit;
        actual[Parallelism] = spreadAlong(plane.normal) / unit;
        break;
    case 3: {
        actual[Angle] = degrees(fit.angle);
        actual[Distance] = fit.length / unit;
        const Eigen::Vector3d secondAxis = plane.normal.cross(plane.firstAxis);
        actual[Parallelism] = spreadAlong(secondAxis) / unit;
        actual[Perpendicularity] = spreadAlong(plane.firstAxis) / unit;
        break;
    }
    case 8:
        // A sphere has no axis.
        for (int axis = 0; axis < 3; ++axis)
            actual[I + axis] = 0.0;
        break;
    case 11:
        actual[Angle] = tilt;
        break;
    case 14:
        // Diameter and radius are where the position is (the centroid's foot on the axis); the
        // angle is the full apex angle, as a drawing gives a cone.
        actual[Angle] = degrees(fit.apexAngle);
        break;
    case 17:
        actual[MinorDiameter] = fit.minorDiameter / unit;
        actual[Angle] = degrees(fit.angle);
        break;
    default:
        break;
    }
}

int FeatureResults::axisRow(int which) const
{
    const double axes[] = {m_registers->s1(), m_registers->s2(), m_registers->s3()};
    const int row = int(axes[which]);
    // The axis numbers 2, 3, 4 (X, Y, Z) are the rows of the coordinates.
    return row >= X && row <= Z ? row : X + which;
}

fits::Hint FeatureResults::workingPlane() const
{
    fits::Hint hint;
    hint.firstAxis = Eigen::Vector3d::Unit(axisRow(0) - X);
    hint.normal = Eigen::Vector3d::Unit(axisRow(2) - X);
    if (hint.firstAxis == hint.normal) {
        hint.firstAxis = Eigen::Vector3d::UnitX();
        hint.normal = Eigen::Vector3d::UnitZ();
    }
    return hint;
}

bool FeatureResults::deviation(int row)
{
    if (row < 0 || row >= RowCount)
        return false;
    if (row == Position)
        return truePosition();
    CoreData &r = *m_registers;
    const qint16 n = qint16(row);
    const double actual = r.s(n, 0);
    const double plus = r.s(n, 2);
    const double minus = r.s(n, 3);
    double deviation = 0.0;
    double out = 0.0;
    if (isZoneRow(row)) {
        deviation = actual;
        if (plus > 0.0 && actual > plus)
            out = actual - plus;
    } else {
        const double nominal = r.s(n, 1);
        deviation = actual - nominal;
        // Both tolerances 0: the row is not toleranced and never out of tolerance.
        if (plus != 0.0 || minus != 0.0) {
            const bool limits = r.limitTolerancing();
            // The minus tolerance is a magnitude below the nominal, as the report enters it
            // (bilateral "plus" fills both with the same number).
            const double upper = limits ? plus : nominal + plus;
            const double lower = limits ? minus : nominal - minus;
            if (actual > upper)
                out = actual - upper;
            else if (actual < lower)
                out = actual - lower;
        }
    }
    r.setS(n, 4, deviation);
    r.setS(n, 5, out);
    return true;
}

bool FeatureResults::truePosition()
{
    CoreData &r = *m_registers;
    const qint16 first = qint16(axisRow(0));
    const qint16 second = qint16(axisRow(1));
    // The true position in the working plane: twice the distance of the actual centre from the
    // nominal one, the diameter of the zone it lies on.
    const double value = 2.0 * std::hypot(r.s(first, 0) - r.s(first, 1), r.s(second, 0) - r.s(second, 1));
    double bonus = 0.0;
    if (r.mmcTolerancing()) {
        const double diameter = r.s(Diameter, 0);
        const double nominal = r.s(Diameter, 1);
        const double plus = r.s(Diameter, 2);
        const double minus = r.s(Diameter, 3);
        const bool limits = r.limitTolerancing();
        // Maximum material: the smallest hole or the largest shaft the size tolerance allows.
        const double largest = limits ? plus : nominal + plus;
        const double smallest = limits ? minus : nominal - minus;
        const bool toleranced = plus != 0.0 || minus != 0.0;
        const double mmc = !toleranced ? nominal : (m_internal ? smallest : largest);
        bonus = std::max(0.0, m_internal ? diameter - mmc : mmc - diameter);
    }
    const double tolerance = r.s(Position, 2);
    r.setS(Position, 0, value);
    r.setS(Position, 4, value);
    r.setS(Position, 5, tolerance > 0.0 && value > tolerance + bonus ? value - (tolerance + bonus) : 0.0);
    return true;
}

bool FeatureResults::setValue(int row, int column, double value)
{
    if (row < 0 || row >= RowCount || column < 0 || column >= ColumnCount || !std::isfinite(value))
        return false;
    m_registers->setS(qint16(row), qint16(column), value);
    return true;
}

} // namespace host
