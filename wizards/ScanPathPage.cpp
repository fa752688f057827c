/*
 * Builds the scan path page and keeps the host's FMC object in step with its number boxes,
 * direction lists and tracking box. A change to a box, whether typed or set by the page through
 * setBoxText, ends in boxChanged. boxChanged hands the text and the box's tag to SetKeywordValue,
 * which parses it into the page's copy of a vector or scalar and sends that copy to the FMC
 * object. It then has the host refresh the navigation buttons, and may copy the start point's
 * third coordinate to the end point. ScanPathRules for the wizard kind decide which parameter rows
 * exist, how initial values are found and which entries are locked. Axis numbers 2 to 4 come from
 * the host state and go through axisSlot.
 */
#include "ScanPathPage.h"

#include "NumberBoxWatcher.h"
#include "ScanDirectionGraphic.h"
#include "ScanPathImages.h"
#include "ScanPathPageNames.h"
#include "ScanPathRules.h"
#include "ToolbarFocus.h"
#include "WizardAgent.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "WizardVariant.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>

#include <cstring>

namespace names = ScanPathPageNames;
using automation::Variant;
using modStringRes::LoadText;

namespace {

// String table ids of the increment's caption and of the reason shown when the normal is zero,
// both used by nextAllowed.
constexpr qint32 IncrementCaption = 124066;
constexpr qint32 NormalIsZeroReason = 124293;

// Keyword of each box by box number. initPageValues copies these into m_tags and each box's Tag
// property, and SetKeywordValue matches them without regard to case, so "SurfaceNormal.j" reaches
// slot J of the normal.
constexpr const char *BoxTags[ScanPathPage::BoxCount] = {
    "FirstPosition.x",  "FirstPosition.y", "FirstPosition.z",  "SurfaceNormal.i",
    "SurfaceNormal.j",  "SurfaceNormal.k", "SecondPosition.x", "SecondPosition.y",
    "SecondPosition.z", "DistTouch",       "Altitude",
};

// Pattern of the surface normal boxes, which keep six decimals whatever the display format is.
const QString UnitVectorFormat = QStringLiteral("0.000000");

// axisSlot maps host axis numbers 2, 3 and 4 to 0, 1 and 2, so axisLetter(3) is "Y". Any other
// number throws in axisSlot before the string is indexed.
QString axisLetter(qint16 axis)
{
    return QString(QLatin1Char("XYZ"[ScanPathPage::axisSlot(axis)]));
}

// Which graphic shows a direction, by working plane: right, up, left, down.
struct PlaneGraphics
{
    const char *plane;
    std::array<const char *, 4> directions;
};

// Searched by cboScanDirectionClicked: in plane ZX the direction "-Z" is entry 3, so graphic 3,
// the downward arrow, is shown.
constexpr PlaneGraphics GraphicsByPlane[] = {
    {"XY", {"+X", "+Y", "-X", "-Y"}},
    {"YZ", {"+Y", "+Z", "-Y", "-Z"}},
    {"ZX", {"+X", "+Z", "-X", "-Z"}},
};

} // namespace

