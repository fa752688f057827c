/*
 * Drives the simulated server over its I++ text protocol to check point measurement and tool
 * properties against the demo part. The Measure fixture puts the demo part on the machine before
 * the base fixture's SetUp and then opens a session, so each test starts with probe "Probe1" of
 * radius 1. Commands go out as tagged lines through call() or data(), and the answers are compared
 * with lines built by done() and failed(). numbersOf pulls one property's numbers out of a data
 * line. Most expected figures follow from the top face lying at Z 0 and the probe centre sitting
 * one radius off the surface.
 */
#include "DemoPart.h"
#include "ServerFixture.h"

#include "cmm/part/PartModel.h"

namespace {

// The numbers of one property of a data line ("Z" of "X(1), Z(2)").
QList<double> numbersOf(const QByteArray &data, const QString &name)
{
    // A line that does not parse, or lacks the property, yields an empty list, so the test's
    // comparison fails rather than reading past the end.
    const auto properties = cmm::ippdme::readProperties(data);
    if (!properties)
        return {};
    for (const auto &property : *properties) {
        if (property.name == name)
            return property.numbers;
    }
    return {};
}

class Measure : public ServerFixture
{
protected:
    // The part goes onto the machine before the base SetUp runs, and session() then opens a
    // session for every test.
    void SetUp() override
    {
        m_server.machine().setPart(demoPart());
        ServerFixture::SetUp();
        session();
    }
};

// The nominal point (10, 50, 0) with normal +Z lies on the top face. The centre is reported one
// probe radius out, at Z 0 + 1 = 1, with IJK as the unit surface normal and R as the radius 1.
TEST_F(Measure, APointOnTheTopFaceReportsTheProbeCentreAndTheNormal)
{
    EXPECT_EQ(call("00002 OnPtMeasReport(X(), Y(), Z(), IJK(), R())"), done("00002"));
    const QByteArray point = data("00003 PtMeas(X(10), Y(50), Z(0), IJK(0, 0, 1))");
    ASSERT_FALSE(point.isEmpty());
    EXPECT_EQ(numbersOf(point, QStringLiteral("X")), QList<double>({10.0}));
    EXPECT_EQ(numbersOf(point, QStringLiteral("Y")), QList<double>({50.0}));
    ASSERT_EQ(numbersOf(point, QStringLiteral("Z")).size(), 1);
    EXPECT_NEAR(numbersOf(point, QStringLiteral("Z")).front(), 1.0, 1e-9);
    const QList<double> normal = numbersOf(point, QStringLiteral("IJK"));
    ASSERT_EQ(normal.size(), 3);
    EXPECT_NEAR(normal.at(0), 0.0, 1e-9);
    EXPECT_NEAR(normal.at(1), 0.0, 1e-9);
    EXPECT_NEAR(normal.at(2), 1.0, 1e-9);
    EXPECT_EQ(numbersOf(point, QStringLiteral("R")), QList<double>({1.0}));
    // Retracted by Tool.PtMeasPar.Retract (2) along the approach.
    EXPECT_EQ(data("00004 Get(Z())"), "Z(3)");
}

TEST_F(Measure, TheReportHasTheItemsInTheOrderAsked)
{
    EXPECT_EQ(call("00002 OnPtMeasReport(ER(), Z(), Q(), X())"), done("00002"));
    // IJK(0, 0, 2) is not of unit length, yet it gives the same touch, so only its direction
    // counts. ER(1) and Q(0) come back in the order the report named them.
    EXPECT_EQ(data("00003 PtMeas(X(10), Y(50), Z(0), IJK(0, 0, 2))"), "ER(1), Z(1), Q(0), X(10)");
    // StartSession brings back X(), Y(), Z().
    EXPECT_EQ(call("00004 EndSession()"), done("00004"));
    EXPECT_EQ(call("00005 StartSession()"), done("00005"));
    EXPECT_EQ(data("00006 PtMeas(X(10), Y(50), Z(0), IJK(0, 0, 1))"), "X(10), Y(50), Z(1)");
}

TEST_F(Measure, WithoutIJKTheProbeComesFromWhereItStands)
{
    // With no IJK, the approach runs from the current position (10, 40, 20) down to the nominal
    // (10, 40, 0), so the touch lands on the top face at Z 1.
    EXPECT_EQ(call("00002 GoTo(X(10), Y(40), Z(20))"), done("00002"));
    EXPECT_EQ(data("00003 PtMeas(Z(0))"), "X(10), Y(40), Z(1)");
}

TEST_F(Measure, TheRetractDecidesWhereTheProbeEnds)
{
    // Approach 5 matters for the negative case: Retract -1 leaves the centre at Z 6, the touch at
    // 1 plus the approach of 5. The other cases give 1 + Retract, that is 3, 1.5 and 1.
    EXPECT_EQ(call("00002 SetProp(Tool.PtMeasPar.Approach(5))"), done("00002"));
    const struct
    {
        QByteArray retract;
        QByteArray z;
    } cases[] = {{"2", "Z(3)"}, {"0.5", "Z(1.5)"}, {"0", "Z(1)"}, {"-1", "Z(6)"}};
    int tag = 3;
    // Hands out consecutive five-digit tags starting at 00003, three per case: set, measure and
    // read.
    auto next = [&tag] { return QByteArray::number(tag++).rightJustified(5, '0'); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retract.toStdString());
        const QByteArray setTag = next();
        EXPECT_EQ(call(setTag + " SetProp(Tool.PtMeasPar.Retract(" + c.retract + "))"), done(setTag));
        EXPECT_EQ(data(next() + " PtMeas(X(10), Y(50), Z(0), IJK(0, 0, 1))"), "X(10), Y(50), Z(1)");
        EXPECT_EQ(data(next() + " Get(Z())"), c.z);
    }
}

