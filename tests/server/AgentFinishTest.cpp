/*
 * Runs each agent's whole wizard in manual mode over a planned command list, with fake form pages,
 * replaced report and scan-display dialogs and registered fake plot components, then checks what
 * the finish page adds. Page 2's choices come from a Choices value set while that page loads. The
 * host logs every post with whether the list had finished, so tests can tell the finish page's
 * posts from the list's. Tests then compare the last text of the command list, the posts made
 * after the list, the lines handed to InstructionAccumulator, shown messages and the completion
 * flags recorded by the host.
 */
#include "AgentFixture.h"
#include "FakeDispatch.h"
#include "ModalAnswerer.h"
#include "TestEnvironment.h"

#include "server/Measure.h"
#include "server/SoftScan.h"
#include "server/TouchScan.h"
#include "support/modUtilities.h"

#include "platform/automation/ClassFactory.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

using automation::Args;
using automation::Variant;

namespace {

// Flag bits for planned list entries; an entry with kDeleted is left out, so "VT 9,9,9,0,0,1"
// never appears in the instructions.
constexpr qint32 kSend = 1, kStep = 2, kSolve = 256, kDeleted = 4;

// The list every run plays; when the finish page appends nothing, its last text stays "SOLVE".
const QList<std::pair<qint32, QString>> kList = {
    {kSend, "SU SETUP"},
    {kSend | kStep, "VT 1,2,3,0,0,1"},
    {kSend | kStep | kDeleted, "VT 9,9,9,0,0,1"},
    {kSend | kSolve, "SOLVE"},
};

// The wizard's choices, made while the second page loads: after the run has cleared the build
// choice, and also in no-code mode, where the data output page is not shown.
struct Choices
{
    bool buildFeature = false;
    // The tests use 5 for a circle, 3 for a line and 2 for a plane.
    qint16 featureType = 0;
    bool plotPoints = false;
    // Type 0 has no output command.
    qint16 outputType = 0;
    QString fileName;
    bool includeForm = false;
    double magnification = 0.0;
    bool softProbe = false; // read from the saved defaults when the agent starts
};

class FinishTest : public AgentFixture
{
protected:
    void SetUp() override
    {
        AgentFixture::SetUp();
        // Every page advances at once, so each run goes through to the finish page without input.
        FakeForm::onPage = [](WizardAgent *a, qint16) { a->setAdvance(true); };
        host.commandList.plan(kList);
        // Millimetres by default, which gives the "/M" unit in output commands unless a test sets
        // inches.
        host.coreData->setValue(QStringLiteral("Inches"), Variant(false));
        // Every post is logged, and whether the list was finished when it came.
        host.onPost = [this](const Variant &command) {
            // Array commands are logged as "<unit>" rather than by their elements.
            const QString text = command.isArray() ? QStringLiteral("<unit>") : command.toString();
            m_log << (host.commandList.finished ? QStringLiteral("after: ") : QStringLiteral("before: ")) +
                         text;
        };
        // Both dialogs are replaced: the report counts its openings, records whether a feature
        // plotter is held, names the feature CIRC_A and returns the next queued result, or 1 when
        // none is queued; the display can append a plot record of its own the same way.
        Agent::setDialogsForTesting({
            .inspectionReport =
                [this](Agent &, QString &name) {
                    ++m_reports;
                    m_plotterDuringReport = bool(shared().FeaturePlotter);
                    name = QStringLiteral("CIRC_A");
                    return m_reportResults.isEmpty() ? qint16(1) : m_reportResults.takeFirst();
                },
            .scanDisplay =
                [this](Agent &) {
                    ++m_displays;
                    if (m_displayAppends) {
                        Args args{Variant(qint32(1)),
                                  Variant(QStringLiteral("AG Lovatt.PlotUnknown X /M,1,1"))};
                        host.feature->callByRef(QStringLiteral("AppendRecord"), args);
                    }
                    return m_displayResults.isEmpty() ? qint16(1) : m_displayResults.takeFirst();
                },
            .insertCommand = {}, // the real one: the finish page never opens it
        });
        // Each plot component creation is recorded by its id in m_created, so tests see which
        // plotter the finish page built.
        for (const char *progId : {"Drubble.PlotCircle", "Drubble.PlotLine", "Drubble.PlotPlane"}) {
            automation::registerClass(QString::fromLatin1(progId), [this, progId] {
                m_created << QString::fromLatin1(progId);
                // A feature-plot component: its creation is what the finish page does with it.
                return std::make_shared<testsupport::FakeDispatch>(QString::fromLatin1(progId));
            });
        }
    }

