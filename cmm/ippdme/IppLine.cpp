/*
 * Reads and writes the lines of the protocol described in the header. A private Reader walks a
 * byte line by keeping one position. Each of its reads either takes its piece and moves the
 * position on, or leaves the position where it was, so a caller can try one alternative after
 * another. Response::read and Command::read check the line's characters, its five-character tag
 * and the space after it, and then hand the rest to readError or isMethod. The format methods and
 * number() write the same forms back, so what one end writes the other end reads.
 */
#include "IppLine.h"

#include "platform/text/DecimalText.h"

#include <cmath>

namespace cmm::ippdme {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads the grammar's pieces from a line, left to right. Each read either takes its piece and
// moves on or leaves the position where it was.
class Reader
{
public:
    explicit Reader(const QByteArray &text)
        : m_text(text)
    {}

    bool atEnd() const { return m_at >= m_text.size(); }
    qsizetype position() const { return m_at; }
    void reset(qsizetype at) { m_at = at; }
    // At the end of the text this returns '\0', which matches no digit, letter, space or literal.
    // The loops below therefore stop at the end without a bounds check of their own.
    char peek() const { return atEnd() ? '\0' : m_text.at(m_at); }

    void spaces()
    {
        while (peek() == ' ')
            ++m_at;
    }