// Left aligned and vertically centred, so the text sits level with a box of the same height beside
// it.
QLabel *ScanPathPage::makeLabel(QWidget *parent, const QString &objectName, const QString &designText)
{
    auto *label = new QLabel(designText, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The page with its own parameter rows. It adds the additional parameters frame before watching
// all BoxCount boxes, because watchBoxes needs the increment and altitude boxes that frame
// creates.
ScanPathPage::ScanPathPage(WizardPageHost &host, int pageIndex, QWidget *parent)
    : ScanPathPage(host, pageIndex, parent, OwnParameters::Yes)
{
    createAdditionalParametersFrame();
    watchBoxes(BoxCount);
}

// Builds only the heading and the two point frames; the additional frame and the box watcher are
// left to whoever calls this constructor. m_rules is chosen by the host's wizard kind before any
// frame is built.
ScanPathPage::ScanPathPage(WizardPageHost &host, int pageIndex, QWidget *parent, OwnParameters)
    : WizardPage(host, pageIndex, parent)
    , m_rules(scanPathRules(host.variant().kind))
{
    m_lblHeading = new QLabel(QStringLiteral("[Adjust any parameter as necessary.]"), this);
    m_lblHeading->setObjectName(ControlName(names::lblHeading, 1));
    m_lblHeading->setWordWrap(true);
    m_lblHeading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeInTwips(m_lblHeading, 240, 120, 7725, 480);

    createStartPointFrame();
    createEndPointFrame();
}

// Boxes 0 to count - 1 must all exist. Each one is named, limited in length and handed to one
// watcher. Its text changes run boxChanged under HandlerErrors::Run, so a failure while the
// operator types is caught there, unlike the direct call in setBoxText.
void ScanPathPage::watchBoxes(int count)
{
    m_boxWatcher =
        new NumberBoxWatcher({[this](int n, int &keyAscii) { boxKeyPressed(n, keyAscii); },
                              [this](int n) { boxFocusGained(n); }, [this](int n) { boxFocusLost(n); }},
                             this);
    for (int n = 0; n < count; ++n) {
        QLineEdit *box = m_txtData[n];
        box->setObjectName(ControlName(names::txtData, n));
        box->setMaxLength(modUtilities::NumberTextMaxLength);
        m_boxWatcher->watch(box, n);
        connect(box, &QLineEdit::textChanged, this,
                [this, n] { HandlerErrors::Run([this, n] { boxChanged(n); }); });
    }
}

ScanPathPage::~ScanPathPage()
{
    // A box losing the focus while the page goes away must not reach a half-destroyed page.
    delete m_boxWatcher;
}

void ScanPathPage::createStartPointFrame()
{
    m_fraStartPoint = new QGroupBox(QStringLiteral("[Start Point]"), this);
    m_fraStartPoint->setObjectName(names::fraStartPoint);
    ui::placeInTwips(m_fraStartPoint, 240, 720, 4245, 2280);

    m_tlbarStartPoint = makeToolbar(m_fraStartPoint, ControlName(names::tlbarStartPoint, 0), true);
    ui::placeInTwips(m_tlbarStartPoint, 120, 270, 1800, 420);

    const char *labels[6] = {"x0:", "y0:", "z0:", "I:", "J:", "K:"};
    const QString designTexts[6] = {QStringLiteral("0.0000"),   QStringLiteral("0.0000"),
                                    QStringLiteral("0.0000"),   QStringLiteral("0.000000"),
                                    QStringLiteral("0.000000"), QStringLiteral("1.000000")};
    // Two columns of three rows. For i = 4 ("J:"), column 1 and row 1 give a label at left 2220,
    // top 1260 and a box at 2640. Boxes 0 to 2 take the start position and 3 to 5 the normal, in
    // BoxTags order.
    for (int i = 0; i < 6; ++i) {
        const int column = i / 3;
        const int top = 840 + (i % 3) * 420;
        const int left = 120 + column * 2100;
        m_lblStartPoint[i] =
            makeLabel(m_fraStartPoint, ControlName(names::lblStartPoint, i), QString::fromLatin1(labels[i]));
        ui::placeInTwips(m_lblStartPoint[i], left, top, 420, 315);
        m_txtData[i] = new QLineEdit(designTexts[i], m_fraStartPoint);
        ui::placeInTwips(m_txtData[i], left + 420, top, 1500, 315);
    }
}

void ScanPathPage::createEndPointFrame()
{
    m_fraEndPoint = new QGroupBox(QStringLiteral("[End Point]"), this);
    m_fraEndPoint->setObjectName(names::fraEndPoint);
    ui::placeInTwips(m_fraEndPoint, 4605, 720, 3360, 2280);

    m_tlbarEndPoint = makeToolbar(m_fraEndPoint, names::tlbarEndPoint, false);
    ui::placeInTwips(m_tlbarEndPoint, 120, 270, 1200, 420);

    const char *labels[3] = {"x1:", "y1:", "z1:"};
    for (int i = 0; i < 3; ++i) {
        const int top = 840 + i * 420;
        m_lblEndPoint[i] =
            makeLabel(m_fraEndPoint, ControlName(names::lblEndPoint, i), QString::fromLatin1(labels[i]));
        ui::placeInTwips(m_lblEndPoint[i], 120, top, 420, 315);
        // The end point boxes follow the normal's in box numbers, at SecondPositionBox + i, in a
        // single column.
        m_txtData[SecondPositionBox + i] = new QLineEdit(QStringLiteral("0.0000"), m_fraEndPoint);
        ui::placeInTwips(m_txtData[SecondPositionBox + i], 540, top, 1500, 315);
    }
}

void ScanPathPage::createAdditionalParametersFrame()
{
    m_fraAddParameters = new QGroupBox(QStringLiteral("[Additional Scan Parameters]"), this);
    m_fraAddParameters->setObjectName(names::fraAddParameters);
    ui::placeInTwips(m_fraAddParameters, 240, 3120, 7725, 3090);

    constexpr int RowTop = 420;
    constexpr int RowPitch = 420;
    int top = RowTop;
    // Rows stack 420 twips apart from a top of 420 in the order of m_rules.parameterRows, so the
    // third row sits at 1260. A None row still takes its slot, keeping the rows below it in place,
    // and only hides its label.
    for (const ScanParameterRow &row : m_rules.parameterRows) {
        QLabel *label = makeLabel(m_fraAddParameters, ControlName(names::lblScanParam, row.labelIndex),
                                  QString::fromLatin1(row.designText));
        ui::placeInTwips(label, 120, top, 1800, 315);
        m_lblScanParam[row.labelIndex] = label;
        QWidget *field = nullptr;
        switch (row.field) {
        case ScanParameterField::Increment:
            // The increment and altitude boxes exist only when a row asks for them; watchBoxes and
            // the value methods index them without checking.
            field = m_txtData[IncrementBox] = new QLineEdit(QStringLiteral("0.0000"), m_fraAddParameters);
            break;
        case ScanParameterField::Altitude:
            field = m_txtData[AltitudeBox] = new QLineEdit(QStringLiteral("0.0000"), m_fraAddParameters);
            break;
        case ScanParameterField::Direction:
            field = m_cboScanDirection = new QComboBox(m_fraAddParameters);
            m_cboScanDirection->setObjectName(m_rules.directionListName);
            // Combo changes run their handlers under HandlerErrors::Run; fillDirectionList and
            // prepare block these signals and call the handlers themselves.
            connect(m_cboScanDirection, &QComboBox::currentIndexChanged, this,
                    [this] { HandlerErrors::Run([this] { cboScanDirectionClicked(); }); });
            break;
        case ScanParameterField::IndependentAxis:
            field = m_cboIndAxis = new QComboBox(m_fraAddParameters);
            m_cboIndAxis->setObjectName(names::cboIndAxis);
            connect(m_cboIndAxis, &QComboBox::currentIndexChanged, this,
                    [this] { HandlerErrors::Run([this] { cboIndAxisClicked(); }); });
            break;
        case ScanParameterField::None:
            label->hide();
            break;
        }
        if (field)
            ui::placeInTwips(field, 1980, top, 1500, 315);
        top += RowPitch;
    }
    // The check box goes one row below the last parameter row, because top has already been
    // advanced past it.
    if (m_rules.trackActiveBox) {
        m_chkTrackActive =
            new QCheckBox(QStringLiteral("[Maintain Surface Track Active]"), m_fraAddParameters);
        m_chkTrackActive->setObjectName(names::chkTrackActive);
        ui::placeInTwips(m_chkTrackActive, 120, top, 4500, 300);
        connect(m_chkTrackActive, &QCheckBox::toggled, this, [this](bool checked) {
            HandlerErrors::Run([this, checked] { chkTrackActiveClicked(checked); });
        });
    }

    // The dependent/independent axis label and list sit at a fixed 1680 and start hidden; no
    // method of this page shows them.
    m_lblDepIndAxis = makeLabel(m_fraAddParameters, names::lblDepIndAxis, QStringLiteral("[Dep/Ind. Axis]"));
    ui::placeInTwips(m_lblDepIndAxis, 120, 1680, 1800, 315);
    m_lblDepIndAxis->hide();
    m_cboDepIndAxis = new QComboBox(m_fraAddParameters);
    m_cboDepIndAxis->setObjectName(names::cboDepIndAxis);
    ui::placeInTwips(m_cboDepIndAxis, 1980, 1680, 1500, 315);
    m_cboDepIndAxis->hide();

    // The four graphics lie on top of each other; the axis labels sit right, above, left and
    // below them, where the arrows of graphics 0 to 3 point.
    constexpr QRect GraphicArea(4920, 540, 1800, 1800);
    const ScanDirectionGraphic::Direction directions[4] = {
        ScanDirectionGraphic::Direction::Right, ScanDirectionGraphic::Direction::Up,
        ScanDirectionGraphic::Direction::Left, ScanDirectionGraphic::Direction::Down};
    // All four graphics share one area and start hidden; fillDirectionList and
    // showDirectionGraphic decide which one is visible.
    for (int i = 0; i < 4; ++i) {
        m_picScanGraphics[i] = new ScanDirectionGraphic(directions[i], m_fraAddParameters);
        m_picScanGraphics[i]->setObjectName(ControlName(names::picScanGraphics, i));
        ui::placeInTwips(m_picScanGraphics[i], GraphicArea);
        m_picScanGraphics[i]->hide();
    }
    // Each label is 480 × 300 twips outside the graphic's area. The left one spans 4380 to 4860,
    // 60 twips before the area at 4920, and the top one ends at 510, 30 twips above it.
    const QRect labelAreas[4] = {
        {GraphicArea.right() + 60, GraphicArea.center().y() - 150, 480, 300},
        {GraphicArea.center().x() - 240, GraphicArea.top() - 330, 480, 300},
        {GraphicArea.left() - 540, GraphicArea.center().y() - 150, 480, 300},
        {GraphicArea.center().x() - 240, GraphicArea.bottom() + 30, 480, 300},
    };
    for (int i = 0; i < 4; ++i) {
        m_lblAxis[i] = makeLabel(m_fraAddParameters, ControlName(names::lblAxis, i), QString());
        m_lblAxis[i]->setAlignment(Qt::AlignCenter);
        ui::placeInTwips(m_lblAxis[i], labelAreas[i]);
    }
}

QToolBar *ScanPathPage::makeToolbar(QWidget *parent, const QString &name, bool startPoint)
{
    auto *toolbar = new QToolBar(parent);
    toolbar->setObjectName(name);
    toolbar->setIconSize(QSize(ui::toPixelsX(240), ui::toPixelsY(240)));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);

    // The key is the button's text and its object name; loadPointCaptions and the trigger handler
    // find the button by that name.
    auto addButton = [toolbar](QLatin1String key, const QIcon &icon, const char *designTip) {
        QAction *action = toolbar->addAction(icon, QString(key));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(designTip));
        return action;
    };
    // Teaching needs the machine online; the first visit of the page decides.
    QAction *teach = addButton(names::keyTeach, ScanPathImages::teach(),
                               startPoint ? "[Teach Start Point]" : "[Teach End Point]");
    teach->setEnabled(false);
    addButton(names::keyReset, ScanPathImages::reset(),
              startPoint ? "[Reset Start Point Values]" : "[Reset End Point Values]");
    // Only the start point toolbar can get copy-to-end, and only where the rules allow it, so the
    // end toolbar has two buttons.
    if (startPoint && m_rules.startCopiesToEnd)
        addButton(names::keyCopyToEnd, ScanPathImages::copyToEnd(), "[Copy Start Point to End Point]");
    makeToolbarTabReachable(toolbar);

    // The key is taken from the triggered action's object name; the inner lambda runs at once, so
    // capturing it by reference is enough.
    connect(toolbar, &QToolBar::actionTriggered, this, [this, startPoint](QAction *action) {
        const QString key = action->objectName();
        HandlerErrors::Run([this, startPoint, &key] {
            if (startPoint)
                tlbarStartPointClicked(key);
            else
                tlbarEndPointClicked(key);
        });
    });
    return toolbar;
}

