// Closing the feature report: the buttons, the check of the feature name and the commands
// that OK and Repeat append to the part program.

#include "FormInspectionRpt.h"

#include "FormInspectionRptNames.h"
#include "ResultGrid.h"
#include "RptResults.h"
#include "modFeatureTypes.h"
#include "modRptResults.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/KeyedList.h"
#include "support/CommandNumber.h"
#include "support/CommandText.h"
#include "support/RegEntry.h"
#include "support/SharedVariables.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

#include <charconv>
#include <cmath>

namespace names = FormInspectionRptNames;
using automation::Variant;
using modStringRes::LoadText;

namespace {

constexpr qint32 MessageTitle = 121049;
constexpr qint32 NameRefusedMessage = 121048;
constexpr qint32 NameInUseMessage = 121058;
constexpr qint32 AppendFailedMessage = 121060;
constexpr qint32 SequenceNotSavedMessage = 121061;
constexpr qint32 NotANumberMessage = 121078;
constexpr qint32 HelpTopic = 12000;
constexpr qint32 AppendFlags = 1;
constexpr int IdentificationEntries = 21;
constexpr int DataRows = ReportValues::DataRows;

const QString SupportFunctionsSection = QStringLiteral("SupportFunctions");
const QString IdentificationKey = QStringLiteral("Common\\ISData");
const QString ReservedNames = QStringLiteral(" FR F1 F2 F3 F4 F5 F6 F7 F8 F9 ");

QString source(const char *operation)
{
    return names::form + QLatin1Char('.') + QLatin1String(operation);
}

} // namespace

// CommandNumber supplies the digits; the steps below only adapt its text to the part-program form.
// For example "0.5" becomes ".5", "-0.25" becomes "-.25" and "1e+15" becomes "1E+15".
std::optional<QString> FormInspectionRpt::numberText(double value)
{
    // The fewest digits that read back as the same value; exponent notation from 1E+15 up and
    // below 1E-4, as the part-program language writes numbers.
    std::optional<QString> text = CommandNumber::text(value, CommandNumber::Notation::General);
    // No text comes back for a value that cannot be written, such as one that is not finite.
    if (!text)
        return std::nullopt;
    text->replace(QLatin1Char('e'), QLatin1Char('E'));
    if (text->startsWith(QLatin1String("0.")))
        text->remove(0, 1);
    else if (text->startsWith(QLatin1String("-0.")))
        text->remove(1, 1);
    return text;
}

void FormInspectionRpt::okClicked()
{
    // The text check comes first because validateName marks the name as used in the program
    // information file. Once a name is marked, a later refusal could not undo it.
    if (!textsCarried() || !validateName())
        return;
    m_result = ResultOK;
    // Only OK records the form-plot choice here. Repeat leaves it to produceCommands.
    shared().IncludeFeatureForm = m_chkShowForm->isChecked();
    done(ResultOK);
}

void FormInspectionRpt::repeatClicked()
{
    if (!textsCarried() || !validateName())
        return;
    m_result = ResultRepeat;
    done(ResultRepeat);
}

void FormInspectionRpt::remeasureClicked()
{
    // Re-measure closes without checking the name or the texts, so nothing is marked in the
    // information file.
    m_result = ResultRemeasure;
    done(ResultRemeasure);
}

void FormInspectionRpt::reject()
{
    cancelClicked();
}

void FormInspectionRpt::cancelClicked()
{
    // The flag is set before the values are restored, so anything that asks cancelPressed() during
    // the restore already sees a cancel.
    m_cancelPressed = true;
    m_result = ResultCancel;
    restoreHostValues();
    done(ResultCancel);
}

void FormInspectionRpt::Terminate()
{
    // Unlike Cancel, this leaves the host values as they are and only closes with the cancel
    // result.
    m_terminated = true;
    m_result = ResultCancel;
    done(ResultCancel);
}

void FormInspectionRpt::helpClicked()
{
    modUtilities::ShowHelpTopic(this, HelpTopic);
}

void FormInspectionRpt::restoreHostValues()
{
    // Without a host object there is nothing to put back.
    if (!m_mlb)
        return;
    // Every value is put back even when one of them fails: the host must not keep a mix.
    for (int da = 0; da < DataRows; ++da) {
        // Column 0 is restored too, although produceCommands only reports columns 1 to 3.
        for (int column = 0; column < ReportValues::Columns; ++column) {
            try {
                m_mlb->put(QStringLiteral("s"), Variant(m_openingValues(column, da)),
                           {Variant(qint16(da)), Variant(qint16(column))});
            } catch (const automation::AutomationError &) {
            }
        }
    }
}

