#include "AgentFixture.h"
#include "ModalAnswerer.h"
#include "TestEnvironment.h"

#include "server/Measure.h"
#include "server/SoftScan.h"
#include "server/TouchScan.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include "platform/automation/AutomationError.h"
#include "platform/ui/IdleWait.h"
#include "platform/ui/ScreenPointer.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using automation::Args;
using automation::Variant;

namespace {

class AgentTest : public AgentFixture
{
protected:
    // Initializes through the automation interface, as a host does.
    template<class A>
    std::shared_ptr<A> start(const QString &commandLine = QString())
    {
        auto agent = std::make_shared<A>();
        host.agent = agent;
        EXPECT_TRUE(agent
                        ->call(QStringLiteral("Initialize"),
                               {Variant(automation::DispatchPtr(host.context)), Variant(commandLine)})
                        .toBool());
        return agent;
    }
};

} // namespace

TEST(AgentInterface, PublishesTheMembersOfEachAgentInInterfaceOrder)
{
    const QStringList touch = TouchScan().memberList();
    EXPECT_EQ(touch.size(), 63);
    EXPECT_EQ(touch.mid(0, 8),
              QStringList({"Initialize", "AutoFeatureMode [get]", "TeachMode [get]", "ScanMode [get]",
                           "ScanMode [put]", "SkipMode [get]", "Terminate", "PostEnable"}));
    EXPECT_EQ(touch.mid(touch.size() - 6), QStringList({"Touch [get]", "Large [get]", "TouchKeyboard",
                                                        "TouchKeyPad", "CreateUnknownPlot", "ShowSelf"}));

    QStringList soft = touch;
    soft.insert(touch.indexOf(QStringLiteral("OkToBack [get]")) + 1, QStringLiteral("ProbeRadius [get]"));
    EXPECT_EQ(SoftScan().memberList(), soft);

    QStringList measure = touch;
    for (const char *onlyScan :
         {"AutoFeatureMode [get]", "ScanMode [get]", "ScanMode [put]", "Touch [get]", "Large [get]",
          "TouchKeyboard", "TouchKeyPad", "CreateUnknownPlot", "ShowSelf"})
        measure.removeOne(QLatin1String(onlyScan));
    const qsizetype afterTolerance = measure.indexOf(QStringLiteral("SetTolerance")) + 1;
    measure.insert(afterTolerance, QStringLiteral("ReportCircles [put]"));
    measure.insert(afterTolerance, QStringLiteral("ReportCircles [get]"));
    EXPECT_EQ(Measure().memberList(), measure);
    EXPECT_EQ(measure.size(), 56);
}

TEST_F(AgentTest, InitializePreparesTheHostObjectsAndTheDefaults)
{
    host.coreData->setValue(QStringLiteral("Inches"), Variant(true));
    auto agent = start<TouchScan>();
    EXPECT_TRUE(host.feature->calls().contains(QStringLiteral("NewFeature(-1)")));
    EXPECT_EQ(host.feature->value(QStringLiteral("InchMode")), Variant(true));
    EXPECT_EQ(agent->get(QStringLiteral("PointsNeeded")).toInteger(), -1);
    EXPECT_EQ(agent->get(QStringLiteral("ProbeCompType")).toString(), QStringLiteral("off"));
    EXPECT_EQ(agent->get(QStringLiteral("Title")).toInteger(), 0);
    EXPECT_FALSE(agent->get(QStringLiteral("Touch")).toBool());
    EXPECT_EQ(agent->get(QStringLiteral("Name")).toString(), QStringLiteral("Tramiq"));
    agent->put(QStringLiteral("PointsNeeded"), Variant(qint16(5)));
    EXPECT_EQ(agent->get(QStringLiteral("PointsNeeded")).toInteger(), 5);
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
}

