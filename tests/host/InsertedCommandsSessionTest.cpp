/*
 * Tests the host session's side of tip selection and of the records the insert dialog adds, each
 * against an agent that SetUp starts in a ready session. The registry tests read the machine's
 * probe-file key back with subkeysOf and registryValue. The tip tests send "GT" and "PR" and read
 * S0, s7 and the machine's ActiveTip. The cancel test posts a move and a query and then the
 * priority command through the agent's context. The last test builds a command list through a
 * created feature object, inserts records by key and sends every record that is not a solve step,
 * in list order.
 */
#include "host/core/CommandList.h"
#include "host/core/Context.h"
#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "cmm/machine/Machine.h"

#include "AgentSession.h"
#include "HostTestSupport.h"

#include "platform/automation/ClassFactory.h"
#include "platform/registry/Registry.h"
#include "platform/ui/IdleWait.h"

#include <gtest/gtest.h>

#include <cmath>

// The host's side of the insert dialog and the tip selection: the probe file in the registry,
// "GT" reading it, "%&17=1" ending a query still pending, and inserted records in a list run.

namespace {

using automation::Args;
using automation::Variant;
using hosttest::registryValue;

// The registry key that the machine's PROBESKEY property must name; the tips the tests select are
// its subkeys.
const QString kProbeFile = QStringLiteral("SOFTWARE\\Orbanite\\Probes\\PROBE1");

// ASSERT_NO_FATAL_FAILURE in SetUp stops a test before its body when the agent could not be
// started, so no test runs against a half-made session.
class InsertedCommandsSessionTest : public ::testing::Test, protected hosttest::AgentSession
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startAgentInReadySession()); }

    // A fresh copy of the transcript on each call, so lines written since the last call are
    // included.
    QStringList lines() const { return session->transcript()->lines(); }

    // Lists the subkey names under a LocalMachine path in the order the registry enumerates them,
    // from index 0 up to the first index enumKey does not answer with Success. A path that cannot
    // be opened gives the single entry "<no key>", so a comparison fails with something visible
    // rather than matching an empty list.
    static QStringList subkeysOf(const QString &path)
    {
        QStringList names;
        registry::Key key = 0;
        if (registry::openKey(registry::LocalMachine, path, &key) != registry::Success)
            return {QStringLiteral("<no key>")};
        QString name;
        for (quint32 i = 0; registry::enumKey(key, i, &name, 256) == registry::Success; ++i)
            names << name;
        registry::closeKey(key);
        return names;
    }
};

TEST_F(InsertedCommandsSessionTest, ProbeFileIsSeededWithTipsOutOfNameAndDateOrder)
{
    // The machine's probe file is the key the tests read below, and the machine itself is
    // registered by name.
    EXPECT_EQ(session->machine().property(QStringLiteral("PROBESKEY")), Variant(kProbeFile));
    EXPECT_EQ(registryValue(QStringLiteral("SOFTWARE\\Orbanite\\Machines\\CMM1"), QStringLiteral("Name")),
              QStringLiteral("CMM1"));
    const QStringList tips = subkeysOf(kProbeFile);
    // The registry order T2, STAR_A, T1 is neither the name order (STAR_A, T1, T2) nor the date
    // order, so a reader that re-sorts the tips is caught.
    EXPECT_EQ(tips, (QStringList{QStringLiteral("T2"), QStringLiteral("STAR_A"), QStringLiteral("T1")}));
    QStringList sorted = tips;
    sorted.sort();
    EXPECT_NE(tips, sorted) << "the registry does not list the tips by name";

    const struct
    {
        const char *tip;
        const char *description;
        const char *dateTime;
        const char *diameter;
    } expected[] = {
        {"T2", "Stylus 2 mm ruby, 40 mm long", "3/5/2026 9:30:00 AM", "2"},
        {"STAR_A", "Star stylus, five 1.5 mm tips", "12/1/2025 2:15:00 PM", "1.5"},
        {"T1", "Reference stylus 3 mm ruby", "11/20/2026 8:00:00 AM", "3"},
    };
    QStringList dateTexts;
    // Each tip's Description, DateTime and Diameter are read back exactly as text; the date texts
    // are kept for the ordering check below.
    for (const auto &e : expected) {
        const QString key = kProbeFile + QLatin1Char('\\') + QLatin1String(e.tip);
        EXPECT_EQ(registryValue(key, QStringLiteral("Description")), QString::fromUtf8(e.description))
            << e.tip;
        EXPECT_EQ(registryValue(key, QStringLiteral("DateTime")), QString::fromUtf8(e.dateTime)) << e.tip;
        EXPECT_EQ(registryValue(key, QStringLiteral("Diameter")), QString::fromUtf8(e.diameter)) << e.tip;
        dateTexts << registryValue(key, QStringLiteral("DateTime"));
    }
    // As texts the dates sort T1, STAR_A, T2; as dates STAR_A (2025), T2, T1.
    QStringList byText = dateTexts;
    // Text order compares character by character: "11/20/2026" < "12/1/2025" < "3/5/2026", which
    // gives T1, STAR_A, T2, the registry order reversed, hence at(2), at(1), at(0).
    byText.sort();
    EXPECT_EQ(byText, (QStringList{dateTexts.at(2), dateTexts.at(1), dateTexts.at(0)}));
}

