/*
 * Runs the inspection report dialog modally through Invoke against a FakeReportAgent. The tests
 * check the commands it sends and appends, what it writes back to the registry and the program
 * information file, and the state of its controls. SetUp writes known heading, column and row
 * defaults to the registry, points the temp directory and the program information file at the
 * fixture's directory, and seeds result rows in the agent. run() opens the report and passes the
 * operator's steps to whenOpen, which plays them once the dialog is active and not under a busy
 * pointer; the steps must close the report, and the test then checks the result Invoke returns.
 * File-scope helpers find controls by objectName and read or write registry keys.
 */
#include "reports/FormInspectionRpt.h"

#include "FakeReportDialogHost.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "platform/automation/KeyedList.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "reports/ResultGrid.h"
#include "reports/UnknownPlotPicture.h"
#include "support/RegEntry.h"
#include "support/ScreenRes.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using automation::KeyedList;
using automation::Variant;
using modStringRes::LoadText;

namespace {

// Searches all descendants of the form; a missing control is reported with its name and returned
// as null.
template<class T = QWidget>
T *control(QWidget &form, const QString &name)
{
    T *found = form.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

void click(QWidget &form, const QString &name)
{
    // Clicks the centre of the control, QTest's default position.
    QTest::mouseClick(control(form, name), Qt::LeftButton);
}

bool checked(QWidget &form, const char *name)
{
    return control<QCheckBox>(form, QLatin1String(name))->isChecked();
}

// Creates the key and writes each pair as a string value under it.
void setRegistry(const QString &key, const QList<std::pair<QString, QString>> &values)
{
    RegEntry registry;
    registry.CreateKey(key);
    for (const auto &[name, value] : values)
        registry.SetString(name, value);
}

// Deletes the child only when TestKey finds its full path. DeleteKey is given the bare name after
// CreateKey has opened the parent.
void removeKey(const QString &parent, const QString &name)
{
    RegEntry registry;
    registry.CreateKey(parent);
    if (registry.TestKey(parent + QLatin1Char('\\') + name))
        registry.DeleteKey(name);
}

// Returns each value of the key as its parts joined with '=', such as FeatureGraph=true; a missing
// key gives an empty list.
QStringList registryValues(const QString &key)
{
    RegEntry registry;
    QStringList texts;
    if (!registry.TestKey(key))
        return texts;
    registry.OpenKey(key);
    QList<QStringList> values;
    registry.QueryValues(values);
    for (const QStringList &value : values)
        texts << value.join(QLatin1Char('='));
    return texts;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counts only from construction on, so it must be made before the paints it should see.
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, paints included, still reach the widget.
        return false;
    }
};

// Holds the fake agent and plotter, the message answerer, and the feature name and row and column
// lists that Invoke is given by reference and that tests read after it returns.
class InspectionReportTest : public testsupport::UiFixture
{
protected:
    void SetUp() override
    {
        // The user's defaults and the shared identification list are removed first, so values
        // stored by an earlier test do not carry into this one.
        removeKey(QStringLiteral("Users"), QStringLiteral("Ann"));
        removeKey(QStringLiteral("Common"), QStringLiteral("ISData"));
        setRegistry(QStringLiteral("Quelmet\\Settings"), {{QStringLiteral("TempDirectory"), m_dir.path()}});
        const QString defaults = QStringLiteral("Users\\Ann\\InspectionDefaults");
        setRegistry(defaults + QStringLiteral("\\Headings"),
                    {{QStringLiteral("FeatureName"), QStringLiteral("true")},
                     {QStringLiteral("FeatureType"), QStringLiteral("true")},
                     {QStringLiteral("SeqNum"), QStringLiteral("true")},
                     {QStringLiteral("IDData"), QStringLiteral("false")},
                     {QStringLiteral("DisplayValues"), QStringLiteral("true")},
                     {QStringLiteral("ColumnTitles"), QStringLiteral("true")},
                     {QStringLiteral("FeatureGraph"), QStringLiteral("true")}});
        // Separate column lists for bilateral and limit tolerancing. The spaces after the commas
        // in the bilateral list are read through, as the opening test's format shows.
        setRegistry(defaults + QStringLiteral("\\Columns"),
                    {{QStringLiteral("Bilateral"), QStringLiteral("A, N, P, M, D, O, B")},
                     {QStringLiteral("Limit"), QStringLiteral("A,P,M,Q,O")}});
        // The circle's own rows, not the general Rows below, appear in the format of the fake
        // feature, whose default name is a _CIRC one.
        setRegistry(defaults + QStringLiteral("\\Circle"),
                    {{QStringLiteral("Rows"), QStringLiteral("X,Y,DI,FM")}});
        setRegistry(defaults, {{QStringLiteral("Rows"), QStringLiteral("X,Y,Z")}});

        // The file records 7 as the last sequence used, so the report proposes 8 and the default
        // name _CIRC8.
        agent.context->setValue(
            QStringLiteral("ProgramInformationFile"),
            m_dir.write(QStringLiteral("program.ini"), "[LastSeqUsed]\nMeasureCircle=7\n"));
        agent.setRow(2, {10.01, 0, 0.05, 0.05, 0, 0});
        agent.setRow(3, {19.98, 0, 0.05, 0.05, 0, 0});
        agent.setRow(5, {25.02, 25, 0.05, 0.05, 0, 0});
        agent.setRow(13, {0.004, 0, 0.01, 0, 0, 0});
        // The plot settings are shared between tests, so each test starts from the fake plotter,
        // magnification 0 and the feature form off.
        shared().FeaturePlotter = plotter;
        shared().PlotMagnification = 0;
        shared().IncludeFeatureForm = false;
    }

    // Opens the report for the fake agent and plays the operator once it is activated. The
    // action has to close the report; one it leaves open is a failure and is cancelled.
    qint16 run(const std::function<void(FormInspectionRpt &)> &action, bool touchScreen = false,
               bool largeFont = false)
    {
        // A QPointer guard lets the watch see a null pointer if the form is destroyed before the
        // watch fires.
        FormInspectionRpt form;
        const QPointer<FormInspectionRpt> guard(&form);
        whenOpen(guard, action);
        qint16 mode = 0;
        bool touch = touchScreen;
        bool large = largeFont;
        // Invoke runs modally; the action played by whenOpen is what ends it.
        return form.Invoke(mode, &agent, featureName, touch, large, rows, columns);
    }

