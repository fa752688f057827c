/*
 * Tests that FeatureResults turns scanned points into numbered result rows of CoreData and
 * computes deviations from them, both through a HostSession's command execution and by calling
 * FeatureResults directly. The session tests plan a best-fit feature as an SU record, one VT
 * record per point, a UM record and a SOLVE record. They then walk that list with GetNextRecord
 * and send each record up to SOLVE; the fit is expected once the last point is in. Columns 0 to 5
 * of a row hold actual, nominal, plus, minus, deviation and out of tolerance. DV writes one cell
 * and DT computes columns 4 and 5, with S0 set to 0 on success or -1 on failure and S4 taking the
 * fit type. The direct tests cover inch conversion, tolerance modes, the maximum material bonus
 * and the rows of sphere, cylinder and cone fits.
 */
#include "host/core/FeatureResults.h"
#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"
#include "host/results/ScanDataFile.h"

#include "AgentSession.h"
#include "FakeAgent.h"
#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "platform/automation/ClassFactory.h"

#include <Eigen/Geometry>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;
using host::CoreData;
using host::FeatureResults;
using host::HostSession;
using host::ScanPoint;
using hosttest::FakeAgent;
using hosttest::nextAgent;
using hosttest::waitFor;

// Shared by the point builders and by the degree conversions the tests check against.
constexpr double Pi = std::numbers::pi;

// Points of a hole of diameter 20 about (30, 40) at Z -5, with normals towards its centre.
QList<ScanPoint> holePoints(int count, double span = 2 * Pi)
{
    QList<ScanPoint> points;
    for (int i = 0; i < count; ++i) {
        // Dividing by count, not count - 1, keeps a full circle from repeating its first point: 24
        // points lie 15 degrees apart.
        const double t = span * i / count;
        // Radius 10 gives the diameter 20 that rows 5 and 6 are checked against; the normal (-cos,
        // -sin) points to the centre, which marks the hole as internal.
        points.append({30 + 10 * std::cos(t), 40 + 10 * std::sin(t), -5, -std::cos(t), -std::sin(t), 0});
    }
    return points;
}

// ---- Through the host's command execution ---------------------------------------------------

class FeatureResultsSessionTest : public ::testing::Test, protected hosttest::AgentSession
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startAgentInReadySession());
        // The feature and the registers are the session's own, so values set here are the ones its
        // commands read and write.
        feature = session->featureObject();
        registers = session->coreData();
    }

    // A best-fit feature whose planned list touches the points one step at a time.
    void planScan(int type, const QList<ScanPoint> &points)
    {
        // ScanMode, BestFit and BestFitType must all be set before MakeCommandList builds the list
        // from the planned records.
        feature->setProperty(QStringLiteral("ScanMode"), Variant(true));
        feature->setProperty(QStringLiteral("BestFit"), Variant(true));
        feature->setProperty(QStringLiteral("BestFitType"), Variant(qint16(type)));
        feature->setProperty(QStringLiteral("tmpScanDataFile"),
                             Variant(dir.filePath(QStringLiteral("scan.csv"))));
        // Flag 65 lacks bit 2, so runList sends this record but does not count it as a step.
        session->planCommandRecord(65, QStringLiteral("SU INTERNAL"));
        for (const ScanPoint &p : points)
            session->planCommandRecord(3, QStringLiteral("VT %1,%2,%3,%4,%5,%6")
                                              .arg(p.x, 0, 'g', 17)
                                              .arg(p.y, 0, 'g', 17)
                                              .arg(p.z, 0, 'g', 17)
                                              .arg(p.i)
                                              .arg(p.j)
                                              .arg(p.k));
        session->planCommandRecord(1, QStringLiteral("UM INTERNAL"));
        // Flag 256 is the bit runList stops at, so SOLVE is planned but never sent.
        session->planCommandRecord(256, QStringLiteral("SOLVE"));
        // MakeCommandList takes the point count and returns 0 on success; ASSERT makes a failure
        // here end the calling test.
        ASSERT_EQ(feature->MakeCommandList(qint16(points.size())), 0);
    }

    // Steps through the list as the motion edit page does: every step and send record in turn,
    // stopping at the solve record, which is never sent.
    void runList(const std::function<void(int)> &afterStep = {})
    {
        Variant record;
        int step = 0;
        // GetNextRecord fills record with an array whose field 0 is the flag word and field 1 the
        // command text, and returns false once the list is used up.
        while (feature->GetNextRecord(record)) {
            const automation::VariantArray fields = record.toArray();
            const qint32 flags = fields.at(0).toLong();
            // The break comes before send, so the solve record stops the walk without being sent.
            if (flags & 256)
                break;
            send(fields.at(1).toString());
            // step only advances when a callback is given, so it counts step records from 1 up to
            // the point count.
            if ((flags & 2) && afterStep)
                afterStep(++step);
        }
    }

    // Holds scan.csv, the file named by tmpScanDataFile.
    testsupport::TempDir dir;
    std::shared_ptr<host::FeatureObject> feature;
    std::shared_ptr<CoreData> registers;
};