    void TearDown() override
    {
        // Restores the normal dialogs and unregisters the fake classes before the base teardown,
        // so no later test gets these fakes.
        Agent::setDialogsForTesting({});
        for (const char *progId : {"Drubble.PlotCircle", "Drubble.PlotLine", "Drubble.PlotPlane"})
            automation::unregisterClass(QString::fromLatin1(progId));
        AgentFixture::TearDown();
    }

    // Runs the wizard through its pages in manual mode, so the list is not replayed and only
    // the finish page sends.
    template<class A>
    std::shared_ptr<A> run(const Choices &choices, const QString &commandLine = QString())
    {
        // A new agent per run; commandLine can carry switches such as "/NOCODE".
        auto agent = initialize<A>(commandLine);
        agent->setMode(0);
        // Reset so that this run's posts are logged as "before" until its list finishes.
        host.commandList.finished = false;
        // Choices are applied only when page 2 loads.
        FakeForm::duringLoad = [choices](WizardAgent *a, qint16 page) {
            if (page != 2)
                return;
            SharedVariables &vars = shared();
            vars.BuildFeatureEnabled = choices.buildFeature;
            vars.BestFitFeatureType = choices.featureType;
            vars.PlotPointsEnabled = choices.plotPoints;
            vars.OutputFileType = choices.outputType;
            vars.IncludeFeatureForm = choices.includeForm;
            vars.PlotMagnification = choices.magnification;
            vars.SoftProbeDefault = choices.softProbe;
            a->setFileName(choices.fileName);
        };
        // Runs the whole wizard, up to and including the finish page, before returning.
        agent->MainThread();
        return agent;
    }

    QStringList instructions() const
    {
        QStringList lines;
        // Reads the lines the run handed to the context; an unset accumulator gives an empty list.
        for (const Variant &line : host.context->value(QStringLiteral("InstructionAccumulator")).toArray())
            lines << line.toString();
        return lines;
    }

    QStringList postsAfterFinish() const
    {
        return m_log.filter(QRegularExpression(QStringLiteral("^after: ")));
    }

    static QString tempFile(const char *name)
    {
        return modUtilities::TempDirectory() + QLatin1Char('/') + name;
    }

