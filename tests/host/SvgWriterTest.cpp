/*
 * Checks SvgWriter, which builds an SVG document as bytes, and two sizing helpers of PlotPicture.
 * Most tests write a picture with open, the drawing calls and close, then read data() back with
 * parse, so the checks see the document as an XML reader does. Other tests compare take() with
 * exact bytes. A clip definition is built in a second writer and passed to open as the
 * definitions. Number formatting is checked both through number() and through an element's
 * attributes, which shows that every element rounds coordinates the same way.
 */
#include "host/results/SvgWriter.h"
#include "host/results/PlotPicture.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using host::SvgWriter;

namespace {

// One start element as read back: its local name and all its attributes. For title and text
// elements it also holds the element's text; for all others that stays empty.
struct Element
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text; // of a title or text element
};

// The elements of a picture in document order, as a viewer reads them; error is set when the
// text is not well-formed XML.
QList<Element> parse(const QByteArray &svg, QString &error)
{
    QList<Element> elements;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        // Only start elements are kept, so end tags, character data and the XML declaration are
        // skipped. The list's indices therefore follow the order in which elements open.
        if (!xml.isStartElement())
            continue;
        Element e{xml.name().toString(), xml.attributes(), {}};
        // readElementText reads on to the element's end tag, so a child element inside a title or
        // text makes the reader report an error.
        if (e.name == QLatin1String("title") || e.name == QLatin1String("text"))
            e.text = xml.readElementText();
        elements.append(e);
    }
    // On an error, atEnd turns true and the loop stops. The elements read so far are still
    // returned, so callers check error first.
    if (xml.hasError())
        error = xml.errorString();
    return elements;
}

// An attribute the element lacks reads as an empty string, so a check for it fails by comparison
// rather than by indexing.
QString attribute(const Element &e, const char *name)
{
    return e.attributes.value(QLatin1String(name)).toString();
}

} // namespace

TEST(SvgWriter, WritesAWellFormedPictureThatReadsBackAsWritten)
{
    // The title mixes every character XML must escape with non-ASCII text. Reading it back
    // unchanged shows both the escaping and the encoding.
    const QString title = QStringLiteral("Circle <1> & \"2\": 'ø' ✓");
    // One decimal for coordinates: 2.26 is written 2.3 and 3.96 rounds up to 4, as the line checks
    // below expect.
    SvgWriter svg(1);
    SvgWriter clip(1);
    clip.append("<clipPath id=\"clip\">");
    clip.rect(10, 20, 30, 40);
    clip.append("</clipPath>");
    // open writes the root, the title and the given definitions. The expected order below shows
    // that a background rect follows the definitions, before anything drawn.
    svg.open(QSize(300, 200), title, clip.data());
    svg.append("<g id=\"group\" clip-path=\"url(#clip)\">\n");
    svg.line(1, 2.26, 3.96, -4, "stroke=\"#000000\"");
    svg.circle(5, 6, 1.4);
    svg.rect(0.5, 0.5, 299, 199, "id=\"frame\" fill=\"none\"");
    svg.text(7, 8, QStringLiteral("a < b && c > \"d\""), "id=\"label\"");
    svg.append("</g>\n");
    svg.beginPoints("polyline", "id=\"path\"");
    svg.point(1, 2);
    // At one decimal, 3.44 becomes 3.4 and -0.01 becomes 0, without a minus sign. 5.05 comes out
    // as 5.
    svg.point(3.44, -0.01);
    svg.point(5.05, 6);
    svg.endPoints();
    svg.close();

    QString error;
    const QList<Element> elements = parse(svg.data(), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << svg.data().toStdString();
    QStringList names;
    for (const Element &e : elements)
        names.append(e.name);
    // The indices used below follow this list: 0 the root, 1 the title, 4 the clip rect, 5 the
    // background, 7 the line, 8 the circle, 9 the frame, 10 the text and 11 the polyline.
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("svg title defs clipPath rect rect g line circle rect text polyline"));

    const Element &root = elements[0];
    EXPECT_EQ(attribute(root, "width"), QStringLiteral("300"));
    EXPECT_EQ(attribute(root, "height"), QStringLiteral("200"));
    EXPECT_EQ(attribute(root, "viewBox"), QStringLiteral("0 0 300 200"));
    EXPECT_EQ(elements[1].text, title);
    // The background lies under everything drawn, after the definitions.
    EXPECT_EQ(attribute(elements[5], "id"), QStringLiteral("background"));
    EXPECT_EQ(attribute(elements[5], "fill"), QStringLiteral("#ffffff"));
    EXPECT_EQ(attribute(elements[5], "width"), QStringLiteral("300"));
    // elements[4] is the clip rect; its height 40 comes from the second writer's rect call.
    EXPECT_EQ(attribute(elements[4], "height"), QStringLiteral("40"));

    const Element &line = elements[7];
    EXPECT_EQ(attribute(line, "y1"), QStringLiteral("2.3"));
    EXPECT_EQ(attribute(line, "x2"), QStringLiteral("4"));
    EXPECT_EQ(attribute(line, "y2"), QStringLiteral("-4"));
    EXPECT_EQ(attribute(line, "stroke"), QStringLiteral("#000000"));
    EXPECT_EQ(attribute(elements[8], "r"), QStringLiteral("1.4"));
    EXPECT_EQ(attribute(elements[9], "id"), QStringLiteral("frame"));
    EXPECT_EQ(elements[10].text, QStringLiteral("a < b && c > \"d\""));
    // Coordinates within a pair are joined by a comma, and pairs are separated by spaces.
    EXPECT_EQ(attribute(elements[11], "points"), QStringLiteral("1,2 3.4,0 5,6"));
}