bool FormInspectionRpt::textsCarried()
{
    // Checked before the name is marked as used in the program information file, so that a
    // refused text leaves nothing behind.
    const auto refused = [this](CommandText::Kind kind, const QString &text, QWidget *box) {
        // The lambda returns true when the text is refused. The format page is brought forward
        // first so that the box can take the focus.
        if (CommandText::carried(kind, text, LoadText(MessageTitle)))
            return false;
        if (m_reportPage != FormatPage)
            m_tabReport->setCurrentIndex(FormatPage);
        box->setFocus();
        return true;
    };
    if (refused(CommandText::Kind::FeatureName, m_txtFeatureName->text().trimmed(), m_txtFeatureName))
        return false;
    // The identification is checked only when it would actually be written, that is when its box
    // is ticked and its text is not empty.
    return !(identificationGoesOut() && refused(CommandText::Kind::Identification, m_txtID->text(), m_txtID));
}

bool FormInspectionRpt::identificationGoesOut() const
{
    return m_chkIDData->isChecked() && !m_txtID->text().isEmpty();
}

bool FormInspectionRpt::validateName()
{
    const QString name = m_txtFeatureName->text().trimmed();
    const auto refuse = [this](qint32 message, const QString &argument, qint16 style) {
        const qint16 answer = modMessageBox::ShowMessageBox(modStringRes::FormatText(message, argument),
                                                            style, LoadText(MessageTitle));
        return answer;
    };
    // A feature without a name cannot be reported or referred to.
    const bool reserved = ReservedNames.contains(QLatin1Char(' ') + name + QLatin1Char(' '));
    // A leading underscore is allowed only in the default name the report proposed.
    if (name.isEmpty() || (name != m_defaultName && name.startsWith(QLatin1Char('_'))) || reserved) {
        refuse(NameRefusedMessage, name, modMessageBox::Information);
        m_txtFeatureName->setFocus();
        return false;
    }
    // With no information file there is no record of used names, so the checks end here.
    if (m_informationFile.isEmpty())
        return true;
    const QString key = name + QStringLiteral("Measure");
    // The key is the name followed by "Measure", so "CIR1" is looked up as "CIR1Measure". Spaces
    // are removed so that " 1 " also counts as marked.
    QString marked = modUtilities::ReadIniString(m_informationFile, SupportFunctionsSection, key);
    marked.remove(QLatin1Char(' '));
    // A name already marked stays accepted only when the question returns 6. Any other answer
    // keeps the dialog open.
    if (marked == QLatin1String("1") && refuse(NameInUseMessage, name, modMessageBox::YesNo) != 6) {
        m_txtFeatureName->setFocus();
        return false;
    }
    // The name is marked only after it has passed every check.
    modUtilities::WriteIniString(m_informationFile, SupportFunctionsSection, key, QStringLiteral("1"));
    return true;
}

void FormInspectionRpt::appendCommand(const QString &command)
{
    bool appended = false;
    try {
        // The host reports success with a non-zero return. A failure is shown to the operator, but
        // the caller carries on with the next command.
        appended = automation::deref(m_fmc, source("AppendRecord"))
                       .call(QStringLiteral("AppendRecord"), {Variant(AppendFlags), Variant(command)})
                       .toLong() != 0;
    } catch (const automation::AutomationError &) {
        // A host that fails the call has not added the command either.
        appended = false;
    }
    if (!appended)
        modMessageBox::ShowMessageBox(LoadText(AppendFailedMessage), modMessageBox::OkOnly,
                                      LoadText(MessageTitle));
}