    QStringList m_log;
    QStringList m_created;
    // Queued dialog results, taken from the front one per opening.
    QList<qint16> m_reportResults;
    QList<qint16> m_displayResults;
    bool m_displayAppends = false;
    bool m_plotterDuringReport = false;
    int m_reports = 0;
    int m_displays = 0;
};

// ---- Output commands ---------------------------------------------------------------------------

struct OutputCase
{
    const char *name;
    AgentKind kind;
    qint16 type;
    bool inches;
    const char *file;
    // %T stands for the temporary directory followed by "/".
    const char *command;
};

// Makes gtest name each parameter case by its name field rather than by its bytes.
void PrintTo(const OutputCase &c, std::ostream *os)
{
    *os << c.name;
}

class FinishOutput : public FinishTest, public ::testing::WithParamInterface<OutputCase>
{};

TEST_P(FinishOutput, AppendsAndSendsTheOutputCommandOfTheFileType)
{
    const OutputCase &c = GetParam();
    // Inches select "/I" and millimetres "/M" in the commands that carry a unit.
    host.coreData->setValue(QStringLiteral("Inches"), Variant(c.inches));
    host.feature->setValue(QStringLiteral("DepIndAxis"), Variant(QStringLiteral("XY")));
    // Measure writes this count only with the soft probe; the MeasureCsv case expects 0 because
    // softProbe stays false.
    host.feature->setValue(QStringLiteral("NoTargets"), Variant(qint32(12)));
    // Part, piece and R, which only Measure's type 4 appends: "P-7,3,2.5".
    shared().QDataInfo = {QStringLiteral("P-7"), QStringLiteral("3"), 2.5};
    Choices choices;
    choices.outputType = c.type;
    choices.fileName = QString::fromUtf8(c.file);
    switch (c.kind) {
    case AgentKind::TouchScan:
        run<TouchScan>(choices);
        break;
    case AgentKind::SoftScan:
        run<SoftScan>(choices);
        break;
    case AgentKind::Measure:
        run<Measure>(choices);
        break;
    }
    // Expands %T, so "%TtmpScanData.csv" becomes the temporary directory, "/", then
    // "tmpScanData.csv".
    const QString expected = QString::fromUtf8(c.command).replace(
        QStringLiteral("%T"), modUtilities::TempDirectory() + QLatin1Char('/'));
    EXPECT_EQ(host.commandList.texts().constLast(), expected);
    EXPECT_TRUE(postsAfterFinish().contains(QStringLiteral("after: ") + expected))
        << m_log.join('\n').toStdString();
    EXPECT_EQ(instructions().constLast(), expected);
    // One completion, with the value false, for the single run.
    EXPECT_EQ(host.completions, QList<bool>({false}));
}

INSTANTIATE_TEST_SUITE_P(
    Types, FinishOutput,
    ::testing::Values(OutputCase{"CsvMillimetres", AgentKind::TouchScan, 1, false, "/data/part 1/scan.csv",
                                 "AG Fennick.OutputTo %TtmpScanData.csv /M,/data/part 1/scan.csv"},
                      OutputCase{"DxfInches", AgentKind::TouchScan, 3, true, "/data/a.dxf",
                                 "AG Fennick.OutputTo %TtmpScanData.csv /I,/data/a.dxf"},
                      OutputCase{"IgesWithoutUnit", AgentKind::TouchScan, 4, true, "/data/a.igs",
                                 "AG Fennick.OutputTo %TtmpScanData.csv,/data/a.igs"},
                      OutputCase{"TargetFromItsOwnFile", AgentKind::TouchScan, 7, false, "/data/a.trg",
                                 "AG Fennick.OutputTo %TtmpScanData.trg,/data/a.trg"},
                      OutputCase{"SoftScanTargetAsCsv", AgentKind::SoftScan, 7, false, "/data/a.trg",
                                 "AG Fennick.OutputTo %TtmpScanData.csv /M,/data/a.trg"},
                      OutputCase{"SoftScanIqAscii", AgentKind::SoftScan, 6, true, "/data/a.dat",
                                 "AG Fennick.OutputTo %TtmpScanData.csv /I,/data/a.dat"},
                      OutputCase{"MeasureCsv", AgentKind::Measure, 1, false, "/data/m.csv",
                                 "AG Quiller.Write 0,1,XY,/data/m.csv"},
                      OutputCase{"MeasureQData", AgentKind::Measure, 4, false, "/data/m.dat",
                                 "AG Quiller.Write 0,4,XY,/data/m.dat,P-7,3,2.5"}),
    [](const auto &info) { return std::string(info.param.name); });

// R goes into the line with the fewest digits that read back as the same value: fifteen digits
// would write the largest double as a number above it, which no reader can take.
TEST_F(FinishTest, TheQDataRIsWrittenSoThatItReadsBackAsTheSameValue)
{
    // Each R must come out in the shortest text that parses back to the same double; 0.1 + 0.2
    // needs all seventeen digits, 0.30000000000000004, while 2.5 needs only two.
    const struct
    {
        double r;
        const char *text;
    } cases[] = {
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0.1 + 0.2, "0.30000000000000004"},
        {2.5, "2.5"},
    };
    host.feature->setValue(QStringLiteral("DepIndAxis"), Variant(QStringLiteral("XY")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        m_log.clear();
        shared().QDataInfo = {QStringLiteral("P-7"), QStringLiteral("3"), c.r};
        Choices choices;
        choices.outputType = 4;
        choices.fileName = QStringLiteral("/data/m.dat");
        run<Measure>(choices);
        const QString line = host.commandList.texts().constLast();
        EXPECT_EQ(line, QStringLiteral("AG Quiller.Write 0,4,XY,/data/m.dat,P-7,3,") + QLatin1String(c.text));
        bool ok = false;
        // The last comma field of the line is R, and parsing it must give back the exact double.
        EXPECT_EQ(line.section(QLatin1Char(','), -1).toDouble(&ok), c.r);
        EXPECT_TRUE(ok);
    }
}

// With the soft probe Measure writes NoTargets, 12, in place of the 0 it writes otherwise.
TEST_F(FinishTest, MeasureCountsTargetsOnlyWithTheSoftProbe)
{
    host.feature->setValue(QStringLiteral("DepIndAxis"), Variant(QStringLiteral("Z")));
    host.feature->setValue(QStringLiteral("NoTargets"), Variant(qint32(12)));
    Choices choices;
    choices.outputType = 2;
    choices.fileName = QStringLiteral("/data/m.dxf");
    choices.softProbe = true;
    run<Measure>(choices);
    // The soft probe is switched back after the list, before the output is written.
    EXPECT_EQ(postsAfterFinish(),
              QStringList({"after: AK", "after: BF", "after: AG Quiller.Write 12,2,Z,/data/m.dxf"}))
        << m_log.join('\n').toStdString();
}

// Type 0 shows one message and leaves "SOLVE" as the last list text; the run still completes once
// with false.
TEST_F(FinishTest, AnOutputTypeWithoutCommandTellsTheOperatorAndAppendsNothing)
{
    Choices choices;
    choices.outputType = 0;
    choices.fileName = QStringLiteral("/data/scan.xyz");
    testsupport::MessageAnswerer answerer;
    run<TouchScan>(choices);
    ASSERT_EQ(answerer.shown.size(), 1);
    EXPECT_EQ(answerer.shown.at(0).text, modStringRes::LoadText(121060));
    EXPECT_EQ(answerer.shown.at(0).title, modStringRes::LoadText(121049));
    EXPECT_EQ(host.commandList.texts().constLast(), QStringLiteral("SOLVE"));
    EXPECT_EQ(host.completions, QList<bool>({false}));
}

// The last guard: a file name or Q-Data field the output command cannot carry (set by a host, or
// past the page) never becomes a command; the operator is told, and the run goes on without it.
TEST_F(FinishTest, AnOutputTextTheCommandCannotCarryIsNeverAppended)
{
    host.feature->setValue(QStringLiteral("DepIndAxis"), Variant(QStringLiteral("XY")));
    // Each case holds one kind of text the command cannot carry; message 124279 names the bad
    // character in a file name, 124280 names it along with the Q-Data field it sits in, and 121075
    // is for an R that is not finite.
    const struct
    {
        AgentKind kind;
        qint16 type;
        QString file;
        QDataRecord qData;
        QString message;
    } cases[] = {
        {AgentKind::TouchScan,
         1,
         QStringLiteral("/data/line1\nline2,x @y.csv"),
         {},
         modStringRes::FormatText(124279, QStringLiteral("a line break (U+000A)"))},
        {AgentKind::TouchScan,
         3,
         QStringLiteral("/data/a,b.dxf"),
         {},
         modStringRes::FormatText(124279, QStringLiteral("the character “,”"))},
        {AgentKind::Measure,
         1,
         QStringLiteral("/data/m") + QChar(0x2028) + QStringLiteral("n.csv"),
         {},
         modStringRes::FormatText(124279, QStringLiteral("a line separator (U+2028)"))},
        {AgentKind::Measure,
         4,
         QStringLiteral("/data/m.dat"),
         {QStringLiteral("P,7"), QStringLiteral("3"), 2.5},
         modStringRes::FormatText(124280, QStringLiteral("the character “,”"),
                                  modStringRes::LoadText(124079))},
        {AgentKind::Measure,
         4,
         QStringLiteral("/data/m.dat"),
         {QStringLiteral("P7"), QStringLiteral("3@"), 2.5},
         modStringRes::FormatText(124280, QStringLiteral("the character “@”"),
                                  modStringRes::LoadText(124080))},
        {AgentKind::Measure,
         4,
         QStringLiteral("/data/m.dat"),
         {QStringLiteral("P7"), QStringLiteral("3"), std::numeric_limits<double>::infinity()},
         modStringRes::FormatText(121075, QStringLiteral("inf"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.qData.Part.toStdString() + " " +
                     c.qData.Piece.toStdString());
        // Log and completions are reset per case because each case checks them alone.
        m_log.clear();
        host.completions.clear();
        Choices choices;
        choices.outputType = c.type;
        choices.fileName = c.file;
        // A new answerer per case, so its count of shown messages starts at zero.
        testsupport::MessageAnswerer answerer;
        if (c.kind == AgentKind::Measure) {
            shared().QDataInfo = c.qData;
            run<Measure>(choices);
        } else {
            run<TouchScan>(choices);
        }
        ASSERT_EQ(answerer.shown.size(), 1);
        EXPECT_EQ(answerer.shown.at(0).text, c.message);
        EXPECT_EQ(answerer.shown.at(0).title, modStringRes::LoadText(121049));
        EXPECT_EQ(host.commandList.texts().constLast(), QStringLiteral("SOLVE"));
        EXPECT_TRUE(m_log.filter(QStringLiteral("AG ")).isEmpty()) << m_log.join('\n').toStdString();
        EXPECT_TRUE(instructions().filter(QStringLiteral("AG ")).isEmpty());
        EXPECT_EQ(host.completions, QList<bool>({false}));
    }
}

TEST_F(FinishTest, AFailedAppendIsReportedAndTheRunGoesOn)
{
    // An AppendRecord result of 0 is taken as a failed append.
    host.feature->on(QStringLiteral("AppendRecord"), [](Args &) { return Variant(qint32(0)); });
    Choices choices;
    choices.outputType = 1;
    choices.fileName = QStringLiteral("/data/scan.csv");
    testsupport::MessageAnswerer answerer;
    run<TouchScan>(choices);
    ASSERT_EQ(answerer.shown.size(), 1);
    EXPECT_EQ(answerer.shown.at(0).text, modStringRes::LoadText(121060));
    // Five lines are the count, the name and the three undeleted list lines, the same set as an
    // unfitted run without output.
    EXPECT_EQ(instructions().size(), 5);
    EXPECT_EQ(host.completions, QList<bool>({false}));
}

// ---- Feature name and instructions -------------------------------------------------------------

TEST_F(FinishTest, AnUnfittedScanIsNamedByTheNextUnknownNameOfTheProgram)
{
    run<TouchScan>({});
    // The "3" matches the three undeleted list lines that follow the name.
    EXPECT_EQ(instructions(), QStringList({"3", "TouchScan_UNK1", "SU SETUP", "VT 1,2,3,0,0,1", "SOLVE"}));
    EXPECT_TRUE(host.commandList.finished);
    host.completions.clear();
    run<TouchScan>({});
    EXPECT_EQ(instructions().at(1), QStringLiteral("TouchScan_UNK2"));
    // The sequence is kept in program.ini in the fixture's directory, so the second run reads 1
    // and writes 2.
    EXPECT_EQ(modUtilities::ReadIniString(m_dir.filePath(QStringLiteral("program.ini")),
                                          QStringLiteral("LastSeqUsed"), QStringLiteral("UnknownScan")),
              QStringLiteral("2"));
}

TEST_F(FinishTest, TheInstructionWordFollowsTheAgent)
{
    run<SoftScan>({});
    EXPECT_EQ(instructions().at(1), QStringLiteral("AnalogScan_UNK1"));
    host.feature->setValue(QStringLiteral("AnalogMode"), Variant(false));
    run<Measure>({});
    // The same counter serves both agents: SoftScan took 1, so Measure, outside analog mode, is
    // named TouchScan_UNK2.
    EXPECT_EQ(instructions().at(1), QStringLiteral("TouchScan_UNK2"));
}

TEST_F(FinishTest, NoCodeModeHandsNothingOverButStillWritesTheOutput)
{
    Choices choices;
    choices.outputType = 1;
    choices.fileName = QStringLiteral("/data/scan.csv");
    run<TouchScan>(choices, QStringLiteral("/NOCODE"));
    // No call in the context log touches InstructionAccumulator at all.
    EXPECT_FALSE(host.context->calls().join('\n').contains(QLatin1String("InstructionAccumulator")));
    EXPECT_EQ(host.context->value(QStringLiteral("InstructionAccumulator")), Variant());
    ASSERT_EQ(postsAfterFinish().size(), 1);
    // The output command is still posted after the list has finished.
    EXPECT_TRUE(postsAfterFinish().at(0).contains(QLatin1String("AG Fennick.OutputTo")));
}

TEST_F(FinishTest, SoftScanResetsTheProbeAfterTheListWhenOnLine)
{
    // Both on-line settings are set here; with them SoftScan posts two commands after its list.
    host.coreData->setValue(QStringLiteral("MpOnLine"), Variant(true));
    host.coreData->setValue(QStringLiteral("s7"), Variant(1.0));
    run<SoftScan>({});
    EXPECT_EQ(postsAfterFinish(), QStringList({"after: KA", "after: AD"}));
}

// ---- Building a feature and plotting the points -------------------------------------------------

TEST_F(FinishTest, BuildingACircleHoldsItsPlotterAndAppendsItsFormPlot)
{
    Choices choices;
    choices.buildFeature = true;
    choices.featureType = 5;
    choices.includeForm = true;
    choices.magnification = 2.5;
    run<TouchScan>(choices);
    EXPECT_EQ(m_reports, 1);
    EXPECT_EQ(m_created, QStringList({"Drubble.PlotCircle"}));
    EXPECT_TRUE(m_plotterDuringReport);
    // The plotter is held only while the report is open and is released before the run ends.
    EXPECT_FALSE(shared().FeaturePlotter);
    EXPECT_EQ(host.commandList.texts().constLast(),
              QStringLiteral("AG Lovatt.PlotCircle 2.5, PartialArc, SCANDATA"));
    // The report's name CIRC_A is joined to the agent word with no separator.
    EXPECT_EQ(instructions().at(1), QStringLiteral("TouchScanCIRC_A"));
    // Points were not chosen for plotting, so the scan display never opened.
    EXPECT_EQ(m_displays, 0);
}

TEST_F(FinishTest, FormPlotCommandsByFeatureType)
{
    // The line plot carries this compensation type; the plane plot carries none.
    host.feature->setValue(QStringLiteral("ProbeCompType"), Variant(QStringLiteral("2D")));
    const struct
    {
        qint16 type;
        double magnification;
        const char *command;
    } cases[] = {
        {3, 10, "AG Lovatt.PlotLine 10,2D,SCANDATA"},
        {2, 0.125, "AG Lovatt.PlotPlane 0.125,SCANDATA"},
    };
    for (const auto &c : cases) {
        Choices choices;
        choices.buildFeature = true;
        choices.featureType = c.type;
        choices.includeForm = true;
        choices.magnification = c.magnification;
        run<TouchScan>(choices);
        EXPECT_EQ(host.commandList.texts().constLast(), QString::fromUtf8(c.command));
    }
}

TEST_F(FinishTest, ReportResultsCancelRemeasureOrRepeat)
{
    // Re-measure: back to the first page without finishing; then OK finishes.
    m_reportResults = {5, 1};
    Choices choices;
    choices.buildFeature = true;
    choices.featureType = 5;
    choices.outputType = 1;
    choices.fileName = QStringLiteral("/data/scan.csv");
    auto agent = run<TouchScan>(choices);
    EXPECT_EQ(m_reports, 2);
    EXPECT_EQ(FakeForm::pagesLoaded.count(1), 2);
    EXPECT_EQ(postsAfterFinish().size(), 1);
    EXPECT_EQ(host.completions, QList<bool>({false}));

    // Repeat: every output step is done, then the wizard starts again at page 1.
    m_log.clear();
    host.completions.clear();
    FakeForm::pagesLoaded.clear();
    // Result 4 finishes with every output step, then the wizard loads page 1 again, and the run
    // completes with true.
    m_reportResults = {4, 2};
    agent = run<TouchScan>(choices);
    EXPECT_EQ(postsAfterFinish().size(), 1);
    EXPECT_EQ(FakeForm::pagesLoaded.count(1), 2);
    EXPECT_EQ(host.completions, QList<bool>({true}));
}

TEST_F(FinishTest, TheScanDisplayOpensForPlottedPointsAndItsCommandIsSent)
{
    m_displayAppends = true;
    Choices choices;
    choices.plotPoints = true;
    run<TouchScan>(choices);
    EXPECT_EQ(m_displays, 1);
    EXPECT_EQ(postsAfterFinish(), QStringList());
    // The display's record is posted before the list finishes, so nothing is logged after it.
    EXPECT_TRUE(m_log.contains(QStringLiteral("before: AG Lovatt.PlotUnknown X /M,1,1")));
    EXPECT_EQ(instructions().constLast(), QStringLiteral("AG Lovatt.PlotUnknown X /M,1,1"));

    // Measure has no scan display; Cancel in the display cancels the run.
    run<Measure>(choices);
    EXPECT_EQ(m_displays, 1);
    host.completions.clear();
    // A display result of 2 cancels; this run's single completion is true.
    m_displayResults = {2};
    run<TouchScan>(choices);
    EXPECT_EQ(m_displays, 2);
    EXPECT_EQ(host.completions, QList<bool>({true}));
}

} // namespace
