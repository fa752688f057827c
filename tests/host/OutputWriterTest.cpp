#include "TestEnvironment.h"

#include "host/results/OutputWriter.h"
#include "platform/io/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using host::OutputFormat;
using host::OutputOptions;
using host::ScanPoint;
namespace OutputWriter = host::OutputWriter;

namespace {

const QList<ScanPoint> kPoints{
    {1.5, -2.25, 10.0, 0.0, 0.6, -0.8},
    {25.4, 50.8, -12.7, 1.0, 0.0, 0.0},
    {100.0 / 3.0, 0.0, 0.0000004, 0.0, 0.0, 1.0},
};

double scaleFor(bool inches)
{
    return inches ? 1.0 / 25.4 : 1.0;
}

// Half a unit in the last written place: what rounding at the unit may change.
double toleranceFor(bool inches)
{
    return 0.5 * std::pow(10.0, -OutputWriter::coordinateDecimals(inches)) + 1e-12;
}

void expectCoordinates(const QList<double> &actual, const ScanPoint &expected, bool inches)
{
    ASSERT_EQ(actual.size(), 3);
    const double scale = scaleFor(inches);
    EXPECT_NEAR(actual[0], expected.x * scale, toleranceFor(inches));
    EXPECT_NEAR(actual[1], expected.y * scale, toleranceFor(inches));
    EXPECT_NEAR(actual[2], expected.z * scale, toleranceFor(inches));
}

double toNumber(const QByteArray &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    EXPECT_TRUE(ok) << "not a number: " << text.constData();
    return value;
}

// The six numbers of a point line, separated by the given character.
void expectPointLine(const QByteArray &line, const ScanPoint &expected, bool inches, char separator)
{
    const QList<QByteArray> fields = line.split(separator);
    ASSERT_EQ(fields.size(), 6) << line.constData();
    expectCoordinates({toNumber(fields[0]), toNumber(fields[1]), toNumber(fields[2])}, expected, inches);
    EXPECT_NEAR(toNumber(fields[3]), expected.i, 1e-9);
    EXPECT_NEAR(toNumber(fields[4]), expected.j, 1e-9);
    EXPECT_NEAR(toNumber(fields[5]), expected.k, 1e-9);
}

QList<QByteArray> linesOf(const QByteArray &content)
{
    EXPECT_TRUE(content.endsWith('\n'));
    EXPECT_FALSE(content.contains('\r'));
    QList<QByteArray> lines = content.split('\n');
    lines.removeLast();
    return lines;
}

// ---- DXF reading: the file as a list of (group code, value) pairs.

struct DxfGroup
{
    int code;
    QByteArray value;
};

QList<DxfGroup> dxfGroups(const QByteArray &content)
{
    const QList<QByteArray> lines = linesOf(content);
    EXPECT_EQ(lines.size() % 2, 0);
    QList<DxfGroup> groups;
    for (qsizetype n = 0; n + 1 < lines.size(); n += 2) {
        bool ok = false;
        const int code = lines[n].trimmed().toInt(&ok);
        EXPECT_TRUE(ok) << "group code: " << lines[n].constData();
        groups.append({code, lines[n + 1]});
    }
    return groups;
}

struct DxfEntity
{
    QByteArray type;
    QMultiMap<int, QByteArray> values;
};

QList<DxfEntity> dxfEntities(const QList<DxfGroup> &groups, const QByteArray &section)
{
    QList<DxfEntity> entities;
    bool inside = false;
    for (qsizetype n = 0; n < groups.size(); ++n) {
        const DxfGroup &g = groups[n];
        if (g.code == 0 && g.value == "SECTION" && n + 1 < groups.size()) {
            inside = groups[n + 1].value == section;
            ++n;
            continue;
        }
        if (!inside)
            continue;
        if (g.code == 0) {
            if (g.value == "ENDSEC")
                break;
            entities.append({g.value, {}});
        } else if (!entities.isEmpty()) {
            entities.last().values.insert(g.code, g.value);
        }
    }
    return entities;
}

QList<double> dxfCoordinates(const DxfEntity &entity)
{
    return {toNumber(entity.values.value(10)), toNumber(entity.values.value(20)),
            toNumber(entity.values.value(30))};
}

QByteArray dxfHeaderValue(const QList<DxfGroup> &groups, const QByteArray &variable)
{
    for (qsizetype n = 0; n + 1 < groups.size(); ++n) {
        if (groups[n].code == 9 && groups[n].value == variable)
            return groups[n + 1].value;
    }
    return QByteArray();
}

// ---- IGES reading: the fixed columns, as a reader of the standard sees them.

struct IgesFile
{
    QMap<char, QList<QByteArray>> sections; // data columns 1-72 per section letter, in order
    QList<QByteArray> global;               // the global parameters, Hollerith strings decoded
};

QList<QByteArray> splitIgesParameters(const QByteArray &text)
{
    QList<QByteArray> parameters;
    QByteArray current;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ',' || c == ';') {
            parameters.append(current);
            current.clear();
            if (c == ';')
                break;
            continue;
        }
        if (c == 'H' && !current.isEmpty() && current.trimmed().toInt() > 0) {
            const int count = current.trimmed().toInt();
            current = text.mid(at + 1, count);
            at += count;
            continue;
        }
        current.append(c);
    }
    return parameters;
}