void FormInspectionRpt::produceCommands(QString &sFeatureName)
{
    sFeatureName = m_txtFeatureName->text().trimmed();

    {
        // The block scope ends the registry object before any command is sent.
        RegEntry registry;
        registry.CreateKey(defaultsKey() + QStringLiteral("\\Headings"));
        registry.SetBoolean(QStringLiteral("IDData"), m_chkIDData->isChecked());
        registry.SetBoolean(QStringLiteral("DisplayValues"), m_chkShowValues->isChecked());
        registry.SetBoolean(QStringLiteral("ColumnTitles"), m_chkColHead->isChecked());
        registry.SetBoolean(QStringLiteral("FeatureGraph"), m_chkShowGraph->isChecked());
    }

    // Only nominal and tolerance columns 1 to 3 whose value differs from the opening value produce
    // a command. For example, row 2, column 1 changed to 0.5 gives "DV 2,1,.5".
    for (int da = 0; da < DataRows; ++da) {
        for (int column = 1; column <= 3; ++column) {
            if (m_values(column, da) == m_openingValues(column, da))
                continue;
            const QString head = QStringLiteral("DV %1,%2").arg(da).arg(column);
            // A value the part program cannot carry is left out, never written as another one.
            if (const std::optional<QString> text = numberText(m_values(column, da)))
                appendCommand(head + QLatin1Char(',') + *text);
            else
                modMessageBox::ShowMessageBox(
                    modStringRes::FormatText(NotANumberMessage, head, QString::number(m_values(column, da))),
                    modMessageBox::Exclamation, LoadText(MessageTitle));
        }
    }

    // OK and Repeat have refused what a line cannot carry; should such a text come here all the
    // same, the operator is told and its command is left out rather than posted.
    if (CommandText::carried(CommandText::Kind::FeatureName, sFeatureName, LoadText(MessageTitle))) {
        // An unselected class combo (index -1) is written as class 0.
        appendCommand(QStringLiteral("SF ") + sFeatureName + QLatin1Char(',') +
                      QString::number(qMax(0, m_cboCharClass->currentIndex())));
    }

    const QString identification = m_txtID->text();
    if (identificationGoesOut() &&
        CommandText::carried(CommandText::Kind::Identification, identification, LoadText(MessageTitle))) {
        // The text joins the recent list before its command is sent, so it is kept even if the
        // append fails.
        saveIdentification(identification);
        appendCommand(QStringLiteral("ID ") + identification);
    }

    if (m_chkShowValues->isChecked()) {
        // The RP command must carry the format page's choice, not the columns shown on the
        // nominals page.
        if (m_grid->formatChanged())
            m_grid->RestoreFormat();
        appendCommand(QStringLiteral("RP ") + m_grid->ReportFormat());
    }

    shared().IncludeFeatureForm = m_chkShowForm->isChecked();

    // The sequence counts as used only when the operator kept the proposed default name. A missing
    // keyword, a missing information file or a failed write each lead to the warning.
    if (sFeatureName == modRptResults::DefaultFeatureName(m_featureType, m_sequence)) {
        const QString keyWord = modFeatureTypes::FeatureKeyWord(m_featureType);
        const bool written =
            !keyWord.isEmpty() && !m_informationFile.isEmpty() &&
            modUtilities::WriteIniString(m_informationFile, QLatin1String(modRptResults::LastSeqUsedSection),
                                         keyWord, QString::number(m_sequence)) != 0;
        if (!written)
            modMessageBox::ShowMessageBox(LoadText(SequenceNotSavedMessage), modMessageBox::OkOnly,
                                          LoadText(MessageTitle));
    }
}

void FormInspectionRpt::saveIdentification(const QString &text)
{
    // A text already in the list is neither added again nor moved. The match is exact and
    // case-sensitive.
    if (m_cboIDData->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        // Trimming from the end before inserting keeps the list at most 21 entries long. A list of
        // 21 drops its last entry, then takes the new one at the top.
        while (m_cboIDData->count() >= IdentificationEntries)
            m_cboIDData->removeItem(m_cboIDData->count() - 1);
        m_cboIDData->insertItem(0, text);
    }
    RegEntry registry;
    registry.CreateKey(IdentificationKey);
    // Entries beyond the list's length, left by an older list, would come back next time and
    // make it longer than it may be.
    QList<QStringList> stored;
    registry.QueryValues(stored);
    for (const QStringList &value : std::as_const(stored)) {
        const QString name = value.value(0);
        bool isNumber = false;
        // "MRU07" gives "07", read as 7. A name whose rest is not a number is never deleted here.
        const int index = name.mid(3).toInt(&isNumber);
        // With 5 entries in the list, stored values MRU05 and above are removed.
        if (name.startsWith(QLatin1String("MRU"), Qt::CaseInsensitive) && isNumber &&
            index >= m_cboIDData->count())
            registry.DeleteValue(name);
    }
    for (int j = 0; j < m_cboIDData->count(); ++j) {
        // The names are zero-padded to two digits: MRU00, MRU01 and so on.
        const QString name = QStringLiteral("MRU%1").arg(j, 2, 10, QLatin1Char('0'));
        registry.DeleteValue(name);
        registry.SetString(name, m_cboIDData->itemText(j));
    }
}

void FormInspectionRpt::handBack(automation::KeyedList &colSaveRows, automation::KeyedList &colSaveColumns)
{
    // The next report opens with the format page's choice, not the nominals page's columns.
    if (m_grid->formatChanged())
        m_grid->RestoreFormat();
    colSaveRows.clear();
    colSaveColumns.clear();
    // One tag is handed back for every column slot, as text, in slot order.
    for (int slot = 0; slot < ResultGrid::ColumnSlots; ++slot)
        colSaveColumns.add(Variant(QString::number(m_grid->columnTag(slot))));
    const qint16 selected = m_results->RowsSelected();
    // Rows are handed back as indexes, in the order the operator selected them. The count of
    // selected rows sets how many there are.
    for (qint16 order = 0; order < selected; ++order)
        colSaveRows.add(Variant(m_results->RowOrderToIndex(order)));
}

void FormInspectionRpt::releaseHost()
{
    // Only the agent pointer and three host objects are dropped. The plot and identification boxes
    // stay held.
    m_agent = nullptr;
    m_fmc.reset();
    m_mlb.reset();
    m_context.reset();
}
