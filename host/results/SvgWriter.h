#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace host {

// Writes the SVG text of a plot picture element by element. Coordinates carry a fixed number of
// decimals chosen for the picture; trailing zeros of the fraction are left out and a value that
// rounds to zero never reads "-0". Element methods write the geometry first and then the given
// attributes, which are written as they are (their values already escaped).
class SvgWriter
{
public:
    // decimals is kept within 0 to 15.
    explicit SvgWriter(int decimals);

    void reserve(qsizetype bytes);

    // The XML declaration, the svg element of pixels' size with the plots' font, the title and a
    // white background. defs, when given, are written inside a defs element before the background.
    void open(QSize pixels, const QString &title, QByteArrayView defs = {});
    // Ends the svg element; nothing is to be written after it.
    void close();

    void line(double x1, double y1, double x2, double y2, QByteArrayView attributes = {});
    void circle(double cx, double cy, double r, QByteArrayView attributes = {});
    void rect(double x, double y, double width, double height, QByteArrayView attributes = {});
    // content is plain text; it is escaped here.
    void text(double x, double y, const QString &content, QByteArrayView attributes = {});

    // A polyline or polygon: beginPoints, one point per vertex, endPoints.
    void beginPoints(QByteArrayView element, QByteArrayView attributes = {});
    void point(double x, double y);
    void endPoints();

    // Text written as it is: group elements and their ends, comments.
    void append(QByteArrayView raw);

    // A coordinate as the element methods write it, for attributes built by the caller.
    QByteArray number(double value) const;

    const QByteArray &data() const { return m_out; }
    QByteArray take();

    // value with exactly decimals decimals (0 to 15), for labels a reader compares: "0.50", and
    // never "-0.00".
    static QByteArray fixed(double value, int decimals);
    // text made safe for element content and attribute values.
    static QByteArray escaped(const QString &text);

private:
    void appendNumber(double value);
    void appendAttributes(QByteArrayView attributes);

    int m_decimals;
    bool m_firstPoint = true;
    QByteArray m_out;
};

} // namespace host
