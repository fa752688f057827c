#include "support/CommandNumber.h"

#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using automation::Variant;

namespace {

constexpr double Largest = std::numeric_limits<double>::max();
constexpr double Infinity = std::numeric_limits<double>::infinity();
const double NotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Every finite value is written with the fewest digits that read back as the same double; the
// texts of ordinary values are the ones the 15-digit writing always gave.
TEST(CommandNumberTest, WritesTheShortestTextThatReadsBackAsTheSameValue)
{
    using N = CommandNumber::Notation;
    const struct
    {
        double value;
        N notation;
        const char *text;
    } cases[] = {
        {10, N::Decimal, "10"},
        {-0.25, N::Decimal, "-0.25"},
        {2.5, N::General, "2.5"},
        {0.0, N::Decimal, "0"},
        {-0.0, N::Decimal, "0"},
        {-0.0, N::General, "0"},
        {0.1 + 0.2, N::Decimal, "0.30000000000000004"},
        {1.0 / 3, N::General, "0.3333333333333333"},
        {12.34567890123456789, N::Decimal, "12.345678901234567"},
        {Largest, N::General, "1.7976931348623157e+308"},
        {-Largest, N::General, "-1.7976931348623157e+308"},
        {1e15, N::General, "1e+15"},
        {123456789012345.0, N::General, "123456789012345"},
        {0.0001, N::General, "0.0001"},
        {0.00001, N::General, "1e-05"},
        {1e20, N::Decimal, "100000000000000000000"},
        {5e-324, N::General, "5e-324"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> text = CommandNumber::text(c.value, c.notation);
        ASSERT_TRUE(text.has_value()) << c.text;
        EXPECT_EQ(*text, QLatin1String(c.text));
        // What the host does with it: Qt's reader gives back the very same double.
        bool ok = false;
        EXPECT_EQ(text->toDouble(&ok), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    // The largest double in plain digits, for a move: 309 digits that read back exactly.
    const std::optional<QString> plain = CommandNumber::text(Largest);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->size(), 309);
    EXPECT_EQ(plain->toDouble(), Largest);
}

TEST(CommandNumberTest, ValuesThatAreNotFiniteAreNeverWritten)
{
    for (const double value : {NotANumber, Infinity, -Infinity}) {
        for (const auto notation : {CommandNumber::Notation::Decimal, CommandNumber::Notation::General})
            EXPECT_FALSE(CommandNumber::text(value, notation).has_value()) << value;
    }
}

// A text is a number only when all of it denotes a finite double; however many digits it has,
// it reads as the double nearest to what it denotes. Nothing unreadable reads as 0.
TEST(CommandNumberTest, ReadsOnlyTextsThatDenoteAFiniteNumber)
{
    const QString thirds = QStringLiteral("0.") + QString(398, QLatin1Char('3'));
    const QString bigExact = QStringLiteral("123") + QString(300, QLatin1Char('0')) + QStringLiteral(".") +
                             QString(96, QLatin1Char('0'));
    const QString nines = QString(400, QLatin1Char('9'));
    ASSERT_EQ(thirds.size(), 400);
    ASSERT_EQ(bigExact.size(), 400);

    const struct
    {
        QString text;
        std::optional<double> value;
    } cases[] = {
        {QStringLiteral("2.5"), 2.5},
        {QStringLiteral(" -0.25 "), -0.25},
        {QStringLiteral("+3"), 3.0},
        {QStringLiteral(".5"), 0.5},
        {QStringLiteral("1E-05"), 1e-05},
        {QStringLiteral("1.7976931348623157E+308"), Largest},
        {QStringLiteral("0.30000000000000004"), 0.1 + 0.2},
        {thirds, 1.0 / 3},
        {bigExact, 1.23e302},
        // Fifteen digits round the largest double above it: no double is left to read.
        {QStringLiteral("1.79769313486232E+308"), std::nullopt},
        {nines, std::nullopt},
        {QStringLiteral("1e999"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("12abc"), std::nullopt},
        {QStringLiteral("1,5"), std::nullopt},
        {QStringLiteral("+-1"), std::nullopt},
        {QStringLiteral("nan"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("-infinity"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("１２"), std::nullopt}, // full-width digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandNumber::read(c.text), c.value) << c.text.left(40).toStdString();
}

TEST(CommandNumberTest, ReadsAHostsValueOnlyWhenItIsAFiniteNumber)
{
    const struct
    {
        Variant value;
        std::optional<double> number;
    } cases[] = {
        {Variant(2.5), 2.5},
        {Variant(qint16(-3)), -3.0},
        {Variant(qint32(70000)), 70000.0},
        {Variant(QStringLiteral("12.5")), 12.5},
        {Variant(NotANumber), std::nullopt},
        {Variant(Infinity), std::nullopt},
        {Variant(QStringLiteral("x")), std::nullopt},
        {Variant(), std::nullopt},
        {Variant(true), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandNumber::read(c.value), c.number) << c.value.toDebugText().toStdString();
}