TEST_F(FeatureResultsSessionTest, TheLastStepOfABestFitScanFillsTheResultArray)
{
    const QList<ScanPoint> points = holePoints(24);
    planScan(5, points);
    // A marker value: if S4 changes from 1 before the last step, something was solved early.
    registers->setS4(1);
    runList([&](int step) {
        // Nothing is solved while step points remain.
        if (step < points.size()) {
            EXPECT_EQ(registers->S4(), 1) << "step " << step;
        }
    });
    EXPECT_EQ(registers->S4(), 5);
    const struct
    {
        int row;
        double actual;
    } expected[] = {{2, 30}, {3, 40}, {4, -5}, {5, 20}, {6, 10}, {13, 0}, {14, 0}, {15, 0}, {16, 1}};
    for (const auto &e : expected) {
        EXPECT_NEAR(registers->s(e.row, 0), e.actual, 1e-9) << "row " << e.row;
        // A host's default nominal is the actual itself.
        EXPECT_NEAR(registers->s(e.row, 1), e.actual, 1e-9) << "row " << e.row;
        // With nominal equal to actual, the deviation in column 4 is exactly 0.
        EXPECT_EQ(registers->s(e.row, 4), 0.0);
    }
    // Rows 0 and 1 are derived from the centre: hypot(30, 40) is 50.
    EXPECT_NEAR(registers->s(0, 0), 50.0, 1e-9);                          // polar radius of (30, 40)
    EXPECT_NEAR(registers->s(1, 0), std::atan2(40, 30) * 180 / Pi, 1e-9); // its polar angle
    EXPECT_TRUE(session->featureResults().isInternal());
    // Solved once, when the last point was in.
    EXPECT_EQ(session->transcript()
                  ->lines()
                  .filter(QStringLiteral("feature SOLVE: type 5 fitted to 24 points"))
                  .size(),
              1);
}

TEST_F(FeatureResultsSessionTest, NominalEditsRecomputeDeviationAndTruePosition)
{
    // 36 points, 10 degrees apart, fit the same hole as above.
    planScan(5, holePoints(36));
    runList();
    ASSERT_EQ(registers->S4(), 5);
    // The report dialog puts a nominal and tolerances in and asks for the deviation.
    send(QStringLiteral("DV 2,1,29.9"));
    send(QStringLiteral("DV 2,2,.05"));
    send(QStringLiteral("DV 2,3,.05"));
    // Deviation 30 - 29.9 = 0.1 exceeds plus 0.05 by 0.05, which goes to column 5.
    send(QStringLiteral("DT 2"));
    EXPECT_EQ(registers->S0(), 0);
    EXPECT_NEAR(registers->s(2, 4), 0.1, 1e-9);
    EXPECT_NEAR(registers->s(2, 5), 0.05, 1e-9);
    // Position tolerance 0.25: 2 x 0.1 lies within it.
    registers->setS(9, 2, 0.25);
    send(QStringLiteral("DT 9"));
    EXPECT_EQ(registers->S0(), 0);
    // True position is twice the radial offset: 2 x hypot(0.1, 0) = 0.2, within 0.25, so out is 0.
    EXPECT_NEAR(registers->s(9, 4), 0.2, 1e-9);
    EXPECT_EQ(registers->s(9, 5), 0.0);
    send(QStringLiteral("DV 3,1,40.1"));
    send(QStringLiteral("DT 9"));
    // With Y nominal 40.1 both offsets are 0.1, giving 2 x 0.1414, about 0.283, and about 0.033
    // over the tolerance.
    EXPECT_NEAR(registers->s(9, 4), 2 * std::hypot(0.1, 0.1), 1e-9);
    EXPECT_NEAR(registers->s(9, 5), 2 * std::hypot(0.1, 0.1) - 0.25, 1e-9);
    // A row outside the array fails the command.
    send(QStringLiteral("DT 18"));
    EXPECT_EQ(registers->S0(), -1);
    send(QStringLiteral("DV 4,6,1"));
    EXPECT_EQ(registers->S0(), -1);
}

