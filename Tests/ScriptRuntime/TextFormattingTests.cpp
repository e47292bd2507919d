#include <gtest/gtest.h>

#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextFormatting.h"

using scripting::FormatComposite;
using scripting::FormatNumber;
using scripting::Value;

TEST(TextFormatting, NumericFormats)
{
    struct Case
    {
        Value number;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {Value(1.5f), "", "1.5"},
        {Value(0.1f), "", "0.1"}, // the float's shortest text, not its double expansion
        {Value(3.14159f), "F2", "3.14"},
        {Value(-0.001f), "F1", "0.0"},
        {Value(1234567.0), "N1", "1,234,567.0"},
        {Value(-1234.5), "N0", "-1,234"},
        {Value(12345.678), "E2", "1.23E+004"},
        {Value(0.25), "P1", "25.0 %"},
        {Value(1e20f), "", "1E+20"},
        {Value(123.456), "G4", "123.5"},
        {Value(int32_t(42)), "D5", "00042"},
        {Value(int32_t(-42)), "D4", "-0042"},
        {Value(int32_t(-1)), "X", "FFFFFFFF"},
        {Value(int32_t(255)), "x4", "00ff"},
        {Value(3.14159), "0.00", "3.14"},
        {Value(2.5), "#.##", "2.5"},
        {Value(1234.5), "#,##0.0 m", "1,234.5 m"},
        {Value(std::numeric_limits<float>::quiet_NaN()), "F2", "NaN"},
        {Value(-std::numeric_limits<float>::infinity()), "", "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.number, c.format), c.expected) << c.format;
    EXPECT_THROW(FormatNumber(Value(1.5f), "D2"), System::FormatException);
    EXPECT_THROW(FormatNumber(Value("text"), "F2"), System::FormatException);
    EXPECT_THROW(FormatNumber(Value(1.5f), "F1000"), System::FormatException);
}

TEST(TextFormatting, CompositeItemsEscapesAndErrors)
{
    const Value arguments[] = {Value(1.5f), Value("two"), Value(), Value(int32_t(7))};
    EXPECT_EQ(FormatComposite("({0}, {1})", arguments, 4), "(1.5, two)");
    EXPECT_EQ(FormatComposite("{3:D3}|{0,6:F1}|{1,-5}|{2}", arguments, 4), "007|   1.5|two  |");
    EXPECT_EQ(FormatComposite("{{{0}}}", arguments, 4), "{1.5}");
    EXPECT_EQ(FormatComposite("no items", nullptr, 0), "no items");
    const char* bad[] = {"{4}", "{0", "}", "{x}", "{0,abc}", "{-1}"};
    for (const char* format : bad)
        EXPECT_THROW(FormatComposite(format, arguments, 4), System::FormatException) << format;
}
