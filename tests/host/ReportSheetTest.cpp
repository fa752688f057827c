/*
 * Tests the report sheet in four groups. The first covers the format string, which picks header
 * flags, columns and rows. The second covers the SVG picture drawn from a filled Content. The
 * third drives the host commands that name a feature and draw its report, and the last covers the
 * report defaults a session seeds into the registry. Format cases compare each parsed field and
 * check that text() writes a form that parses back to the same text. Picture cases go through
 * parsedSvg, which maps each element id to its fill and the text beneath it, so checks can name
 * ids such as row-DI or cell-X-0. Session cases send agent commands and watch the plotDrawn
 * signal, the S0 register and the transcript.
 */
#include "host/results/ReportSheet.h"
#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/HostResults.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "AgentSession.h"
#include "FakeAgent.h"
#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "platform/automation/ClassFactory.h"

#include <QSignalSpy>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;
using host::HostSession;
using host::ReportSheet;
using hosttest::FakeAgent;
using hosttest::nextAgent;
using hosttest::registryValue;
using hosttest::waitFor;

// Row indices of the result table.
constexpr int RowX = 3;
constexpr int RowY = 4;
constexpr int RowDI = 6;
constexpr int RowAN = 8;
constexpr int RowAnglePrime = 2;
constexpr int RowTP = 11;
// These are the indices Format::rows holds after parse, in the order the rows are written. For
// example, ":A',AN" gives {RowAnglePrime, RowAN}, which is {2, 8}.
constexpr int RowFM = 15;

// ---- Formats -----------------------------------------------------------------------------------

struct FormatCase
{
    // The expected parse of text: six flag booleans in the order of Format's fields, then column
    // indices and row indices in the order written.
    const char *text;
    bool name, type, sequence, noHeadings, graph, charClass;
    QList<int> columns;
    QList<int> rows;
};

TEST(ReportSheetFormat, ReadsFlagsColumnsAndRows)
{
    // Column letters map to indices as "ANPMDO" giving 0 to 5 and "DO" giving {4, 5} show, with B
    // giving 6. The second case shows that "&" sets noHeadings and "^" sets characteristicClass. A
    // format may have an empty rows part after ":" or an empty columns part before it.
    const FormatCase cases[] = {
        {"%?#!ANPMDO:X,Y,DI", true, true, true, false, true, false, {0, 1, 2, 3, 4, 5}, {RowX, RowY, RowDI}},
        {"&^ABB:TP,FM", false, false, false, true, false, true, {0, 6, 6}, {RowTP, RowFM}},
        {"ANPMDO:", false, false, false, false, false, false, {0, 1, 2, 3, 4, 5}, {}},
        {":A',AN", false, false, false, false, false, false, {}, {RowAnglePrime, RowAN}},
        {"^&!#?%DO:DI", true, true, true, true, true, true, {4, 5}, {RowDI}},
    };
    for (const FormatCase &c : cases) {
        QString error;
        const std::optional<ReportSheet::Format> format =
            ReportSheet::parse(QString::fromLatin1(c.text), &error);
        // ASSERT rather than EXPECT, so the dereferences below never touch an empty optional; the
        // error text is printed with a failing case.
        ASSERT_TRUE(format) << c.text << ": " << qPrintable(error);
        EXPECT_EQ(format->featureName, c.name) << c.text;
        EXPECT_EQ(format->featureType, c.type) << c.text;
        EXPECT_EQ(format->sequenceNumber, c.sequence) << c.text;
        EXPECT_EQ(format->noColumnHeadings, c.noHeadings) << c.text;
        EXPECT_EQ(format->graph, c.graph) << c.text;
        EXPECT_EQ(format->characteristicClass, c.charClass) << c.text;
        EXPECT_EQ(format->columns, c.columns) << c.text;
        EXPECT_EQ(format->rows, c.rows) << c.text;
        // Written back, the flags come in their fixed order and read the same.
        const std::optional<ReportSheet::Format> again = ReportSheet::parse(ReportSheet::text(*format));
        ASSERT_TRUE(again) << c.text;
        EXPECT_EQ(ReportSheet::text(*again), ReportSheet::text(*format)) << c.text;
    }
    // The input order of flags is not kept: "!%" comes back as "%!", the fixed order text()
    // writes.
    EXPECT_EQ(ReportSheet::text(*ReportSheet::parse(QStringLiteral("!%ANPMDO:X,TP"))),
              QStringLiteral("%!ANPMDO:X,TP"));
}