TEST_F(FeatureResultsSessionTest, SolveCommandFillsOnlyThePositionOfTypesWithoutAFit)
{
    QList<ScanPoint> points = holePoints(12);
    QString error;
    // Without a command list, SOLVE reads the points from the file that tmpScanDataFile names.
    ASSERT_TRUE(host::ScanDataFile::write(dir.filePath(QStringLiteral("scan.csv")), points, &error));
    feature->setProperty(QStringLiteral("BestFit"), Variant(true));
    feature->setProperty(QStringLiteral("BestFitType"), Variant(qint16(19)));
    feature->setProperty(QStringLiteral("tmpScanDataFile"),
                         Variant(dir.filePath(QStringLiteral("scan.csv"))));
    send(QStringLiteral("SOLVE"));
    EXPECT_EQ(registers->S0(), 0);
    // Type 19 still sets S4 and the centre rows but leaves the diameter row at 0.
    EXPECT_EQ(registers->S4(), 19);
    EXPECT_NEAR(registers->s(2, 0), 30, 1e-9);
    EXPECT_NEAR(registers->s(3, 0), 40, 1e-9);
    EXPECT_EQ(registers->s(5, 0), 0.0);

    // Points on a line fit no circle: the failure reaches the status.
    QList<ScanPoint> line;
    for (int i = 0; i < 5; ++i)
        line.append({double(i), 2.0 * i, 0});
    ASSERT_TRUE(host::ScanDataFile::write(dir.filePath(QStringLiteral("scan.csv")), line, &error));
    feature->setProperty(QStringLiteral("BestFitType"), Variant(qint16(5)));
    send(QStringLiteral("SOLVE"));
    // A failed fit sets S0 to -1 but still records the type in S4 and a position: row 2 holds 2,
    // the mean of x over 0 to 4.
    EXPECT_EQ(registers->S0(), -1);
    EXPECT_EQ(registers->S4(), 5);
    EXPECT_NEAR(registers->s(2, 0), 2, 1e-9);
    EXPECT_EQ(session->transcript()
                  ->lines()
                  .filter(QStringLiteral("feature-error SOLVE: the points lie on a line"))
                  .size(),
              1);
}

// ---- Directly ---------------------------------------------------------------------------------

TEST(FeatureResults, InchesDivideLengthsButNotAnglesOrDirections)
{
    auto registers = std::make_shared<CoreData>();
    registers->setInches(true);
    // FeatureResults only needs the registers, so these tests run without a session.
    FeatureResults results(registers);
    QList<ScanPoint> points;
    for (int i = 0; i < 40; ++i) {
        const double t = 2 * Pi * i / 40;
        // Semi-axes of 50.8 and 25.4 mm are exactly 2 and 1 inches.
        const double x = 50.8 * std::cos(t), y = 25.4 * std::sin(t);
        // Rotated by 30 degrees in the XY plane.
        points.append(
            {x * std::cos(Pi / 6) - y * std::sin(Pi / 6), x * std::sin(Pi / 6) + y * std::cos(Pi / 6), 0});
    }
    // Type 17 is fitted here as an ellipse, judging by the major and minor diameter rows checked
    // below.
    ASSERT_TRUE(results.solvePoints(17, points).ok);
    EXPECT_EQ(registers->S4(), 17);
    EXPECT_NEAR(registers->s(5, 0), 4.0, 1e-9);  // major diameter, inches
    EXPECT_NEAR(registers->s(6, 0), 2.0, 1e-9);  // semi-major axis
    EXPECT_NEAR(registers->s(17, 0), 2.0, 1e-9); // minor diameter
    EXPECT_NEAR(registers->s(7, 0), 30.0, 1e-6); // angle, degrees
    // Row 16 is a unit direction component, so it is 1 whatever the unit setting.
    EXPECT_NEAR(registers->s(16, 0), 1.0, 1e-12);
}