    bool literal(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    // Optional spaces may stand around a comma and a left parenthesis and before a right one.
    bool comma()
    {
        const qsizetype start = m_at;
        spaces();
        if (literal(','))
            return spaces(), true;
        m_at = start;
        return false;
    }
    bool open()
    {
        const qsizetype start = m_at;
        spaces();
        if (literal('('))
            return spaces(), true;
        m_at = start;
        return false;
    }
    bool close()
    {
        const qsizetype start = m_at;
        spaces();
        // Unlike comma and open, this takes no spaces after the ')'. A later atEnd check therefore
        // refuses a line with trailing spaces, such as "Name(1) ".
        if (literal(')'))
            return true;
        m_at = start;
        return false;
    }

    // Digits alone: no sign, point or exponent.
    std::optional<QByteArray> digits()
    {
        const qsizetype start = m_at;
        while (isDigit(peek()))
            ++m_at;
        if (m_at == start)
            return std::nullopt;
        return m_text.mid(start, m_at - start);
    }

    std::optional<QByteArray> basicName()
    {
        if (!isLetter(peek()))
            return std::nullopt;
        const qsizetype start = m_at;
        // Only ASCII letters and digits are taken, so "Tool_1" reads as "Tool" and leaves "_1"
        // unread.
        while (isLetter(peek()) || isDigit(peek()))
            ++m_at;
        return m_text.mid(start, m_at - start);
    }

    std::optional<QByteArray> name()
    {
        const qsizetype start = m_at;
        auto first = basicName();
        if (!first)
            return std::nullopt;
        // A dot that has no basic name after it is given back: "Tool." reads as "Tool", with the
        // position left on the dot.
        while (peek() == '.') {
            const qsizetype dot = m_at++;
            if (!basicName()) {
                m_at = dot;
                break;
            }
        }
        return m_text.mid(start, m_at - start);
    }

    std::optional<double> number()
    {
        const qsizetype start = m_at;
        // The sign is optional. If no digits follow it, the rewind below gives the sign back as
        // well.
        literal('+') || literal('-');
        int digits = 0;
        bool point = false;
        // A second point ends the number, so "1.5.2" reads as "1.5". Digits are counted without
        // the point, so "-.5" passes with one digit and "." alone is refused.
        while (isDigit(peek()) || (peek() == '.' && !point)) {
            if (peek() == '.')
                point = true;
            else
                ++digits;
            ++m_at;
        }
        // More than 16 digits refuses the whole number rather than reading part of it.
        if (digits == 0 || digits > 16) {
            m_at = start;
            return std::nullopt;
        }
        if (peek() == 'E' || peek() == 'e') {
            const qsizetype exponent = m_at++;
            literal('+') || literal('-');
            int exponentDigits = 0;
            // The loop reads up to four exponent digits so that a fourth one is seen. In that case
            // only the exponent is given back: "1.5E1234" reads 1.5 and leaves "E1234" for the
            // caller to trip on.
            while (isDigit(peek()) && exponentDigits < 4) {
                ++exponentDigits;
                ++m_at;
            }
            if (exponentDigits == 0 || exponentDigits > 3)
                m_at = exponent;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_at - start).toDouble(&ok);
        if (!ok) {
            m_at = start;
            return std::nullopt;
        }
        return value;
    }

    std::optional<QString> string()
    {
        const qsizetype start = m_at;
        if (!literal('"'))
            return std::nullopt;
        while (!atEnd() && peek() != '"')
            ++m_at;
        // The span runs from the opening quote to past the closing one, so an empty "" (a span of
        // 2) is refused. There is no escape, so the first quote after the opening one ends the
        // string.
        if (!literal('"') || m_at - start < 3) {
            m_at = start;
            return std::nullopt;
        }
        return QString::fromLatin1(m_text.mid(start + 1, m_at - start - 2));
    }

    std::optional<Tag> eventTag()
    {
        // The 'E' test keeps a plain "00012" for number(). The check on the following character
        // keeps "E00012" or "E0001x" from being split, so such text falls through to basicName.
        if (peek() != 'E' || m_at + 5 > m_text.size())
            return std::nullopt;
        const auto tag = Tag::read(m_text.mid(m_at, 5));
        if (!tag ||
            (m_at + 5 < m_text.size() && (isLetter(m_text.at(m_at + 5)) || isDigit(m_text.at(m_at + 5)))))
            return std::nullopt;
        m_at += 5;
        return tag;
    }

    // Name "(" [Number {, Number}] ")"
    std::optional<Property> property()
    {
        const qsizetype start = m_at;
        const auto propertyName = name();
        if (!propertyName || !open()) {
            m_at = start;
            return std::nullopt;
        }
        Property result{QString::fromLatin1(*propertyName), {}};
        // Empty parentheses give a property with no numbers, as in "Get(X(), Y(), Z())".
        if (!close()) {
            do {
                const auto value = number();
                if (!value) {
                    m_at = start;
                    return std::nullopt;
                }
                result.numbers.append(*value);
            } while (comma());
            if (!close()) {
                m_at = start;
                return std::nullopt;
            }
        }
        return result;
    }

    // String | Number | Property | ETag | BasicName
    bool argument()
    {
        // A property is tried before eventTag and basicName, which would each take just its
        // leading name, so "X(1)" is read whole and not stopped after "X".
        if (string() || property() || eventTag() || number())
            return true;
        return basicName().has_value();
    }

private:
    // Only a reference is held, so the text must outlive the reader. Every caller builds the
    // reader on a local or on a parameter.
    const QByteArray &m_text;
    qsizetype m_at = 0;
};

// Returns false so that callers can write "return fail(...), std::nullopt" in one statement. The
// problem pointer may be null.
bool fail(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return false;
}

// An error's F3, the method that raised it: a name (as servers write it) or a string.
std::optional<QString> errorMethod(Reader &reader)
{
    if (auto text = reader.string())
        return text;
    if (auto name = reader.name())
        return QString::fromLatin1(*name);
    return std::nullopt;
}

std::optional<Error> readError(const QByteArray &text)
{
    Reader reader(text);
    const auto word = reader.basicName();
    if (!word || *word != "Error" || !reader.open())
        return std::nullopt;
    Error error;
    // The severity must be a number exactly one character wide: "2" passes, while "12", "-2" and
    // "2.0" fail the width check.
    const qsizetype severityAt = reader.position();
    const auto severity = reader.number();
    // F1 is one digit, F2 a number of four digits (servers also write fewer).
    if (!severity || reader.position() - severityAt != 1 || !reader.comma())
        return std::nullopt;
    // digits() takes no sign. "6" and "1006" pass, and "10060" is refused.
    const auto number = reader.digits();
    if (!number || number->size() > 4 || !reader.comma())
        return std::nullopt;
    const auto method = errorMethod(reader);
    if (!method || !reader.comma())
        return std::nullopt;
    const auto message = reader.string();
    // Nothing may follow the ')'. Spaces before it are allowed by close().
    if (!message || !reader.close() || !reader.atEnd())
        return std::nullopt;
    error.severity = int(*severity);
    error.number = number->toInt();
    error.method = *method;
    error.text = *message;
    return error;
}

// A Name of the grammar ("PtMeas", "Tool.PtMeasPar"), which an error's F3 may be written as bare.
bool isName(const QString &text)
{
    // The round trip through Latin-1 refuses characters outside it, which toLatin1 would otherwise
    // turn into '?'. The text must then be read whole as a name.
    const QByteArray bytes = text.toLatin1();
    if (QString::fromLatin1(bytes) != text)
        return false;
    Reader reader(bytes);
    return reader.name() && reader.atEnd();
}

// A string of the protocol holds printable characters and no double quote.
QByteArray quoted(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The loop runs over UTF-16 units, so a character outside the BMP becomes two apostrophes.
        // A tab or a double quote becomes one.
        bytes.append(u >= 32 && u <= 126 && u != '"' ? char(u) : '\'');
    }
    // Reader::string refuses an empty string, so an empty text is written as a single space.
    if (bytes.isEmpty())
        bytes = " ";
    return '"' + bytes + '"';
}

} // namespace

