// Opening the feature report: the host's results, the stored defaults of the report format,
// the feature's nominals, and the first activation.

#include "FormInspectionRpt.h"

#include "FormInspectionRptNames.h"
#include "ReportDialogAgent.h"
#include "ResultGrid.h"
#include "RptResults.h"
#include "modFeatureTypes.h"
#include "modRptResults.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/KeyedList.h"
#include "platform/ui/ScreenPointer.h"
#include "support/RegEntry.h"
#include "support/SharedVariables.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <exception>

namespace names = FormInspectionRptNames;
using automation::Args;
using automation::Variant;
using modStringRes::LoadText;

namespace {

// Ids of texts loaded with LoadText: the title and body of the message shown when the host names
// no program information file, and the caption and tooltip of the form plot tab.
constexpr qint32 MessageTitle = 121049;
constexpr qint32 NoInformationFileMessage = 121059;
constexpr qint32 FormPlotTabText = 124011;
constexpr qint32 FormPlotTabTip = 124012;

// The feature name box takes 64 characters when the host's HostMlbVersion reads above 0, and
// otherwise 10.
constexpr int ShortNameLength = 10;
constexpr int LongNameLength = 64;
// Identification texts are cut to 75 characters, and the list keeps at most 21 of them. activate
// gives the ID text box the same length limit.
constexpr int IdentificationLength = 75;
constexpr int IdentificationEntries = 21;
constexpr int DataRows = ReportValues::DataRows;
// Columns of m_values: column 1 holds the nominals that setNominal writes, and columns 4 and 5 are
// read again in loadNominals.
constexpr int NominalColumn = 1;
constexpr int DeviationColumn = 4;
constexpr int OutOfToleranceColumn = 5;

// A registry key whose values fill the identification combo box.
const QString IdentificationKey = QStringLiteral("Common\\ISData");

// Gives names such as "FormInspectionRpt.Invoke", which are passed to deref and to errors as the
// operation.
QString source(const char *operation)
{
    return names::form + QLatin1Char('.') + QLatin1String(operation);
}

// Both ends count: between(3, 3, 9) is true.
bool between(qint16 value, qint16 low, qint16 high)
{
    return value >= low && value <= high;
}

// A text that is not a number reads as 0, as the host's own number boxes read it.
double numberOf(const Variant &value)
{
    try {
        return value.toDouble();
    } catch (const automation::AutomationError &) {
        return 0.0;
    }
}

// The host fills three by-reference doubles that start at 0. They are read back after the call, so
// any one the host leaves untouched stays 0.
std::array<double, 3> threeReals(automation::Dispatch &object, const QString &member)
{
    Args args{Variant(0.0), Variant(0.0), Variant(0.0)};
    object.callByRef(member, args);
    return {args.at(0).toDouble(), args.at(1).toDouble(), args.at(2).toDouble()};
}

// The working plane's first axis, second axis and normal stand in the stored rows as "1", "2" and
// "3"; s1 names the plane (2 XY, 3 YZ, 4 ZX).
QString axisOfPlane(const QString &item, qint16 plane)
{
    // With plane 3 (YZ), item "2" gives n = 1 and (1 + 3 - 2) % 3 = 2, which is "Z". With plane 4
    // (ZX), item "1" gives "Z". Items other than "1" to "3" pass through unchanged, and a plane
    // outside 2..4 gives an empty name.
    static const char *const axes[] = {"X", "Y", "Z"};
    const int n = item == QLatin1String("1")   ? 0
                  : item == QLatin1String("2") ? 1
                  : item == QLatin1String("3") ? 2
                                               : -1;
    if (n < 0)
        return item;
    if (!between(plane, 2, 4))
        return QString();
    return QLatin1String(axes[(n + plane - 2) % 3]);
}

} // namespace