TEST(SvgWriter, ElementsWithoutAttributesEndRightAfterTheirGeometry)
{
    // Without open, the writer holds only what the drawing calls append, so take() returns exactly
    // these five elements.
    SvgWriter svg(1);
    svg.rect(1, 2, 3, 4);
    svg.line(1, 2, 3, 4);
    svg.circle(1, 2, 3);
    svg.text(1, 2, QStringLiteral("x"));
    svg.beginPoints("polygon");
    svg.point(1, 2);
    svg.endPoints();
    // An element given no extra attributes closes right after its geometry. All elements except
    // text are self-closing, and each ends with a newline.
    EXPECT_EQ(svg.take(), QByteArray("<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>\n"
                                     "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>\n"
                                     "<circle cx=\"1\" cy=\"2\" r=\"3\"/>\n"
                                     "<text x=\"1\" y=\"2\">x</text>\n"
                                     "<polygon points=\"1,2\"/>\n"));
}

TEST(SvgWriter, CoordinatesCarryTheChosenDecimalsWithoutTrailingZerosOrNegativeZero)
{
    struct Case
    {
        int decimals;
        double value;
        const char *text;
    };
    const Case cases[] = {
        {1, 12.0, "12"},
        {1, 100.0, "100"}, // zeros before the point stay
        {1, 12.34, "12.3"},
        {1, 12.96, "13"},
        {1, -12.96, "-13"},
        {1, -0.04, "0"},
        {1, -0.0, "0"},
        {1, 0.0, "0"},
        {1, -0.06, "-0.1"},
        {2, 16.0, "16"},
        {2, 16.5, "16.5"},
        {2, 3.14159, "3.14"},
        {2, -0.004, "0"},
        {2, -0.006, "-0.01"},
        {0, 2.4, "2"},
        {0, -0.4, "0"},
        {0, 1e20, "100000000000000000000"},
        {1, 1e30, "1000000000000000019884624838656"}, // the double nearest 1e30, in full
        {-3, 2.6, "3"},                               // decimals below 0 count as none
        {40, 0.1, "0.1"},                             // and above 15 as 15
    };
    for (const Case &c : cases) {
        // A fresh writer for each case keeps each take() to the one circle written below.
        SvgWriter svg(c.decimals);
        EXPECT_EQ(svg.number(c.value), QByteArray(c.text)) << c.decimals << " decimals of " << c.value;
        // Every element writes its coordinates the same way.
        svg.circle(c.value, 0, 1);
        EXPECT_EQ(svg.take(), "<circle cx=\"" + QByteArray(c.text) + "\" cy=\"0\" r=\"1\"/>\n");
    }
}