// ---- The form's steps -----------------------------------------------------------------------

void ScanPathPage::formLoaded()
{
    // With the flag cleared, the next prepare refills the direction list from the current axes.
    host().state().directionListFilled = false;
}

void ScanPathPage::initPageValues()
{
    const QString &format = host().state().displayFormat;
    // The tags must be in place before any setBoxText, because boxChanged passes m_tags[n] to
    // SetKeywordValue.
    for (int n = 0; n < BoxCount; ++n) {
        m_tags[n] = QString::fromLatin1(BoxTags[n]);
        m_txtData[n]->setProperty("Tag", m_tags[n]);
    }

    const QString zero = modUtilities::FormatNumber(0.0, format);
    // Each setBoxText already stores and sends its coordinate through SetKeywordValue and may copy
    // the third coordinate to the end point; the explicit send then passes the whole vector once
    // more.
    for (int n = FirstPositionBox; n < FirstPositionBox + 3; ++n)
        setBoxText(n, zero);
    sendFirstPosition();
    for (int n = SecondPositionBox; n < SecondPositionBox + 3; ++n)
        setBoxText(n, zero);
    sendSecondPosition();
    // Wizards that do not start from the feature object start with a zero increment and the
    // agent's altitude.
    if (!m_rules.initialValuesFromFeature) {
        setBoxText(IncrementBox, zero);
        setBoxText(AltitudeBox, modUtilities::FormatNumber(host().agent().Altitude(), format));
        return;
    }

    // The normal shown is the page's current copy, and the increment comes from the FMC object's
    // DistTouch. This branch needs the scan direction list to exist; without an independent axis
    // list, IndependentAxis is put as an empty string.
    automation::Dispatch &fmc = host().FMC();
    showSurfaceNormal();
    setBoxText(IncrementBox,
               modUtilities::FormatNumber(fmc.get(QStringLiteral("DistTouch")).toDouble(), format));
    setBoxText(AltitudeBox, modUtilities::FormatNumber(host().agent().Altitude(), format));
    fmc.put(QStringLiteral("IndependentAxis"),
            m_cboIndAxis ? m_cboIndAxis->currentText().left(1) : QString());
    fmc.put(QStringLiteral("InitScanDirection"), m_cboScanDirection->currentText());
    sendSurfaceNormal();
    sendDirectionVector();
}

