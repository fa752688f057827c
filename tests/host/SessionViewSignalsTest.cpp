// What the session tells the host window's views: the vector touches of each posted command in
// millimetres, whatever the host's unit, and only those the machine can read.
#include "UiFixture.h"

#include "host/core/HostSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using automation::Variant;

namespace {

// Each case builds its own HostSession. Apart from that fixture, nothing is shared between the
// cases.
class SessionViewSignals : public testsupport::UiFixture
{};

// inches sets the session's Machine/Inches value. texts are the lines of one posted command.
// expected holds the touches in millimetres, in the order they are posted.
struct PlannedCase
{
    bool inches;
    QStringList texts;
    QList<host::ScanPoint> expected;
};

TEST_F(SessionViewSignals, PostedVectorTouchesArePlannedInMillimetres)
{
    // Second case: 1, 2 and 3 inches become 25.4, 50.8 and 76.2 mm, while the direction stays
    // 0,1,0. Third case: the AM line gives no touch, lowercase vt with no direction gives 0,0,0,
    // and a trailing NV after six numbers is still read. Fourth case: a word as a coordinate, four
    // numbers, and a non-VT line give nothing.
    const PlannedCase cases[] = {
        {false, {QStringLiteral("VT 10,20,-5,0,0,1")}, {{10, 20, -5, 0, 0, 1}}},
        {true, {QStringLiteral("VT 1,2,3,0,1,0")}, {{25.4, 50.8, 76.2, 0, 1, 0}}},
        {false,
         {QStringLiteral("AM X1,Y2"), QStringLiteral("vt 1,2,3"), QStringLiteral("VT 4,5,6,1,0,0,NV")},
         {{1, 2, 3, 0, 0, 0}, {4, 5, 6, 1, 0, 0}}},
        {false, {QStringLiteral("VT north,2,3"), QStringLiteral("VT 1,2,3,4"), QStringLiteral("PB")}, {}},
    };
    for (const PlannedCase &c : cases) {
        // A failure is labelled with the command's lines joined by bars.
        SCOPED_TRACE(c.texts.join(QLatin1String(" | ")).toStdString());
        host::HostSession session;
        // The unit is set before posting because conversion happens when the command is planned.
        session.setValue(QStringLiteral("Machine"), QStringLiteral("Inches"), {}, Variant(c.inches));
        session.hold(); // planned when posted, before the machine runs anything
        QSignalSpy planned(&session, &host::HostSession::touchesPlanned);
        automation::VariantArray command;
        for (const QString &text : c.texts)
            command.append(Variant(text));
        session.postCommand(Variant(command), true);
        // A command with no readable touch emits no signal at all, rather than an empty list.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(planned.isEmpty());
            continue;
        }
        // One emission per posted command carries the touches of all of its lines.
        ASSERT_EQ(planned.size(), 1);
        const auto points = planned.first().first().value<QList<host::ScanPoint>>();
        ASSERT_EQ(points.size(), c.expected.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            // Coordinates get a tolerance because inch conversion multiplies. Direction components
            // are compared exactly because they pass through unchanged.
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-12);
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-12);
            EXPECT_NEAR(points[i].z, c.expected[i].z, 1e-12);
            EXPECT_EQ(points[i].i, c.expected[i].i);
            EXPECT_EQ(points[i].j, c.expected[i].j);
            EXPECT_EQ(points[i].k, c.expected[i].k);
        }
    }
}

} // namespace