TEST_F(Measure, ASearchIntoTheBoreFindsNoSurface)
{
    // Below the bore at (85, 65) the search runs out without a touch. The resulting class 2 error
    // puts the server in its error state: GetErrStatusE with an E tag is still answered, while Get
    // is refused with 0514 until ClearAllErrors.
    EXPECT_EQ(call("00002 PtMeas(X(85), Y(65), Z(0), IJK(0, 0, 1))"),
              failed("00002", "Error(2, 1006, PtMeas, \"Surface not found\")"));
    EXPECT_EQ(data("E0003 GetErrStatusE()"), "ErrStatus(1)");
    EXPECT_EQ(call("00004 Get(Z())"),
              failed("00004", "Error(2, 0514, Get, \"Use ClearAllErrors to continue\")"));
    EXPECT_EQ(call("00005 ClearAllErrors()"), done("00005"));
    // Left at the end of the search: radius 1 less the search 2 below the nominal.
    EXPECT_EQ(data("00006 Get(X(), Y(), Z())"), "X(85), Y(65), Z(-1)");
}

// A nominal 10 below the top face puts the probe inside the material, which is refused as 1001.
// After clearing, a zero IJK is refused as 1010 because it gives no direction.
TEST_F(Measure, AProbeAlreadyInThePartIsAnIllegalTouch)
{
    EXPECT_EQ(call("00002 PtMeas(X(10), Y(50), Z(-10), IJK(0, 0, 1))"),
              failed("00002", "Error(2, 1001, PtMeas, \"Illegal touch\")"));
    EXPECT_EQ(call("00003 ClearAllErrors()"), done("00003"));
    EXPECT_EQ(call("00004 PtMeas(X(10), Y(50), Z(0), IJK(0, 0, 0))"),
              failed("00004", "Error(2, 1010, PtMeas, \"Vector has no norm\")"));
}

TEST_F(Measure, WithoutAPartEveryPointIsMissed)
{
    // Removing the part after the session has opened is enough: with nothing to touch, PtMeas ends
    // in 1006.
    m_server.machine().setPart(nullptr);
    EXPECT_EQ(call("00002 PtMeas(X(10), Y(50), Z(0), IJK(0, 0, 1))"),
              failed("00002", "Error(2, 1006, PtMeas, \"Surface not found\")"));
}

TEST_F(Measure, ToolsAreListedChangedAndMeasureWithTheirRadius)
{
    // A tool added after the fixture's SetUp still appears in EnumTools, listed after Probe1.
    m_server.machine().addTool(QStringLiteral("Big"), 2.5);
    EXPECT_EQ(call("00002 EnumTools()"),
              QByteArrayList({"00002 &", "00002 # \"Probe1\"", "00002 # \"Big\"", "00002 %"}));
    EXPECT_EQ(data("00003 GetProp(Tool.Name(), Tool.Radius())"), "Tool.Name(\"Probe1\"), Tool.Radius(1)");
    // The Search of 5 set on Probe1 here is lost on the way back: when SetTool makes Probe1 active
    // again, its Search returns to the Def of 2.
    EXPECT_EQ(call("00004 SetProp(Tool.PtMeasPar.Search(5))"), done("00004"));
    EXPECT_EQ(call("00005 ChangeTool(\"Big\")"), done("00005"));
    EXPECT_EQ(data("00006 GetProp(Tool.Name(), Tool.AvrRadius())"),
              "Tool.Name(\"Big\"), Tool.AvrRadius(2.5)");
    // Big's radius of 2.5 puts the centre 2.5 above the top face.
    EXPECT_EQ(data("00007 PtMeas(X(10), Y(50), Z(0), IJK(0, 0, 1))"), "X(10), Y(50), Z(2.5)");
    EXPECT_EQ(call("00008 SetTool(\"Probe1\")"), done("00008"));
    // The tool that becomes active starts from its defaults.
    EXPECT_EQ(data("00009 GetProp(Tool.PtMeasPar.Search())"), "Tool.PtMeasPar.Search(2)");
    EXPECT_EQ(call("00010 ChangeTool(\"Missing\")"),
              failed("00010", "Error(3, 1502, ChangeTool, \"Tool not found\")"));
}