void ScanPathPage::loadCaptions()
{
    loadPointCaptions();
    for (const ScanParameterRow &row : m_rules.parameterRows)
        m_lblScanParam[row.labelIndex]->setText(LoadText(row.textId));
    if (m_chkTrackActive)
        m_chkTrackActive->setText(LoadText(124189));
    m_lblDepIndAxis->setText(LoadText(124061));
}

void ScanPathPage::loadPointCaptions()
{
    m_lblHeading->setText(LoadText(124064));
    m_fraStartPoint->setTitle(LoadText(124059));
    m_fraEndPoint->setTitle(LoadText(124058));
    m_fraAddParameters->setTitle(LoadText(124056));

    struct Tip
    {
        QToolBar *toolbar;
        QLatin1String key;
        qint32 id;
    };
    // A button that was not created, such as copy-to-end on a start toolbar without it, has no
    // action to find and is skipped.
    const Tip tips[] = {
        {m_tlbarStartPoint, names::keyTeach, 124071},     {m_tlbarStartPoint, names::keyReset, 124072},
        {m_tlbarStartPoint, names::keyCopyToEnd, 124214}, {m_tlbarEndPoint, names::keyTeach, 124073},
        {m_tlbarEndPoint, names::keyReset, 124074},
    };
    for (const Tip &tip : tips) {
        if (auto *action = tip.toolbar->findChild<QAction *>(tip.key))
            action->setToolTip(LoadText(tip.id));
    }

    // Whether the machine can be taught on is decided once, on the first visit.
    const bool online = host().MLB().get(QStringLiteral("MpOnLine")).toBool();
    // Teach is looked up without a check, because makeToolbar adds it to both toolbars.
    for (QToolBar *toolbar : {m_tlbarStartPoint, m_tlbarEndPoint})
        toolbar->findChild<QAction *>(names::keyTeach)->setEnabled(online);
}

