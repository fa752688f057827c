#include "UnknownScanPathPage.h"

#include "ScanPathPageNames.h"
#include "SpatialDirectionPicture.h"
#include "WizardAgent.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

namespace names = ScanPathPageNames;
using automation::Variant;
using modStringRes::LoadText;

namespace {

constexpr const char *BoxTags[UnknownScanPathPage::SpatialBoxCount] = {
    "FirstPosition.x",   "FirstPosition.y",   "FirstPosition.z",  "SurfaceNormal.i",  "SurfaceNormal.j",
    "SurfaceNormal.k",   "SecondPosition.x",  "SecondPosition.y", "SecondPosition.z", "DirectionVector.i",
    "DirectionVector.j", "DirectionVector.k", "DistTouch",        "NoTargets",        "Altitude",
};

const QString UnitVectorFormat = QStringLiteral("0.000000");
const QString TargetsFormat = QStringLiteral("0");

// The six axis options: caption, the soft probe's tracking direction, the touch probe's vector.
struct AxisOption
{
    const char *caption;
    const char *trackDirection;
    std::array<double, 3> vector;
    QRect area; // round the picture, in twips of the frame
};

constexpr QRect PictureArea(4140, 1140, 1200, 1200);

const AxisOption AxisOptions[6] = {
    {"+x", "+X", {1.0, 0.0, 0.0}, {5400, 1590, 600, 300}},
    {"-x", "-X", {-1.0, 0.0, 0.0}, {3480, 1590, 600, 300}},
    {"+y", "+Y", {0.0, 1.0, 0.0}, {5400, 960, 600, 300}},
    {"-y", "-Y", {0.0, -1.0, 0.0}, {3480, 2220, 600, 300}},
    {"+z", "+Z", {0.0, 0.0, 1.0}, {4440, 810, 600, 300}},
    {"-z", "-Z", {0.0, 0.0, -1.0}, {4440, 2370, 600, 300}},
};
// Chosen at design, before any pair of axes is.
constexpr int DesignOption = 5;

// The directions a touch probe may take with a pair of dependent and independent axes: along
// the two axes of the pair, or a vector of the operator's.
struct PairDirections
{
    const char *pair;
    std::array<int, 4> enabled;
    int chosen; // when none of the enabled options is
};

constexpr PairDirections TouchDirections[] = {
    {"XY", {0, 1, 2, 3}, 2}, {"YX", {0, 1, 2, 3}, 0}, {"YZ", {2, 3, 4, 5}, 4},
    {"ZY", {2, 3, 4, 5}, 2}, {"ZX", {0, 1, 4, 5}, 0}, {"XZ", {0, 1, 4, 5}, 4},
};

const QStringList TouchPairs = {QStringLiteral("XY"), QStringLiteral("XZ"), QStringLiteral("YX"),
                                QStringLiteral("YZ"), QStringLiteral("ZX"), QStringLiteral("ZY")};
// A soft probe tracks the surface, so its pair is the surface itself.
const QString SoftPair = QStringLiteral("S");

// Where a new scan starts, by the working plane's first axis (MLB s1): the plane's pair, its
// normal, and the direction along the plane.
struct PlaneStart
{
    qint16 s1;
    const char *pair;
    std::array<double, 3> normal;
    std::array<double, 3> direction;
};

constexpr PlaneStart PlaneStarts[] = {
    {2, "XY", {0.0, 0.0, 1.0}, {0.0, 1.0, 0.0}},
    {3, "YZ", {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}},
    {4, "ZX", {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}},
};

// The rows of the additional parameters frame, left of the direction options.
struct ParameterRow
{
    int labelIndex;
    qint32 textId;
    const char *designText;
    int box; // -1: the pair of axes
    const char *boxText;
};

constexpr ParameterRow ParameterRows[] = {
    {0, 124066, "[Increment]", UnknownScanPathPage::SpatialIncrementBox, "0.0100"},
    {1, 124067, "[No. Targets]", UnknownScanPathPage::TargetsBox, "600"},
    {2, 124061, "[Dep/Ind. Axis]", -1, nullptr},
    {4, 124091, "[Altitude]", UnknownScanPathPage::SpatialAltitudeBox, "0.0100"},
};

constexpr qint32 IncrementCaption = 124066;
constexpr qint32 TargetsCaption = 124067;
constexpr qint32 SoftProbeHeading = 124060;
constexpr qint32 TouchProbeHeading = 124070;
constexpr qint32 OtherCaption = 124068;

} // namespace