TEST_F(AgentTest, TheNoCodeSwitchIsReadByTheScanAgentsOnly)
{
    struct Case
    {
        QString commandLine;
        bool touchScan;
    };
    const Case cases[] = {{"/NOCODE", true}, {"  /nocode ", true}, {"/NOCODE more", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        auto agent = start<TouchScan>(c.commandLine);
        EXPECT_EQ(shared().NoCodeMode, c.touchScan);
        shared().NoCodeMode = true;
        auto measure = start<Measure>(QStringLiteral(""));
        EXPECT_TRUE(shared().NoCodeMode) << "Measure never changes the switch";
        EXPECT_EQ(measure->get(QStringLiteral("Name")).toString(), QStringLiteral("Wolvane"));
    }
}

TEST_F(AgentTest, SavedWizardDefaultsComeFromTheProgramInformationFile)
{
    testsupport::TempDir dir;
    const QString ini =
        dir.write(QStringLiteral("program.ini"), "[MeasureWizard]\nSoftProbe=true\nProbeComp=no\n");
    host.context->setValue(QStringLiteral("ProgramInformationFile"), Variant(ini));
    start<TouchScan>();
    EXPECT_TRUE(shared().SoftProbeDefault);
    EXPECT_FALSE(shared().ProbeCompDefault);

    dir.write(QStringLiteral("program.ini"), "[Other]\n");
    start<TouchScan>();
    EXPECT_FALSE(shared().SoftProbeDefault);
    EXPECT_TRUE(shared().ProbeCompDefault) << "a missing key means probe compensation on";
}

TEST_F(AgentTest, AFailedWizardFormReportsTheFailureAndLeavesNoForm)
{
    FakeForm::initializeResult = false;
    auto agent = std::make_shared<TouchScan>();
    EXPECT_FALSE(agent->Initialize(host.context, QString()));
    EXPECT_EQ(agent->form(), nullptr);
    EXPECT_EQ(FakeForm::unloads, 1);
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
    const QString expected = QStringLiteral("MonitorEventPost(9,[5000,\"Tramiq.TouchScan\",%1,null])")
                                 .arg(Variant(modStringRes::LoadText(113020)).toDebugText());
    EXPECT_TRUE(host.context->calls().contains(expected)) << host.context->calls().join('\n').toStdString();
}

TEST_F(AgentTest, AFeatureObjectThatFailsToInitializeIsReportedAndReadsEmpty)
{
    host.feature->on(QStringLiteral("Initialize"), [](Args &) { return Variant(false); });
    auto agent = std::make_shared<TouchScan>();
    agent->Initialize(host.context, QString());
    EXPECT_TRUE(host.context->calls().contains(
        QStringLiteral("MonitorEventPost(9,[5000,\"Tramiq.TouchScan\",%1,null])")
            .arg(Variant(modStringRes::LoadText(113022)).toDebugText())));
}

TEST_F(AgentTest, TerminateIsSafeBeforeInitializeAndTwice)
{
    TouchScan fresh;
    EXPECT_EQ(fresh.CallbackCommon(), nullptr);
    EXPECT_NO_THROW(fresh.Terminate());
    EXPECT_NO_THROW(fresh.Terminate());
    auto agent = start<SoftScan>();
    agent->call(QStringLiteral("Terminate"));
    agent->call(QStringLiteral("Terminate"));
    EXPECT_EQ(agent->form(), nullptr);
    EXPECT_EQ(agent->Context(), nullptr);
}

// Runs the wizard, pressing the buttons of the script in turn, one per page shown.
struct NavigationCase
{
    const char *name;
    const char *presses; // n next, b back, c cancel
    QList<qint16> pages;
    QList<bool> completions;
    QList<qint16> historyAtEnd;
};

class AgentNavigation : public AgentTest, public ::testing::WithParamInterface<NavigationCase>
{};

TEST_P(AgentNavigation, WalksThePagesAndReportsTheEnd)
{
    const NavigationCase &c = GetParam();
    auto agent = start<TouchScan>();
    auto presses = std::make_shared<QByteArray>(c.presses);
    FakeForm::onPage = [presses](WizardAgent *a, qint16) {
        if (presses->isEmpty())
            return;
        const char press = presses->at(0);
        presses->remove(0, 1);
        if (press == 'n')
            a->setAdvance(true);
        else if (press == 'b')
            a->setBack(true);
        else
            a->setCancel(true);
    };
    agent->call(QStringLiteral("MainThread"));
    EXPECT_EQ(FakeForm::pagesLoaded, c.pages);
    EXPECT_EQ(host.completions, c.completions);
    QList<qint16> history;
    for (qsizetype i = 1; i <= agent->pageHistory().count(); ++i)
        history << agent->pageHistory().item(i).toInteger();
    EXPECT_EQ(history, c.historyAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AgentNavigation,
    ::testing::Values(NavigationCase{"NextToTheEnd", "nnnn", {1, 2, 3, 4}, {false}, {1, 2, 3, 4}},
                      NavigationCase{"BackFromThree", "nnbc", {1, 2, 3, 2}, {true}, {1, 2}},
                      NavigationCase{"BackOnPageOne", "bc", {1, 1}, {true}, {1}},
                      NavigationCase{"CancelOnTwo", "nc", {1, 2}, {true}, {1, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AgentTest, TerminateDuringAWaitEndsTheRunWithoutCompletion)
{
    auto agent = start<TouchScan>();
    FakeForm::onPage = [agent](WizardAgent *, qint16 page) {
        if (page == 2)
            agent->call(QStringLiteral("Terminate"));
        else
            agent->setAdvance(true);
    };
    agent->call(QStringLiteral("MainThread"));
    EXPECT_TRUE(host.completions.isEmpty());
}

TEST_F(AgentTest, NoCodeModeSkipsTheDataOutputPage)
{
    auto agent = start<TouchScan>(QStringLiteral("/NOCODE"));
    FakeForm::onPage = [](WizardAgent *a, qint16) { a->setAdvance(true); };
    agent->call(QStringLiteral("MainThread"));
    EXPECT_EQ(FakeForm::pagesLoaded, QList<qint16>({1, 2, 3}));
    EXPECT_EQ(host.completions, QList<bool>({false}));
}

TEST_F(AgentTest, AnErrorOnAPageIsShownWithThePageNumberAndEndsTheRunCancelled)
{
    auto agent = start<TouchScan>();
    FakeForm::onPage = [](WizardAgent *a, qint16) { a->setAdvance(true); };
    host.coreData->on(QStringLiteral("s1"), [](Args &) -> Variant {
        throw automation::AutomationError(1234, QStringLiteral("Host"), QStringLiteral("no plane"));
    });
    QString shown;
    testsupport::onModal(QStringLiteral("frmMessageBox"), [&shown](QWidget *box) {
        shown = testsupport::messageText(box);
        QTest::mouseClick(testsupport::findControl(box, QStringLiteral("cmdButton(1)")), Qt::LeftButton);
    });
    agent->call(QStringLiteral("MainThread"));
    EXPECT_EQ(shown,
              modStringRes::FormatText(113092, QStringLiteral("1234: \"no plane\""), QStringLiteral("1")));
    EXPECT_EQ(host.completions, QList<bool>({true}));
}

TEST_F(AgentTest, NormalCompletionWritesTheWizardDefaultsBack)
{
    testsupport::TempDir dir;
    const QString ini = dir.write(QStringLiteral("program.ini"), "");
    host.context->setValue(QStringLiteral("ProgramInformationFile"), Variant(ini));
    auto agent = start<TouchScan>();
    FakeForm::onPage = [](WizardAgent *a, qint16) { a->setAdvance(true); };
    agent->call(QStringLiteral("MainThread"));
    EXPECT_EQ(modUtilities::ReadIniString(ini, QStringLiteral("MeasureWizard"), QStringLiteral("SoftProbe")),
              QStringLiteral("False"));
    EXPECT_EQ(modUtilities::ReadIniString(ini, QStringLiteral("MeasureWizard"), QStringLiteral("ProbeComp")),
              QStringLiteral("True"));
    EXPECT_EQ(host.feature->value(QStringLiteral("ScanMode")), Variant(true));
    EXPECT_EQ(host.feature->value(QStringLiteral("AnalogMode")), Variant(false));
}

TEST_F(AgentTest, SoftScanChecksTheProbeBeforeShowingTheWizard)
{
    host.coreData->setValue(QStringLiteral("MpOnLine"), Variant(true));
    host.coreData->setValue(QStringLiteral("s8"), Variant(qint16(1)));
    host.coreData->setValue(QStringLiteral("s7"), Variant(qint16(1)));
    auto agent = start<SoftScan>();
    FakeForm::onPage = [](WizardAgent *a, qint16) { a->setCancel(true); };
    agent->call(QStringLiteral("MainThread"));
    EXPECT_EQ(host.posted, QList<Variant>({Variant("PB"), Variant("KA"), Variant("AD")}));
    EXPECT_TRUE(shared().SoftProbeOptionsAvailable);
    EXPECT_TRUE(shared().AnalogScanActive);
    EXPECT_EQ(host.feature->value(QStringLiteral("AnalogMode")), Variant(true));
}

TEST_F(AgentTest, ACancelPressedWhileAPageLoadsEndsTheRun)
{
    auto agent = start<TouchScan>();
    FakeForm::onPage = [](WizardAgent *a, qint16) { a->setAdvance(true); };
    FakeForm::duringLoad = [](WizardAgent *a, qint16 page) {
        if (page == 2)
            a->setCancel(true);
    };
    agent->call(QStringLiteral("MainThread"));
    EXPECT_EQ(FakeForm::pagesLoaded, QList<qint16>({1, 2}));
    EXPECT_EQ(host.completions, QList<bool>({true}));
}