QWidget *ScanPathPage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    const WizardState &state = host().state();
    // A hidden label takes its text again on every visit.
    for (const ScanParameterRow &row : m_rules.parameterRows) {
        // prepare gives hidden labels their text again on every visit, not only in loadCaptions.
        if (row.field == ScanParameterField::None)
            m_lblScanParam[row.labelIndex]->setText(LoadText(row.textId));
    }
    // The list is refilled with its one entry while signals are blocked, and the handler is then
    // called once, so IndependentAxis is put as "S" on every visit.
    if (m_cboIndAxis) {
        // The soft probe scans along the surface; it has no other independent axis to offer.
        {
            const QSignalBlocker blocker(m_cboIndAxis);
            m_cboIndAxis->clear();
            m_cboIndAxis->addItem(QStringLiteral("S-Surface"));
            m_cboIndAxis->setCurrentIndex(0);
        }
        cboIndAxisClicked();
    }
    // The direction list is filled once per form load; formLoaded clears the flag that stops a
    // refill.
    if (!state.directionListFilled)
        fillDirectionList(state.s1, state.s2);

    // Lockable wizards skip the plane entries and the normal reset, and focus the box that
    // enableLockableEntries returns.
    if (m_rules.thirdAxisHeldOnlyWhenLocked)
        return enableLockableEntries(state.s1, state.s3);

    enablePlaneEntries(state.s3);
    if (m_rules.resetsNormalOnEveryLoad) {
        m_surfaceNormal = {0.0, 0.0, 0.0};
        // The normal is reset to the unit vector along s2: with s2 = 4 it becomes (0, 0, 1), which
        // is shown and sent.
        m_surfaceNormal[axisSlot(state.s2)] = 1.0;
        showSurfaceNormal();
        sendSurfaceNormal();
    }
    return m_txtData[FirstPositionBox];
}

NextVerdict ScanPathPage::nextAllowed()
{
    // Every box is read, so that any box not holding a number keeps Next disabled.
    const double increment = numberIn(IncrementBox);
    bool normalIsZero = true;
    for (int n = SurfaceNormalBox; n < SurfaceNormalBox + 3; ++n) {
        if (numberIn(n) != 0.0)
            normalIsZero = false;
    }
    // Written as !(increment > 0.0) so that a NaN increment is refused as well. The increment is
    // tested first: with both the increment and the normal at zero, the increment's reason is
    // shown.
    if (!(increment > 0.0))
        return NextVerdict::notAboveZero(LoadText(IncrementCaption));
    if (normalIsZero)
        return NextVerdict::refuse(LoadText(NormalIsZeroReason));
    return NextVerdict::allow();
}

// ---- Values ---------------------------------------------------------------------------------