// Runs one report. It takes the host objects from the agent, sets up the dialog and runs it
// modally. It produces commands for OK and Repeat and hands the row and column choice back for
// Repeat and Remeasure. On every path it restores the pointer, hides the dialog, releases the host
// and returns m_result.
qint16 FormInspectionRpt::Invoke(qint16 &iMode, ReportDialogAgent *objNewAgent, QString &sFeatureName,
                                 bool &bTouchScreen, bool &bLargeFont, automation::KeyedList &colSaveRows,
                                 automation::KeyedList &colSaveColumns, const automation::Variant &vRptCmd)
{
    // Only a measured feature (mode 0) is ever reported; nothing is passed in vRptCmd.
    Q_UNUSED(iMode);
    Q_UNUSED(vRptCmd);
    m_touchScreen = bTouchScreen;
    // Sizes are applied again only when the large-font flag differs from the one last used.
    if (bLargeFont != m_largeFont) {
        m_largeFont = bLargeFont;
        applyScreenSizes();
    }
    // The result starts as Cancel, so closing without a choice, or a failure, reports a cancel.
    // m_activated stays false until activate, so the first showPage does not restore a format.
    m_result = ResultCancel;
    m_activated = false;
    m_terminated = false;
    try {
        // A null agent raises a standard error, which the catch below turns into Cancel.
        if (!objNewAgent)
            throw automation::AutomationError::standard(automation::ErrObjectNotSet, source("Invoke"));
        m_agent = objNewAgent;
        m_fmc = m_agent->FMC();
        m_mlb = m_agent->MLB();
        m_context = m_agent->Context();
        automation::Dispatch &context = automation::deref(m_context, source("Invoke"));

        modFeatureTypes::LoadFeatureTypeNames(m_featureTypeNames);
        bool longNames = false;
        // A host that cannot give HostMlbVersion gets the short name length.
        try {
            longNames = context.get(QStringLiteral("HostMlbVersion")).toDouble() > 0;
        } catch (const automation::AutomationError &) {
            longNames = false;
        }
        m_txtFeatureName->setMaxLength(longNames ? LongNameLength : ShortNameLength);
        ui::setScreenPointer(ui::ScreenPointer::Hourglass);

        m_informationFile = context.get(QStringLiteral("ProgramInformationFile")).toString();
        // The message only informs the operator; the report goes on. With an empty file name,
        // setup does not read the last sequence number, so numbering starts at 1.
        if (m_informationFile.isEmpty()) {
            // The guard sets the normal pointer for this block, while the message is up.
            ui::ScreenPointerGuard normal(ui::ScreenPointer::Default);
            modMessageBox::ShowMessageBox(LoadText(NoInformationFileMessage), modMessageBox::Information,
                                          LoadText(MessageTitle));
        }

        setup(colSaveRows, colSaveColumns);
        // The dialog runs modally only if nothing set m_terminated during setup.
        if (!m_terminated)
            exec();

        if (m_result == ResultOK || m_result == ResultRepeat)
            produceCommands(sFeatureName);
        // Handing the choice back makes the next Invoke receive non-empty lists. loadColumns and
        // loadRows then prefer those lists to the registry.
        if (m_result == ResultRepeat || m_result == ResultRemeasure)
            handBack(colSaveRows, colSaveColumns);
    } catch (const std::exception &) {
        // After any std::exception, no commands are produced and the report counts as cancelled.
        m_result = ResultCancel;
    }
    ui::setScreenPointer(ui::ScreenPointer::Default);
    hide();
    releaseHost();
    return m_result;
}