TEST(SvgWriter, FixedLabelsKeepTheirDecimalsButNeverReadNegativeZero)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    // Unlike number, fixed keeps trailing zeros, and it caps decimals at 15, as the last case
    // shows. Only a result that rounds to zero loses its minus sign: -0.00001 at four decimals
    // gives 0.0000, but -0.00006 gives -0.0001.
    const Case cases[] = {
        {0.5, 2, "0.50"},       {0.0, 4, "0.0000"},     {-0.00001, 4, "0.0000"},
        {-0.0, 0, "0"},         {-1.5, 1, "-1.5"},      {-0.00006, 4, "-0.0001"},
        {1234.5678, 0, "1235"}, {0.0513, 5, "0.05130"}, {1.0, 40, "1.000000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SvgWriter::fixed(c.value, c.decimals), QByteArray(c.text)) << c.value << " " << c.decimals;
}

TEST(SvgWriter, EscapesTextForContentAndAttributes)
{
    // Each of <, &, " and > becomes its entity, so the result fits both element content and a
    // double-quoted attribute value.
    EXPECT_EQ(SvgWriter::escaped(QStringLiteral("a<b & \"c\" > d")),
              QByteArray("a&lt;b &amp; &quot;c&quot; &gt; d"));
    // Not ASCII: written as UTF-8, which the document declares.
    EXPECT_EQ(SvgWriter::escaped(QStringLiteral("Ø 25 mm")), QByteArray("\xc3\x98 25 mm"));

    // A caller's text in an attribute value reads back unchanged.
    const QString name = QStringLiteral("x=\"1\" onload=<&>");
    SvgWriter svg(1);
    // With an empty title and no definitions, the check below expects four elements, with the
    // caller's text last.
    svg.open(QSize(240, 160), QString());
    // The caller adds the quotes around the escaped value. Escaping the double quote keeps the
    // value from ending early and adding attributes of its own.
    svg.text(1, 2, QStringLiteral("t"), "data-name=\"" + SvgWriter::escaped(name) + '"');
    svg.close();
    QString error;
    const QList<Element> elements = parse(svg.data(), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(elements.size(), 4);
    EXPECT_EQ(attribute(elements[3], "data-name"), name);
    EXPECT_EQ(elements[1].text, QString());
}

TEST(SvgWriter, EachPointListStartsWithoutASeparator)
{
    SvgWriter svg(2);
    // Two lists in one writer: the second list's first point has no leading separator, although
    // the first list already wrote points.
    for (int list = 0; list < 2; ++list) {
        svg.beginPoints("polyline", "id=\"p\"");
        svg.point(0.125 + list, 2);
        svg.point(-0.001, 1.255);
        svg.endPoints();
    }
    // An exact half (0.125) goes to the even digit; 1.255 is a hair below its half as a double.
    const QByteArray expected = "<polyline id=\"p\" points=\"0.12,2 0,1.25\"/>\n";
    EXPECT_EQ(svg.take(), expected + "<polyline id=\"p\" points=\"1.12,2 0,1.25\"/>\n");
}

TEST(PlotPicture, GraduationStepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case
    {
        double raw;
        double step;
        int decimals;
    };
    const Case cases[] = {
        {0.9, 1, 0},
        {1.0, 1, 0},
        {1.01, 2, 0},
        {2.0, 2, 0},
        {2.2, 5, 0},
        {6.0, 10, 0},
        {37, 50, 0},
        {0.013, 0.02, 2},
        {0.0004, 0.0005, 4},
        {1e-9, 1e-9, 9},
        {0.0, 1, 0},
        {-3, 1, 0},
        {std::numeric_limits<double>::quiet_NaN(), 1, 0},
        {std::numeric_limits<double>::infinity(), 1, 0},
    };
    for (const Case &c : cases) {
        // niceStep rounds a raw step up to 1, 2 or 5 times a power of ten. A zero, negative, NaN
        // or infinite raw step gives 1.
        const double step = host::PlotPicture::niceStep(c.raw);
        EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.raw;
        // decimalsOf gives the decimals needed to show the step, capped at its second argument:
        // 1e-12 with a cap of 8 gives 8.
        EXPECT_EQ(host::PlotPicture::decimalsOf(step, 15), c.decimals) << c.raw;
    }
    EXPECT_EQ(host::PlotPicture::decimalsOf(1e-12, 8), 8);
}

TEST(PlotPicture, PicturesStayWithinTheSizesTheirCaptionsFitAndMemoryAllows)
{
    using host::PlotPicture::boundedSize;
    // A size already in range is kept as it is.
    EXPECT_EQ(boundedSize(QSize(588, 388)), QSize(588, 388));
    // A size with a side that is not positive becomes 240 by 160 as a whole, so the width of 10 is
    // not kept either.
    EXPECT_EQ(boundedSize(QSize(10, -5)), QSize(240, 160));
    // Each side is capped at 4096 on its own: 5000 is capped as well as 100000.
    EXPECT_EQ(boundedSize(QSize(100000, 5000)), QSize(4096, 4096));
}