TEST(FeatureResults, DeviationAndOutOfToleranceFollowTheToleranceMode)
{
    struct Case
    {
        const char *what;
        bool limits;
        int row;
        double actual, nominal, plus, minus;
        double deviation, out;
    };
    // Without limits, deviation is actual - nominal; out is its excess over plus, or its shortfall
    // below -minus, and 0 when both tolerances are 0.
    const Case cases[] = {
        {"bilateral, inside", false, 5, 20.03, 20.0, 0.05, 0.05, 0.03, 0.0},
        {"bilateral, above", false, 5, 20.08, 20.0, 0.05, 0.05, 0.08, 0.03},
        {"bilateral, below (minus is a magnitude)", false, 5, 19.9, 20.0, 0.05, 0.05, -0.1, -0.05},
        {"bilateral, unequal", false, 2, 10.02, 10.0, 0.01, 0.1, 0.02, 0.01},
        {"not toleranced", false, 2, 12.0, 10.0, 0.0, 0.0, 2.0, 0.0},
        {"limits, inside", true, 5, 20.03, 0.0, 20.05, 19.95, 20.03, 0.0},
        {"limits, below", true, 5, 19.9, 0.0, 20.05, 19.95, 19.9, -0.05},
        {"limits, above", true, 3, 7.5, 7.0, 7.2, 6.8, 0.5, 0.3},
        {"form within", false, 13, 0.004, 0.0, 0.01, 0.01, 0.004, 0.0},
        {"form beyond", false, 13, 0.014, 0.0, 0.01, 0.01, 0.014, 0.004},
        {"form not toleranced", true, 13, 0.014, 0.0, 0.0, 0.0, 0.014, 0.0},
    };
    for (const Case &c : cases) {
        // A fresh CoreData per case keeps one case's rows and tolerance mode from leaking into the
        // next.
        auto registers = std::make_shared<CoreData>();
        registers->setLimitTolerancing(c.limits);
        FeatureResults results(registers);
        const qint16 row = qint16(c.row);
        registers->setS(row, 0, c.actual);
        registers->setS(row, 1, c.nominal);
        registers->setS(row, 2, c.plus);
        registers->setS(row, 3, c.minus);
        // DT sets S0 as well as returning ok; both are checked.
        ASSERT_TRUE(results.execute(QStringLiteral("DT %1").arg(c.row), nullptr).ok) << c.what;
        EXPECT_EQ(registers->S0(), 0) << c.what;
        EXPECT_NEAR(registers->s(row, 4), c.deviation, 1e-12) << c.what;
        EXPECT_NEAR(registers->s(row, 5), c.out, 1e-12) << c.what;
    }
}