TEST_F(Measure, PropertiesAreReadSetAndKeptInTheirRange)
{
    // The defaults are PtMeasPar.Speed 10 and Retract 2. A plain property name and its .Act form
    // address the same value, as the next two commands show.
    EXPECT_EQ(data("00002 GetProp(Tool.PtMeasPar.Speed(), Tool.PtMeasPar.Retract())"),
              "Tool.PtMeasPar.Speed(10), Tool.PtMeasPar.Retract(2)");
    EXPECT_EQ(call("00003 SetProp(Tool.PtMeasPar.Speed(20), Tool.GoToPar.Speed.Act(250))"), done("00003"));
    EXPECT_EQ(data("00004 GetProp(Tool.PtMeasPar.Speed.Act(), Tool.GoToPar.Speed())"),
              "Tool.PtMeasPar.Speed.Act(20), Tool.GoToPar.Speed(250)");
    // 1000 is above Speed.Max of 50, so the speed is set to 50 with a class 1 warning (0504). The
    // warning leaves the server out of its error state, as the next line checks.
    EXPECT_EQ(call("00005 SetProp(Tool.PtMeasPar.Speed(1000))"),
              failed("00005", "Error(1, 0504, SetProp, \"Argument out of range\")"));
    EXPECT_FALSE(m_server.inErrorState());
    EXPECT_EQ(
        data("00006 GetProp(Tool.PtMeasPar.Speed(), Tool.PtMeasPar.Speed.Max(), Tool.GoToPar.Accel.Def())"),
        "Tool.PtMeasPar.Speed(50), Tool.PtMeasPar.Speed.Max(50), Tool.GoToPar.Accel.Def(500)");
    // Limits such as Max cannot be set. The class 3 error 0510 puts the server in its error state,
    // hence the ClearAllErrors before the next command.
    EXPECT_EQ(call("00007 SetProp(Tool.PtMeasPar.Speed.Max(80))"),
              failed("00007", "Error(3, 0510, SetProp, \"Bad property\")"));
    EXPECT_EQ(call("00008 ClearAllErrors()"), done("00008"));
    // Without scanning the tool has no ScanPar, so its paths are bad properties.
    EXPECT_EQ(call("00009 GetProp(Tool.ScanPar.Speed())"),
              failed("00009", "Error(3, 0510, GetProp, \"Bad property\")"));
}

TEST_F(Measure, EnumPropListsTheChildrenAndEnumAllPropTheWholeTree)
{
    // Builds an expected answer: the '&' line, one '#' line per entry, then the '%' line.
    const auto lines = [](const QByteArray &tag, const QList<QByteArray> &data) {
        QByteArrayList all{tag + " &"};
        for (const QByteArray &d : data)
            all.append(tag + " # " + d);
        all.append(tag + " %");
        return all;
    };
    // Each child is listed twice: first as a Number, then as a Property that holds Max, Min, Act
    // and Def.
    EXPECT_EQ(call("00002 EnumProp(Tool.GoToPar())"),
              lines("00002", {"\"Speed\", \"Number\"", "\"Accel\", \"Number\"", "\"Speed\", \"Property\"",
                              "\"Accel\", \"Property\""}));
    EXPECT_EQ(call("00003 EnumProp(Tool.PtMeasPar.Approach())"),
              lines("00003", {"\"Max\", \"Number\"", "\"Min\", \"Number\"", "\"Act\", \"Number\"",
                              "\"Def\", \"Number\""}));
    // No scanning parameters: this machine does not scan.
    EXPECT_EQ(call("00004 EnumProp(Tool())"),
              lines("00004", {"\"Name\", \"String\"", "\"Radius\", \"Number\"", "\"AvrRadius\", \"Number\"",
                              "\"GoToPar\", \"Property\"", "\"PtMeasPar\", \"Property\""}));
    const QByteArrayList all = call("00005 EnumAllProp(Tool.PtMeasPar())");
    // 27 lines: '&' and '%', the five PtMeasPar parameters as Numbers, and four limits for each,
    // named by dotted path. No Property entries appear.
    EXPECT_EQ(all.size(), 2 + 5 + 5 * 4);
    EXPECT_TRUE(all.contains("00005 # \"Retract\", \"Number\""));
    EXPECT_TRUE(all.contains("00005 # \"Speed.Max\", \"Number\""));
    EXPECT_FALSE(all.contains("00005 # \"Speed\", \"Property\""));
}

} // namespace