UnknownScanPathPage::UnknownScanPathPage(WizardPageHost &host, int pageIndex, QWidget *parent)
    : ScanPathPage(host, pageIndex, parent, OwnParameters::Yes)
{
    createSpatialParametersFrame();
    watchBoxes(SpatialBoxCount);
}

void UnknownScanPathPage::createSpatialParametersFrame()
{
    m_fraAddParameters = new QGroupBox(QStringLiteral("[Additional Scan Parameters]"), this);
    m_fraAddParameters->setObjectName(names::fraAddParameters);
    ui::placeInTwips(m_fraAddParameters, 240, 3120, 7725, 3090);

    int top = 420;
    for (const ParameterRow &row : ParameterRows) {
        QLabel *label = makeLabel(m_fraAddParameters, ControlName(names::lblScanParam, row.labelIndex),
                                  QString::fromLatin1(row.designText));
        ui::placeInTwips(label, 120, top, 1560, 315);
        m_lblScanParam[row.labelIndex] = label;
        QWidget *field = nullptr;
        if (row.box < 0) {
            field = m_cboDepIndAxis = new QComboBox(m_fraAddParameters);
            m_cboDepIndAxis->setObjectName(names::cboDepIndAxis);
            m_cboDepIndAxis->addItems(TouchPairs);
            m_cboDepIndAxis->setCurrentIndex(-1);
            connect(m_cboDepIndAxis, &QComboBox::activated, this,
                    [this] { HandlerErrors::Run([this] { cboDepIndAxisClicked(); }); });
        } else {
            field = m_txtData[row.box] = new QLineEdit(QString::fromLatin1(row.boxText), m_fraAddParameters);
        }
        ui::placeInTwips(field, 1740, top, 1500, 315);
        top += 420;
    }
    createDirectionOptions(m_fraAddParameters);
}

void UnknownScanPathPage::createDirectionOptions(QWidget *frame)
{
    m_lblScanParam[3] =
        makeLabel(frame, ControlName(names::lblScanParam, 3), QStringLiteral("[Automatic Tracking]"));
    ui::placeInTwips(m_lblScanParam[3], 3360, 420, 2700, 300);

    m_picture = new SpatialDirectionPicture(frame);
    m_picture->setObjectName(ControlName(names::Picture1, 0));
    ui::placeInTwips(m_picture, PictureArea);

    m_directionGroup = new QButtonGroup(this);
    for (int i = 0; i <= OtherOption; ++i) {
        const bool other = i == OtherOption;
        auto *option = new QRadioButton(
            other ? QStringLiteral("[Other]") : QString::fromLatin1(AxisOptions[i].caption), frame);
        option->setObjectName(ControlName(names::optScanDirection, i));
        ui::placeInTwips(option, other ? QRect(6180, 720, 1400, 300) : AxisOptions[i].area);
        m_directionGroup->addButton(option, i);
        m_optScanDirection[i] = option;
    }
    m_optScanDirection[DesignOption]->setChecked(true);
    connect(m_directionGroup, &QButtonGroup::idClicked, this,
            [this](int index) { HandlerErrors::Run([this, index] { optScanDirectionClicked(index); }); });

    const char *components[3] = {"I", "J", "K"};
    const char *designTexts[3] = {"1.000000", "0.000000", "0.000000"};
    for (int i = 0; i < 3; ++i) {
        const int rowTop = 1140 + i * 420;
        m_lblScanDirect[i] =
            makeLabel(frame, ControlName(names::lblScanDirect, i), QString::fromLatin1(components[i]));
        ui::placeInTwips(m_lblScanDirect[i], 6180, rowTop, 300, 300);
        m_txtData[DirectionVectorBox + i] = new QLineEdit(QString::fromLatin1(designTexts[i]), frame);
        ui::placeInTwips(m_txtData[DirectionVectorBox + i], 6480, rowTop, 1080, 315);
        // The vector is the operator's only with "[Other]".
        DisableEntry(m_lblScanDirect[i]);
        DisableEntry(m_txtData[DirectionVectorBox + i]);
    }
}