    // Plays the operator once the report is in front and no longer busy.
    static void whenOpen(QPointer<FormInspectionRpt> form,
                         const std::function<void(FormInspectionRpt &)> &action)
    {
        // onModal runs the action once the predicate holds: the window is active and the pointer
        // is back to Default, so the report has finished its opening work.
        testsupport::onModal(
            form.data(), [action](QWidget *window) { action(*static_cast<FormInspectionRpt *>(window)); },
            [](QWidget *window) {
                return window->isActiveWindow() && ui::screenPointer() == ui::ScreenPointer::Default;
            });
    }

    // Types with key events, so the name box's handling of each key applies, unlike setText.
    static void typeName(FormInspectionRpt &form, const QString &text)
    {
        auto *box = control<QLineEdit>(form, QStringLiteral("txtFeatureName"));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Clicks the centre of the tab's rectangle, so the tab bar's own click handling switches the
    // page.
    static void chooseTab(FormInspectionRpt &form, int index)
    {
        auto *tabs = control<QTabBar>(form, QStringLiteral("tabReport"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    // The first ResultGrid below the form, or null if it has none.
    static ResultGrid *grid(FormInspectionRpt &form) { return form.findChild<ResultGrid *>(); }

    // Reads back program.ini as the report left it, as UTF-8.
    QString ini() const { return QString::fromUtf8(m_dir.read(QStringLiteral("program.ini"))); }

    FakeReportAgent agent;
    std::shared_ptr<testsupport::FakeDispatch> plotter = FakeReportAgent::makeFeaturePlotter();
    testsupport::MessageAnswerer messages;
    QString featureName;
    KeyedList rows;
    KeyedList columns;
};

TEST_F(InspectionReportTest, OpensWithItsCaptionsDefaultsAndTheFeaturesNominals)
{
    const auto before = agent.resultArray();
    // A failing ASSERT returns from the action only, which leaves the report open to be cancelled
    // as run() describes.
    const qint16 result = run([this](FormInspectionRpt &form) {
        EXPECT_EQ(form.windowTitle(), LoadText(121001));
        auto *tabs = control<QTabBar>(form, QStringLiteral("tabReport"));
        ASSERT_EQ(tabs->count(), 3);
        const char *keys[] = {"Format", "NomTol", "FormPlot"};
        const qint32 captions[] = {121072, 121073, 124011};
        for (int i = 0; i < 3; ++i) {
            // Each tab carries its page key as tab data besides its caption.
            EXPECT_EQ(tabs->tabData(i).toString(), QLatin1String(keys[i]));
            EXPECT_EQ(tabs->tabText(i), LoadText(captions[i]));
        }
        EXPECT_EQ(tabs->tabToolTip(2), LoadText(124012));
        EXPECT_TRUE(control(form, QStringLiteral("picAgent(0)"))->isVisible());
        EXPECT_FALSE(control(form, QStringLiteral("picAgent(1)"))->isVisible());
        for (const auto &[name, id] : {std::pair{"chkFeatureName", 121002}, std::pair{"chkSeqNum", 121004},
                                       std::pair{"chkFeatureType", 121003}, std::pair{"chkIDData", 121005},
                                       std::pair{"chkCharClass", 110156}, std::pair{"chkShowValues", 121070},
                                       std::pair{"chkColHead", 121011}, std::pair{"chkShowGraph", 121071},
                                       std::pair{"chkShowForm", 124013}})
            EXPECT_EQ(control<QCheckBox>(form, QLatin1String(name))->text(), LoadText(id)) << name;
        for (const auto &[name, id] :
             {std::pair{"cmdOK", 121016}, std::pair{"cmdCancel", 121017}, std::pair{"cmdHelp", 110008},
              std::pair{"cmdRepeat", 110012}, std::pair{"cmdRemeasure", 121014}}) {
            EXPECT_EQ(control<QPushButton>(form, QLatin1String(name))->text(), LoadText(id)) << name;
            EXPECT_TRUE(control(form, QLatin1String(name))->isVisible()) << name;
        }
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblHeading"))->text(), LoadText(121074));
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblMagnification"))->text(), LoadText(124014));
        auto *classes = control<QComboBox>(form, QStringLiteral("cboCharClass"));
        ASSERT_EQ(classes->count(), 5);
        EXPECT_EQ(classes->itemText(4), LoadText(110161));
        // The third class is the one chosen at opening.
        EXPECT_EQ(classes->currentIndex(), 2);

        // Registry headings; the feature form box always starts unchecked.
        EXPECT_TRUE(checked(form, "chkFeatureName"));
        EXPECT_TRUE(checked(form, "chkSeqNum"));
        EXPECT_FALSE(checked(form, "chkIDData"));
        EXPECT_FALSE(control(form, QStringLiteral("txtID"))->isEnabled());
        EXPECT_FALSE(checked(form, "chkCharClass"));
        EXPECT_TRUE(checked(form, "chkShowGraph"));
        EXPECT_FALSE(checked(form, "chkShowForm"));
        EXPECT_TRUE(control(form, QStringLiteral("chkShowForm"))->isVisible());

        auto *name = control<QLineEdit>(form, QStringLiteral("txtFeatureName"));
        // _CIRC8 and sequence 8 follow from the 7 stored in program.ini.
        EXPECT_EQ(name->text(), QStringLiteral("_CIRC8"));
        // 64 characters here; without a program information file and with HostMlbVersion none, the
        // limit is 10.
        EXPECT_EQ(name->maxLength(), 64);
        EXPECT_TRUE(name->hasFocus());
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblSeqNum"))->text(), QStringLiteral("8"));
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblFeatureType"))->text(), LoadText(110047));

        // Stored columns (the blank column and the seventh item have no slot left) and rows.
        ResultGrid *g = grid(form);
        ASSERT_NE(g, nullptr);
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(g->columnTag(slot), slot);
        // The row tags of X, Y, DI and FM in that order, as the format below lists them.
        const qint16 expectedRows[] = {3, 4, 6, 15};
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(g->rowTag(slot), expectedRows[slot]);
        // The column letters follow each other without separators, then a colon and the row names
        // separated by commas.
        EXPECT_EQ(g->ReportFormat(), QStringLiteral("%?#!ANPMDO:X,Y,DI,FM"));
        click(form, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(result, FormInspectionRpt::ResultCancel);

    // Before any operator step the report sends DT 0 to DT 17 in order, then FM 0 with the format.
    QStringList opening;
    for (int da = 0; da < 18; ++da)
        opening << QStringLiteral("DT %1").arg(da);
    ASSERT_GE(agent.sent.size(), 19);
    EXPECT_EQ(agent.sent.mid(0, 18), opening);
    EXPECT_EQ(agent.sent.at(18), QStringLiteral("FM 0,%?#!ANPMDO:X,Y,DI,FM"));
    // Cancel puts back the values of the opening, nominals of the feature included.
    EXPECT_EQ(agent.resultArray(), before);
    // Cancel appends no record and shows no message.
    EXPECT_TRUE(agent.appendedCommands().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(InspectionReportTest, OkAppendsTheReportCommandsInOrderWithTheFormatPagesFormat)
{
    const qint16 result = run([](FormInspectionRpt &form) {
        chooseTab(form, 1);
        ResultGrid *g = grid(form);
        EXPECT_EQ(g->columnTag(0), 1);
        // On the nominals page the first slot carries column tag 1, not 0 as on the format page.
        QLineEdit *nominalX = g->cell(0);
        nominalX->setFocus();
        nominalX->selectAll();
        QTest::keyClicks(nominalX, QStringLiteral("10.5"));
        // Focus moves to another cell so that the typed nominal leaves its box before OK.
        g->cell(6)->setFocus();
        click(form, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(result, FormInspectionRpt::ResultOK);
    EXPECT_EQ(featureName, QStringLiteral("_CIRC8"));
    // The four DV lines come first, with the edited 10.5 in the first, then SF with the name, then
    // RP with the format page's format, although the nominals page is the one showing.
    EXPECT_EQ(agent.appendedCommands(),
              QStringList({QStringLiteral("DV 2,1,10.5"), QStringLiteral("DV 3,1,20"),
                           QStringLiteral("DV 4,1,30"), QStringLiteral("DV 6,1,12.5"),
                           QStringLiteral("SF _CIRC8,2"), QStringLiteral("RP %?#!ANPMDO:X,Y,DI,FM")}));
    // All six records are appended with flag 1.
    EXPECT_EQ(agent.appendedFlags(), QList<qint32>(6, 1));
    EXPECT_TRUE(agent.sent.contains(QStringLiteral("DT 2")));
    EXPECT_EQ(agent.s(2, 1), 10.5);
    // The default name stores its sequence and is marked as used.
    EXPECT_TRUE(ini().contains(QStringLiteral("MeasureCircle=8")));
    EXPECT_TRUE(ini().contains(QStringLiteral("_CIRC8Measure=1")));
    // The heading choices are written back as the user's defaults on OK.
    EXPECT_TRUE(registryValues(QStringLiteral("Users\\Ann\\InspectionDefaults\\Headings"))
                    .contains(QStringLiteral("FeatureGraph=true")));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(InspectionReportTest, FeatureNamesAreTypedInCapitalsAndCheckedOnOk)
{
    // The typed text goes in by key events; name is what the box then shows, with letters
    // capitalized and '-' and ' ' dropped. F3, FR and _HOLE are refused on OK, while F10, BORE1A
    // and the default _CIRC8 are accepted.
    const struct
    {
        QString typed;
        QString name; // as the box shows it
        bool accepted;
    } cases[] = {
        {QStringLiteral("F3"), QStringLiteral("F3"), false},
        {QStringLiteral("fr"), QStringLiteral("FR"), false},
        {QStringLiteral("_hole"), QStringLiteral("_HOLE"), false},
        {QStringLiteral("F10"), QStringLiteral("F10"), true},
        {QStringLiteral("bore-1 a"), QStringLiteral("BORE1A"), true},
        {QStringLiteral("_CIRC8"), QStringLiteral("_CIRC8"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.shown.clear();
        agent.feature->log.clear();
        // program.ini is reset each round, so the default name is _CIRC8 again and marks from
        // earlier rounds are gone.
        m_dir.write(QStringLiteral("program.ini"), "[LastSeqUsed]\nMeasureCircle=7\n");
        const int beeps = ui::beepCount();
        const qint16 result = run([&](FormInspectionRpt &form) {
            typeName(form, c.typed);
            EXPECT_EQ(control<QLineEdit>(form, QStringLiteral("txtFeatureName"))->text(), c.name);
            click(form, QStringLiteral("cmdOK"));
            if (!c.accepted) {
                EXPECT_TRUE(form.isVisible());
                click(form, QStringLiteral("cmdCancel"));
            }
        });
        EXPECT_EQ(result, c.accepted ? FormInspectionRpt::ResultOK : FormInspectionRpt::ResultCancel);
        // One beep per '-' or ' ' typed: "bore-1 a" gives two beeps and leaves BORE1A.
        EXPECT_EQ(ui::beepCount() - beeps, c.typed.count(QLatin1Char('-')) + c.typed.count(QLatin1Char(' ')));
        if (c.accepted) {
            EXPECT_TRUE(messages.shown.isEmpty());
            EXPECT_EQ(featureName, c.name);
            EXPECT_TRUE(
                agent.appendedCommands().contains(QStringLiteral("SF ") + c.name + QStringLiteral(",2")));
            // Only the default name moves the sequence on.
            EXPECT_EQ(ini().contains(QStringLiteral("MeasureCircle=8")), c.name == QLatin1String("_CIRC8"));
            EXPECT_TRUE(ini().contains(c.name + QStringLiteral("Measure=1")));
        } else {
            // A refused name shows exactly one message and appends nothing before the test
            // cancels.
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown.first().text, LoadText(121048));
            EXPECT_EQ(messages.shown.first().title, LoadText(121049));
            EXPECT_TRUE(agent.appendedCommands().isEmpty());
        }
    }
}

TEST_F(InspectionReportTest, ANameAlreadyUsedNeedsConfirmation)
{
    // A name marked as used in program.ini makes Repeat ask first. No leaves the report open for
    // the test to cancel; Yes ends it with ResultRepeat.
    for (const int answer : {2, 1}) { // No, then Yes
        SCOPED_TRACE(answer);
        messages.shown.clear();
        messages.answers = {answer};
        // BOSSMeasure = 1 is the same NameMeasure=1 mark OK writes, here with spaces around '='.
        m_dir.write(QStringLiteral("program.ini"), "[SupportFunctions]\nBOSSMeasure = 1\n");
        const qint16 result = run([&](FormInspectionRpt &form) {
            typeName(form, QStringLiteral("BOSS"));
            click(form, QStringLiteral("cmdRepeat"));
            if (answer == 2) {
                EXPECT_TRUE(form.isVisible());
                click(form, QStringLiteral("cmdCancel"));
            }
        });
        ASSERT_EQ(messages.shown.size(), 1);
        // The question carries the name, formatted into string 121058.
        EXPECT_EQ(messages.shown.first().text, modStringRes::FormatText(121058, QStringLiteral("BOSS")));
        EXPECT_EQ(result, answer == 1 ? FormInspectionRpt::ResultRepeat : FormInspectionRpt::ResultCancel);
    }
    // After the last round, the Yes, the name box text has been handed back through featureName.
    EXPECT_EQ(featureName, QStringLiteral("BOSS"));
}

TEST_F(InspectionReportTest, ValuesAndIdentificationCommandsFollowTheirBoxes)
{
    const struct
    {
        bool values;
        bool idBox;
        QString idText;
        bool expectRp;
        bool expectId;
    } cases[] = {
        {true, true, QStringLiteral("LOT 7"), true, true},
        {false, true, QStringLiteral("LOT 7"), false, true},
        {true, false, QStringLiteral("LOT 7"), true, false},
        {true, true, QString(), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.idText.toStdString() + (c.values ? " values" : "") + (c.idBox ? " box" : ""));
        agent.feature->log.clear();
        run([&](FormInspectionRpt &form) {
            auto *values = control<QCheckBox>(form, QStringLiteral("chkShowValues"));
            // The previous round stored its choice as the new default.
            if (values->isChecked() != c.values)
                QTest::mouseClick(values, Qt::LeftButton);
            // Unticking Show Values also unticks the column headings and disables the graph and
            // form boxes, while the form box stays visible.
            if (!c.values) {
                EXPECT_FALSE(checked(form, "chkColHead"));
                EXPECT_FALSE(control(form, QStringLiteral("chkShowGraph"))->isEnabled());
                EXPECT_FALSE(control(form, QStringLiteral("chkShowForm"))->isEnabled());
                EXPECT_TRUE(control(form, QStringLiteral("chkShowForm"))->isVisible());
            }
            auto *id = control<QLineEdit>(form, QStringLiteral("txtID"));
            id->setText(c.idText);
            // Typing checks the box exactly when there is a text.
            EXPECT_EQ(checked(form, "chkIDData"), !c.idText.isEmpty());
            // For the case without the box, the tick that the text set is taken off again before
            // OK.
            if (!c.idBox)
                click(form, QStringLiteral("chkIDData"));
            click(form, QStringLiteral("cmdOK"));
        });
        // RP is appended only when values are shown. ID with the text is appended only when the
        // box is ticked and the text is not empty.
        bool hasRp = false;
        for (const QString &command : agent.appendedCommands())
            hasRp = hasRp || command.startsWith(QLatin1String("RP "));
        EXPECT_EQ(hasRp, c.expectRp) << agent.appendedCommands().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(agent.appendedCommands().contains(QStringLiteral("ID ") + c.idText), c.expectId);
        // The unticked value choice is stored as the default the next round opens with.
        if (!c.values) {
            EXPECT_TRUE(registryValues(QStringLiteral("Users\\Ann\\InspectionDefaults\\Headings"))
                            .contains(QStringLiteral("DisplayValues=false")));
        }
    }
}

// The name and the identification go into part-program lines as typed or pasted: OK refuses what
// a line cannot carry, names the character and leaves the report open at the box.
TEST_F(InspectionReportTest, OkRefusesANameOrIdentificationAPartProgramLineCannotCarry)
{
    const struct
    {
        // The box to fill, the text placed in it by setText, the message id, and how the message
        // names the offending character.
        const char *box;
        QString text;
        qint32 message;
        QString named;
    } cases[] = {
        {"txtID", QStringLiteral("Bore \"A"), 124282, QStringLiteral("the character “\"”")},
        {"txtID", QStringLiteral("LOT@7"), 124282, QStringLiteral("the character “@”")},
        {"txtID", QStringLiteral("LOT 7") + QChar(0x2029), 124282,
         QStringLiteral("a paragraph separator (U+2029)")},
        {"txtFeatureName", QStringLiteral("BORE,2"), 124281, QStringLiteral("the character “,”")},
        {"txtFeatureName", QStringLiteral("BORE\nSF X"), 124281, QStringLiteral("a line break (U+000A)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.shown.clear();
        agent.feature->log.clear();
        m_dir.write(QStringLiteral("program.ini"), "[LastSeqUsed]\nMeasureCircle=7\n");
        // Identification cases keep a valid name and name cases keep a valid identification, so
        // each case has exactly one offending box.
        const bool inId = QLatin1String(c.box) == QLatin1String("txtID");
        const QString name = inId ? QStringLiteral("BORE") : c.text;
        const qint16 result = run([&](FormInspectionRpt &form) {
            // Pasted, as the keys a person types into the name box are filtered.
            control<QLineEdit>(form, QStringLiteral("txtFeatureName"))->setText(name);
            control<QLineEdit>(form, QStringLiteral("txtID"))
                ->setText(inId ? c.text : QStringLiteral("LOT 7"));
            // Going to the nominals page first shows that a refusal also brings the offending
            // box's page back into view.
            chooseTab(form, 1);
            click(form, QStringLiteral("cmdOK"));
            EXPECT_TRUE(form.isVisible());
            // Focus goes to the offending box, and that box is visible again.
            EXPECT_EQ(form.focusWidget(), control(form, QLatin1String(c.box)));
            EXPECT_TRUE(control(form, QLatin1String(c.box))->isVisible());
            // Repeat checks the same.
            click(form, QStringLiteral("cmdRepeat"));
            EXPECT_TRUE(form.isVisible());
            // Corrected, the report closes.
            control<QLineEdit>(form, QLatin1String(c.box))
                ->setText(inId ? QStringLiteral("LOT 7") : QStringLiteral("BORE"));
            click(form, QStringLiteral("cmdOK"));
        });
        EXPECT_EQ(result, FormInspectionRpt::ResultOK);
        // Two messages, from the refused OK and the refused Repeat, both with the same text and
        // title.
        ASSERT_EQ(messages.shown.size(), 2);
        for (const auto &shown : messages.shown) {
            EXPECT_EQ(shown.text, modStringRes::FormatText(c.message, c.named));
            EXPECT_EQ(shown.title, LoadText(121049));
        }
        // Only the SF and ID lines are kept: the corrected name and identification, each appended
        // once.
        EXPECT_EQ(agent.appendedCommands().filter(QRegularExpression(QStringLiteral("^(SF|ID) "))),
                  QStringList({QStringLiteral("SF BORE,2"), QStringLiteral("ID LOT 7")}));
        // Nothing was marked as used before the refusal: a refused name is not in the file, and
        // the corrected OK asked no question about a name already used (two messages only).
        if (!inId) {
            EXPECT_FALSE(ini().contains(c.text + QStringLiteral("Measure")));
        }
    }
}

TEST_F(InspectionReportTest, TheIdentificationListKeepsAtMost21EntriesWithoutRepeats)
{
    // MRU00 to MRU19 are padded to two digits by arg. MRU20 holds 80 L's and MRU21 one more entry,
    // 22 in all.
    QList<std::pair<QString, QString>> stored;
    for (int i = 0; i < 20; ++i)
        stored.append(
            {QStringLiteral("MRU%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ENTRY %1").arg(i)});
    stored.append({QStringLiteral("MRU20"), QString(80, QLatin1Char('L'))});
    stored.append({QStringLiteral("MRU21"), QStringLiteral("ENTRY 21")});
    setRegistry(QStringLiteral("Common\\ISData"), stored);

    const QString texts[] = {QStringLiteral("NEW ONE"), QStringLiteral("ENTRY 5")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        run([&](FormInspectionRpt &form) {
            auto *list = control<QComboBox>(form, QStringLiteral("cboIDData"));
            EXPECT_EQ(list->count(), 21);
            if (text == QLatin1String("NEW ONE")) {
                // Checked only in the first round: the 21 entries are cut to 21 and the long one
                // shows as its first 75 characters, while the second round sees the list as the
                // first round stored it.
                EXPECT_EQ(list->itemText(20), QString(75, QLatin1Char('L')));
            }
            // The selection is cleared so that only textActivated or setText fills the
            // identification box.
            list->setCurrentIndex(-1);
            const int at = list->findText(text);
            // A listed text is chosen as the list would report a choice; any other is put into the
            // box directly.
            if (at >= 0)
                Q_EMIT list->textActivated(text); // chosen from the list
            else
                control<QLineEdit>(form, QStringLiteral("txtID"))->setText(text);
            EXPECT_EQ(control<QLineEdit>(form, QStringLiteral("txtID"))->text(), text);
            click(form, QStringLiteral("cmdOK"));
        });
        EXPECT_TRUE(agent.appendedCommands().contains(QStringLiteral("ID ") + text));
    }
    // After both rounds the stored list still has 21 entries, with NEW ONE first at MRU00, ENTRY 5
    // only once and no value beginning with L left.
    const QStringList values = registryValues(QStringLiteral("Common\\ISData"));
    QStringList mru;
    for (const QString &value : values)
        if (value.startsWith(QLatin1String("MRU")))
            mru << value;
    ASSERT_EQ(mru.size(), 21) << mru.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mru.contains(QStringLiteral("MRU00=NEW ONE"))) << mru.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(mru.filter(QStringLiteral("=ENTRY 5")).size(), 1);
    EXPECT_EQ(mru.filter(QStringLiteral("=L")).size(), 0);
}

TEST_F(InspectionReportTest, RemeasureHandsTheRowsAndColumnsToTheNextReport)
{
    const auto headings = registryValues(QStringLiteral("Users\\Ann\\InspectionDefaults\\Headings"));
    const qint16 result = run([](FormInspectionRpt &form) {
        // The nominals page's own columns must not be handed on.
        chooseTab(form, 1);
        click(form, QStringLiteral("cmdRemeasure"));
    });
    // Remeasure appends nothing and leaves the stored headings as they were, but hands back the
    // format page's columns and rows.
    EXPECT_EQ(result, FormInspectionRpt::ResultRemeasure);
    EXPECT_TRUE(agent.appendedCommands().isEmpty());
    EXPECT_EQ(registryValues(QStringLiteral("Users\\Ann\\InspectionDefaults\\Headings")), headings);
    // KeyedList items are 1-based: the column tags 0 to 5 come back as strings and the row tags 3,
    // 4, 6 and 15 as numbers.
    ASSERT_EQ(columns.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(columns.item(i + 1), Variant(QString::number(i)));
    ASSERT_EQ(rows.count(), 4);
    const qint16 expected[] = {3, 4, 6, 15};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows.item(i + 1), Variant(expected[i]));

    // The next report opens with the handed-back choice, not the stored one.
    columns.clear();
    // -1 marks an empty slot. Tags 4, 0 and 5 give D, A and O, and rows 15 and 6 give FM and DI,
    // hence %?#!DAO:FM,DI.
    for (const char *tag : {"4", "0", "-1", "5", "-1", "-1"})
        columns.add(Variant(QLatin1String(tag)));
    rows.clear();
    for (const qint16 row : {qint16(15), qint16(6)})
        rows.add(Variant(row));
    run([](FormInspectionRpt &form) {
        EXPECT_EQ(grid(form)->ReportFormat(), QStringLiteral("%?#!DAO:FM,DI"));
        click(form, QStringLiteral("cmdCancel"));
    });
}

// Typing a tolerance changes the host's result array at once, as the check before closing shows.
// Both Cancel and Escape must restore every value.
TEST_F(InspectionReportTest, CancelAndEscapePutBackEveryHostValueAfterEdits)
{
    const auto before = agent.resultArray();
    const std::function<void(FormInspectionRpt &)> closers[] = {
        [](FormInspectionRpt &form) { click(form, QStringLiteral("cmdCancel")); },
        [](FormInspectionRpt &form) { QTest::keyClick(&form, Qt::Key_Escape); },
    };
    for (const auto &closeIt : closers) {
        const qint16 result = run([&](FormInspectionRpt &form) {
            chooseTab(form, 1);
            ResultGrid *g = grid(form);
            // Cell 7 lies in the second row of cells, under the second column slot.
            QLineEdit *plusY = g->cell(7);
            plusY->setFocus();
            plusY->selectAll();
            QTest::keyClicks(plusY, QStringLiteral("0.01"));
            g->cell(0)->setFocus();
            EXPECT_NE(agent.resultArray(), before);
            closeIt(form);
        });
        EXPECT_EQ(result, FormInspectionRpt::ResultCancel);
        EXPECT_EQ(agent.resultArray(), before);
    }
    EXPECT_TRUE(agent.appendedCommands().isEmpty());
}

// The feature type is read from S4. Types 2, 3, 11 and 17 have the form plot page and a visible
// form box, while 1, 19 and 0 do not. Type 11 loses the page when the feature is a step cylinder.
TEST_F(InspectionReportTest, OnlyFeaturesWithAFormHaveTheFormPlotPage)
{
    const struct
    {
        qint16 type;
        bool stepCylinder;
        bool formPage;
    } cases[] = {{1, false, false}, {19, false, false}, {2, false, true},  {3, false, true},
                 {11, false, true}, {11, true, false},  {17, false, true}, {0, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        agent.coreData->setValue(QStringLiteral("S4"), c.type);
        agent.feature->setValue(QStringLiteral("TypeIsStepCylinder"), c.stepCylinder);
        run([&](FormInspectionRpt &form) {
            EXPECT_EQ(control<QTabBar>(form, QStringLiteral("tabReport"))->count(), c.formPage ? 3 : 2);
            EXPECT_EQ(control(form, QStringLiteral("chkShowForm"))->isVisible(), c.formPage);
            click(form, QStringLiteral("cmdCancel"));
        });
    }
}

TEST_F(InspectionReportTest, StoredAxisRowsFollowTheWorkingPlane)
{
    setRegistry(QStringLiteral("Users\\Ann\\InspectionDefaults\\Circle"),
                {{QStringLiteral("Rows"), QStringLiteral(" 1, 2 ,3,Q,DI,1")}});
    const struct
    {
        qint16 plane;
        QString rows;
    } cases[] = {
        {2, QStringLiteral("X,Y,Z,DI")}, {3, QStringLiteral("Y,Z,X,DI")}, {4, QStringLiteral("Z,X,Y,DI")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plane);
        agent.coreData->setValue(QStringLiteral("s1"), c.plane);
        run([&](FormInspectionRpt &form) {
            EXPECT_TRUE(grid(form)->ReportFormat().endsWith(QLatin1Char(':') + c.rows));
            click(form, QStringLiteral("cmdCancel"));
        });
    }
}

TEST_F(InspectionReportTest, LimitTolerancingReadsTheLimitColumns)
{
    agent.coreData->setValue(QStringLiteral("LimitTolerancing"), true);
    run([](FormInspectionRpt &form) {
        ResultGrid *g = grid(form);
        // The Limit list A,P,M,Q,O gives tags 0, 2, 3, -1 for Q, and 5; the sixth slot has no item
        // left and stays -1.
        const qint16 expected[] = {0, 2, 3, -1, 5, -1};
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(g->columnTag(slot), expected[slot]);
        click(form, QStringLiteral("cmdCancel"));
    });
}

TEST_F(InspectionReportTest, NumbersAreWrittenWithoutLocaleOrLeadingZero)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0.5, ".5"},
                 {-0.25, "-.25"},
                 {12.5, "12.5"},
                 {0, "0"},
                 {-3, "-3"},
                 {0.1 + 0.2, ".30000000000000004"},
                 {1e15, "1E+15"},
                 {123456789012345.0, "123456789012345"},
                 {0.0001, ".0001"},
                 {0.00001, "1E-05"},
                 {-2.5e-7, "-2.5E-07"},
                 {1.0 / 3, ".3333333333333333"},
                 {std::numeric_limits<double>::max(), "1.7976931348623157E+308"}};
    for (const auto &c : cases) {
        EXPECT_EQ(FormInspectionRpt::numberText(c.value), QLatin1String(c.text)) << c.value;
        // The host reads every one of them back as the very value.
        EXPECT_EQ(QString::fromLatin1(c.text).toDouble(), c.value) << c.text;
    }
    for (const double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(FormInspectionRpt::numberText(value).has_value()) << value;
}

TEST_F(InspectionReportTest, TheFormPlotIsDrawnByThePlotComponentWithTheMagnification)
{
    const struct
    {
        qint16 type;
        QString mode; // empty: no mode argument
    } cases[] = {{5, QStringLiteral("PartialArc")}, {3, QStringLiteral("off")}, {2, QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        plotter->log.clear();
        agent.coreData->setValue(QStringLiteral("S4"), c.type);
        run([&](FormInspectionRpt &form) {
            chooseTab(form, 2);
            // Opening the plot page calls the plotter exactly once, with the agent first, the
            // magnification 0 from shared settings as the fourth argument and USER second to last.
            ASSERT_EQ(plotter->log.size(), 1);
            const automation::Args &args = plotter->log.first().args;
            ASSERT_EQ(args.size(), c.mode.isEmpty() ? 6 : 7);
            EXPECT_EQ(args.at(0).toObject(), agent.self);
            EXPECT_EQ(args.at(3).toDouble(), 0.0);
            if (!c.mode.isEmpty()) {
                EXPECT_EQ(args.at(4).toString(), c.mode);
            }
            EXPECT_EQ(args.at(args.size() - 2).toString(), QStringLiteral("USER"));
            EXPECT_TRUE(control<UnknownPlotPicture>(form, QStringLiteral("picFormPlot"))->hasPicture());
            auto *magnification = control<QLineEdit>(form, QStringLiteral("txtMagnification"));
            // After a plot with magnification 0, the box shows 5.0000 and is editable.
            EXPECT_EQ(magnification->text(), QStringLiteral("5.0000"));
            EXPECT_TRUE(magnification->isEnabled());

            // A typed magnification is used by the next plot; letters are refused.
            magnification->setFocus();
            magnification->selectAll();
            QTest::keyClicks(magnification, QStringLiteral("2x.5"));
            // The typed value is taken into the shared PlotMagnification while typing, before the
            // box is left.
            EXPECT_EQ(magnification->text(), QStringLiteral("2.5"));
            EXPECT_EQ(shared().PlotMagnification, 2.5);
            control(form, QStringLiteral("tabReport"))->setFocus();
            // Leaving the box plots again with 2.5 and a true third argument, and reformats the
            // box to four decimals.
            ASSERT_EQ(plotter->log.size(), 2);
            EXPECT_EQ(plotter->log.last().args.at(3).toDouble(), 2.5);
            EXPECT_TRUE(plotter->log.last().args.at(2).toBool());
            EXPECT_EQ(magnification->text(), QStringLiteral("2.5000"));

            click(form, QStringLiteral("chkShowForm"));
            // Ticking the form box sets the shared IncludeFeatureForm at once, and OK keeps it.
            EXPECT_TRUE(shared().IncludeFeatureForm);
            click(form, QStringLiteral("cmdOK"));
        });
        EXPECT_TRUE(shared().IncludeFeatureForm);
        EXPECT_TRUE(agent.appendedCommands().last().startsWith(QLatin1String("RP ")));
    }
}

TEST_F(InspectionReportTest, APageThatWaitsForTheHostIsDrawnFirstUnderTheBusyPointer)
{
    // What the dialog showed when the host was asked for the page's format.
    struct Seen
    {
        QString command;
        ui::ScreenPointer pointer = ui::ScreenPointer::Default;
        bool visible = false;
        bool painted = false;
    };
    // The nominals page, then back to the format page, which restores its own format.
    const struct
    {
        int tab;
        const char *page;
        const char *format;
    } cases[] = {{1, "picAgent(1)", "FM 0,%?#!NPM"}, {0, "picAgent(0)", "FM 0,%?#!ANPMDO"}};
    QList<Seen> seen;
    QList<ui::ScreenPointer> after;
    run([&](FormInspectionRpt &form) {
        for (const auto &c : cases) {
            QWidget *page = control(form, QLatin1String(c.page));
            ASSERT_NE(page, nullptr);
            // The counter is made before the tab switch, so it sees the paints that happen before
            // the host is asked.
            const PaintCounter counter(page);
            // Records, at the moment the host is asked, the pointer, whether the page is showing
            // and whether it has been painted.
            agent.onCommand = [&seen, &counter, page](const QString &command) {
                seen.append({command, ui::screenPointer(), page->isVisible(), counter.paints > 0});
            };
            chooseTab(form, c.tab);
            // Cleared before the counter goes out of scope, because the callback holds it by
            // reference.
            agent.onCommand = nullptr;
            after.append(ui::screenPointer());
        }
        click(form, QStringLiteral("cmdCancel"));
    });
    ASSERT_EQ(seen.size(), 2);
    for (qsizetype i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].page);
        EXPECT_TRUE(seen.at(i).command.startsWith(QLatin1String(cases[i].format)))
            << qPrintable(seen.at(i).command);
        // While the host works on the page's format, the pointer is the hourglass, and the page is
        // already visible and painted.
        EXPECT_EQ(seen.at(i).pointer, ui::ScreenPointer::Hourglass);
        EXPECT_TRUE(seen.at(i).visible);
        EXPECT_TRUE(seen.at(i).painted);
        // The pointer goes back once the host has answered.
        EXPECT_EQ(after.at(i), ui::ScreenPointer::Default);
    }
}

TEST_F(InspectionReportTest, ACommandTheHostRefusesIsReportedAndTheOthersFollow)
{
    // With AppendRecord answering 0, each of the six appends is refused; each one is still
    // attempted and reported by its own message, and OK still ends the report.
    agent.feature->setValue(QStringLiteral("AppendRecord"), qint32(0));
    const qint16 result = run([](FormInspectionRpt &form) { click(form, QStringLiteral("cmdOK")); });
    EXPECT_EQ(result, FormInspectionRpt::ResultOK);
    ASSERT_EQ(agent.appendedCommands().size(), 6);
    ASSERT_EQ(messages.shown.size(), 6);
    EXPECT_EQ(messages.shown.first().text, LoadText(121060));
    EXPECT_EQ(messages.shown.first().title, LoadText(121049));
}

TEST_F(InspectionReportTest, WithoutProgramInformationFileTheReportStillWorks)
{
    // Without a program information file, the name starts from _CIRC1 and, with HostMlbVersion
    // none, allows 10 characters; OK shows two messages.
    agent.context->setValue(QStringLiteral("ProgramInformationFile"), QString());
    agent.context->setValue(QStringLiteral("HostMlbVersion"), Variant(QStringLiteral("none")));
    const qint16 result = run([](FormInspectionRpt &form) {
        auto *name = control<QLineEdit>(form, QStringLiteral("txtFeatureName"));
        EXPECT_EQ(name->text(), QStringLiteral("_CIRC1"));
        EXPECT_EQ(name->maxLength(), 10);
        click(form, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(result, FormInspectionRpt::ResultOK);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown.at(0).text, LoadText(121059));
    EXPECT_EQ(messages.shown.at(1).text, LoadText(121061));
}

TEST_F(InspectionReportTest, AFailureWhileOpeningOrTerminateGivesCancel)
{
    // A null agent makes Invoke return Cancel without opening the report.
    FormInspectionRpt form;
    qint16 mode = 0;
    bool flag = false;
    EXPECT_EQ(form.Invoke(mode, nullptr, featureName, flag, flag, rows, columns),
              FormInspectionRpt::ResultCancel);
    agent.context = nullptr;
    FormInspectionRpt second;
    // A missing context also gives Cancel, and the pointer is back to Default afterwards.
    EXPECT_EQ(second.Invoke(mode, &agent, featureName, flag, flag, rows, columns),
              FormInspectionRpt::ResultCancel);
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);

    // A context is restored for the last part, where Terminate called on the open report must also
    // give Cancel and append nothing.
    agent.context = FakeReportAgent::makeContext();
    agent.context->setValue(QStringLiteral("ProgramInformationFile"),
                            m_dir.filePath(QStringLiteral("program.ini")));
    EXPECT_EQ(run([](FormInspectionRpt &f) { f.Terminate(); }), FormInspectionRpt::ResultCancel);
    EXPECT_TRUE(agent.appendedCommands().isEmpty());
}

TEST_F(InspectionReportTest, OnATouchScreenATapOnTheIdentificationOpensTheKeyboard)
{
    // On a touch screen, tapping the identification box calls the agent's keyboard once with that
    // box's prompt, and its text goes into the ID line.
    run(
        [](FormInspectionRpt &f) {
            QTest::mouseClick(control(f, QStringLiteral("txtID")), Qt::LeftButton);
            click(f, QStringLiteral("cmdOK"));
        },
        true);
    ASSERT_EQ(agent.keyboardCalls.size(), 1);
    EXPECT_EQ(agent.keyboardCalls.first().prompt, LoadText(121005));
    EXPECT_TRUE(agent.appendedCommands().contains(QStringLiteral("ID FROM KEYBOARD")));
}

TEST_F(InspectionReportTest, OnATouchScreenTheNameAndTheMagnificationTakeTheKeypad)
{
    agent.coreData->setValue(QStringLiteral("S4"), 5);
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch);
        // Shared with answerModal so it can write the keypad's prompt into them.
        auto namePrompt = std::make_shared<QString>();
        auto magnificationPrompt = std::make_shared<QString>();
        QString name;
        QString magnification;
        double plotMagnification = -1;
        run(
            [&](FormInspectionRpt &form) {
                // Without the flag a keypad would be a fault; closing it keeps the test from hanging.
                std::unique_ptr<testsupport::ModalWatch> unexpected;
                if (!touch)
                    unexpected = std::make_unique<testsupport::ModalWatch>(QStringLiteral("FormKeypad"));
                if (touch)
                    testsupport::answerModal(QStringLiteral("FormKeypad"),
                                             {"cmdClear", "cmdDigit(4)", "cmdDigit(2)", "cmdEnter"},
                                             namePrompt);
                QTest::mouseClick(control(form, QStringLiteral("txtFeatureName")), Qt::LeftButton);
                name = control<QLineEdit>(form, QStringLiteral("txtFeatureName"))->text();
                chooseTab(form, 2);
                if (touch)
                    testsupport::answerModal(QStringLiteral("FormKeypad"),
                                             {"cmdClear", "cmdDigit(3)", "cmdEnter"}, magnificationPrompt);
                QTest::mouseClick(control(form, QStringLiteral("txtMagnification")), Qt::LeftButton);
                magnification = control<QLineEdit>(form, QStringLiteral("txtMagnification"))->text();
                plotMagnification = shared().PlotMagnification;
                click(form, QStringLiteral("cmdCancel"));
                if (unexpected) {
                    EXPECT_FALSE(unexpected->opened);
                }
            },
            touch);
        // With the flag, the keypad replaces the name with 42 and the magnification with 3, and
        // the 3 reaches the shared PlotMagnification.
        if (touch) {
            EXPECT_EQ(*namePrompt, LoadText(121002));
            EXPECT_EQ(name, QStringLiteral("42"));
            EXPECT_EQ(*magnificationPrompt, LoadText(124014));
            EXPECT_EQ(magnification, QStringLiteral("3"));
            EXPECT_EQ(plotMagnification, 3.0);
        } else {
            // A click is only a click: the default name and the plot's magnification stay.
            EXPECT_EQ(name, QStringLiteral("_CIRC8"));
            EXPECT_EQ(magnification, QStringLiteral("5.0000"));
        }
    }
}

TEST_F(InspectionReportTest, ButtonsAndFontsFollowTheLargeFormatFlag)
{
    // The large-format expectations come from a ScreenRes set up for the screen.
    ScreenRes screen;
    screen.InitializeForScreen();
    const struct
    {
        bool large;
        QLocale locale;
        QSize button; // twips
        int labelPoints;
        bool wideRemeasure;
    } cases[] = {
        {false, QLocale(QLocale::English, QLocale::UnitedStates), QSize(1200, 360), 8, false},
        // Characters of these languages need 9 points at least.
        {false, QLocale(QLocale::Japanese, QLocale::Japan), QSize(1200, 360), 9, false},
        {true, QLocale(QLocale::English, QLocale::UnitedStates),
         QSize(screen.CmdButtonWidth(), screen.CmdButtonHeight()), screen.LabelFontSize(),
         screen.CmdButtonFontSize() > 10},
    };
    // A default-constructed QLocale copies the current default, restored after the loop.
    const QLocale saved;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + (c.large ? " large" : ""));
        QLocale::setDefault(c.locale);
        run(
            [&](FormInspectionRpt &form) {
                auto *ok = control<QPushButton>(form, QStringLiteral("cmdOK"));
                EXPECT_EQ(ok->size(),
                          QSize(ui::toPixelsX(c.button.width()), ui::toPixelsY(c.button.height())));
                EXPECT_EQ(control(form, QStringLiteral("chkSeqNum"))->font().pointSize(), c.labelPoints);
                auto *help = control<QPushButton>(form, QStringLiteral("cmdHelp"));
                auto *cancel = control<QPushButton>(form, QStringLiteral("cmdCancel"));
                // 120 twips between the buttons, within a pixel of rounding.
                EXPECT_NEAR(help->x() - (cancel->geometry().right() + 1), ui::toPixelsX(120), 1);
                auto *remeasure = control<QPushButton>(form, QStringLiteral("cmdRemeasure"));
                // Remeasure is wider than OK only in large format and only when the command font
                // is over 10 points.
                EXPECT_EQ(remeasure->width() > ok->width(), c.wideRemeasure);
                // The captions are not cut off, whatever their size.
                auto *sequence = control<QCheckBox>(form, QStringLiteral("chkSeqNum"));
                EXPECT_GE(sequence->width(), sequence->sizeHint().width());
                EXPECT_GT(control(form, QStringLiteral("lblSeqNum"))->x(), sequence->geometry().right());
                click(form, QStringLiteral("cmdCancel"));
            },
            false, c.large);
    }
    QLocale::setDefault(saved);
}

TEST_F(InspectionReportTest, PseudoLanguageCaptionsOfTheButtonsAndColumnTitlesAreNotCutOff)
{
    // Language -1 is what this test calls the pseudo language; the check that the Minus Tol
    // caption differs from its English text proves the switch took effect.
    qint32 pig = -1;
    modStringRes::SetLanguage(pig);
    run([](FormInspectionRpt &form) {
        // A line edit shows its text inside its frame and a margin of two pixels on each side.
        const auto fits = [](QLineEdit *title) {
            const int frame = title->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, title);
            // The text's width plus the frame on each side plus the two-pixel margins must fit
            // within the box.
            return title->fontMetrics().horizontalAdvance(title->text()) + 2 * frame + 4 <= title->width();
        };
        ResultGrid *results = grid(form);
        int minus = -1;
        for (int slot = 0; slot < ResultGrid::ColumnSlots; ++slot) {
            QLineEdit *title = results->columnTitle(slot);
            EXPECT_TRUE(fits(title)) << qPrintable(title->text());
            if (title->text() == LoadText(121053))
                minus = slot;
        }
        ASSERT_GE(minus, 0) << "the bilateral columns show Minus Tol";
        EXPECT_NE(LoadText(121053), QStringLiteral("Minus Tol"));
        // The cells stay under their titles, and the grid within its page.
        for (int k = 0; k < ResultGrid::ColumnSlots; ++k) {
            // Each data cell starts at the left edge of its column title.
            EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("txtData(%1)").arg(k))->geometry().left(),
                      results->columnTitle(k)->geometry().left());
        }
        EXPECT_LE(results->geometry().right(), results->parentWidget()->width());

        auto *remeasure = control<QPushButton>(form, QStringLiteral("cmdRemeasure"));
        const int frame = remeasure->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, remeasure);
        // The caption's width, measured with its mnemonic marker, plus the frame on each side,
        // must fit within the button.
        EXPECT_GE(remeasure->width(),
                  remeasure->fontMetrics().size(Qt::TextShowMnemonic, remeasure->text()).width() + 2 * frame);
        EXPECT_LT(remeasure->geometry().right(), control(form, QStringLiteral("cmdOK"))->x());
        // Every check box, "Include Column Headings" among them.
        for (QCheckBox *box : form.findChildren<QCheckBox *>()) {
            // A check box needs its text's width, the indicator and the spacing between them.
            const int needed = box->fontMetrics().horizontalAdvance(box->text()) +
                               box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                               box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
            EXPECT_GE(box->width(), needed) << qPrintable(box->objectName());
        }
        click(form, QStringLiteral("cmdCancel"));
    });
}

} // namespace