// The order matters. Type and decimals come first, then the sequence and default name, the stored
// defaults and the host's values. Nominals overwrite only the working copy, and finally the grid
// and labels are filled.
void FormInspectionRpt::setup(automation::KeyedList &colSaveRows, automation::KeyedList &colSaveColumns)
{
    automation::Dispatch &core = automation::deref(m_mlb, source("Setup"));
    m_featureType = core.get(QStringLiteral("S4")).toInteger();
    // A type of 0 or below is treated as a point.
    if (m_featureType <= 0)
        m_featureType = modFeatureTypes::Point;
    // S6A with index 0, 1 and 2 gives the last feature number, the linear decimals and the angular
    // decimals. The sequence label shows the last feature number plus 1.
    const qint16 lastFeature = core.get(QStringLiteral("S6A"), {Variant(qint16(0))}).toInteger();
    m_linearDecimals = core.get(QStringLiteral("S6A"), {Variant(qint16(1))}).toInteger();
    m_angularDecimals = core.get(QStringLiteral("S6A"), {Variant(qint16(2))}).toInteger();

    m_sequence = 1;
    const QString keyWord = modFeatureTypes::FeatureKeyWord(m_featureType);
    // The stored last-used number plus 1: a stored "7" gives sequence 8. With no key word, no
    // information file or no entry, the sequence stays 1.
    if (!keyWord.isEmpty() && !m_informationFile.isEmpty()) {
        const QString stored = modUtilities::ReadIniString(
            m_informationFile, QLatin1String(modRptResults::LastSeqUsedSection), keyWord);
        // A damaged entry must not keep the operator from reporting the feature: it counts as
        // missing and numbering starts again.
        try {
            if (!stored.isEmpty())
                m_sequence = qint16(Variant(stored).toInteger() + 1);
        } catch (const automation::AutomationError &) {
            m_sequence = 1;
        }
    }
    m_defaultName = modRptResults::DefaultFeatureName(m_featureType, m_sequence);

    m_grid->setDecimals(m_linearDecimals, m_angularDecimals);
    m_grid->setEmptySlotText(m_emptySlotText);
    loadDefaults(colSaveRows, colSaveColumns);

    // Both copies are filled from the host. Only m_values is changed later by setNominal and
    // loadNominals, so m_openingValues keeps what the report opened with.
    for (int da = 0; da < DataRows; ++da) {
        for (int column = 0; column < ReportValues::Columns; ++column) {
            const double value =
                core.get(QStringLiteral("s"), {Variant(qint16(da)), Variant(qint16(column))}).toDouble();
            m_values(column, da) = value;
            m_openingValues(column, da) = value;
        }
    }
    loadNominals();

    // The grid is placed on the format page now, so it is there before activate shows that page.
    placeGrid(FormatPage);
    m_grid->setScrollRange();
    m_grid->RefreshGrid(false);

    m_cmdRemeasure->show();
    m_cmdRepeat->show();

    m_txtFeatureName->setText(m_defaultName);
    m_lblFeatureType->setText(m_featureTypeNames.value(m_featureType + 2));
    m_lblSeqNum->setText(QString::number(qint32(lastFeature) + 1));
    fillIdentificationList();
}

// Forms "<UserKey>\InspectionDefaults". The Headings and Columns sub-keys and the per-type row
// keys all lie below it.
QString FormInspectionRpt::defaultsKey() const
{
    return automation::deref(m_context, source("Defaults")).get(QStringLiteral("UserKey")).toString() +
           QStringLiteral("\\InspectionDefaults");
}