IgesFile readIges(const QByteArray &content)
{
    IgesFile file;
    const QByteArray order = "SGDPT";
    qsizetype sectionIndex = 0;
    for (const QByteArray &line : linesOf(content)) {
        EXPECT_EQ(line.size(), 80) << line.constData();
        if (line.size() != 80)
            continue;
        const char letter = line[72];
        const qsizetype index = order.indexOf(letter);
        EXPECT_GE(index, sectionIndex) << "section out of order: " << line.constData();
        sectionIndex = index;
        QList<QByteArray> &lines = file.sections[letter];
        EXPECT_EQ(line.mid(73).toInt(), lines.size() + 1) << line.constData();
        EXPECT_EQ(line.mid(73), QByteArray::number(lines.size() + 1).rightJustified(7, ' '));
        lines.append(line.left(72));
    }
    QByteArray global;
    for (const QByteArray &line : file.sections.value('G'))
        global.append(line);
    file.global = splitIgesParameters(global);
    return file;
}

QByteArray igesField(const QByteArray &line, int number)
{
    return line.mid((number - 1) * 8, 8).trimmed();
}

} // namespace

TEST(OutputWriter, NumbersAreRoundedAtTheUnitWithoutTrailingZeros)
{
    const struct
    {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {1.5, 6, "1.5"},
        {2.0, 6, "2"},
        {100.0 / 3.0, 6, "33.333333"},
        {-0.0000004, 6, "0"},
        {-2.25, 7, "-2.25"},
        {1e9, 6, "1000000000"},
        {0.0000005, 7, "0.0000005"},
        {-0.0, 9, "0"},
        {1.0 / 25.4, 7, "0.0393701"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OutputWriter::number(c.value, c.decimals), QByteArray(c.text)) << c.value;
}

TEST(OutputWriter, FormatComesFromTheExtensionInAnyCase)
{
    const struct
    {
        const char *name;
        std::optional<OutputFormat> format;
    } cases[] = {
        {"/a b/x.csv", OutputFormat::Csv}, {"x.CDL", OutputFormat::Cadl},  {"x.Dxf", OutputFormat::Dxf},
        {"x.nc", OutputFormat::Ncc},       {"x.NCC", OutputFormat::Ncc},   {"x.dat", OutputFormat::IqAscii},
        {"x.igs", OutputFormat::Iges},     {"x.IGES", OutputFormat::Iges}, {"x.trg", OutputFormat::Target},
        {"x.txt", std::nullopt},           {"csv", std::nullopt},          {"x.csv.bak", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OutputWriter::formatForFileName(QString::fromUtf8(c.name)), c.format) << c.name;
}

TEST(OutputWriter, CsvReadsBackInEitherUnit)
{
    for (const bool inches : {false, true}) {
        SCOPED_TRACE(inches ? "inches" : "millimetres");
        OutputOptions options;
        options.inches = inches;
        const QList<QByteArray> lines = linesOf(OutputWriter::render(OutputFormat::Csv, kPoints, options));
        ASSERT_EQ(lines.size(), kPoints.size() + 1);
        EXPECT_EQ(lines[0], QByteArray("X,Y,Z,I,J,K"));
        for (qsizetype n = 0; n < kPoints.size(); ++n)
            expectPointLine(lines[n + 1], kPoints[n], inches, ',');
    }
    EXPECT_EQ(linesOf(OutputWriter::render(OutputFormat::Csv, kPoints, {}))[2],
              QByteArray("25.4,50.8,-12.7,1,0,0"));
}

TEST(OutputWriter, DxfHoldsEveryPointAndThePathInScanOrder)
{
    for (const bool inches : {false, true}) {
        SCOPED_TRACE(inches ? "inches" : "millimetres");
        OutputOptions options;
        options.inches = inches;
        const QList<DxfGroup> groups = dxfGroups(OutputWriter::render(OutputFormat::Dxf, kPoints, options));
        ASSERT_FALSE(groups.isEmpty());
        EXPECT_EQ(groups.last().code, 0);
        EXPECT_EQ(groups.last().value, QByteArray("EOF"));
        EXPECT_EQ(dxfHeaderValue(groups, "$ACADVER"), QByteArray("AC1009"));
        EXPECT_EQ(dxfHeaderValue(groups, "$INSUNITS"), QByteArray(inches ? "1" : "4"));

        const QList<DxfEntity> entities = dxfEntities(groups, "ENTITIES");
        QList<DxfEntity> points;
        qsizetype polyline = -1;
        for (qsizetype n = 0; n < entities.size(); ++n) {
            if (entities[n].type == "POINT")
                points.append(entities[n]);
            else if (entities[n].type == "POLYLINE" && polyline < 0)
                polyline = n;
        }
        ASSERT_EQ(points.size(), kPoints.size());
        for (qsizetype n = 0; n < kPoints.size(); ++n) {
            EXPECT_EQ(points[n].values.value(8), QByteArray("SCANPOINTS"));
            expectCoordinates(dxfCoordinates(points[n]), kPoints[n], inches);
        }

        ASSERT_GE(polyline, 0);
        EXPECT_EQ(entities[polyline].values.value(8), QByteArray("SCANPATH"));
        EXPECT_EQ(entities[polyline].values.value(70).trimmed().toInt() & 8, 8);
        ASSERT_EQ(entities.size(), polyline + 1 + kPoints.size() + 1);
        for (qsizetype n = 0; n < kPoints.size(); ++n) {
            const DxfEntity &vertex = entities[polyline + 1 + n];
            EXPECT_EQ(vertex.type, QByteArray("VERTEX"));
            EXPECT_EQ(vertex.values.value(8), QByteArray("SCANPATH"));
            EXPECT_EQ(vertex.values.value(70).trimmed().toInt(), 32);
            expectCoordinates(dxfCoordinates(vertex), kPoints[n], inches);
        }
        EXPECT_EQ(entities.last().type, QByteArray("SEQEND"));
    }
}

TEST(OutputWriter, DxfOfASinglePointDrawsNoPath)
{
    const QList<DxfEntity> entities =
        dxfEntities(dxfGroups(OutputWriter::render(OutputFormat::Dxf, {kPoints[0]}, {})), "ENTITIES");
    ASSERT_EQ(entities.size(), 1);
    EXPECT_EQ(entities[0].type, QByteArray("POINT"));
}

TEST(OutputWriter, IgesKeepsItsColumnsAndPointsBackToItsEntries)
{
    for (const bool inches : {false, true}) {
        SCOPED_TRACE(inches ? "inches" : "millimetres");
        OutputOptions options;
        options.inches = inches;
        // Longer than a line: the global section has to carry it on.
        options.fileName = QStringLiteral("a very long output file name for the scan of the left hand side "
                                          "bracket, second try.igs");
        options.created = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
        const IgesFile file = readIges(OutputWriter::render(OutputFormat::Iges, kPoints, options));

        ASSERT_FALSE(file.sections.value('S').isEmpty());
        const QList<QByteArray> &g = file.global;
        ASSERT_GE(g.size(), 24);
        EXPECT_EQ(g[0], QByteArray(","));
        EXPECT_EQ(g[1], QByteArray(";"));
        EXPECT_EQ(g[3], options.fileName.toLatin1());
        EXPECT_EQ(toNumber(g[12]), 1.0);
        EXPECT_EQ(g[13], QByteArray(inches ? "1" : "2"));
        EXPECT_EQ(g[14], QByteArray(inches ? "INCH" : "MM"));
        EXPECT_EQ(g[17], QByteArray("20261213.120000"));
        EXPECT_NEAR(toNumber(g[19]), 50.8 * scaleFor(inches),
                    toleranceFor(inches)); // the largest |coordinate|
        EXPECT_EQ(g[22], QByteArray("11"));
        EXPECT_EQ(g[23], QByteArray("0"));

        const QList<QByteArray> &d = file.sections.value('D');
        const QList<QByteArray> &p = file.sections.value('P');
        ASSERT_EQ(d.size(), 2 * kPoints.size());
        for (qsizetype n = 0; n < kPoints.size(); ++n) {
            const QByteArray &first = d[2 * n];
            const QByteArray &second = d[2 * n + 1];
            EXPECT_EQ(igesField(first, 1), QByteArray("116"));
            EXPECT_EQ(igesField(second, 1), QByteArray("116"));
            const int pointer = igesField(first, 2).toInt();
            const int count = igesField(second, 4).toInt();
            ASSERT_GE(pointer, 1);
            ASSERT_GE(count, 1);
            ASSERT_LE(pointer + count - 1, p.size());
            QByteArray parameters;
            for (int line = pointer; line < pointer + count; ++line) {
                EXPECT_EQ(p[line - 1].mid(64, 1), QByteArray(" "));
                EXPECT_EQ(p[line - 1].mid(65, 7).trimmed().toInt(), 2 * n + 1);
                parameters.append(p[line - 1].left(64));
            }
            const QList<QByteArray> values = splitIgesParameters(parameters);
            ASSERT_EQ(values.size(), 5) << parameters.constData();
            EXPECT_EQ(values[0], QByteArray("116"));
            for (int c = 1; c <= 3; ++c)
                EXPECT_TRUE(values[c].contains('.')) << "a real without its point: " << values[c].constData();
            expectCoordinates({toNumber(values[1]), toNumber(values[2]), toNumber(values[3])}, kPoints[n],
                              inches);
        }

        const QList<QByteArray> &t = file.sections.value('T');
        ASSERT_EQ(t.size(), 1);
        const auto count = [](const QMap<char, QList<QByteArray>> &sections, char letter) {
            return QByteArray(1, letter) +
                   QByteArray::number(sections.value(letter).size()).rightJustified(7, ' ');
        };
        EXPECT_EQ(t[0].left(32), count(file.sections, 'S') + count(file.sections, 'G') +
                                     count(file.sections, 'D') + count(file.sections, 'P'));
    }
}

TEST(OutputWriter, PlainTextLayoutsNameFormatUnitCountAndTheCallersValues)
{
    const struct
    {
        OutputFormat format;
        bool inches;
        bool quiller;
        QList<QByteArray> header;
    } cases[] = {
        {OutputFormat::Cadl, false, false, {"CADL UNIT=MM POINTS=3"}},
        {OutputFormat::Ncc, true, false, {"NCC UNIT=INCH POINTS=3"}},
        {OutputFormat::IqAscii, false, false, {"IQ-ASCII UNIT=MM POINTS=3"}},
        {OutputFormat::Target, false, false, {"TARGET UNIT=MM POINTS=3"}},
        {OutputFormat::Cadl, true, true, {"CADL UNIT=INCH POINTS=3", "TARGETS=600", "AXIS=Z X"}},
        {OutputFormat::QData,
         false,
         true,
         {"Q-DATA UNIT=MM POINTS=3", "TARGETS=600", "AXIS=Z X", "PART=Bracket 7", "PIECE=Nr, 2", "R=2.5"}},
    };
    for (const auto &c : cases) {
        OutputOptions options;
        options.inches = c.inches;
        if (c.quiller) {
            options.hasTargets = true;
            options.targets = 600;
            options.hasAxis = true;
            options.axis = QStringLiteral("Z\nX");
            options.part = QStringLiteral("Bracket 7");
            options.piece = QStringLiteral("Nr, 2");
            options.r = 2.5;
        }
        const QList<QByteArray> lines = linesOf(OutputWriter::render(c.format, kPoints, options));
        SCOPED_TRACE(lines.value(0).constData());
        ASSERT_EQ(lines.size(), c.header.size() + 1 + kPoints.size());
        EXPECT_EQ(lines.mid(0, c.header.size()), c.header);
        EXPECT_EQ(lines[c.header.size()], QByteArray("X Y Z I J K"));
        for (qsizetype n = 0; n < kPoints.size(); ++n)
            expectPointLine(lines[c.header.size() + 1 + n], kPoints[n], c.inches, ' ');
    }
}

// A number that is not finite never reaches a file as a made-up 0: the writer refuses the points,
// says which one, and the file stays as it was.
TEST(OutputWriter, RefusesPointsThatAreNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    testsupport::TempDir dir;
    const QString existing = dir.write(QStringLiteral("old.out"), "old content");
    const struct
    {
        OutputFormat format;
        QList<ScanPoint> points;
        double r;
        const char *reason;
    } cases[] = {
        {OutputFormat::Csv, {kPoints[0], {1, nan, 3, 0, 0, 1}}, 0, "point 2 has a number that is not finite"},
        {OutputFormat::Dxf, {{inf, 2, 3, 0, 0, 1}}, 0, "point 1 has a number that is not finite"},
        {OutputFormat::Iges, {kPoints[0], kPoints[1], {1, 2, -inf, 0, 0, 1}}, 0, "point 3"},
        {OutputFormat::Ncc, {{1, 2, 3, 0, nan, 1}}, 0, "point 1"},
        {OutputFormat::QData, {kPoints[0]}, nan, "the value R is not finite"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(OutputWriter::formatName(c.format).toStdString());
        OutputOptions options;
        options.r = c.r;
        QString error;
        EXPECT_FALSE(OutputWriter::write(existing, c.format, c.points, options, &error));
        EXPECT_TRUE(error.contains(existing) && error.contains(QLatin1String(c.reason)))
            << error.toStdString();
        EXPECT_EQ(dir.read(QStringLiteral("old.out")), QByteArray("old content"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.out")});

    // Even where no file is written, such a value never reads as a number.
    EXPECT_EQ(OutputWriter::number(nan, 6), QByteArray("nan"));
    EXPECT_EQ(OutputWriter::number(-inf, 6), QByteArray("-inf"));
}

TEST(OutputWriter, AFailedWriteLeavesNothingNewBehind)
{
    testsupport::TempDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("no such folder"));
    const QString intoMissing = missingFolder + QStringLiteral("/out.csv");
    QString error;
    EXPECT_FALSE(OutputWriter::write(intoMissing, OutputFormat::Csv, kPoints, {}, &error));
    EXPECT_TRUE(error.contains(intoMissing)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    const QString existing = dir.write(QStringLiteral("old.dxf"), "old content");
    io::setWriteFaultForTesting(10);
    EXPECT_FALSE(OutputWriter::write(existing, OutputFormat::Dxf, kPoints, {}, &error));
    io::setWriteFaultForTesting(-1);
    EXPECT_EQ(dir.read(QStringLiteral("old.dxf")), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.dxf")});

    ASSERT_TRUE(OutputWriter::write(existing, OutputFormat::Dxf, kPoints, {}, &error)) << error.toStdString();
    EXPECT_TRUE(dir.read(QStringLiteral("old.dxf")).endsWith("EOF\n"));
}