TEST(FeatureResults, MaximumMaterialGivesTheTruePositionABonus)
{
    auto registers = std::make_shared<CoreData>();
    FeatureResults results(registers);
    ASSERT_TRUE(results.solvePoints(5, holePoints(24)).ok);
    // The hole must be internal, since its maximum material size is then its smallest size, 19.9.
    ASSERT_TRUE(results.isInternal());
    registers->setS(2, 1, 30.15); // 0.15 off in X: true position 0.3
    registers->setS(9, 2, 0.2);
    registers->setS(5, 1, 19.95); // hole of 19.95 +-0.05: smallest 19.9, actual 20, bonus 0.1
    registers->setS(5, 2, 0.05);
    registers->setS(5, 3, 0.05);
    // deviation(9) is the call behind DT 9 and returns true on success.
    ASSERT_TRUE(results.deviation(9));
    EXPECT_NEAR(registers->s(9, 4), 0.3, 1e-9);
    EXPECT_NEAR(registers->s(9, 5), 0.1, 1e-9);
    // The bonus is actual 20 - 19.9 = 0.1, so the allowed position becomes 0.3 and 0.3 is just
    // within it.
    registers->setMmcTolerancing(true);
    ASSERT_TRUE(results.deviation(9));
    EXPECT_NEAR(registers->s(9, 5), 0.0, 1e-9);
    EXPECT_NEAR(registers->s(9, 2), 0.2, 0.0); // the stated tolerance stays as it was given
    registers->setS(2, 1, 30.2);               // 0.4 against 0.2 + 0.1
    ASSERT_TRUE(results.deviation(9));
    // Only the bonus is added: 0.4 - (0.2 + 0.1) = 0.1 over.
    EXPECT_NEAR(registers->s(9, 5), 0.1, 1e-9);
}

// Points around an axis through at with direction axis: rings at heights symmetric about at
// (so the centroid's foot is at), each of radius radius + height x slope; one point moved out by
// bump.
QList<ScanPoint> axialPoints(const Eigen::Vector3d &at, const Eigen::Vector3d &axis, double radius,
                             double slope, double bump)
{
    const Eigen::Vector3d n = axis.normalized();
    // unitOrthogonal and the cross product give a right-handed frame u, v, n for any axis.
    const Eigen::Vector3d u = n.unitOrthogonal();
    const Eigen::Vector3d v = n.cross(u);
    QList<ScanPoint> points;
    for (int ring = -2; ring <= 2; ++ring) {
        // Heights -8, -4, 0, 4 and 8: five rings of 16 points, 80 in all.
        const double height = 4.0 * ring;
        for (int k = 0; k < 16; ++k) {
            const double t = 2 * Pi * k / 16;
            const Eigen::Vector3d radial = std::cos(t) * u + std::sin(t) * v;
            // A cone's normal leans back along the axis; the bump goes along it.
            const Eigen::Vector3d normal = (radial - slope * n).normalized();
            // Only ring 1, point 3 is bumped, so the form should be close to the bump.
            const double off = ring == 1 && k == 3 ? bump : 0.0;
            const Eigen::Vector3d p = at + height * n + (radius + slope * height) * radial + off * normal;
            // The stored probe normal is -radial, toward the axis, not the leaning cone normal;
            // this is what makes these features internal.
            points.append({p.x(), p.y(), p.z(), -radial.x(), -radial.y(), -radial.z()});
        }
    }
    return points;
}