QByteArray Tag::text() const
{
    // Tag 12 gives "00012", and event tag 3 gives "E0003".
    const QByteArray digits = QByteArray::number(number).rightJustified(event ? 4 : 5, '0');
    return event ? 'E' + digits : digits;
}

std::optional<Tag> Tag::read(const QByteArray &text)
{
    if (text.size() != 5)
        return std::nullopt;
    const bool event = text.front() == 'E';
    // An 'E' tag checks its four digits. Any other first character must itself be a digit, along
    // with the four after it.
    for (qsizetype i = event ? 1 : 0; i < 5; ++i) {
        if (!isDigit(text.at(i)))
            return std::nullopt;
    }
    const int number = text.mid(event ? 1 : 0).toInt();
    // 00000 is refused, while E0000 is accepted and reported by isUnsolicited().
    if (!event && number == 0)
        return std::nullopt;
    return Tag{number, event};
}

Tag Tag::next() const
{
    const int last = event ? LastEventNumber : LastCommandNumber;
    // The wrap goes to 1, never to 0, so 00000 and E0000 are never produced here.
    return Tag{number >= last ? 1 : number + 1, event};
}

QByteArray Error::format() const
{
    // The method is written bare only when it reads back as a Name, so that errorMethod reads the
    // same method back. "PtMeas" stays bare, while "Pt Meas" is quoted.
    const QByteArray methodText = isName(method) ? method.toLatin1() : quoted(method);
    // The number is padded to four digits, so 6 is written as "0006".
    return "Error(" + QByteArray::number(severity) + ", " +
           QByteArray::number(number).rightJustified(4, '0') + ", " + methodText + ", " + quoted(text) + ')';
}

std::optional<Response> Response::read(const QByteArray &line, QString *problem)
{
    if (!isPrintableAscii(line))
        return fail(problem, QStringLiteral("a character outside printable ASCII")), std::nullopt;
    const auto tag = Tag::read(line.left(5));
    if (!tag)
        return fail(problem, QStringLiteral("no tag of five characters at the start")), std::nullopt;
    // The size check makes sure that index 6, the kind character, exists.
    if (line.size() < 7 || line.at(5) != ' ')
        return fail(problem, QStringLiteral("no space after the tag")), std::nullopt;
    Response response;
    response.tag = *tag;
    const char kind = line.at(6);
    if (kind == '&' || kind == '%') {
        // "&" and "%" must end the line at exactly seven characters, as in "00012 &".
        if (line.size() != 7)
            return fail(problem, QStringLiteral("text after \"%1\"").arg(QLatin1Char(kind))), std::nullopt;
        response.kind = kind == '&' ? Kind::Ack : Kind::Complete;
        return response;
    }
    if (kind != '#' && kind != '!')
        return fail(problem, QStringLiteral("no &, %, # or ! after the tag")), std::nullopt;
    // "#" and "!" need a space and at least one character of data, so at least nine characters in
    // all.
    if (line.size() < 9 || line.at(7) != ' ')
        return fail(problem, QStringLiteral("no space and data after \"%1\"").arg(QLatin1Char(kind))),
               std::nullopt;
    const QByteArray rest = line.mid(8);
    if (kind == '#') {
        response.kind = Kind::Data;
        // Data is kept as sent. readProperties and readStrings parse it later, when its shape is
        // known.
        response.data = rest;
        return response;
    }
    const auto error = readError(rest);
    if (!error)
        return fail(problem, QStringLiteral("an error that is not Error(F1, F2, F3, Text)")), std::nullopt;
    response.kind = Kind::Error;
    response.error = *error;
    return response;
}

QByteArray Response::format() const
{
    switch (kind) {
    case Kind::Ack:
        return tag.text() + " &";
    case Kind::Complete:
        return tag.text() + " %";
    case Kind::Data:
        return tag.text() + " # " + data;
    case Kind::Error:
        break;
    }
    // The Error kind leaves the switch and is written here.
    return tag.text() + " ! " + error.format();
}

