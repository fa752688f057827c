/*
 * Checks the simulated server's scanning: the ScanPar block, ScanInPlaneEndIsPlane over the demo
 * part's flat top, boss and dome, the report format OnScanReport sets, the density fallback, and
 * the refusals and errors. The Scan fixture switches scanning on before the base SetUp, while
 * WithoutScanning leaves it off; both load the demo part and open a session. A scan answers with
 * '&', then '#' data lines of bare comma-separated numbers, then '%'. dataNumbers and points turn
 * those lines into one list of numbers per point for the geometric checks.
 */
#include "DemoPart.h"
#include "ServerFixture.h"

#include "cmm/part/PartModel.h"

#include <Eigen/Geometry>

namespace {

// The scan along the demo part's top face in the plane Y = 40 from X 20, one point a millimetre,
// up to the plane X = 30, retracting along Z. (At Y = 50 the probe would meet the boss, whose
// offset by the probe radius reaches down to X 29.43 there, and climb it.)
const QByteArray AlongTheTop =
    "ScanInPlaneEndIsPlane(20,40,0, 0,0,1, 0,1,0, 21,40,0, 1, 30,40,0, 1,0,0, 1, 0,0,1)";

// The bare numbers of a scan's data lines, each line's separately.
QList<QList<double>> dataNumbers(const QByteArrayList &responses, const QByteArray &tag)
{
    QList<QList<double>> lines;
    for (const QByteArray &response : responses) {
        if (!response.startsWith(tag + " # "))
            continue;
        QList<double> numbers;
        // mid(8) skips a five-digit tag plus " # ", so these helpers assume five-character tags,
        // as every test here uses.
        for (const QByteArray &part : response.mid(8).split(',')) {
            bool ok = false;
            // A piece that is not a number fails the expectation but still adds 0, which keeps the
            // later numbers in their positions.
            numbers.append(part.toDouble(&ok));
            EXPECT_TRUE(ok) << "not a bare number: " << part.toStdString();
        }
        lines.append(numbers);
    }
    return lines;
}

// The points of a scan, each with the numbers the report asked for.
QList<QList<double>> points(const QByteArrayList &responses, const QByteArray &tag, int perPoint)
{
    // A data line may hold several points. It is cut into runs of perPoint numbers, and an
    // incomplete trailing run is dropped after the expectation has reported it.
    QList<QList<double>> result;
    for (const QList<double> &line : dataNumbers(responses, tag)) {
        EXPECT_EQ(line.size() % perPoint, 0) << "a data line holds whole points";
        for (qsizetype at = 0; at + perPoint <= line.size(); at += perPoint)
            result.append(line.mid(at, perPoint));
    }
    return result;
}

class Scan : public ServerFixture
{
protected:
    void SetUp() override
    {
        m_server.machine().setPart(demoPart());
        m_server.machine().setScanning(true);
        ServerFixture::SetUp();
        session();
    }
};

class WithoutScanning : public ServerFixture
{
protected:
    void SetUp() override
    {
        m_server.machine().setPart(demoPart());
        ServerFixture::SetUp();
        session();
    }
};

TEST_F(WithoutScanning, TheToolHasNoScanParAndEveryScanningMethodIsUnsupported)
{
    // Without scanning, PtMeasPar is listed but ScanPar is not, and ScanPar's properties read as
    // bad.
    const QByteArrayList tool = call("00002 EnumProp(Tool())");
    EXPECT_TRUE(tool.contains("00002 # \"PtMeasPar\", \"Property\""));
    EXPECT_FALSE(tool.contains("00002 # \"ScanPar\", \"Property\""));
    EXPECT_EQ(call("00003 GetProp(Tool.ScanPar.Speed())"),
              failed("00003", "Error(3, 0510, GetProp, \"Bad property\")"));
    EXPECT_EQ(call("00004 ClearAllErrors()"), done("00004"));
    // Each scanning method, AlongTheTop included, is refused as class 3 error 0501 under its own
    // name, taken from the text before '('. None of these refusals counts as a protocol violation.
    const QList<QByteArray> methods = {"OnScanReport(X(), Y(), Z())", "ScanUnknownHint(10)",
                                       "ScanUnknownDensity(Dis(1), Angle(5))", AlongTheTop};
    int tag = 5;
    for (const QByteArray &method : methods) {
        // Two tags per method: the method takes one tag, starting at 00005, and its ClearAllErrors
        // takes the next.
        const QByteArray t = QByteArray::number(tag++).rightJustified(5, '0');
        const QByteArray name = method.left(method.indexOf('('));
        EXPECT_EQ(call(t + ' ' + method), failed(t, "Error(3, 0501, " + name + ", \"Unsupported command\")"));
        const QByteArray clear = QByteArray::number(tag++).rightJustified(5, '0');
        EXPECT_EQ(call(clear + " ClearAllErrors()"), done(clear));
    }
    EXPECT_TRUE(m_server.violations().isEmpty()) << m_server.violations().join('\n').toStdString();
}

TEST_F(Scan, TheToolHasAScanParBlockLikeTheOthers)
{
    EXPECT_TRUE(call("00002 EnumProp(Tool())").contains("00002 # \"ScanPar\", \"Property\""));
    // ScanPar has three parameters, Speed, Accel and Retract, each listed first as a Number and
    // then as a Property, like the other blocks.
    EXPECT_EQ(
        call("00003 EnumProp(Tool.ScanPar())"),
        QByteArrayList({"00003 &", "00003 # \"Speed\", \"Number\"", "00003 # \"Accel\", \"Number\"",
                        "00003 # \"Retract\", \"Number\"", "00003 # \"Speed\", \"Property\"",
                        "00003 # \"Accel\", \"Property\"", "00003 # \"Retract\", \"Property\"", "00003 %"}));
    const QByteArrayList all = call("00004 EnumAllProp(Tool())");
    EXPECT_TRUE(all.contains("00004 # \"ScanPar.Retract\", \"Number\""));
    EXPECT_TRUE(all.contains("00004 # \"ScanPar.Speed.Max\", \"Number\""));

    EXPECT_EQ(call("00005 SetProp(Tool.ScanPar.Speed(20), Tool.ScanPar.Accel(80))"), done("00005"));
    EXPECT_EQ(
        data("00006 GetProp(Tool.ScanPar.Speed(), Tool.ScanPar.Accel.Act(), Tool.ScanPar.Retract.Def())"),
        "Tool.ScanPar.Speed(20), Tool.ScanPar.Accel.Act(80), Tool.ScanPar.Retract.Def(2)");
    // No negative retract after a scan: kept at 0 with the warning.
    EXPECT_EQ(call("00007 SetProp(Tool.ScanPar.Retract(-1))"),
              failed("00007", "Error(1, 0504, SetProp, \"Argument out of range\")"));
    EXPECT_EQ(data("00008 GetProp(Tool.ScanPar.Retract())"), "Tool.ScanPar.Retract(0)");
    EXPECT_TRUE(m_server.violations().isEmpty()) << m_server.violations().join('\n').toStdString();
}

TEST_F(Scan, AlongTheFlatTopEveryStepIsAMillimetreOnTheOffsetSurface)
{
    EXPECT_EQ(call("00002 OnScanReport(X(), Y(), Z(), IJK())"), done("00002"));
    // AlongTheTop starts at (20, 40, 0) on the top face with a step of 1 and stops at the plane X
    // = 30. With IJK asked for, each point carries six numbers.
    const QByteArrayList responses = call("00003 " + AlongTheTop);
    ASSERT_GE(responses.size(), 2);
    EXPECT_EQ(responses.constFirst(), "00003 &");
    EXPECT_EQ(responses.constLast(), "00003 %");
    // Ten points on a line, as bare numbers: six numbers each.
    const QList<QList<double>> lines = dataNumbers(responses, "00003");
    // The server packs ten points into a data line: 60 numbers, then 6 for the eleventh point.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).size(), 60);
    EXPECT_EQ(lines.at(1).size(), 6);
    EXPECT_TRUE(responses.at(1).startsWith("00003 # 20,40,1,0,0,1,21,40,1,0,0,1,"))
        << responses.at(1).toStdString();

    const QList<QList<double>> scanned = points(responses, "00003", 6);
    // X runs 20, 21, … 30: eleven centres, each one radius above the face at Z 1, with normal +Z.
    ASSERT_EQ(scanned.size(), 11);
    for (int i = 0; i < scanned.size(); ++i) {
        const QList<double> &p = scanned.at(i);
        EXPECT_NEAR(p.at(0), 20.0 + i, 1e-9) << "point " << i;
        EXPECT_NEAR(p.at(1), 40.0, 1e-9) << "point " << i;
        EXPECT_NEAR(p.at(2), 1.0, 1e-9) << "point " << i;
        EXPECT_NEAR(p.at(3), 0.0, 1e-9) << "point " << i;
        EXPECT_NEAR(p.at(4), 0.0, 1e-9) << "point " << i;
        EXPECT_NEAR(p.at(5), 1.0, 1e-9) << "point " << i;
    }
    // The probe ends at the last point, retracted by ScanPar.Retract (2) along E.
    EXPECT_EQ(data("00004 Get(X(), Y(), Z())"), "X(30), Y(40), Z(3)");
    EXPECT_TRUE(m_server.violations().isEmpty()) << m_server.violations().join('\n').toStdString();
}

TEST_F(Scan, AroundTheBossEveryCentreIsTheRadiusFromThePartAndAStepFromTheLast)
{
    // The boss (radius 15 about X 35, Y 65) at Z 8, from its +X side anticlockwise up to X = 35.
    const QByteArrayList responses =
        call("00002 ScanInPlaneEndIsPlane(50,65,8, 1,0,0, 0,0,1, 50,66,8, 2, 35,65,8, 1,0,0, 1, 0,1,0)");
    ASSERT_EQ(responses.constLast(), "00002 %") << responses.join('\n').toStdString();
    // The session's report: X, Y, Z, Q.
    const QList<QList<double>> scanned = points(responses, "00002", 4);
    ASSERT_GE(scanned.size(), 10);
    Eigen::Vector3d previous;
    for (int i = 0; i < scanned.size(); ++i) {
        const QList<double> &p = scanned.at(i);
        const Eigen::Vector3d centre(p.at(0), p.at(1), p.at(2));
        // Every centre must lie one probe radius from the part, as measured by nearest().
        EXPECT_NEAR(demoPart()->nearest(centre).distance, 1.0, 1e-6) << "point " << i;
        EXPECT_NEAR(centre.z(), 8.0, 1e-9) << "point " << i;
        EXPECT_EQ(p.at(3), 0.0) << "point " << i;
        // Round the boss: 16 from its axis.
        EXPECT_NEAR(std::hypot(centre.x() - 35.0, centre.y() - 65.0), 16.0, 1e-6) << "point " << i;
        // The last step ends on the stop plane and may be shorter, so only the inner steps are
        // held to 2.
        if (i > 0 && i + 1 < scanned.size()) {
            EXPECT_NEAR((centre - previous).norm(), 2.0, 1e-6) << "point " << i;
        }
        if (i > 0) {
            EXPECT_GT(centre.y(), previous.y()) << "point " << i << " goes on towards the direction point";
        }
        previous = centre;
    }
    // The last one where the path meets the stop plane, no farther than a step from the one before.
    EXPECT_NEAR(previous.x(), 35.0, 1e-6);
    EXPECT_NEAR(previous.y(), 81.0, 1e-6);
    EXPECT_EQ(scanned.size(), 14);
    EXPECT_TRUE(m_server.violations().isEmpty()) << m_server.violations().join('\n').toStdString();
}

TEST_F(Scan, OverTheDomeEachPointReportsTheNormalFromThePartToItsCentre)
{
    // Through the top of the dome (sphere of 25 about X 130, Y 65, Z -10) in the plane Y = 65.
    EXPECT_EQ(call("00002 OnScanReport(X(), Y(), Z(), IJK())"), done("00002"));
    // The start (115, 65, 10) lies on the sphere, 15 across and 20 up from its centre, where the
    // normal is (-0.6, 0, 0.8). The centres then lie 26 from the sphere's centre, and the scan
    // stops at the plane X = 145.
    const QByteArrayList responses = call("00003 ScanInPlaneEndIsPlane(115,65,10, -0.6,0,0.8, 0,1,0, "
                                          "116,65,10.75, 1.5, 145,65,0, 1,0,0, 1, 0.6,0,0.8)");
    ASSERT_EQ(responses.constLast(), "00003 %") << responses.join('\n').toStdString();
    const QList<QList<double>> scanned = points(responses, "00003", 6);
    ASSERT_GE(scanned.size(), 20);
    const Eigen::Vector3d sphereCentre(130.0, 65.0, -10.0);
    Eigen::Vector3d previous;
    for (int i = 0; i < scanned.size(); ++i) {
        const QList<double> &p = scanned.at(i);
        const Eigen::Vector3d centre(p.at(0), p.at(1), p.at(2));
        const Eigen::Vector3d normal(p.at(3), p.at(4), p.at(5));
        const auto nearest = demoPart()->nearest(centre);
        EXPECT_NEAR(nearest.distance, 1.0, 1e-6) << "point " << i;
        EXPECT_NEAR((centre - sphereCentre).norm(), 26.0, 1e-6) << "point " << i;
        EXPECT_NEAR(normal.norm(), 1.0, 1e-9) << "point " << i;
        // The reported normal is the unit vector from the nearest surface point to the centre; at
        // a distance of 1, that equals centre minus point itself.
        EXPECT_LT((normal - (centre - nearest.point)).norm(), 1e-6) << "point " << i;
        if (i > 0 && i + 1 < scanned.size()) {
            EXPECT_NEAR((centre - previous).norm(), 1.5, 1e-6) << "point " << i;
        }
        previous = centre;
    }
    EXPECT_NEAR(previous.x(), 145.0, 1e-6);
}

TEST_F(Scan, ThePointsHoldWhatOnScanReportAskedInItsOrderUntilTheNextSession)
{
    // IJK, X, ER gives five numbers per point (I, J, K, X, ER), so K sits at index 2, X at 3 and
    // ER at 4.
    EXPECT_EQ(call("00002 OnScanReport(IJK(), X(), ER())"), done("00002"));
    const QList<QList<double>> scanned = points(call("00003 " + AlongTheTop), "00003", 5);
    ASSERT_EQ(scanned.size(), 11);
    for (int i = 0; i < scanned.size(); ++i) {
        EXPECT_NEAR(scanned.at(i).at(2), 1.0, 1e-9) << "K of point " << i;
        EXPECT_NEAR(scanned.at(i).at(3), 20.0 + i, 1e-9) << "X of point " << i;
        EXPECT_EQ(scanned.at(i).at(4), 1.0) << "ER of point " << i;
    }
    // R is refused in a scan report as 0510.
    EXPECT_EQ(call("00004 OnScanReport(X(), R())"),
              failed("00004", "Error(3, 0510, OnScanReport, \"Bad property\")"));
    // A new session puts the scan report back to X, Y, Z, Q, so point 3 reads (23, 40, 1) with Q
    // 0.
    EXPECT_EQ(call("00005 EndSession()"), done("00005"));
    EXPECT_EQ(call("00006 StartSession()"), done("00006"));
    const QList<QList<double>> again = points(call("00007 " + AlongTheTop), "00007", 4);
    ASSERT_EQ(again.size(), 11);
    EXPECT_EQ(again.at(3), QList<double>({23, 40, 1, 0}));
}

TEST_F(Scan, AStepWidthOfZeroTakesTheDensitysDistance)
{
    // With a step width of 0, the scan takes Dis 0.5 from ScanUnknownDensity. X from 20 to 30 in
    // halves gives 21 points, and index 7 lies at 20 + 7 × 0.5 = 23.5.
    EXPECT_EQ(call("00002 ScanUnknownHint(100.0)"), done("00002"));
    EXPECT_EQ(call("00003 ScanUnknownDensity(Dis(0.5), Angle(5))"), done("00003"));
    const QList<QList<double>> scanned = points(
        call("00004 ScanInPlaneEndIsPlane(20,40,0, 0,0,1, 0,1,0, 21,40,0, 0, 30,40,0, 1,0,0, 1, 0,0,1)"),
        "00004", 4);
    ASSERT_EQ(scanned.size(), 21);
    EXPECT_NEAR(scanned.at(7).at(0), 23.5, 1e-9);
    EXPECT_TRUE(m_server.violations().isEmpty()) << m_server.violations().join('\n').toStdString();
}

TEST_F(Scan, AScanThatCannotReachItsEndEndsWithAnErrorAfterItsData)
{
    struct Case
    {
        const char *why;
        QByteArray method;
        QByteArray error;
        QList<double> first;
        qsizetype fewest;
        qsizetype most;
        double largestX;
    };
    // For the boss case, the circle of radius 16 is about 100.5 long, so two turns at a step of 2
    // give about 100 points before the 0509 error. X never exceeds 51, the rightmost point of that
    // circle, and the first point is the start pushed one radius out along its normal.
    const QList<Case> cases = {
        // Along the top, one point a millimetre, over the block's end at X 160 (the stop plane beyond):
        // the probe falls off the edge.
        {"runs off the part",
         "ScanInPlaneEndIsPlane(150,50,0, 0,0,1, 0,1,0, 151,50,0, 1, 200,50,0, 1,0,0, 1, 0,0,1)",
         "Error(2, 1006, ScanInPlaneEndIsPlane, \"Surface not found\")",
         {150, 50, 1, 0},
         11,
         12,
         161.0},
        // Round the boss at Z 8 (16 from its axis) with the stop plane X = 100 far beside it: twice
        // round, about 50 steps of 2 each time.
        {"never meets the stop plane",
         "ScanInPlaneEndIsPlane(50,65,8, 1,0,0, 0,0,1, 50,66,8, 2, 100,65,8, 1,0,0, 1, 0,1,0)",
         "Error(3, 0509, ScanInPlaneEndIsPlane, \"Bad argument\")",
         {51, 65, 8, 0},
         100,
         104,
         51.0},
    };
    int tag = 2;
    for (const Case &c : cases) {
        const QByteArray t = QByteArray::number(tag++).rightJustified(5, '0');
        const QByteArrayList responses = call(t + ' ' + c.method);
        // At least four lines: '&', one data line, the error and '%'.
        ASSERT_GE(responses.size(), 4) << c.why;
        // The data first, then the error.
        EXPECT_TRUE(responses.at(1).startsWith(t + " # ")) << c.why;
        // The '!' error line follows all the data and comes just before '%', so the points scanned
        // before the failure are still delivered.
        EXPECT_EQ(responses.at(responses.size() - 2), t + " ! " + c.error) << c.why;
        EXPECT_EQ(responses.constLast(), t + " %") << c.why;
        const QList<QList<double>> scanned = points(responses, t, 4);
        ASSERT_FALSE(scanned.isEmpty()) << c.why;
        EXPECT_EQ(scanned.constFirst(), c.first) << c.why;
        EXPECT_GE(scanned.size(), c.fewest) << c.why;
        EXPECT_LE(scanned.size(), c.most) << c.why;
        for (const QList<double> &p : scanned)
            EXPECT_LE(p.at(0), c.largestX + 1e-9) << c.why;
        const QByteArray clear = QByteArray::number(tag++).rightJustified(5, '0');
        EXPECT_EQ(call(clear + " ClearAllErrors()"), done(clear));
    }
    EXPECT_TRUE(m_server.violations().isEmpty()) << m_server.violations().join('\n').toStdString();
}

TEST_F(Scan, BadArgumentsAreRefusedBeforeTheProbeMoves)
{
    struct Case
    {
        QByteArray method;
        QByteArray error;
        bool violation;
    };
    // In order: 20 numbers instead of 21; a zero plane normal; a negative step; a step of 0 with
    // no density given in this session; a direction point equal to the start; and a step of 0.001
    // over about 4980 mm, close to five million points. The flag marks the refusals that also
    // count as a protocol violation: the missing number and ScanUnknownHint(0).
    const QList<Case> cases = {
        // The wrong count of numbers does not fit the method: our client must never send it.
        {"ScanInPlaneEndIsPlane(20,50,0, 0,0,1, 0,1,0, 21,50,0, 1, 30,50,0, 1,0,0, 1, 0,0)",
         "Error(3, 0502, ScanInPlaneEndIsPlane, \"Incorrect arguments\")", true},
        {"ScanInPlaneEndIsPlane(20,50,0, 0,0,1, 0,0,0, 21,50,0, 1, 30,50,0, 1,0,0, 1, 0,0,1)",
         "Error(3, 0509, ScanInPlaneEndIsPlane, \"Bad argument\")", false},
        {"ScanInPlaneEndIsPlane(20,50,0, 0,0,1, 0,1,0, 21,50,0, -1, 30,50,0, 1,0,0, 1, 0,0,1)",
         "Error(3, 0509, ScanInPlaneEndIsPlane, \"Bad argument\")", false},
        // No density given: a step width of 0 has nothing to stand for.
        {"ScanInPlaneEndIsPlane(20,40,0, 0,0,1, 0,1,0, 21,40,0, 0, 30,40,0, 1,0,0, 1, 0,0,1)",
         "Error(3, 0509, ScanInPlaneEndIsPlane, \"Bad argument\")", false},
        {"ScanInPlaneEndIsPlane(20,50,0, 0,0,1, 0,1,0, 20,50,0, 1, 30,50,0, 1,0,0, 1, 0,0,1)",
         "Error(3, 0509, ScanInPlaneEndIsPlane, \"Bad argument\")", false},
        // More than a million points to the stop plane.
        {"ScanInPlaneEndIsPlane(20,50,0, 0,0,1, 0,1,0, 21,50,0, 0.001, 5000,50,0, 1,0,0, 1, 0,0,1)",
         "Error(3, 0509, ScanInPlaneEndIsPlane, \"Bad argument\")", false},
        {"ScanUnknownHint(0)", "Error(3, 0502, ScanUnknownHint, \"Incorrect arguments\")", true},
        {"ScanUnknownDensity(Dis(-1))", "Error(3, 0509, ScanUnknownDensity, \"Bad argument\")", false},
    };
    // The probe stands at (1, 2, 100), away from the part. Reading the same position back at the
    // end shows that no refused scan moved it.
    EXPECT_EQ(call("00002 GoTo(X(1), Y(2), Z(100))"), done("00002"));
    int tag = 3;
    for (const Case &c : cases) {
        const QByteArray t = QByteArray::number(tag++).rightJustified(5, '0');
        // The count is taken before each call, so only the violation this case adds is checked.
        const qsizetype before = m_server.violations().size();
        EXPECT_EQ(call(t + ' ' + c.method), failed(t, c.error)) << c.method.toStdString();
        EXPECT_EQ(m_server.violations().size() - before, c.violation ? 1 : 0) << c.method.toStdString();
        const QByteArray clear = QByteArray::number(tag++).rightJustified(5, '0');
        EXPECT_EQ(call(clear + " ClearAllErrors()"), done(clear));
    }
    EXPECT_EQ(data("00099 Get(X(), Y(), Z())"), "X(1), Y(2), Z(100)");
}

} // namespace