// ---- The form's steps -----------------------------------------------------------------------

void UnknownScanPathPage::initPageValues()
{
    const QString &format = host().state().displayFormat;
    for (int n = 0; n < SpatialBoxCount; ++n) {
        m_tags[n] = QString::fromLatin1(BoxTags[n]);
        m_txtData[n]->setProperty("Tag", m_tags[n]);
    }

    m_firstPosition = {0.0, 0.0, 0.0};
    showFirstPosition();
    sendFirstPosition();
    m_secondPosition = {0.0, 0.0, 0.0};
    showSecondPosition();
    sendSecondPosition();
    setBoxText(SpatialIncrementBox, modUtilities::FormatNumber(0.0, format));
    setBoxText(TargetsBox, modUtilities::FormatNumber(MaxTargets, TargetsFormat));
    setBoxText(SpatialAltitudeBox, modUtilities::FormatNumber(host().agent().Altitude(), format));

    // The scan starts in the working plane; the operator takes it into space from there.
    const qint16 s1 = host().MLB().get(QStringLiteral("s1")).toInteger();
    for (const PlaneStart &start : PlaneStarts) {
        if (start.s1 != s1)
            continue;
        m_cboDepIndAxis->setCurrentIndex(m_cboDepIndAxis->findText(QLatin1String(start.pair)));
        m_surfaceNormal = start.normal;
        m_directionVector = start.direction;
    }
    showSurfaceNormal();
    showDirectionVector();
    host().FMC().put(QStringLiteral("DepIndAxis"), m_cboDepIndAxis->currentText());
    sendSurfaceNormal();
    sendDirectionVector();
    refreshPicture();
}

void UnknownScanPathPage::loadCaptions()
{
    loadPointCaptions();
    for (const ParameterRow &row : ParameterRows)
        m_lblScanParam[row.labelIndex]->setText(LoadText(row.textId));
    m_optScanDirection[OtherOption]->setText(LoadText(OtherCaption));
}

QWidget *UnknownScanPathPage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    // The taught normal stays: the operator may come back from the advanced pages to the point
    // taught before.
    const bool soft = softProbe();
    m_lblScanParam[3]->setText(LoadText(soft ? SoftProbeHeading : TouchProbeHeading));
    if (soft)
        SoftProbeDirections();
    else
        TouchProbeDirections();
    return m_txtData[FirstPositionBox];
}

NextVerdict UnknownScanPathPage::nextAllowed()
{
    // Every box read raises for a text that is not a number, which keeps Next disabled.
    const double increment = numberIn(SpatialIncrementBox);
    if (!(increment > 0.0))
        return NextVerdict::notAboveZero(LoadText(IncrementCaption));
    if (softProbe() && !(numberIn(TargetsBox) > 0.0))
        return NextVerdict::notAboveZero(LoadText(TargetsCaption));
    return NextVerdict::allow();
}

void UnknownScanPathPage::returnedFromAdvancedSettings()
{
    // The probe may have changed on the soft probe page: the pairs of axes and the direction
    // options follow it.
    const bool soft = softProbe();
    {
        const QSignalBlocker blocker(m_cboDepIndAxis);
        m_cboDepIndAxis->clear();
        m_cboDepIndAxis->addItems(soft ? QStringList{SoftPair} : TouchPairs);
        m_cboDepIndAxis->setCurrentIndex(-1);
    }
    m_lblScanParam[2]->setText(soft ? QStringLiteral("[Dep/Ind Axis]") : QStringLiteral("[Ind Axis]"));
    m_lblScanParam[3]->setText(LoadText(soft ? SoftProbeHeading : TouchProbeHeading));
    if (soft)
        SoftProbeDirections();
    else
        TouchProbeDirections();
}