QByteArray Command::name() const
{
    const qsizetype paren = method.indexOf('(');
    // The name is the text before the first '(', or the whole method when there is none.
    return method.left(paren < 0 ? method.size() : paren).trimmed();
}

QByteArray Command::arguments() const
{
    const qsizetype open = method.indexOf('(');
    // The first '(' is paired with the last ')', so nested properties survive: "GoTo(X(1), Y(2))"
    // gives "X(1), Y(2)". When there is no ')' after the '(', the result is empty.
    const qsizetype close = method.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    return method.mid(open + 1, close - open - 1).trimmed();
}

std::optional<Command> Command::read(const QByteArray &line, QString *problem)
{
    if (!isPrintableAscii(line))
        return fail(problem, QStringLiteral("a character outside printable ASCII")), std::nullopt;
    const auto tag = Tag::read(line.left(5));
    // E0000 is refused for commands, since that tag belongs to the server.
    if (!tag || tag->isUnsolicited())
        return fail(problem, QStringLiteral("no tag 00001..99999 or E0001..E9999 at the start")),
               std::nullopt;
    if (line.size() < 7 || line.at(5) != ' ')
        return fail(problem, QStringLiteral("no space after the tag")), std::nullopt;
    const QByteArray method = line.mid(6);
    if (!isMethod(method, problem))
        return std::nullopt;
    return Command{*tag, method};
}

QByteArray number(double value)
{
    if (!std::isfinite(value))
        return {};
    // Fifteen significant digits keep every double's value that a length needs and stay within
    // the grammar's sixteen; 'f' never writes an exponent, which some servers do not read.
    const double magnitude = std::abs(value);
    // For 12.5, log10 gives 1.09, so integerDigits is 2 and decimals is 13. The 'f' form
    // "12.5000000000000" then loses its zeros and becomes "12.5". Any magnitude below 1 counts as
    // one digit.
    const int integerDigits = magnitude < 1.0 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, 15 - integerDigits);
    QByteArray text = text::withoutTrailingZeros(QByteArray::number(value, 'f', decimals));
    // Beyond 1e15 the 'f' form has more digits than the grammar allows.
    if (integerDigits > 16)
        text = QByteArray::number(value, 'e', 14);
    return text;
}

// At least one property is required, with commas between properties and nothing after the last. An
// empty text, or a trailing space, is refused.
std::optional<QList<Property>> readProperties(const QByteArray &text)
{
    Reader reader(text);
    QList<Property> properties;
    do {
        auto property = reader.property();
        if (!property)
            return std::nullopt;
        properties.append(*property);
    } while (reader.comma());
    if (!reader.atEnd())
        return std::nullopt;
    return properties;
}

std::optional<QStringList> readStrings(const QByteArray &text)
{
    Reader reader(text);
    QStringList strings;
    do {
        auto string = reader.string();
        if (!string)
            return std::nullopt;
        strings.append(*string);
    } while (reader.comma());
    if (!reader.atEnd())
        return std::nullopt;
    return strings;
}

// The checks run in this order, and the problem text names the first one that fails.
bool isMethod(const QByteArray &text, QString *problem)
{
    if (!isPrintableAscii(text))
        return fail(problem, QStringLiteral("a character outside printable ASCII"));
    Reader reader(text);
    if (!reader.basicName())
        return fail(problem, QStringLiteral("the method does not start with its name"));
    if (!reader.open())
        return fail(problem, QStringLiteral("no \"(\" after the method's name"));
    if (!reader.close()) {
        do {
            // A failed argument leaves the position where it began, after the comma's spaces. The
            // column reported is that position, counted from 1.
            if (!reader.argument())
                return fail(problem, QStringLiteral("an argument at column %1 is not a string, number, "
                                                    "property, event tag or name")
                                         .arg(reader.position() + 1));
        } while (reader.comma());
        if (!reader.close())
            return fail(problem, QStringLiteral("no \")\" after the arguments"));
    }
    if (!reader.atEnd())
        return fail(problem, QStringLiteral("text after the method's \")\""));
    return true;
}

bool isPrintableAscii(const QByteArray &text)
{
    for (const char c : text) {
        // A byte of 128 or more is negative where char is signed and above 126 where it is not, so
        // it fails either way.
        if (c < 32 || c > 126)
            return false;
    }
    return true;
}

} // namespace cmm::ippdme
