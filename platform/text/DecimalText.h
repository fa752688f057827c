#pragma once

#include <QByteArray>

// A header alone, so that the libraries that write numbers into protocols and files (the I++ DME
// lines, the host's output files) share it without linking the platform.
namespace text {

// A number written with a fixed count of decimals ("12.500", "-0.000") without the zeros that end
// its decimals, without a decimal point left alone and without the sign of a zero: "12.5", "0".
inline QByteArray withoutTrailingZeros(QByteArray fixed)
{
    if (fixed.contains('.')) {
        while (fixed.endsWith('0'))
            fixed.chop(1);
        if (fixed.endsWith('.'))
            fixed.chop(1);
    }
    if (fixed == "-0")
        fixed = "0";
    return fixed;
}

} // namespace text
