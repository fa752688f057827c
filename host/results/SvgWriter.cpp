#include "SvgWriter.h"

#include <algorithm>
#include <charconv>

namespace host {

namespace {

constexpr int kMostDecimals = 15;
// Room for any double in fixed notation: 309 digits before the point, the sign, the point and the
// most decimals.
constexpr int kNumberRoom = 340;

bool isZero(const char *begin, const char *end)
{
    return std::all_of(begin, end, [](char c) { return c == '0' || c == '.'; });
}

// Writes value rounded to decimals into buffer and returns the end of the text; trimmed leaves out
// trailing zeros of the fraction. Zero of either sign is written without one: a "-0" only
// raises the question what it means.
// Inlined, as a picture of many points is mostly numbers: trimmed is then known where it is called.
[[gnu::always_inline]] inline char *format(char *buffer, double value, int decimals, bool trimmed)
{
    const auto result =
        std::to_chars(buffer, buffer + kNumberRoom, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        // Not for finite doubles, which kNumberRoom holds; the shortest exact text then.
        const auto shortest = std::to_chars(buffer, buffer + kNumberRoom, value);
        return shortest.ptr;
    }
    char *end = result.ptr;
    if (trimmed && decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (buffer[0] == '-' && isZero(buffer + 1, end)) {
        std::move(buffer + 1, end, buffer);
        --end;
    }
    return end;
}

} // namespace

SvgWriter::SvgWriter(int decimals)
    : m_decimals(std::clamp(decimals, 0, kMostDecimals))
{}

void SvgWriter::reserve(qsizetype bytes)
{
    m_out.reserve(bytes);
}

void SvgWriter::open(QSize pixels, const QString &title, QByteArrayView defs)
{
    const QByteArray w = QByteArray::number(pixels.width());
    const QByteArray h = QByteArray::number(pixels.height());
    m_out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                 w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + ' ' + h +
                 "\" font-family=\"sans-serif\" font-size=\"11\">\n<title>" + escaped(title) + "</title>\n");
    if (!defs.isEmpty()) {
        m_out.append("<defs>");
        m_out.append(defs);
        m_out.append("</defs>\n");
    }
    m_out.append("<rect id=\"background\" x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
                 "\" fill=\"#ffffff\"/>\n");
}

void SvgWriter::close()
{
    m_out.append("</svg>\n");
}

void SvgWriter::line(double x1, double y1, double x2, double y2, QByteArrayView attributes)
{
    m_out.append("<line x1=\"");
    appendNumber(x1);
    m_out.append("\" y1=\"");
    appendNumber(y1);
    m_out.append("\" x2=\"");
    appendNumber(x2);
    m_out.append("\" y2=\"");
    appendNumber(y2);
    m_out.append('"');
    appendAttributes(attributes);
    m_out.append("/>\n");
}

void SvgWriter::circle(double cx, double cy, double r, QByteArrayView attributes)
{
    m_out.append("<circle cx=\"");
    appendNumber(cx);
    m_out.append("\" cy=\"");
    appendNumber(cy);
    m_out.append("\" r=\"");
    appendNumber(r);
    m_out.append('"');
    appendAttributes(attributes);
    m_out.append("/>\n");
}

void SvgWriter::rect(double x, double y, double width, double height, QByteArrayView attributes)
{
    m_out.append("<rect x=\"");
    appendNumber(x);
    m_out.append("\" y=\"");
    appendNumber(y);
    m_out.append("\" width=\"");
    appendNumber(width);
    m_out.append("\" height=\"");
    appendNumber(height);
    m_out.append('"');
    appendAttributes(attributes);
    m_out.append("/>\n");
}

void SvgWriter::text(double x, double y, const QString &content, QByteArrayView attributes)
{
    m_out.append("<text x=\"");
    appendNumber(x);
    m_out.append("\" y=\"");
    appendNumber(y);
    m_out.append('"');
    appendAttributes(attributes);
    m_out.append('>');
    m_out.append(escaped(content));
    m_out.append("</text>\n");
}

void SvgWriter::beginPoints(QByteArrayView element, QByteArrayView attributes)
{
    m_out.append('<');
    m_out.append(element);
    appendAttributes(attributes);
    m_out.append(" points=\"");
    m_firstPoint = true;
}

void SvgWriter::point(double x, double y)
{
    if (!m_firstPoint)
        m_out.append(' ');
    m_firstPoint = false;
    appendNumber(x);
    m_out.append(',');
    appendNumber(y);
}

void SvgWriter::endPoints()
{
    m_out.append("\"/>\n");
}

void SvgWriter::append(QByteArrayView raw)
{
    m_out.append(raw);
}

QByteArray SvgWriter::number(double value) const
{
    char buffer[kNumberRoom];
    return QByteArray(buffer, format(buffer, value, m_decimals, true) - buffer);
}

QByteArray SvgWriter::take()
{
    return std::move(m_out);
}

QByteArray SvgWriter::fixed(double value, int decimals)
{
    char buffer[kNumberRoom];
    return QByteArray(buffer, format(buffer, value, std::clamp(decimals, 0, kMostDecimals), false) - buffer);
}

QByteArray SvgWriter::escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

void SvgWriter::appendNumber(double value)
{
    char buffer[kNumberRoom];
    m_out.append(buffer, format(buffer, value, m_decimals, true) - buffer);
}

void SvgWriter::appendAttributes(QByteArrayView attributes)
{
    if (attributes.isEmpty())
        return;
    m_out.append(' ');
    m_out.append(attributes);
}

} // namespace host