void UnknownScanPathPage::machineAltitudeChanged(const QString &text)
{
    QString shown = text;
    try {
        shown = modUtilities::FormatNumber(Variant(text).toDouble(), host().state().displayFormat);
    } catch (const automation::AutomationError &) {
        // Shown as the machine gave it; the feature object keeps its last altitude.
    }
    setBoxText(SpatialAltitudeBox, shown);
}

// ---- Values ---------------------------------------------------------------------------------

void UnknownScanPathPage::SetKeywordValue(const QString &tag, const QString &text)
{
    if (tag.compare(QLatin1String("NoTargets"), Qt::CaseInsensitive) != 0) {
        ScanPathPage::SetKeywordValue(tag, text);
        refreshPicture();
        return;
    }
    double value = 0.0;
    try {
        value = Variant(text).toDouble();
    } catch (const automation::AutomationError &) {
        return;
    }
    // The targets box has held it to 1..MaxTargets before it gets here.
    m_noTargets = qint32(std::lround(value));
    host().FMC().put(QStringLiteral("NoTargets"), m_noTargets);
}

void UnknownScanPathPage::boxChanged(int n)
{
    QLineEdit *box = m_txtData[n];
    if (n == TargetsBox) {
        // The machine takes at most MaxTargets targets a scan; an empty or unusable box asks for
        // as many as it takes.
        double targets = 0.0;
        try {
            targets = Variant(box->text()).toDouble();
        } catch (const automation::AutomationError &) {
            targets = 0.0;
        }
        if (!(targets > 0.0 && targets <= MaxTargets)) {
            setBoxText(n, modUtilities::FormatNumber(MaxTargets, TargetsFormat));
            return;
        }
    }
    const QString text = box->text();
    if (!text.isEmpty())
        SetKeywordValue(m_tags[n], text);
    // Also for an emptied box: Enter would otherwise press a Next that still trusts the old text.
    host().UpdateNavButtons();
    if (n < SurfaceNormalBox || (n >= SecondPositionBox && n < SecondPositionBox + 3))
        directionFollowsPoints();
}

void UnknownScanPathPage::directionFollowsPoints()
{
    std::array<double, 3> d{};
    try {
        for (int i = 0; i < 3; ++i)
            d[i] = numberIn(SecondPositionBox + i) - numberIn(FirstPositionBox + i);
    } catch (const automation::AutomationError &) {
        // A point still being typed: the direction waits for a whole one.
        return;
    }
    const double length = std::hypot(d[0], d[1], d[2]);
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    for (int i = 0; i < 3; ++i)
        m_directionVector[i] = d[i] / length;
    // The feature gets the exact unit vector; the boxes show it rounded.
    showDirectionVector();
    sendDirectionVector();
    refreshPicture();
}

void UnknownScanPathPage::showDirectionVector()
{
    for (int i = 0; i < 3; ++i) {
        QLineEdit *box = m_txtData[DirectionVectorBox + i];
        const QSignalBlocker blocker(box);
        box->setText(modUtilities::FormatNumber(m_directionVector[i], UnitVectorFormat));
    }
}

void UnknownScanPathPage::boxKeyPressed(int n, int &keyAscii)
{
    // Targets are counted in whole numbers; a negative step makes no scan.
    const bool allowNegative = n != TargetsBox && n != SpatialIncrementBox;
    modUtilities::FilterNumericKey(keyAscii, m_txtData[n], allowNegative, n != TargetsBox);
}

QString UnknownScanPathPage::boxFormat(int n) const
{
    if ((n >= SurfaceNormalBox && n < SecondPositionBox) ||
        (n >= DirectionVectorBox && n < SpatialIncrementBox))
        return UnitVectorFormat;
    if (n == TargetsBox)
        return TargetsFormat;
    return host().state().displayFormat;
}