TEST(ReportSheetFormat, RefusesMalformedFormats)
{
    const char *const malformed[] = {
        "",       // no ":" at all
        "ANPMDO", // no rows part
        "%%A:X",  // a flag twice
        "AQ:X",   // no column Q
        "A?:X",   // a flag after the columns
        "AA:X",   // a column twice
        "A:X,,Y", // an empty row
        "A:X,",   // a trailing comma
        "A:PS",   // the true position is written TP
        "A:x",    // mnemonics are case-sensitive
        "A:X,X",  // a row twice
        "A: X",   // no blanks inside a format
        "A:X:Y",  // a second colon
    };
    // Each refusal must also fill the error text, not just return an empty optional.
    for (const char *text : malformed) {
        QString error;
        EXPECT_FALSE(ReportSheet::parse(QString::fromLatin1(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// ---- The picture -------------------------------------------------------------------------------

// A circle of diameter 20 at (30, 40), its diameter out of tolerance.
ReportSheet::Content circleContent()
{
    // Each values slot is filled as actual, nominal, plus, minus, deviation and out-of-tolerance.
    // Only slot 5 (the DI row, actual 20.25) has a nonzero out value, 0.15.
    ReportSheet::Content content;
    content.featureName = QStringLiteral("_CIRC3");
    content.featureType = 5;
    content.sequence = 7;
    content.characteristicClass = 1;
    // The lambda takes its arguments in the order of a slot's six numbers, so each call below
    // reads as one row of the result table.
    const auto set = [&content](int da, double actual, double nominal, double plus, double minus, double dev,
                                double out) {
        content.values[std::size_t(da)] = {actual, nominal, plus, minus, dev, out};
    };
    set(2, 30.00004, 30, 0.1, 0.1, 0.00004, 0);
    set(3, 40, 40, 0, 0, 0, 0);
    set(5, 20.25, 20, 0.1, 0.1, 0.25, 0.15);
    set(7, 12.3456, 12, 0, 0, 0.3456, 0);
    set(13, 0.0123, 0, 0.05, 0, 0.0123, 0);
    // Traced into the picture, slot 2's actual 30.00004 prints as 30.0000 and slot 7's 12.3456
    // prints as 12.35 in the AN row.
    return content;
}

// What the picture holds under each id: the fill and the text inside.
struct Element
{
    // fill comes only from the element's own fill attribute. text gathers the character data of
    // the element and all its descendants, one line per text node.
    QString fill;
    QString text;
};
using Elements = QHash<QString, Element>;

// The SVG must both load in QSvgRenderer and read as well-formed XML; the map is then built by id.
Elements parsedSvg(const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    Elements found;
    QXmlStreamReader xml(svg);
    // open mirrors the stack of open elements. Elements without an id push an empty string, so
    // each end element pops its own entry.
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString id = xml.attributes().value(QStringLiteral("id")).toString();
            open.append(id);
            if (!id.isEmpty())
                found[id].fill = xml.attributes().value(QStringLiteral("fill")).toString();
        } else if (xml.isEndElement()) {
            open.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // Text is added to every open ancestor that has an id. So "header" holds all its
            // lines, and a cell's text also counts toward its row.
            for (const QString &id : std::as_const(open)) {
                if (!id.isEmpty())
                    found[id].text += xml.text().toString() + QLatin1Char('\n');
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return found;
}

QString textOf(const Elements &elements, const QString &id)
{
    // trimmed() drops the newline parsedSvg adds after each text node. An id that is absent gives
    // an empty string.
    return elements.value(id).text.trimmed();
}

TEST(ReportSheetPicture, ShowsTheChosenRowsAndValuesAndMarksRowsOutOfToleranceRed)
{
    // The format turns on the four header flags and the graph, chooses all six columns and chooses
    // five rows.
    const ReportSheet::Content content = circleContent();
    const QByteArray svg =
        ReportSheet::svg(*ReportSheet::parse(QStringLiteral("%?#^!ANPMDO:X,Y,DI,AN,FM")), content);
    const Elements document = parsedSvg(svg);

    const QString header = textOf(document, QStringLiteral("header"));
    EXPECT_TRUE(header.contains(QStringLiteral("Feature Name: _CIRC3")));
    EXPECT_TRUE(header.contains(QStringLiteral("Feature Type: Circle")));
    EXPECT_TRUE(header.contains(QStringLiteral("Sequence Number: 7")));
    EXPECT_TRUE(header.contains(QStringLiteral("Characteristic Class: Major")));
    EXPECT_TRUE(textOf(document, QStringLiteral("headings")).contains(QStringLiteral("Deviation")));

    // Only DI has a nonzero out-of-tolerance value, so only its row is red. Every chosen row also
    // gets a graph element because the format turns the graph on.
    const struct
    {
        const char *row;
        const char *fill;
    } colours[] = {
        {"X", "#000000"}, {"Y", "#000000"}, {"DI", "#ff0000"}, {"AN", "#000000"}, {"FM", "#000000"}};
    for (const auto &c : colours) {
        const Element row = document.value(QStringLiteral("row-") + QLatin1String(c.row));
        ASSERT_TRUE(document.contains(QStringLiteral("row-") + QLatin1String(c.row))) << c.row;
        EXPECT_EQ(row.fill, QLatin1String(c.fill)) << c.row;
        EXPECT_TRUE(document.contains(QStringLiteral("graph-") + QLatin1String(c.row))) << c.row;
    }
    // Rows not chosen are not drawn.
    EXPECT_FALSE(document.contains(QStringLiteral("row-Z")));

    // Linear rows print at four decimals: 30.00004 becomes 30.0000 and deviation 0.00004 becomes
    // 0.0000. AN prints at two: 12.3456 becomes 12.35 and deviation 0.3456 becomes 0.35. FM shows
    // actual, plus tolerance and deviation but has no nominal or minus cell, while Y still writes
    // its zero minus tolerance as 0.0000.
    const struct
    {
        const char *cell;
        const char *text; // nullptr: the cell is empty
    } cells[] = {
        {"cell-X-0", "30.0000"}, {"cell-X-4", "0.0000"}, {"cell-DI-0", "20.2500"}, {"cell-DI-5", "0.1500"},
        {"cell-AN-0", "12.35"},  {"cell-AN-4", "0.35"},  {"cell-FM-0", "0.0123"},  {"cell-FM-2", "0.0500"},
        {"cell-FM-1", nullptr},  {"cell-FM-3", nullptr}, {"cell-Y-3", "0.0000"},
    };
    for (const auto &c : cells) {
        if (c.text)
            EXPECT_EQ(textOf(document, QLatin1String(c.cell)), QLatin1String(c.text)) << c.cell;
        else
            EXPECT_FALSE(document.contains(QLatin1String(c.cell))) << c.cell;
    }
}

TEST(ReportSheetPicture, HeadingsUnitsDecimalsAndLimitNames)
{
    // The changes below are inches, zero linear decimals, limit tolerancing, and an identification
    // holding "<" and "&". Those two characters would break the XML read in parsedSvg unless the
    // picture escapes them.
    ReportSheet::Content content = circleContent();
    content.inches = true;
    content.linearDecimals = 0;
    content.limitTolerancing = true;
    content.identification = QStringLiteral("Lot <4> & more");

    // "&AB:DI" sets only the no-headings flag and chooses columns A and B. So there are no
    // headings and no feature-name line, and there is no cell-DI-1 because column 1 is not chosen.
    // With zero decimals, 20.25 prints as "20." and keeps its point.
    const Elements bare = parsedSvg(ReportSheet::svg(*ReportSheet::parse(QStringLiteral("&AB:DI")), content));
    EXPECT_FALSE(bare.contains(QStringLiteral("headings")));
    EXPECT_EQ(textOf(bare, QStringLiteral("cell-DI-0")), QStringLiteral("20."));
    EXPECT_FALSE(bare.contains(QStringLiteral("cell-DI-1")));
    EXPECT_TRUE(textOf(bare, QStringLiteral("units")).contains(QStringLiteral("inches")));
    EXPECT_FALSE(textOf(bare, QStringLiteral("header")).contains(QStringLiteral("Feature Name")));
    // The identification text is a header line whenever one was given, written as typed.
    EXPECT_TRUE(textOf(bare, QStringLiteral("header")).contains(QStringLiteral("I.D. Data: Lot <4> & more")));

    // With limitTolerancing on, the plus and minus columns P and M are headed as upper and lower
    // limits.
    const Elements limits =
        parsedSvg(ReportSheet::svg(*ReportSheet::parse(QStringLiteral("APMO:X")), content));
    const QString headings = textOf(limits, QStringLiteral("headings"));
    EXPECT_TRUE(headings.contains(QStringLiteral("Upper Limit")));
    EXPECT_TRUE(headings.contains(QStringLiteral("Lower Limit")));
    EXPECT_FALSE(headings.contains(QStringLiteral("Plus Tol")));
}

// ---- Through the host --------------------------------------------------------------------------

class ReportSessionTest : public ::testing::Test, protected hosttest::AgentSession
{
protected:
    // Starts an agent in a ready session and fills the registers the report draws from. S4 gets 5,
    // the type circleContent also uses, which the header shows as Circle. S(5, 0..5) gets the six
    // DI figures of circleContent's slot 5, so the reported DI is 20.25 and out of tolerance.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startAgentInReadySession());
        registers = session->coreData();
        registers->setS4(5);
        registers->setS(5, 0, 20.25);
        registers->setS(5, 1, 20);
        registers->setS(5, 2, 0.1);
        registers->setS(5, 3, 0.1);
        registers->setS(5, 4, 0.25);
        registers->setS(5, 5, 0.15);
    }

    // These registers are shared with the session. Tests read S0 as the status of the last
    // command: 0 after a report is drawn, -1 after a refusal.
    std::shared_ptr<host::CoreData> registers;
};

TEST_F(ReportSessionTest, ReportCommandsNameAndShowTheReport)
{
    host::HostResults *results = session->results();
    // The spy is made before any command, so it counts every draw, including any a naming command
    // might make.
    QSignalSpy drawn(results, &host::HostResults::plotDrawn);

    // SF takes a name and a class number. Class 2 appears in the header as Standard, where
    // circleContent's class 1 appears as Major.
    send(QStringLiteral("SF _CIRC7,2"));
    send(QStringLiteral("ID Lot 4, shift B"));
    EXPECT_EQ(results->featureName(), QStringLiteral("_CIRC7"));
    EXPECT_EQ(results->characteristicClass(), 2);
    EXPECT_EQ(results->identification(), QStringLiteral("Lot 4, shift B"));
    EXPECT_EQ(drawn.count(), 0); // naming draws nothing

    // RP draws at once, sets S0 to 0, and titles the plot after the named feature.
    send(QStringLiteral("RP %?^ANPMDO:DI"));
    ASSERT_EQ(drawn.count(), 1);
    EXPECT_EQ(registers->S0(), 0);
    EXPECT_TRUE(results->lastPlotTitle().startsWith(QStringLiteral("Report _CIRC7")))
        << qPrintable(results->lastPlotTitle());
    // The session also stores the last plot title under Host/LastPlot.
    EXPECT_EQ(session->value(QStringLiteral("Host"), QStringLiteral("LastPlot")).toString(),
              results->lastPlotTitle());
    const Elements document = parsedSvg(results->lastPlot());
    const QString header = textOf(document, QStringLiteral("header"));
    EXPECT_TRUE(header.contains(QStringLiteral("Feature Name: _CIRC7")));
    EXPECT_TRUE(header.contains(QStringLiteral("Feature Type: Circle")));
    EXPECT_TRUE(header.contains(QStringLiteral("Characteristic Class: Standard")));
    EXPECT_TRUE(header.contains(QStringLiteral("I.D. Data: Lot 4, shift B")));
    EXPECT_EQ(textOf(document, QStringLiteral("cell-DI-0")), QStringLiteral("20.2500"));
    EXPECT_EQ(document.value(QStringLiteral("row-DI")).fill, QStringLiteral("#ff0000"));

    // The dialog's preview draws the same report as a preview.
    send(QStringLiteral("FM 0,&A:DI"));
    // FM takes a leading number before the format and draws a second plot titled as a preview,
    // still for the named feature.
    ASSERT_EQ(drawn.count(), 2);
    EXPECT_TRUE(results->lastPlotTitle().startsWith(QStringLiteral("Report preview _CIRC7")));

    // A new scan is another feature: its report has no name until its own "SF".
    results->beginScan(*session->featureObject());
    EXPECT_TRUE(results->featureName().isEmpty());
    EXPECT_EQ(results->characteristicClass(), -1);
    EXPECT_TRUE(results->identification().isEmpty());
}

TEST_F(ReportSessionTest, MalformedFormatsDrawNothingAndFail)
{
    host::HostResults *results = session->results();
    // One good report comes first, so there is a shown title the failing commands must leave
    // alone. The spy starts after it, so that draw is not counted.
    send(QStringLiteral("RP A:DI"));
    const QString shown = results->lastPlotTitle();
    QSignalSpy drawn(results, &host::HostResults::plotDrawn);
    // The list covers a bad format after RP and after FM, FM with a non-numeric first argument,
    // and both commands with no argument at all.
    const char *const malformed[] = {"RP ANPMDO", "RP A:DX", "FM A:DI", "FM x,A:DI", "FM", "RP"};
    for (const char *command : malformed) {
        // S0 is reset before each command, so reading -1 shows that this command failed, not an
        // earlier one.
        registers->setS0(0);
        send(QString::fromLatin1(command));
        EXPECT_EQ(registers->S0(), -1) << command;
    }
    EXPECT_EQ(drawn.count(), 0);
    EXPECT_EQ(results->lastPlotTitle(), shown);
    // There are as many "agent-call-error " transcript lines as refused commands.
    EXPECT_EQ(session->transcript()->lines().filter(QStringLiteral("agent-call-error ")).size(),
              qsizetype(std::size(malformed)));
}

// ---- Seeded defaults ---------------------------------------------------------------------------

const QString kDefaults = QStringLiteral("SOFTWARE\\Orbanite\\Users\\Operator\\InspectionDefaults");

TEST(ReportDefaults, AFreshStoreGetsTheInspectionDefaults)
{
    // A session built with default options is expected to start from a store that lacks these
    // values and to seed them.
    HostSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.errorString());
    // An empty key names the defaults key itself. Columns values are comma-separated column
    // letters and Rows values are comma-separated row mnemonics.
    const struct
    {
        const char *key;
        const char *name;
        const char *value;
    } expected[] = {
        {"\\Headings", "FeatureName", "true"},
        {"\\Headings", "FeatureType", "true"},
        {"\\Headings", "SeqNum", "true"},
        {"\\Headings", "IDData", "false"},
        {"\\Headings", "DisplayValues", "true"},
        {"\\Headings", "ColumnTitles", "true"},
        {"\\Headings", "FeatureGraph", "true"},
        {"\\Columns", "Bilateral", "A,N,P,M,D,O"},
        {"\\Columns", "Limit", "A,P,M,O"},
        {"\\Circle", "Rows", "X,Y,DI,FM"},
        {"\\Line", "Rows", "X,Y,AN,FM"},
        {"\\Plane", "Rows", "Z,I,J,K,FM"},
        {"\\Ellipse", "Rows", "X,Y,DI,AN,MR,FM"},
        {"\\Point", "Rows", "X,Y,Z"},
        {"", "Rows", "X,Y,Z"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(registryValue(kDefaults + QLatin1String(e.key), QLatin1String(e.name)),
                  QLatin1String(e.value))
            << e.key << " " << e.name;
    // Every seeded row list and column list is one a report format can hold.
    for (const char *type :
         {"Point", "Plane", "Line", "Circle", "Sphere", "Cylinder", "Cone", "Ellipse", "Distance", "Width",
          "Cparlnf", "Cparlnr", "Angle", "Parallelism", "Perpendicularity"}) {
        // Each type's Rows value is wrapped as "A:" plus the rows, a format with one column.
        // parse() then checks every mnemonic and the rule against repeated rows.
        const QString rows =
            registryValue(kDefaults + QStringLiteral("\\") + QLatin1String(type), QStringLiteral("Rows"));
        EXPECT_TRUE(ReportSheet::parse(QStringLiteral("A:") + rows)) << type << " " << qPrintable(rows);
    }
    for (const char *name : {"Bilateral", "Limit"}) {
        // Column lists are stored with commas, but a format writes its letters together. The
        // commas are removed and ":X" is added, so "A,N,P,M,D,O" becomes "ANPMDO:X".
        const QString columns = registryValue(kDefaults + QStringLiteral("\\Columns"), QLatin1String(name))
                                    .remove(QLatin1Char(','));
        EXPECT_TRUE(ReportSheet::parse(columns + QStringLiteral(":X"))) << name;
    }
}

TEST(ReportDefaults, ValuesAlreadyStoredAreKept)
{
    testsupport::TempDir dir;
    // The store file is written in the .reg text format before the session starts, so these three
    // values exist when seeding runs.
    dir.write(QStringLiteral("ws/registry.reg"),
              "REGEDIT4\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Users\\Operator\\InspectionDefaults\\Circle]\n"
              "\"Rows\"=\"1,2,3\"\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Users\\Operator\\InspectionDefaults\\Headings]\n"
              "\"IDData\"=\"true\"\n\"FeatureGraph\"=\"false\"\n");
    HostSession::Options options;
    // The session uses this directory as its workspace, where ws/registry.reg was just written.
    options.workspace = dir.filePath(QStringLiteral("ws"));
    HostSession session(options);
    ASSERT_TRUE(session.isReady()) << qPrintable(session.errorString());
    EXPECT_EQ(registryValue(kDefaults + QStringLiteral("\\Circle"), QStringLiteral("Rows")),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(registryValue(kDefaults + QStringLiteral("\\Headings"), QStringLiteral("IDData")),
              QStringLiteral("true"));
    EXPECT_EQ(registryValue(kDefaults + QStringLiteral("\\Headings"), QStringLiteral("FeatureGraph")),
              QStringLiteral("false"));
    // What was missing is added beside them.
    EXPECT_EQ(registryValue(kDefaults + QStringLiteral("\\Headings"), QStringLiteral("FeatureName")),
              QStringLiteral("true"));
    EXPECT_EQ(registryValue(kDefaults + QStringLiteral("\\Line"), QStringLiteral("Rows")),
              QStringLiteral("X,Y,AN,FM"));
}

} // namespace