void FormInspectionRpt::loadDefaults(const automation::KeyedList &colSaveRows,
                                     const automation::KeyedList &colSaveColumns)
{
    RegEntry registry;
    const QString headings = defaultsKey() + QStringLiteral("\\Headings");
    // Without stored headings every box reads as unchecked, as a missing value reads.
    if (registry.TestKey(headings))
        registry.OpenKey(headings);
    m_chkFeatureName->setChecked(registry.GetBoolean(QStringLiteral("FeatureName")));
    m_chkFeatureType->setChecked(registry.GetBoolean(QStringLiteral("FeatureType")));
    m_chkSeqNum->setChecked(registry.GetBoolean(QStringLiteral("SeqNum")));
    m_chkIDData->setChecked(registry.GetBoolean(QStringLiteral("IDData")));
    m_cboIDData->setEnabled(m_chkIDData->isChecked());
    m_txtID->setEnabled(m_chkIDData->isChecked());
    // The blocker keeps the toggle handler from running for each change. showValuesChanged is then
    // called once with the final state and clears the column-heading and graph boxes when values
    // are off.
    const QSignalBlocker blockValues(m_chkShowValues);
    if (registry.GetBoolean(QStringLiteral("DisplayValues"))) {
        m_chkShowValues->setChecked(true);
        m_chkColHead->setChecked(registry.GetBoolean(QStringLiteral("ColumnTitles")));
        m_chkShowGraph->setChecked(registry.GetBoolean(QStringLiteral("FeatureGraph")));
    } else {
        m_chkShowValues->setChecked(false);
    }
    showValuesChanged();
    // Including the form plot is never carried over from the stored defaults: it starts off at
    // every opening.
    m_chkShowForm->setChecked(false);
    shared().IncludeFeatureForm = false;

    const bool limit =
        automation::deref(m_mlb, source("Defaults")).get(QStringLiteral("LimitTolerancing")).toBool();
    // The tolerance mode must be set before loadColumns, which picks the "Limit" or "Bilateral"
    // column list by it.
    m_results->setTolMode(limit ? 1 : 0);
    loadColumns(colSaveColumns);
    loadRows(colSaveRows);
}

// Every slot is cleared to -1 first. A column index outside 0..Columns-1 leaves its slot at -1 and
// selects nothing, and list items beyond the slot count are ignored.
void FormInspectionRpt::loadColumns(const automation::KeyedList &colSaveColumns)
{
    for (int slot = 0; slot < ResultGrid::ColumnSlots; ++slot)
        m_grid->setColumnTag(slot, -1);

    const auto place = [this](int slot, qint16 column) {
        if (!between(column, 0, RptResults::Columns - 1))
            column = -1;
        m_grid->setColumnTag(slot, column);
        if (column != -1)
            m_results->SetColSelected(column, true);
    };

    if (!colSaveColumns.isEmpty()) {
        // The previous report's own choice, slot by slot.
        for (int slot = 0; slot < ResultGrid::ColumnSlots && slot < colSaveColumns.count(); ++slot)
            place(slot, qint16(numberOf(colSaveColumns.item(slot + 1))));
        return;
    }
    RegEntry registry;
    const QString key = defaultsKey() + QStringLiteral("\\Columns");
    if (registry.TestKey(key))
        registry.OpenKey(key);
    const QString stored =
        registry.GetString(m_results->TolMode() != 0 ? QStringLiteral("Limit") : QStringLiteral("Bilateral"));
    if (stored.isEmpty())
        return;
    const QStringList items = stored.split(QLatin1Char(','));
    for (int slot = 0; slot < ResultGrid::ColumnSlots && slot < items.size(); ++slot) {
        QString item = items.at(slot);
        // Spaces are removed, so " a, b" names the same columns as "a,b".
        item.remove(QLatin1Char(' '));
        place(slot, m_results->ColMnemonicToIndex(item));
    }
}

void FormInspectionRpt::loadRows(const automation::KeyedList &colSaveRows)
{
    for (int slot = 0; slot < ResultGrid::RowSlots; ++slot)
        m_grid->setRowTag(slot, -1);

    qint16 count = 0;
    if (!colSaveRows.isEmpty()) {
        // A row is taken as a whole number (2.7 becomes row 2). Numbers outside 0..Rows-1 are
        // skipped.
        for (qsizetype i = 1; i <= colSaveRows.count(); ++i) {
            const double row = numberOf(colSaveRows.item(i));
            if (row >= 0 && row < RptResults::Rows)
                addRow(qint16(row), count);
        }
        return;
    }
    RegEntry registry;
    const QString defaultsOfType = modFeatureTypes::ReportDefaultsKey(m_featureType);
    const QString key =
        defaultsOfType.isEmpty() ? defaultsKey() : defaultsKey() + QLatin1Char('\\') + defaultsOfType;
    if (registry.TestKey(key))
        registry.OpenKey(key);
    const QString stored = registry.GetString(QStringLiteral("Rows"));
    if (stored.isEmpty())
        return;
    // The working plane from s1 turns the stored "1", "2" and "3" into axis names for this plane.
    const qint16 plane = automation::deref(m_mlb, source("Defaults")).get(QStringLiteral("s1")).toInteger();
    for (QString item : stored.split(QLatin1Char(','))) {
        item.remove(QLatin1Char(' '));
        const qint16 row = m_results->RowMnemonicToIndex(axisOfPlane(item, plane));
        if (row != -1)
            addRow(row, count);
    }
}