TEST(FeatureResults, SphereCylinderAndConeFillTheirRows)
{
    const double tilt = 10 * Pi / 180;
    const double half = 20 * Pi / 180;
    const Eigen::Vector3d sphereCentre(10, -20, 5);
    QList<ScanPoint> sphere;
    for (int ring = 0; ring < 6; ++ring) {
        // Polar angles run from 15 to 115 degrees in steps of 20, so the points form a cap, not a
        // full sphere.
        const double polar = Pi / 12 + ring * Pi / 9; // a cap down to 15 degrees below the equator
        for (int k = 0; k < 12; ++k) {
            // Adding ring (in radians) staggers each ring's azimuths against the one before.
            const double t = 2 * Pi * k / 12 + ring;
            const Eigen::Vector3d radial(std::sin(polar) * std::cos(t), std::sin(polar) * std::sin(t),
                                         std::cos(polar));
            const Eigen::Vector3d p = sphereCentre + (15 + (ring == 2 && k == 5 ? 0.01 : 0.0)) * radial;
            sphere.append({p.x(), p.y(), p.z(), radial.x(), radial.y(), radial.z()});
        }
    }
    struct Row
    {
        int row;
        double actual;
    };
    struct Case
    {
        const char *what;
        int type;
        QList<ScanPoint> points;
        bool inches;
        std::vector<Row> rows;
    };
    // The axis points down, tilted 10 degrees toward -x; the expected direction rows are its
    // opposite, pointing up.
    const Eigen::Vector3d down(-std::sin(tilt), 0, -std::cos(tilt));
    // The factor from millimetres to inches, for the cone's expected lengths.
    const double mm = 1 / 25.4;
    const Case cases[] = {
        {"sphere",
         8,
         sphere,
         false,
         {{2, 10},
          {3, -20},
          {4, 5},
          {5, 30},
          {6, 15},
          {7, 0},
          {14, 0},
          {15, 0},
          {16, 0},
          {0, std::hypot(10, 20)},
          {1, std::atan2(-20, 10) * 180 / Pi}}},
        // Taken along the axis pointing down: the axis is turned toward the working plane's normal.
        {"cylinder",
         11,
         axialPoints({30, 40, -7}, down, 12, 0, 0.01),
         false,
         {{2, 30},
          {3, 40},
          {4, -7},
          {5, 24},
          {6, 12},
          {7, 10},
          {14, std::sin(tilt)},
          {15, 0},
          {16, std::cos(tilt)},
          {0, 50}}},
        {"cone, in inches",
         14,
         axialPoints({-5, 8, 2}, {0, 0, 1}, 10, std::tan(half), 0.01),
         true,
         {{2, -5 * mm},
          {3, 8 * mm},
          {4, 2 * mm},
          {5, 20 * mm},
          {6, 10 * mm},
          {7, 40},
          {14, 0},
          {15, 0},
          {16, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto registers = std::make_shared<CoreData>();
        registers->setInches(c.inches);
        FeatureResults results(registers);
        const FeatureResults::Outcome outcome = results.solvePoints(c.type, c.points);
        ASSERT_TRUE(outcome.ok) << qPrintable(outcome.message);
        EXPECT_EQ(registers->S4(), c.type);
        // The bump of 0.01 along the normal shows in the form, less what the fit takes up.
        const double form = registers->s(13, 0);
        // In inches the form bounds shrink by the same factor as the lengths.
        EXPECT_GT(form, 0.009 * (c.inches ? mm : 1.0));
        EXPECT_LT(form, 0.0105 * (c.inches ? mm : 1.0));
        // Row 12 is expected to equal the form row exactly.
        EXPECT_EQ(registers->s(12, 0), form);
        EXPECT_EQ(registers->s(13, 1), 0.0); // zone rows are toleranced against zero
        for (const Row &r : c.rows) {
            // The bump moves the fit by a little of itself: lengths by less than a tenth of it,
            // angles (degrees) by about a hundredth of a degree.
            const bool angle = r.row == 1 || r.row == 7;
            // Angle rows 1 and 7 get 0.005 degrees; length rows get 1e-3.
            EXPECT_NEAR(registers->s(qint16(r.row), 0), r.actual, angle ? 0.005 : 1e-3) << "row " << r.row;
            EXPECT_EQ(registers->s(qint16(r.row), 1), registers->s(qint16(r.row), 0)) << "row " << r.row;
        }
        // The probe's normals point toward the axis or centre: taken from inside.
        EXPECT_EQ(results.isInternal(), c.type != 8);
    }
}

TEST(FeatureResults, SetValueChecksRowColumnAndNumber)
{
    auto registers = std::make_shared<CoreData>();
    FeatureResults results(registers);
    // Row 17 and column 3 are the highest valid indices, and a number may start with its decimal
    // point.
    EXPECT_TRUE(results.execute(QStringLiteral("DV 17,3,-.25"), nullptr).ok);
    EXPECT_EQ(registers->s(17, 3), -0.25);
    for (const char *bad :
         {"DV 18,1,1", "DV 1,6,1", "DV -1,1,1", "DV 1,1", "DV 1,1,x", "DV 1.5,1,1", "DT", "DT a"}) {
        EXPECT_FALSE(results.execute(QString::fromLatin1(bad), nullptr).ok) << bad;
        EXPECT_EQ(registers->S0(), -1) << bad;
    }
}

} // namespace