void ScanPathPage::SetKeywordValue(const QString &tag, const QString &text)
{
    double value = 0.0;
    try {
        // Text that does not convert leaves the stored value and the FMC object unchanged.
        value = Variant(text).toDouble();
    } catch (const automation::AutomationError &) {
        // The feature object keeps the last good value; the missing Next tells the operator.
        return;
    }

    const QString keyword = tag.toUpper();
    struct VectorKeyword
    {
        const char *prefix;
        const char *components;
        std::array<double, 3> ScanPathPage::*copy;
        void (ScanPathPage::*send)();
    };
    // Each row maps a keyword prefix and its component letters to the page's copy of the vector
    // and the method that sends it whole.
    static const VectorKeyword vectors[] = {
        {"FIRSTPOSITION.", "XYZ", &ScanPathPage::m_firstPosition, &ScanPathPage::sendFirstPosition},
        {"SECONDPOSITION.", "XYZ", &ScanPathPage::m_secondPosition, &ScanPathPage::sendSecondPosition},
        {"SURFACENORMAL.", "IJK", &ScanPathPage::m_surfaceNormal, &ScanPathPage::sendSurfaceNormal},
        {"DIRECTIONVECTOR.", "IJK", &ScanPathPage::m_directionVector, &ScanPathPage::sendDirectionVector},
    };
    for (const VectorKeyword &vector : vectors) {
        const QLatin1String prefix(vector.prefix);
        // Only the prefix plus one letter matches: "FIRSTPOSITION." has 14 characters, so
        // "FIRSTPOSITION.Y" (15) passes and "FIRSTPOSITION.YZ" is skipped.
        if (!keyword.startsWith(prefix) || keyword.size() != prefix.size() + 1)
            continue;
        const char letter = keyword.back().toLatin1();
        // A character outside Latin-1 becomes 0, and strchr would find the string's terminator for
        // 0, so 0 is refused first. "Y" in "XYZ" gives index 1, so m_firstPosition[1] is set.
        const char *found = letter ? std::strchr(vector.components, letter) : nullptr;
        // A letter that is not a component stops here without sending anything and without
        // reaching the scalar keywords.
        if (!found)
            return;
        (this->*vector.copy)[found - vector.components] = value;
        (this->*vector.send)();
        return;
    }

    // Keywords other than DISTTOUCH and ALTITUDE, and the vectors above, are ignored.
    automation::Dispatch &fmc = host().FMC();
    if (keyword == QLatin1String("DISTTOUCH")) {
        m_distTouch = value;
        fmc.put(QStringLiteral("DistTouch"), value);
    } else if (keyword == QLatin1String("ALTITUDE")) {
        m_altitude = value;
        // The feature object keeps the altitude in millimetres, whatever the machine shows.
        const bool inches = fmc.get(QStringLiteral("InchMode")).toBool();
        // In inch mode the value is multiplied by MillimetresPerInch before it is stored on the
        // feature object; m_altitude keeps the value as shown.
        fmc.put(QStringLiteral("Altitude"), inches ? value * MillimetresPerInch : value);
    }
}

void ScanPathPage::sendFirstPosition()
{
    // Sends the page's stored copy, not the boxes' text, so it reflects the last value that
    // parsed.
    host().FMC().call(
        QStringLiteral("SetFirstPosition"),
        {Variant(m_firstPosition[0]), Variant(m_firstPosition[1]), Variant(m_firstPosition[2])});
}

void ScanPathPage::sendSecondPosition()
{
    host().FMC().call(
        QStringLiteral("SetSecondPosition"),
        {Variant(m_secondPosition[0]), Variant(m_secondPosition[1]), Variant(m_secondPosition[2])});
}

void ScanPathPage::sendSurfaceNormal()
{
    host().FMC().call(
        QStringLiteral("SetSurfaceNormal"),
        {Variant(m_surfaceNormal[0]), Variant(m_surfaceNormal[1]), Variant(m_surfaceNormal[2])});
}

void ScanPathPage::sendDirectionVector()
{
    host().FMC().call(
        QStringLiteral("SetDirectionVector"),
        {Variant(m_directionVector[0]), Variant(m_directionVector[1]), Variant(m_directionVector[2])});
}

void ScanPathPage::showFirstPosition()
{
    const QString &format = host().state().displayFormat;
    // Shown through setBoxText, so each coordinate also goes through boxChanged and is sent again.
    for (int i = 0; i < 3; ++i)
        setBoxText(FirstPositionBox + i, modUtilities::FormatNumber(m_firstPosition[i], format));
}

void ScanPathPage::showSecondPosition()
{
    const QString &format = host().state().displayFormat;
    for (int i = 0; i < 3; ++i)
        setBoxText(SecondPositionBox + i, modUtilities::FormatNumber(m_secondPosition[i], format));
}

void ScanPathPage::showSurfaceNormal()
{
    // The normal always uses UnitVectorFormat, whatever the display format is.
    for (int i = 0; i < 3; ++i)
        setBoxText(SurfaceNormalBox + i, modUtilities::FormatNumber(m_surfaceNormal[i], UnitVectorFormat));
}

// ---- The boxes ------------------------------------------------------------------------------