// ---- Directions -----------------------------------------------------------------------------

bool UnknownScanPathPage::softProbe() const
{
    return shared().SoftProbeDefault;
}

int UnknownScanPathPage::checkedOption() const
{
    return m_directionGroup->checkedId();
}

void UnknownScanPathPage::chooseOption(int index)
{
    m_optScanDirection[index]->setChecked(true);
    optScanDirectionClicked(index);
}

void UnknownScanPathPage::TouchProbeDirections()
{
    HandlerErrors::Run([this] {
        const QString pair = m_cboDepIndAxis->currentText().toUpper();
        for (const PairDirections &row : TouchDirections) {
            if (pair != QLatin1String(row.pair))
                continue;
            const int checked = checkedOption();
            bool chosen = checked == OtherOption;
            for (int i = 0; i < 6; ++i) {
                const bool enabled =
                    std::find(row.enabled.begin(), row.enabled.end(), i) != row.enabled.end();
                m_optScanDirection[i]->setEnabled(enabled);
                chosen = chosen || (enabled && i == checked);
            }
            m_optScanDirection[OtherOption]->setEnabled(true);
            // The option kept is applied again: the form's design and the start in the working
            // plane need not agree (the design's "-z" against a start along +Z), and the scan must
            // go where the page shows.
            if (chosen)
                optScanDirectionClicked(checked);
            else
                chooseOption(row.chosen);
            break;
        }
        // Targets are the soft probe's.
        DisableEntry(m_lblScanParam[1]);
        DisableEntry(m_txtData[TargetsBox]);
    });
}

void UnknownScanPathPage::SoftProbeDirections()
{
    HandlerErrors::Run([this] {
        for (int i = 0; i < 6; ++i)
            m_optScanDirection[i]->setEnabled(true);
        m_optScanDirection[OtherOption]->setEnabled(false);
        EnableEntry(m_lblScanParam[1]);
        EnableEntry(m_txtData[TargetsBox]);
        SetAutoTrackDirection();
    });
}

void UnknownScanPathPage::SetAutoTrackDirection()
{
    const int checked = checkedOption();
    if (checked >= 0 && checked < OtherOption)
        m_autoTrackDirection = QString::fromLatin1(AxisOptions[checked].trackDirection);
    host().FMC().put(QStringLiteral("AutoTrackDirection"), m_autoTrackDirection);
    refreshPicture();
}

void UnknownScanPathPage::optScanDirectionClicked(int index)
{
    const bool other = index == OtherOption;
    for (int i = 0; i < 3; ++i) {
        for (QWidget *control : {static_cast<QWidget *>(m_lblScanDirect[i]),
                                 static_cast<QWidget *>(m_txtData[DirectionVectorBox + i])}) {
            if (other)
                EnableEntry(control);
            else
                DisableEntry(control);
        }
    }
    if (softProbe()) {
        SetAutoTrackDirection();
        return;
    }
    if (other) {
        for (int i = 0; i < 3; ++i)
            m_directionVector[i] = numberIn(DirectionVectorBox + i);
    } else if (index >= 0 && index < OtherOption) {
        m_directionVector = AxisOptions[index].vector;
    }
    sendDirectionVector();
    refreshPicture();
}

void UnknownScanPathPage::cboDepIndAxisClicked()
{
    host().FMC().put(QStringLiteral("DepIndAxis"), m_cboDepIndAxis->currentText().toUpper());
    if (softProbe())
        SoftProbeDirections();
    else
        TouchProbeDirections();
}

void UnknownScanPathPage::refreshPicture()
{
    // A soft probe sets off along its tracking direction; a touch probe along the vector.
    const int checked = checkedOption();
    if (softProbe() && checked >= 0 && checked < OtherOption)
        m_picture->setDirection(AxisOptions[checked].vector);
    else
        m_picture->setDirection(m_directionVector);
}