TEST_F(InsertedCommandsSessionTest, SelectTipReadsTheProbeFileThePropertyNames)
{
    // For each step, GT's S0 status, then the diameter PR puts in s7, then the active tip. "GT T7"
    // names no tip in the file: S0 is -93 and STAR_A stays active with its 1.5.
    const struct
    {
        const char *command;
        double s0;
        double diameter; // what "PR" reports afterwards
        const char *active;
    } steps[] = {
        {"GT T1", 0, 3, "T1"},
        {"GT STAR_A", 0, 1.5, "STAR_A"},
        {"GT T7", -93, 1.5, "STAR_A"},
        {"GT T2", 0, 2, "T2"},
    };
    for (const auto &s : steps) {
        ASSERT_NO_FATAL_FAILURE(send(QString::fromLatin1(s.command)));
        EXPECT_EQ(session->coreData()->S0(), s.s0) << s.command;
        ASSERT_NO_FATAL_FAILURE(send(QStringLiteral("PR")));
        EXPECT_EQ(session->coreData()->s7(), s.diameter) << s.command;
        EXPECT_EQ(session->value(QStringLiteral("Machine"), QStringLiteral("ActiveTip")), Variant(s.active));
    }
    // The refusal goes into the transcript with the command's text and the reason.
    EXPECT_TRUE(
        lines().contains(QStringLiteral("machine-error -93 \"GT T7\": the probe file PROBE1 has no tip T7")));

    // Another probe file, or none: the machine refuses the tip.
    session->setValue(QStringLiteral("Machine"), QStringLiteral("PROBESKEY"), {},
                      Variant("C:\\Probes\\OTHER"));
    ASSERT_NO_FATAL_FAILURE(send(QStringLiteral("GT T1")));
    EXPECT_EQ(session->coreData()->S0(), -93.0);
    EXPECT_EQ(session->value(QStringLiteral("Machine"), QStringLiteral("LastError")),
              Variant("\"GT T1\": the probe file OTHER is not in the registry"));
    // With no probe file at all the tip is refused as well; ActiveTip is still T2, the last tip
    // accepted above.
    session->setValue(QStringLiteral("Machine"), QStringLiteral("PROBESKEY"), {}, Variant::null());
    ASSERT_NO_FATAL_FAILURE(send(QStringLiteral("GT T1")));
    EXPECT_EQ(session->coreData()->S0(), -93.0);
    EXPECT_EQ(session->value(QStringLiteral("Machine"), QStringLiteral("ActiveTip")), Variant("T2"));
}

TEST_F(InsertedCommandsSessionTest, QueryCancelEndsOnlyThePendingQueries)
{
    // Two ways a query can still be pending when the priority arrives: the script holds every
    // command, or a 60000 delay keeps the move busy so the query waits behind it.
    const struct
    {
        const char *name;
        bool hold;
        int delay;
    } cases[] = {
        {"held by the script", true, 0},
        {"the machine still busy", false, 60000},
    };
    for (const auto &c : cases) {
        // Reset on each round, so the true read after the cancel comes from this round.
        session->setValue(QStringLiteral("Host"), QStringLiteral("LastAbortStatus"), {}, Variant(false));
        session->setDelay(c.delay);
        if (c.hold)
            session->hold();
        const qint32 move = post(Variant("AM X1"));
        const qint32 query = post(Variant("QP Q"));
        // Both commands pending, in the order they were posted.
        ASSERT_EQ(session->pendingIds(), (QList<qint32>{move, query})) << c.name;
        // The transcript's last two lines must be the priority itself and a host-abort for the
        // query's id only; the move stays pending.
        agent->context->call(QStringLiteral("CommandPostPriority"), {Variant("%&17=1")});
        EXPECT_EQ(lines().mid(lines().size() - 2), (QStringList{QStringLiteral("priority \"%&17=1\""),
                                                                QStringLiteral("host-abort %1").arg(query)}))
            << c.name;
        EXPECT_EQ(session->pendingIds(), QList<qint32>{move}) << c.name;
        EXPECT_TRUE(session->context()->lastAbortStatus()) << c.name;
        // Delay back to 0 and the hold released so the move can finish; processPendingEvents then
        // lets any queued completion arrive, so a completion of the cancelled query would be seen.
        session->setDelay(0);
        session->release();
        ASSERT_TRUE(hosttest::waitFor([&] { return agent->completed.contains(move); })) << c.name;
        ui::processPendingEvents();
        EXPECT_FALSE(agent->completed.contains(query)) << c.name << ": a cancelled query never completes";
    }

    // Nothing pending: the priority changes nothing else.
    const int before = int(lines().size());
    agent->context->call(QStringLiteral("CommandPostPriority"), {Variant("%&17=1")});
    EXPECT_EQ(lines().size(), before + 1);
    EXPECT_EQ(session->pendingCommands(), 0);
}