void ScanPathPage::setBoxText(int n, const QString &text)
{
    // Text put in by the page itself is applied here, so that a failure belongs to the step that
    // put it in; the box's own change signal is for what the operator types.
    {
        const QSignalBlocker blocker(m_txtData[n]);
        m_txtData[n]->setText(text);
    }
    // Called directly, not under HandlerErrors::Run, so an error reaches the method that set the
    // text.
    boxChanged(n);
}

void ScanPathPage::boxChanged(int n)
{
    const QString text = m_txtData[n]->text();
    // An empty box sends nothing, and the stored value keeps its last number.
    if (!text.isEmpty())
        SetKeywordValue(m_tags[n], text);
    // Also for an emptied box: Enter would otherwise press a Next that still trusts the old text.
    host().UpdateNavButtons();
    // The scan stays in the working plane: the end point's third coordinate is the start point's.
    if (n < FirstPositionBox + 3 && thirdAxisFollows()) {
        // The box number is compared with s3 - 2. With s3 = 4, box 2 (z0) is copied into box
        // SecondPositionBox + 2; that call's box is not below 3, so the copy does not repeat.
        const qint16 s3 = host().MLB().get(QStringLiteral("s3")).toInteger();
        if (n == s3 - 2)
            setBoxText(n + SecondPositionBox, text);
    }
}

// Never in space. Otherwise the third coordinate follows always, or, for wizards that hold it only
// when locked, only while lockAxis is set.
bool ScanPathPage::thirdAxisFollows()
{
    if (m_rules.scanInSpace)
        return false;
    return !m_rules.thirdAxisHeldOnlyWhenLocked || host().state().lockAxis;
}

QString ScanPathPage::boxFormat(int n) const
{
    if (n >= SurfaceNormalBox && n < SurfaceNormalBox + 3)
        return UnitVectorFormat;
    return host().state().displayFormat;
}

double ScanPathPage::numberIn(int n) const
{
    // Text that is not a number raises the AutomationError caught elsewhere; nextAllowed lets it
    // pass to its caller.
    return Variant(m_txtData[n]->text()).toDouble();
}

void ScanPathPage::boxKeyPressed(int n, int &keyAscii)
{
    // A negative increment makes no scan; in some wizards the altitude is never negative either.
    const bool allowNegative = n != IncrementBox && (n != AltitudeBox || m_rules.altitudeMayBeNegative);
    // The filter may set keyAscii to 0, which makes the watcher swallow the key.
    modUtilities::FilterNumericKey(keyAscii, m_txtData[n], allowNegative, true);
}

void ScanPathPage::boxFocusGained(int n)
{
    modUtilities::SelectText(m_txtData[n], true);
}

void ScanPathPage::boxFocusLost(int n)
{
    QLineEdit *box = m_txtData[n];
    modUtilities::SelectText(box, false);
    const QString text = box->text();
    // Text that does not convert is left as typed. The box is rewritten only when formatting
    // changes it, which avoids a second send of an unchanged value; the navigation buttons are
    // refreshed either way.
    QString formatted = text;
    try {
        formatted = modUtilities::FormatNumber(Variant(text).toDouble(), boxFormat(n));
    } catch (const automation::AutomationError &) {
        // Left as typed: the box shows the operator what keeps Next disabled.
    }
    if (formatted != text)
        setBoxText(n, formatted);
    host().UpdateNavButtons();
}

// ---- Direction ------------------------------------------------------------------------------

void ScanPathPage::fillDirectionList(qint16 s1, qint16 s2)
{
    // Set first, so the flag holds even if filling the list fails later.
    host().state().directionListFilled = true;
    const QString a = axisLetter(s1);
    const QString b = axisLetter(s2);
    const QString plus = QStringLiteral("+");
    const QString minus = QStringLiteral("-");
    {
        const QSignalBlocker blocker(m_cboScanDirection);
        m_cboScanDirection->clear();
        // With s1 = 2 and s2 = 3 the entries are "+X", "-X", "+Y", "-Y", and "+X" is selected.
        m_cboScanDirection->addItems({plus + a, minus + a, plus + b, minus + b});
        m_cboScanDirection->setCurrentIndex(0);
    }
    // Called once after the blocked refill, so InitScanDirection is put with the first entry.
    cboScanDirectionClicked();

    // Hidden after the handler, so the graphic left visible is chosen by the plane: 0 for XY and
    // YZ, 1 for ZX. For any other plane none is shown, and the axis labels keep their old text.
    for (ScanDirectionGraphic *graphic : m_picScanGraphics)
        graphic->hide();
    const QString plane = host().FMC().get(QStringLiteral("ActivePlane")).toString().toUpper();
    QStringList labels;
    if (plane == QLatin1String("XY") || plane == QLatin1String("YZ")) {
        m_picScanGraphics[0]->show();
        labels = {plus + a, plus + b, minus + a, minus + b};
    } else if (plane == QLatin1String("ZX")) {
        // The plane's first axis is Z, drawn upwards, so the labels turn with it.
        m_picScanGraphics[1]->show();
        labels = {plus + b, plus + a, minus + b, minus + a};
    }
    for (int i = 0; i < labels.size(); ++i)
        m_lblAxis[i]->setText(labels.at(i));
}

