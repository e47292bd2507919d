/*
 * Checks the text helpers and the version packer, mostly through tables of input and expected
 * result that a loop feeds to the function under test. Failure messages carry the input, so a
 * broken row can be found without a debugger. The tables lean on borders: empty text, the
 * characters next to the letter ranges, bytes above 0x7F, and numbers too large for their type.
 * The two escape tests complement each other, one covering whole sequences and the other single
 * bytes at shifting positions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Core/VersionNumber.h"

TEST(StringHelpers, StartsWithMatchesWholePrefix)
{
    struct Case
    {
        const char* text;
        const char* prefix;
        bool expected;
    };
    const Case cases[] = {
        {"abc", "", true}, {"abc", "ab", true}, {"abc", "abc", true},
        {"ab", "abc", false}, {"abc", "b", false}, {"", "a", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StartsWith(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
        // The overload for std::string must agree with the one for C strings on the same rows.
        EXPECT_EQ(StartsWith(std::string(c.text), std::string(c.prefix)), c.expected) << c.text << " / " << c.prefix;
    }
}

TEST(StringHelpers, ComparisonsGiveUnsignedByteDifference)
{
    struct Case
    {
        const char* a;
        const char* b;
        int exact;
        int caseless;
    };
    // The result is the difference at the first unequal byte. "abd" against "ABC" gives 97 - 65 =
    // 32 when case counts, but 100 - 99 = 1 when it does not, as the first two letters then match.
    // Where one text ends early its terminator counts as 0, so "ab" against "a" gives 98.
    const Case cases[] = {
        {"Shader", "shader", 'S' - 's', 0},
        {"abc", "abc", 0, 0},
        {"abd", "ABC", 'a' - 'A', 'd' - 'c'},
        {"ab", "a", 'b', 'b'},
        {"a", "ab", -'b', -'b'},
        {"\xFF", "a", 0xFF - 'a', 0xFF - 'a'}, // bytes compare as unsigned
        {"[", "A", '[' - 'A', '[' - 'a'},      // only letters are lowered
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompareStrings(c.a, c.b), c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(CompareCaseInsensitive(c.a, c.b), c.caseless) << c.a << " / " << c.b;
    }
    EXPECT_EQ(CompareCaseInsensitive(std::string("Shader"), std::string("SHADER")), 0);
}

TEST(StringHelpers, LoweringTouchesAsciiCapitalsOnly)
{
    // The characters @, [, ` and { sit directly beside the letter ranges and would show a bound
    // that is off by one. The bytes C3 89 are a UTF-8 capital that must stay. The row with a zero
    // byte needs an explicit length of 3, because a plain literal would end at that byte.
    const std::pair<std::string, std::string> cases[] = {
        {"Resources/quarn_builtin_extra", "resources/quarn_builtin_extra"},
        {"AZaz@[`{09", "azaz@[`{09"},
        {"CAF\xC3\x89", "caf\xC3\x89"},
        {std::string("A\0B", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& [text, lowered] : cases)
    {
        EXPECT_EQ(LowercaseCopy(text), lowered) << text;
        std::string inPlace = text;
        LowercaseInPlace(inPlace);
        EXPECT_EQ(inPlace, lowered) << text;
    }
}

TEST(StringHelpers, RaisingTouchesAsciiLettersOnly)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Queue-2000_Offset", "QUEUE-2000_OFFSET"},
        {"az@[`{AZ", "AZ@[`{AZ"},
        {"caf\xC3\xA9", "CAF\xC3\xA9"},
        {"", ""},
    };
    for (const auto& [text, raised] : cases)
    {
        const std::string copy = text;
        EXPECT_EQ(ToUpperAscii(text), raised) << text;
        EXPECT_EQ(text, copy) << "the argument stays as it was";
    }
}

TEST(StringHelpers, NumbersToAndFromText)
{
    struct IntCase
    {
        const char* text;
        long expected;
    };
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "  -7x" gives -7. Text without a number gives 0, and values out of range clamp to the limits
    // of long.
    const IntCase ints[] = {
        {"42", 42}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0},
        {"99999999999999999999999", LONG_MAX}, {"-99999999999999999999999", LONG_MIN},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(StringToInt(c.text), c.expected) << c.text;

    // Written as a subtraction because 2147483648 does not fit in an int, so the smallest int has
    // no direct literal.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToString(0), "0");
}

TEST(StringHelpers, ParseFloatPrefixCountsBytesUsed)
{
    struct Case
    {
        const char* text;
        float value;
        int count;
    };
    // The count covers the bytes consumed: "-12.5x" uses sign, two digits, point and one digit,
    // which is 5. Exponents are not read, so "1e5" is 1 with one byte used. A sign counts even
    // when no digit follows, but a point without digits does not, hence 1 for "-." and 0 for ".".
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {".5", 0.5f, 2}, {"7.", 7.0f, 2}, {"+3.25", 3.25f, 5},
        {"1e5", 1.0f, 1},      {"", 0.0f, 0},  {"x1", 0.0f, 0}, {"-", 0.0f, 1},
        {".", 0.0f, 0},        {"-.", 0.0f, 1}, {"0.1", 0.1f, 3},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a count left unwritten fails even in the rows that expect 0.
        int count = -1;
        EXPECT_EQ(ParseFloatPrefix(c.text, &count), c.value) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    EXPECT_EQ(ParseFloatPrefix("2.5"), 2.5f); // the count is optional
}

TEST(StringHelpers, ConcatenationAndJoining)
{
    EXPECT_EQ(ConcatStrings("ab", "cd"), "abcd");
    EXPECT_EQ(ConcatStringAndText(std::string("ab"), ""), "ab");

    struct Case
    {
        const char* a;
        const char* b;
        const char* expected;
    };
    // The separator appears only between two texts that are both non-empty.
    const Case cases[] = {{"a", "b", "a, b"}, {"", "b", "b"}, {"a", "", "a"}, {"", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(JoinWithSeparator(c.a, ", ", c.b), c.expected) << c.a << " / " << c.b;
}

TEST(StringHelpers, TrimCharactersRemovesSetFromBothEnds)
{
    struct Case
    {
        const char* text;
        const char* set;
        const char* expected;
    };
    // The second argument is a set of single characters, not a substring. Blanks inside the text
    // stay, and an empty set removes nothing.
    const Case cases[] = {
        {"  ab c  ", " ", "ab c"}, {"\t\n x \r", " \t\r\n", "x"}, {"xxxx", "x", ""},
        {"", "x", ""},             {"-a-", "-", "a"},             {"abc", "", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimCharacters(c.text, c.set), c.expected) << '"' << c.text << '"';
}

TEST(StringHelpers, SplitStringLimitedKeepsRemainderAsLastPiece)
{
    struct Case
    {
        const char* text;
        int maxPieces;
        std::vector<std::string> expected;
    };
    // Runs of the separator count as one. With a limit of 4, "a  b c d e" yields a, b and c, and
    // the rest "d e" becomes the last piece unsplit. A limit of 0 or below means no limit, while 1
    // returns the text untouched, leading blank included.
    const Case cases[] = {
        {"a  b c d e", 4, {"a", "b", "c", "d e"}},
        {"  a  b ", 0, {"a", "b"}},
        {"a b c", -1, {"a", "b", "c"}},
        {" a b", 1, {" a b"}},
        {"a b c", 2, {"a", "b c"}},
        {"   ", 3, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> pieces;
        SplitStringLimited(c.text, ' ', pieces, c.maxPieces);
        EXPECT_EQ(pieces, c.expected) << '"' << c.text << "\" max " << c.maxPieces;
    }

    // Pieces are appended, so a caller that reuses a vector keeps its earlier contents.
    std::vector<std::string> appended = {"kept"};
    SplitStringLimited("x,y", ',', appended, 0);
    EXPECT_EQ(appended, (std::vector<std::string>{"kept", "x", "y"}));
}

// A stored name is printed so that nothing in it acts on a terminal and the bytes can be read back
// from what is printed: every byte outside printable text is written \xNN, a backslash \\.
TEST(StringHelpers, EscapeStoredTextWritesEveryUnprintableByteAsHex)
{
    using namespace std::string_literals;
    struct Case
    {
        const char* name;
        std::string stored;
        std::string printed;
    };
    // Well-formed UTF-8 passes through, and malformed input is escaped byte by byte. F4 90 80 80
    // would be U+110000, one past the last code point. C2 9B is well formed but encodes a control
    // character, so it is escaped too. Its literal is split because the hex escape would otherwise
    // swallow the digits of "31m".
    const Case cases[] = {
        {"a plain file name", "sharedassets0.assets", "sharedassets0.assets"},
        {"an escape sequence", "sh\x1b[31mared", "sh\\x1b[31mared"},
        {"a terminal title sequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"binary bytes", "\x00\x01\x7f\xff"s, "\\x00\\x01\\x7f\\xff"},
        {"line breaks and tabs", "a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
        {"a backslash", "a\\x1b", "a\\\\x1b"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a sequence cut short", "\xe2\x82", "\\xe2\\x82"},
        {"a sequence cut short by a plain byte", "\xe2\x82z", "\\xe2\\x82z"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past the last code point", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a C1 control (CSI)", "\xc2\x9b" "31m", "\\xc2\\x9b" "31m"},
        {"accented Latin", "Caf\xc3\xa9 \xc3\x9f", "Caf\xc3\xa9 \xc3\x9f"},
        {"CJK and a non-breaking space", "\xe6\x97\xa5\xe6\x9c\xac\xc2\xa0", "\xe6\x97\xa5\xe6\x9c\xac\xc2\xa0"},
        {"a character past the basic plane", "\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae"},
        {"empty", "", ""},
    };
    // Reads the printed form back: \\ is a backslash, \xNN the byte.
    auto readBack = [](const std::string& printed) {
        std::string bytes;
        for (size_t at = 0; at < printed.size(); ++at)
        {
            if (printed[at] != '\\')
                bytes += printed[at];
            else if (printed[++at] == '\\')
                bytes += '\\';
            else
            {
                // Here at stands on the x, so the digits begin at at + 1. Adding 2 leaves it on
                // the second digit, and the loop's own increment moves past it.
                bytes += char(std::stoi(printed.substr(at + 1, 2), nullptr, 16));
                at += 2;
            }
        }
        return bytes;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string printed = EscapeStoredText(c.stored);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(readBack(printed), c.stored);
        // Where char is signed, bytes from 0x80 up are negative and fail the first comparison, so
        // they need the unsigned test.
        for (const char byte : printed)
            EXPECT_TRUE((byte >= 0x20 && byte != 0x7f) || static_cast<unsigned char>(byte) >= 0x80) << int(byte);
    }
}

// Each byte value, alone among plain letters at every place of a long text (plain runs are judged a word
// at a time): printable ASCII stays, as do line feed, tab, carriage return and the backslash for a
// terminal; every other byte is written \xNN, and a stored text's backslash doubled.
TEST(StringHelpers, EscapesJudgeEveryByteWhereverItSits)
{
    static const char kHex[] = "0123456789abcdef";
    for (unsigned byte = 0; byte < 256; ++byte)
    {
        const bool printable = byte >= 0x20 && byte < 0x7f;
        const std::string hex = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
        // The backslash is tested first because it is itself printable and would otherwise be
        // expected single.
        const std::string stored = byte == '\\' ? "\\\\" : printable ? std::string(1, char(byte)) : hex;
        const std::string terminal = printable || byte == '\n' || byte == '\t' || byte == '\r' ? std::string(1, char(byte)) : hex;
        // Leading runs of 0 to 16 letters put the byte at each offset of an eight-byte word, and
        // beyond the first word.
        for (size_t at = 0; at < 17; ++at)
        {
            const std::string before(at, 'a'), after(9, 'z');
            const std::string text = before + char(byte) + after;
            ASSERT_EQ(EscapeStoredText(text), before + stored + after) << byte << " at " << at;
            ASSERT_EQ(EscapeTerminalText(text), before + terminal + after) << byte << " at " << at;
        }
    }
}

TEST(VersionNumber, PacksDigitsReleaseTypeAndBuild)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    // Read the results as hex digits: two for the major number, one each for minor, patch and
    // release type, and three for the build. "19.1.0b2" becomes 19, 1, 0, 6, 002. Without a
    // release letter the type is 8 and the build 0, except that empty text gives 0. An unknown
    // letter such as x gives type 0 but keeps its build, and a build of 1234 keeps only its first
    // three digits.
    const Case cases[] = {
        {"3.2.7p4", 0x0327A004}, {"4.6.9f1", 0x04698001}, {"5", 0x05008000},
        {"19.1.0b2", 0x19106002}, {"", 0},                {"2.6.1f3", 0x02618003},
        {"3.2", 0x03208000},     {"3.2.", 0x03208000},   {"3.", 0x03008000},
        {"3.2p1", 0x0320A001},   {"5.6.3P2", 0x0563A002}, {"1.0.0a12", 0x01004012},
        {"10.0.0f1234", 0x10008123}, {"3.2.7x4", 0x03270004}, {"4.0.0d9", 0x04002009},
        {"4.0.0R", 0x04008000},  {"4.0.0c1", 0x04000001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersionNumber(c.text), c.expected) << c.text;

    // Packed versions order as the versions do.
    EXPECT_LT(ParseVersionNumber("4.6.9f1"), ParseVersionNumber("5.0.0b1"));
    // The type digit decides here: b packs as 6, f as 8 and p as A.
    EXPECT_LT(ParseVersionNumber("5.0.0b1"), ParseVersionNumber("5.0.0f1"));
    EXPECT_LT(ParseVersionNumber("5.0.0f1"), ParseVersionNumber("5.0.0p1"));
}
