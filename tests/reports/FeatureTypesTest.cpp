/*
 * Checks the feature-type module. It covers the mnemonic, keyword and report-defaults key per
 * code, and the contents of the type table and its lookup. It checks the numbered name list loaded
 * from string resources, with the relation names kept apart. It also checks which types have a
 * plot component.
 */
#include "reports/modFeatureTypes.h"

#include "UiFixture.h"

#include "support/modStringRes.h"

#include <QSet>

#include <gtest/gtest.h>

using modStringRes::LoadText;

namespace {

using FeatureTypesTest = testsupport::UiFixture;

// One expected row per code; an empty string means the code has no word of that kind.
struct WordsCase
{
    qint16 code;
    const char *mnemonic;
    const char *keyWord;
    const char *reportKey;
};

// Every group of three shares its words; the gaps and the ends of the ranges have none.
const WordsCase wordsCases[] = {
    {1, "_PNT", "MeasurePoint", "Point"},
    {2, "_PLAN", "MeasurePlane", "Plane"},
    {3, "_LINE", "MeasureLine", "Line"},
    {4, "_CIRC", "MeasureCircle", "Circle"},
    {6, "_CIRC", "MeasureCircle", "Circle"},
    {9, "_SPHR", "MeasureSphere", "Sphere"},
    {10, "_CYL", "MeasureCylinder", "Cylinder"},
    {15, "_CONE", "MeasureCone", "Cone"},
    {17, "_ELIP", "MeasureEllipse", "Ellipse"},
    {19, "_DIST", "MeasureDistance", "Distance"},
    {22, "_WDTH", "MeasureWidth", "Width"},
    {24, "_CPLF", "", "Cparlnf"},
    {28, "_CPLR", "", "Cparlnr"},
    {29, "", "MeasureRectangle", ""},
    {30, "_UNK", "UnknownScan", ""},
    {31, "", "", ""},
    {32, "_TRGT", "TargetScan", ""},
    {5001, "_ANGL", "RelationAngle", "Angle"},
    {5003, "_PERP", "RelationPerpendicularity", "Perpendicularity"},
    {5004, "_ANGR", "RelationAngularity", ""},
    {5007, "_POSN", "RelationPosition", ""},
    {5008, "_CONC", "RelationConcentricityCoaxiality", ""},
    {0, "", "", ""},
    {-1, "", "", ""},
    {33, "", "", ""},
    {5000, "", "", ""},
    {5009, "", "", ""},
};

TEST_F(FeatureTypesTest, MnemonicKeyWordAndReportKeyByCode)
{
    // The mnemonics are initialised before any lookup.
    modFeatureTypes::InitFeatureMnemonics();
    for (const WordsCase &c : wordsCases) {
        // Each failure is labelled with its code.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(modFeatureTypes::FeatureMnemonic(c.code), QLatin1String(c.mnemonic));
        EXPECT_EQ(modFeatureTypes::FeatureKeyWord(c.code), QLatin1String(c.keyWord));
        EXPECT_EQ(modFeatureTypes::ReportDefaultsKey(c.code), QLatin1String(c.reportKey));
    }
}

TEST_F(FeatureTypesTest, TableHoldsEveryCodeButThirtyOneWithTwentyTwoMnemonics)
{
    QSet<qint16> codes;
    QSet<QString> mnemonics;
    // FindFeatureType must return the address of this very entry, so a second entry with the same
    // code would fail here.
    for (const modFeatureTypes::FeatureType &type : modFeatureTypes::FeatureTypeTable()) {
        codes.insert(type.code);
        if (!type.mnemonic.isEmpty())
            mnemonics.insert(QString(type.mnemonic));
        EXPECT_EQ(modFeatureTypes::FindFeatureType(type.code), &type);
    }
    QSet<qint16> expected;
    // Codes 1 to 32 without 31, plus 5001 to 5008, make 39 codes.
    for (qint16 code = 1; code <= 32; ++code)
        expected.insert(code);
    expected.remove(31);
    for (qint16 code = 5001; code <= 5008; ++code)
        expected.insert(code);
    EXPECT_EQ(codes, expected);
    // Mnemonics shared by several codes count once, so 22 distinct ones remain.
    EXPECT_EQ(mnemonics.size(), 22);
    EXPECT_EQ(modFeatureTypes::FindFeatureType(31), nullptr);
}

TEST_F(FeatureTypesTest, NameListIsNumberedFromOneWithCodesFromEntryThree)
{
    // The left-over entry shows that the load replaces the list: 32 names at entries 1 to 32, and
    // entry 0 empty.
    QStringList list{QStringLiteral("left over")};
    ASSERT_EQ(modFeatureTypes::LoadFeatureTypeNames(list), 32);
    ASSERT_EQ(list.size(), 33);
    EXPECT_TRUE(list.at(0).isEmpty());

    // Entry and the id whose text it must hold; inside a group the ids are not in code order.
    const std::pair<int, qint32> entries[] = {
        {1, 110042},  {2, 110043},  {3, 110044},  {4, 110045},  {5, 110046},  {6, 110048},  {7, 110047},
        {8, 110049},  {9, 110051},  {10, 110050}, {11, 110052}, {12, 110054}, {13, 110053}, {14, 110055},
        {15, 110057}, {16, 110056}, {17, 110058}, {18, 110060}, {19, 110059}, {20, 110061}, {21, 110062},
        {22, 110063}, {23, 110065}, {24, 110064}, {25, 110099}, {26, 110100}, {27, 110101}, {28, 110102},
        {29, 110103}, {30, 110104}, {31, 110088}, {32, 110096},
    };
    QSet<QString> distinct;
    for (const auto &[entry, id] : entries) {
        SCOPED_TRACE(entry);
        // An empty text is ruled out first, so two empty strings cannot pass the comparison.
        EXPECT_FALSE(LoadText(id).isEmpty());
        EXPECT_EQ(list.at(entry), LoadText(id));
        distinct.insert(list.at(entry));
    }
    EXPECT_EQ(distinct.size(), 32); // no entry loaded twice or left out

    // The three relation names come from their own ids and never appear among the type names.
    EXPECT_EQ(modFeatureTypes::RelationNames(),
              QStringList({LoadText(110066), LoadText(110067), LoadText(110068)}));
    for (const QString &relation : modFeatureTypes::RelationNames())
        EXPECT_FALSE(list.contains(relation));
}

TEST_F(FeatureTypesTest, OnlyBestFitTypesHaveAPlot)
{
    struct PlotCase
    {
        qint16 code;
        const char *progId;
        const char *command;
    };
    // Each command name keeps its trailing space.
    const PlotCase plotCases[] = {
        {2, "Drubble.PlotPlane", "AG Lovatt.PlotPlane "},
        {3, "Drubble.PlotLine", "AG Lovatt.PlotLine "},
        {5, "Drubble.PlotCircle", "AG Lovatt.PlotCircle "},
        {8, "Drubble.PlotSphere", "AG Lovatt.PlotSphere "},
        {11, "Drubble.PlotCylinder", "AG Lovatt.PlotCylinder "},
        {14, "Drubble.PlotCone", "AG Lovatt.PlotCone "},
        {17, "Drubble.PlotEllipse", "AG Lovatt.PlotEllipse "},
    };
    for (const PlotCase &c : plotCases) {
        SCOPED_TRACE(c.code);
        const auto plot = modFeatureTypes::FeaturePlotOf(c.code);
        ASSERT_TRUE(plot.has_value());
        EXPECT_EQ(plot->progId, QLatin1String(c.progId));
        EXPECT_EQ(plot->commandName, QLatin1String(c.command));
    }
    // Codes 4 and 6 share the circle's words yet have no plot; only code 5 of that group has one.
    for (qint16 code : {0, 1, 4, 6, 7, 19, 30, 32, 5001})
        EXPECT_FALSE(modFeatureTypes::FeaturePlotOf(code).has_value()) << code;
}

} // namespace
