#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of the I++ DME protocol (version 1.4.3): a client sends command lines "00012 GoTo(X(1))",
// a server answers with response lines "00012 &" (acknowledged), "00012 # X(1), Y(2)" (data),
// "00012 ! Error(2, 1006, PtMeas, \"Surface not found\")" and "00012 %" (complete). Lines are 7-bit
// printable ASCII ended by CR LF; the protocol is case-sensitive. Both our client and the tests'
// server read and write lines through these types, so the two ends agree on one grammar.
namespace cmm::ippdme {

// A command tag "00001".."99999" or an event tag "E0001".."E9999"; E0000 is the server's tag for
// what nobody asked for.
struct Tag
{
    int number = 0;
    bool event = false;

    static constexpr int LastCommandNumber = 99999;
    static constexpr int LastEventNumber = 9999;

    // The five characters on the line.
    QByteArray text() const;
    // Reads the first five characters of a line; E0000 is read, 00000 is not.
    static std::optional<Tag> read(const QByteArray &text);
    // The tag after this one: 99999 is followed by 00001 again (E9999 by E0001).
    Tag next() const;
    bool isUnsolicited() const { return event && number == 0; }
    friend bool operator==(const Tag &, const Tag &) = default;
};

// One "Error(F1, F2, F3, Text)" of a response: its severity class (0 info, 1 warning, 2 and
// more need ClearAllErrors, 9 fatal), its number, the method that raised it and its text.
struct Error
{
    int severity = 0;
    int number = 0;
    QString method;
    QString text;

    // "Error(2, 1006, PtMeas, "Surface not found")" as the protocol writes it.
    QByteArray format() const;
    // Severity 2 and more: the server has dropped the transactions it had not finished.
    bool abortsPending() const { return severity >= 2; }
};

// A value of a data response: a property "X(1.5)" with its numbers, or a bare number or string.
struct Property
{
    QString name;
    QList<double> numbers;
};

struct Response
{
    enum class Kind { Ack, Complete, Data, Error };

    Tag tag;
    Kind kind = Kind::Ack;
    // The data after "# " (Data), as sent.
    QByteArray data;
    // What went wrong (Error).
    ippdme::Error error;

    // Reads a response line without its CR LF; why not, when it breaks the grammar.
    static std::optional<Response> read(const QByteArray &line, QString *problem = nullptr);
    QByteArray format() const;

    static Response ack(Tag tag) { return {tag, Kind::Ack, {}, {}}; }
    static Response complete(Tag tag) { return {tag, Kind::Complete, {}, {}}; }
    static Response dataLine(Tag tag, const QByteArray &data) { return {tag, Kind::Data, data, {}}; }
    static Response errorLine(Tag tag, const ippdme::Error &error) { return {tag, Kind::Error, {}, error}; }
};

struct Command
{
    Tag tag;
    // "GoTo(X(1), Y(2))": the method with its arguments.
    QByteArray method;

    // The method's name ("GoTo") and its argument text ("X(1), Y(2)").
    QByteArray name() const;
    QByteArray arguments() const;

    // Reads a command line without its CR LF; why not, when it breaks the grammar.
    static std::optional<Command> read(const QByteArray &line, QString *problem = nullptr);
    QByteArray format() const { return tag.text() + ' ' + method; }
};

// A number as the grammar allows it: at most 16 digits, no exponent needed, no trailing zeros
// ("12.5", "-0.001", "100"). Values are rounded to 15 digits in all, the "0" before the point of
// a value below 1 included (so 1/3 is "0.33333333333333"); beyond 1e16 an exponent is written.
// A value that is not finite has no form (the caller refuses it before).
QByteArray number(double value);

// Reads a property list "X(1), Y(2.5), IJK(0,0,1)" or a single "IsHomed(1)"; nothing when the
// text is not one.
std::optional<QList<Property>> readProperties(const QByteArray &text);
// Reads a data response made of strings separated by commas ("\"Probe1\", \"Probe2\"").
std::optional<QStringList> readStrings(const QByteArray &text);

// Whether the text is a method call of the grammar ("Name(arg, arg)"), where an argument is a
// string, a number, a property "A.B(1,2)", an event tag or a name. Why not, when it is not one.
bool isMethod(const QByteArray &text, QString *problem = nullptr);

// Whether every character is printable 7-bit ASCII (32..126), as a line must be.
bool isPrintableAscii(const QByteArray &text);

} // namespace cmm::ippdme