void ScanPathPage::cboScanDirectionClicked()
{
    // Upper-cased before it is put and matched, so the combo's case does not matter. A plane or
    // direction not found in GraphicsByPlane leaves graphic 0.
    const QString direction = m_cboScanDirection->currentText().toUpper();
    host().FMC().put(QStringLiteral("InitScanDirection"), direction);

    const QString plane = host().FMC().get(QStringLiteral("ActivePlane")).toString().toUpper();
    int graphic = 0;
    for (const PlaneGraphics &row : GraphicsByPlane) {
        if (plane != QLatin1String(row.plane))
            continue;
        for (int i = 0; i < 4; ++i) {
            if (direction == QLatin1String(row.directions[i]))
                graphic = i;
        }
    }
    showDirectionGraphic(graphic);
}

void ScanPathPage::cboIndAxisClicked()
{
    // Only the first letter is put, upper-cased: "S-Surface" gives "S".
    host().FMC().put(QStringLiteral("IndependentAxis"), m_cboIndAxis->currentText().left(1).toUpper());
}

void ScanPathPage::chkTrackActiveClicked(bool checked)
{
    // The box says tracking stays active, so a checked box puts DisableTracking as false.
    host().FMC().put(QStringLiteral("DisableTracking"), !checked);
}

void ScanPathPage::showDirectionGraphic(int index)
{
    for (int i = 0; i < 4; ++i)
        m_picScanGraphics[i]->setVisible(i == index);
}

void ScanPathPage::enablePlaneEntries(qint16 s3)
{
    // Covers the normal and end point boxes and their labels; the start position boxes are left as
    // they are.
    for (int n = SurfaceNormalBox; n < SecondPositionBox + 3; ++n)
        EnableEntry(m_txtData[n]);
    for (int i = 3; i < 6; ++i)
        EnableEntry(m_lblStartPoint[i]);
    for (QLabel *label : m_lblEndPoint)
        EnableEntry(label);

    // Nothing along the third axis is the operator's to choose: the normal lies in the plane and
    // the end point's coordinate follows the start point.
    const int third = axisSlot(s3);
    DisableEntry(m_txtData[SurfaceNormalBox + third]);
    DisableEntry(m_lblStartPoint[3 + third]);
    DisableEntry(m_txtData[SecondPositionBox + third]);
    DisableEntry(m_lblEndPoint[third]);
}

QWidget *ScanPathPage::enableLockableEntries(qint16 s1, qint16 s3)
{
    // Every position, normal and end box and every point label is enabled first, so a lock lifted
    // since the last visit leaves nothing disabled.
    for (int n = FirstPositionBox; n < SecondPositionBox + 3; ++n)
        EnableEntry(m_txtData[n]);
    for (QLabel *label : m_lblStartPoint)
        EnableEntry(label);
    for (QLabel *label : m_lblEndPoint)
        EnableEntry(label);
    if (!host().state().lockAxis)
        return m_txtData[FirstPositionBox];

    // Locked, the scan stays at the start point's third coordinate: along the third axis the
    // operator sets the start point alone.
    const int third = axisSlot(s3);
    DisableEntry(m_txtData[SurfaceNormalBox + third]);
    DisableEntry(m_lblStartPoint[3 + third]);
    DisableEntry(m_txtData[SecondPositionBox + third]);
    DisableEntry(m_lblEndPoint[third]);
    // Focus goes to the start box of the first axis: s1 = 3 gives the y0 box.
    return m_txtData[FirstPositionBox + axisSlot(s1)];
}

void ScanPathPage::EnableEntry(QWidget *control)
{
    // Line edits go through EnableTextBox; any other control is simply enabled.
    if (qobject_cast<QLineEdit *>(control))
        modUtilities::EnableTextBox(control, true);
    else
        control->setEnabled(true);
}

void ScanPathPage::DisableEntry(QWidget *control)
{
    if (qobject_cast<QLineEdit *>(control))
        modUtilities::EnableTextBox(control, false);
    else
        control->setEnabled(false);
}

int ScanPathPage::axisSlot(qint16 axis)
{
    // The host only knows these three axes; any other index would address outside the values.
    if (axis < 2 || axis > 4)
        throw automation::AutomationError::standard(automation::ErrSubscriptOutOfRange,
                                                    QStringLiteral("ScanPathPage"));
    return axis - 2;
}