// Each new row gets the next order number. Rows past the grid's row slots are still selected and
// ordered but get no grid row.
void FormInspectionRpt::addRow(qint16 row, qint16 &count)
{
    // A row named twice keeps its first place: it is shown once.
    if (m_results->GetRowSelected(row))
        return;
    m_results->SetRowSelected(row, true);
    m_results->SetRowOrder(row, count);
    if (count < ResultGrid::RowSlots)
        m_grid->setRowTag(count, row);
    ++count;
}

// The nominal is written both locally and into the host, so the two stay the same.
void FormInspectionRpt::setNominal(int da, double value)
{
    m_values(NominalColumn, da) = value;
    automation::deref(m_mlb, source("Nominals"))
        .put(QStringLiteral("s"), Variant(value), {Variant(qint16(da)), Variant(qint16(NominalColumn))});
}

void FormInspectionRpt::loadNominals()
{
    automation::Dispatch &feature = automation::deref(m_fmc, source("Nominals"));
    const qint16 type = m_featureType;
    // Nominals are taken from the feature only in auto mode outside teach mode. Otherwise the
    // host's values read in setup stay.
    if (feature.get(QStringLiteral("AutoMode")).toBool() &&
        !feature.get(QStringLiteral("TeachMode")).toBool()) {
        const bool stepCylinder = feature.get(QStringLiteral("TypeIsStepCylinder")).toBool();
        QString positionCall;
        // For a step cylinder, type 12 uses the first position and every other type uses the third
        // one. The position goes into rows 2 to 4, and the direction into rows 14 to 16.
        if (stepCylinder)
            positionCall =
                type == 12 ? QStringLiteral("GetFirstPosition") : QStringLiteral("GetThirdPosition");
        else if (type == 1 || between(type, 3, 9) || between(type, 16, 18))
            positionCall = QStringLiteral("GetFirstPosition");
        if (!positionCall.isEmpty()) {
            const auto position = threeReals(feature, positionCall);
            for (int i = 0; i < 3; ++i)
                setNominal(2 + i, position[i]);
        }
        if (type == 2 || type == 3 || between(type, 10, 15)) {
            const auto direction = threeReals(feature, QStringLiteral("GetDirectionVector"));
            // The upper step of a step cylinder is measured against the cylinder's direction.
            const double sign = type == 12 && stepCylinder ? -1.0 : 1.0;
            for (int i = 0; i < 3; ++i)
                setNominal(14 + i, sign * direction[i]);
        }
        if (between(type, 4, 12) || between(type, 20, 28)) {
            // For type 10 as a step cylinder, the diameter comes from Diameter2. Row 5 takes the
            // diameter and row 6 half of it.
            const double diameter = feature
                                        .get(type == 10 && stepCylinder ? QStringLiteral("Diameter2")
                                                                        : QStringLiteral("Diameter"))
                                        .toDouble();
            setNominal(5, diameter);
            setNominal(6, diameter / 2);
        }
        if (between(type, 16, 18)) {
            // For types 16 to 18, Diameter2 of 4 gives 8 in row 5 and 4 in row 6. Row 17 takes
            // Diameter.
            const double minor = feature.get(QStringLiteral("Diameter2")).toDouble();
            setNominal(5, 2 * minor);
            setNominal(6, minor);
            setNominal(7, feature.get(QStringLiteral("Offset")).toDouble());
            setNominal(17, feature.get(QStringLiteral("Diameter")).toDouble());
        }
        if (between(type, 13, 15))
            setNominal(7, feature.get(QStringLiteral("Offset")).toDouble());
    }

    automation::Dispatch &core = automation::deref(m_mlb, source("Nominals"));
    for (int da = 0; da < DataRows; ++da) {
        // Each row is first selected with "DT n" (for example "DT 3"). Only when S0 then reads 0
        // are its deviation and out-of-tolerance values read again; otherwise the values read in
        // setup remain.
        sendCommand(QStringLiteral("DT ") + QString::number(da));
        if (core.get(QStringLiteral("S0")).toLong() == 0) {
            const Variant row{qint16(da)};
            m_values(DeviationColumn, da) =
                core.get(QStringLiteral("s"), {row, Variant(qint16(DeviationColumn))}).toDouble();
            m_values(OutOfToleranceColumn, da) =
                core.get(QStringLiteral("s"), {row, Variant(qint16(OutOfToleranceColumn))}).toDouble();
        }
    }
}

