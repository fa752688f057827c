#pragma once

#include <QString>

#include <optional>

namespace automation {
class Variant;
}

// Numbers that become part of a machine command or a part-program line.
//
// The host reads every number of a command back into a double; a text that reads back as another
// value (fifteen significant digits round 1.7976931348623157E+308 above the largest double) or as
// no value at all (NaN, infinity) would make the machine act on a number nobody chose. A number is
// therefore written with the fewest digits that read back as exactly the same double, with "." as
// point whatever the locale, and a value that is not finite is never written. Reading is the
// mirror rule: a text that does not denote a finite number is refused, never taken as zero.
namespace CommandNumber {

enum class Notation {
    // Plain digits, never an exponent: the coordinates of a move ("AM X10,Y20,Z5").
    Decimal,
    // Plain digits from 1E-4 up to below 1E+15, exponent form ("1.5e+20") outside that range.
    General,
};

// The shortest text that reads back as the value; "-0" is written "0". None when the value is
// NaN or infinite.
std::optional<QString> text(double value, Notation notation = Notation::Decimal);

// The finite number the whole text denotes (blanks around it allowed, "." as point, an optional
// exponent), correctly rounded however many digits it has. None when the text is empty, holds
// anything else, or denotes a value beyond the largest double.
std::optional<double> read(const QString &text);

// The number a host hands over for a command: a finite double or whole number as it is, a text
// as read() reads it. None for anything else (empty, Null, a Boolean, an object, NaN, infinity).
std::optional<double> read(const automation::Variant &value);

} // namespace CommandNumber