// The records the insert dialog adds (type 11 for a drive and a tip, 75 for the others) are sent
// with the rest when the list runs.
TEST_F(InsertedCommandsSessionTest, InsertedRecordsRunWithTheList)
{
    // Four records planned with types 65, 3, 1 and 256; the third, read below at index 2 as umKey,
    // is the record the inserts are placed against.
    session->planCommandRecord(65, QStringLiteral("SU INTERNAL"));
    session->planCommandRecord(3, QStringLiteral("VT 1,0,0,0,0,1"));
    session->planCommandRecord(1, QStringLiteral("UM INTERNAL"));
    session->planCommandRecord(256, QStringLiteral("SOLVE"));
    // With the rotary table available, the inserted WM's W90 ends as the machine's W of 90.
    session->setValue(QStringLiteral("Machine"), QStringLiteral("RotaryTableAvailable"), {}, Variant(true));
    automation::DispatchPtr feature = automation::CreateObject(QStringLiteral("Harnix.Harnix"));
    // MakeCommandList with 1 must return 0 before the list's records are read.
    ASSERT_EQ(feature->call(QStringLiteral("MakeCommandList"), {Variant(qint16(1))}), Variant(qint16(0)));
    const qint32 umKey = session->featureObject()->commandList().records().at(2).key;

    const struct
    {
        qint16 type;
        const char *text;
    } inserted[] = {
        {11, "WM X100,Y20.25,W90"},
        {75, "SU INTERNAL,X10.5,ZI-2"},
        {75, "VT 10,20,0,0,0,1,NV"},
        {75, "AK +Y"},
        {75, "AG Soravin.ScanSegment 0.5,WM X12"},
        {75, "AD 0"},
        {75, "AK 0.5,0.5,0"},
        {75, "AD"},
        {11, "GT T1"},
        {11, "AM XI-1"},
    };
    // callByRef passes the three arguments by reference; each insert must return a string.
    for (const auto &i : inserted) {
        Args insert{Variant(i.type), Variant(i.text), Variant(umKey)};
        ASSERT_TRUE(feature->callByRef(QStringLiteral("InsertRecordByKey"), insert).isString()) << i.text;
    }
    // Records flagged as solve steps are not machine commands and are skipped; every other record
    // must finish with S0 0.
    for (const host::CommandList::Record &r : session->featureObject()->commandList().records()) {
        if (r.flags & host::CommandList::FlagSolve)
            continue;
        ASSERT_NO_FATAL_FAILURE(send(r.text));
        EXPECT_EQ(session->coreData()->S0(), 0.0) << qPrintable(r.text);
    }
    // The end state of the inserted steps: W from the WM, tip T1 with the 3 mm diameter the
    // registry gives it, tracking off after the last "AD", and X at 12 + √2 − 1 ≈ 12.414.
    EXPECT_EQ(session->value(QStringLiteral("Machine"), QStringLiteral("W")), Variant(90.0));
    EXPECT_EQ(session->value(QStringLiteral("Machine"), QStringLiteral("ActiveTip")), Variant("T1"));
    EXPECT_EQ(session->machine().probeDiameter(), 3.0);
    EXPECT_FALSE(session->machine().isTracking());
    EXPECT_NEAR(session->machine().x(), 12 + std::sqrt(2.0) - 1, 1e-9);
    // No command along the way was refused by the machine.
    for (const QString &line : lines())
        EXPECT_FALSE(line.startsWith(QLatin1String("machine-error"))) << qPrintable(line);
}

} // namespace