void FormInspectionRpt::fillIdentificationList()
{
    m_cboIDData->clear();
    RegEntry registry;
    if (!registry.TestKey(IdentificationKey))
        return;
    registry.OpenKey(IdentificationKey);
    QList<QStringList> values;
    registry.QueryValues(values);
    // The list is kept to its length and free of repeats even when the stored values are not.
    for (const QStringList &value : std::as_const(values)) {
        // Each entry's second element is its text; an entry without one gives an empty text.
        const QString text = value.value(1).left(IdentificationLength);
        // The limit is checked before adding, so the list stops at 21 entries.
        if (m_cboIDData->count() >= IdentificationEntries)
            break;
        if (m_cboIDData->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            m_cboIDData->addItem(text);
    }
    // No entry is preselected.
    m_cboIDData->setCurrentIndex(-1);
}

bool FormInspectionRpt::hasFormPlot() const
{
    const qint16 type = m_featureType;
    // Types 2 to 9 and 13 to 18 have a form plot. Types 10 to 12 have one only when they are not a
    // step cylinder, and no other type has one.
    if (between(type, 2, 9) || between(type, 13, 18))
        return true;
    if (between(type, 10, 12))
        return !automation::deref(m_fmc, source("Activate"))
                    .get(QStringLiteral("TypeIsStepCylinder"))
                    .toBool();
    return false;
}

void FormInspectionRpt::activate()
{
    try {
        if (hasFormPlot()) {
            m_chkShowForm->show();
            // The tab is added last, so its index is FormPlotPage only when the earlier tabs are
            // in place. showValuesChanged then sees the larger tab count and enables the show-form
            // box.
            const int tab = m_tabReport->addTab(LoadText(FormPlotTabText));
            m_tabReport->setTabData(tab, QString(names::formPlotTab));
            m_tabReport->setTabToolTip(tab, LoadText(FormPlotTabTip));
            // A magnification text that is not a number gives 0.
            shared().PlotMagnification = numberOf(Variant(m_txtMagnification->text()));
            showValuesChanged();
        } else {
            m_chkShowForm->hide();
        }
        // This runs while m_activated is still false, so the first format page does not restore a
        // format.
        showPage(FormatPage);
        m_activated = true;
        m_txtID->setMaxLength(IdentificationLength);
        m_txtFeatureName->setFocus();
        ui::setScreenPointer(ui::ScreenPointer::Default);
    } catch (const std::exception &) {
        // A failure while activating closes the dialog as cancelled.
        m_result = ResultCancel;
        done(ResultCancel);
    }
}
