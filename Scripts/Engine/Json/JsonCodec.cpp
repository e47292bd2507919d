/*
 * Turns JSON text into script values and script values back into JSON text. Parsing widens the
 * UTF-8 text to UTF-16 and descends recursively: a look at the next token picks the branch, and a
 * success flag that is never set back carries a failure out through the nested reads. Writing goes
 * by the kind of the value, appends to a single string and hands whatever has no JSON form of its
 * own to a conversion strategy, whose replacement is written in turn. Both directions limit
 * nesting to the same maximum depth. A reader or writer serves one call only.
 */
#include "Scripts/Engine/Json/JsonCodec.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Json/JsonArray.h"
#include "Scripts/Engine/Json/JsonObject.h"
#include "Scripts/Engine/Json/ReflectionJsonStrategy.h"

namespace QuarnEngine
{
namespace
{
// A first reservation, not a limit: bytes for the writer's text, UTF-16 units for each string
// read.
constexpr size_t kJsonBuilderCapacity = 2000;

// None stands both for the end of the text and for something that starts no token; the reader
// treats either as a failure.
enum JsonToken
{
    kJsonTokenNone = 0,
    kJsonTokenObjectOpen = 1,
    kJsonTokenObjectClose = 2,
    kJsonTokenArrayOpen = 3,
    kJsonTokenArrayClose = 4,
    kJsonTokenColon = 5,
    kJsonTokenComma = 6,
    kJsonTokenString = 7,
    kJsonTokenNumber = 8,
    kJsonTokenTrue = 9,
    kJsonTokenFalse = 10,
    kJsonTokenNull = 11,
};

// Narrower than JsonIsParseBlank: a vertical tab or form feed does not separate tokens.
bool JsonIsWhiteSpace(char16_t unit) { return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r'; }

// Only gathers the run of units that may belong to a number. Their order is judged later, so "1-2"
// is collected whole and then refused by the integer parse.
bool JsonIsNumberUnit(char16_t unit)
{
    return (unit >= '0' && unit <= '9') || unit == '-' || unit == '+' || unit == '.' || unit == 'e' || unit == 'E';
}

// The blanks a number parse of the invariant culture accepts around the digits.
bool JsonIsParseBlank(char16_t unit) { return unit == ' ' || (unit >= 0x09 && unit <= 0x0D); }

int JsonHexDigit(char16_t unit)
{
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}

// Four units as a hexadecimal number: blanks may stand before and after the digits, nothing else.
bool JsonParseHexUnits(const char16_t* units, uint32_t& value)
{
    // Trimming from both ends turns " 41 " into the digits 41 and the value 0x41. A blank between
    // digits stays inside the range and fails as a non-digit.
    int begin = 0, end = 4;
    while (begin < end && JsonIsParseBlank(units[begin]))
        ++begin;
    while (end > begin && JsonIsParseBlank(units[end - 1]))
        --end;
    // Four blanks hold no digit and fail rather than count as zero.
    if (begin == end)
        return false;
    value = 0;
    for (int i = begin; i < end; ++i)
    {
        const int digit = JsonHexDigit(units[i]);
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// A signed 64-bit integer from digits and one sign, before or after them.
bool JsonParseInteger(std::string_view text, int64_t& value)
{
    // The magnitude of the lowest 64-bit integer, 9223372036854775808, is one more than the
    // highest value. Collecting digits unsigned lets it be reached without overflow.
    constexpr uint64_t kNegativeBound = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
    bool negative = false, signSeen = false;
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
    {
        negative = text[at] == '-';
        signSeen = true;
        ++at;
    }
    const size_t digitsBegin = at;
    uint64_t magnitude = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    {
        const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
        // Tests before multiplying, so the product cannot wrap. After 922337203685477580 a digit 8
        // still fits, since (bound - 8) / 10 is that same number; for a 9 the quotient is one
        // lower and the parse fails.
        if (magnitude > (kNegativeBound - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
        ++at;
    }
    if (at == digitsBegin)
        return false;
    // A sign at the end counts only if none stood in front: "5-" gives -5, "-5-" fails.
    if (at < text.size() && !signSeen && (text[at] == '-' || text[at] == '+'))
    {
        negative = text[at] == '-';
        ++at;
    }
    // Leftover characters fail the parse, and a positive number gets a bound one lower than a
    // negative one.
    if (at != text.size() || magnitude > (negative ? kNegativeBound : kNegativeBound - 1))
        return false;
    // Negating in unsigned arithmetic also works for the lowest value, whose magnitude no signed
    // 64-bit integer can hold.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// A 64-bit float: a sign before or after, digits with an optional point, an optional exponent.
// Values beyond the range of a double fail.
bool JsonParseFloat(std::string_view text, double& value)
{
    // Collects the number without its sign, because strtod would not accept one at the end. The
    // sign is applied to the result.
    std::string plain;
    plain.reserve(text.size() + 1);
    bool negative = false, signSeen = false;
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
    {
        negative = text[at] == '-';
        signSeen = true;
        ++at;
    }
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    {
        plain.push_back(text[at++]);
        ++digits;
    }
    if (at < text.size() && text[at] == '.')
    {
        plain.push_back(text[at++]);
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        {
            plain.push_back(text[at++]);
            ++digits;
        }
    }
    // Digits on either side of the point will do: "5." and "-.5" pass, "-." does not.
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+'))
            ++exponent;
        const size_t exponentDigits = exponent;
        while (exponent < text.size() && text[exponent] >= '0' && text[exponent] <= '9')
            ++exponent;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" fail.
        if (exponent == exponentDigits)
            return false;
        plain.append(text.substr(at, exponent - at));
        at = exponent;
    }
    if (at < text.size() && !signSeen && (text[at] == '-' || text[at] == '+'))
    {
        negative = text[at] == '-';
        ++at;
    }
    if (at != text.size())
        return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(plain.c_str(), &end);
    // The whole text must have been used, and overflow is refused: 1e999 comes back infinite and
    // fails. Underflow passes, so 1e-999 reads as zero.
    if (end != plain.c_str() + plain.size() || std::isinf(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

class JsonReader
{
public:
    explicit JsonReader(std::u16string text) : m_Json(std::move(text)) {}

    // The value is assigned on failure as well and is then null, so only the result tells a failed
    // text from the JSON null.
    bool Read(scripting::Value& value)
    {
        value = ReadValue();
        return m_Success;
    }

private:
    void SkipWhiteSpace(size_t& index) const
    {
        while (index < m_Json.size() && JsonIsWhiteSpace(m_Json[index]))
            ++index;
    }

    // The index must not be past the end, as the unsigned subtraction would wrap to a huge
    // remainder.
    bool UnitsAre(size_t index, std::u16string_view word) const
    {
        return m_Json.size() - index >= word.size() && std::u16string_view(m_Json).substr(index, word.size()) == word;
    }

    // Moves the index past the token it reports. For a string or number that is only the first
    // unit, which is why ReadValue looks ahead and leaves the consuming to ReadString and
    // ReadNumber.
    int NextToken(size_t& index) const
    {
        SkipWhiteSpace(index);
        if (index == m_Json.size())
            return kJsonTokenNone;
        const char16_t unit = m_Json[index++];
        switch (unit)
        {
        case '{': return kJsonTokenObjectOpen;
        case '}': return kJsonTokenObjectClose;
        case '[': return kJsonTokenArrayOpen;
        case ']': return kJsonTokenArrayClose;
        case ',': return kJsonTokenComma;
        case '"': return kJsonTokenString;
        case ':': return kJsonTokenColon;
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            return kJsonTokenNumber;
        default: break;
        }
        // Back to the unit just taken, so that the words are compared from their first letter and
        // an unknown unit is not consumed.
        --index;
        const size_t remaining = m_Json.size() - index;
        if (remaining >= 5 && UnitsAre(index, u"false"))
        {
            index += 5;
            return kJsonTokenFalse;
        }
        // None of the remaining words is shorter than four letters.
        if (remaining < 4)
            return kJsonTokenNone;
        if (UnitsAre(index, u"true"))
        {
            index += 4;
            return kJsonTokenTrue;
        }
        if (UnitsAre(index, u"null"))
        {
            index += 4;
            return kJsonTokenNull;
        }
        return kJsonTokenNone;
    }
    int LookAhead() const
    {
        // Scans with a copy of the position, so looking ahead never moves the reader.
        size_t copy = m_Index;
        return NextToken(copy);
    }
    int Consume() { return NextToken(m_Index); }

    // The null returned here is only a placeholder; the flag is what marks the failure, and
    // nothing sets it back to true.
    scripting::Value Fail()
    {
        m_Success = false;
        return scripting::Value();
    }

    // Strings, numbers and containers are still unconsumed when their own readers start; the three
    // literal words have no reader and are consumed here.
    scripting::Value ReadValue()
    {
        switch (LookAhead())
        {
        case kJsonTokenString: {
            std::string text;
            if (!ReadString(text))
                return Fail();
            return scripting::Value(text);
        }
        case kJsonTokenNumber: return ReadNumber();
        case kJsonTokenObjectOpen: return ReadObject();
        case kJsonTokenArrayOpen: return ReadArray();
        case kJsonTokenTrue: Consume(); return scripting::Value(true);
        case kJsonTokenFalse: Consume(); return scripting::Value(false);
        case kJsonTokenNull: Consume(); return scripting::Value();
        default: return Fail();
        }
    }

    // Containers count their nesting, so that a deep text fails instead of exhausting the stack.
    bool Enter()
    {
        // A container at exactly the maximum depth is still read. The count is not taken back on
        // failure, since the whole parse ends there.
        if (++m_Depth > JsonCodec::kMaximumDepth)
        {
            m_Success = false;
            return false;
        }
        return true;
    }

    // The loop both containers share: the opening token is consumed, commas anywhere between entries are
    // passed over, and `readEntry` reads one member or element, returning false once the text has failed.
    template <typename ReadEntry>
    bool ReadEntries(int closeToken, ReadEntry&& readEntry)
    {
        if (!Enter())
            return false;
        Consume();
        while (true)
        {
            const int token = LookAhead();
            if (token == kJsonTokenNone)
            {
                Fail();
                return false;
            }
            // As a result "[1,,2,]" reads as an array of two elements.
            if (token == kJsonTokenComma)
            {
                Consume();
                continue;
            }
            if (token == closeToken)
            {
                Consume();
                // Taken back at the closing token, so containers side by side do not add up; only
                // those inside each other do.
                --m_Depth;
                return true;
            }
            if (!readEntry())
                return false;
        }
    }

    scripting::Value ReadObject()
    {
        auto object = scripting::MakeRef<JsonObject>();
        const bool read = ReadEntries(kJsonTokenObjectClose, [&] {
            std::string key;
            if (!ReadString(key) || Consume() != kJsonTokenColon)
            {
                Fail();
                return false;
            }
            scripting::Value member = ReadValue();
            // The flag is asked rather than the value, because null is a legitimate member.
            if (!m_Success)
                return false;
            object->set_Item(key, std::move(member));
            return true;
        });
        // A failure drops the members read so far; no partial object leaves the reader.
        return read ? scripting::Value(object) : scripting::Value();
    }

    scripting::Value ReadArray()
    {
        auto array = scripting::MakeRef<JsonArray>();
        const bool read = ReadEntries(kJsonTokenArrayClose, [&] {
            scripting::Value element = ReadValue();
            // Here too a null element is told from a failed one by the flag.
            if (!m_Success)
                return false;
            array->Add(std::move(element));
            return true;
        });
        return read ? scripting::Value(array) : scripting::Value();
    }

    // The unit at the start (after blanks) is skipped as the opening quotation mark, whatever it is.
    bool ReadString(std::string& result)
    {
        std::u16string units;
        units.reserve(kJsonBuilderCapacity);
        SkipWhiteSpace(m_Index);
        if (m_Index < m_Json.size())
            ++m_Index;
        while (true)
        {
            // The text ended before the closing quotation mark. ReadString reports failure by its
            // result alone, and both callers turn that into Fail().
            if (m_Index == m_Json.size())
                return false;
            char16_t unit = m_Json[m_Index++];
            if (unit == '"')
                break;
            if (unit != '\\')
            {
                units.push_back(unit);
                continue;
            }
            if (m_Index == m_Json.size())
                return false;
            unit = m_Json[m_Index++];
            switch (unit)
            {
            case '"':
            case '\\':
            case '/': units.push_back(unit); break;
            case 'b': units.push_back(u'\b'); break;
            case 'f': units.push_back(u'\f'); break;
            case 'n': units.push_back(u'\n'); break;
            case 'r': units.push_back(u'\r'); break;
            case 't': units.push_back(u'\t'); break;
            case 'u': {
                // Checked before the parse, which reads four units without looking at the end of
                // the text.
                if (m_Json.size() - m_Index < 4)
                    return false;
                uint32_t code = 0;
                if (!JsonParseHexUnits(m_Json.data() + m_Index, code))
                    return false;
                m_Index += 4;
                if (code >= 0xD800 && code <= 0xDBFF)
                {
                    // A high surrogate stands only with the escape of a low one right after it.
                    uint32_t low = 0;
                    // The second escape takes six units: backslash, u and four digits. The size
                    // test stands first so that the others stay within the text.
                    if (m_Json.size() - m_Index < 6 || m_Json[m_Index] != '\\' || m_Json[m_Index + 1] != 'u' ||
                        !JsonParseHexUnits(m_Json.data() + m_Index + 2, low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    // Both halves are stored side by side, and the conversion at the end joins
                    // them: D83D and DE00 become U+1F600.
                    units.push_back(static_cast<char16_t>(code));
                    units.push_back(static_cast<char16_t>(low));
                    m_Index += 6;
                }
                else if (code >= 0xDC00 && code <= 0xDFFF)
                    // No character has this code alone: the escape leaves the parse as this error.
                    throw System::ArgumentOutOfRangeException(
                        "utf32", "A valid UTF32 value is between 0x000000 and 0x10ffff, inclusive, and should not include "
                                 "surrogate codepoint values (0x00d800 ~ 0x00dfff).");
                else
                    units.push_back(static_cast<char16_t>(code));
                break;
            }
            default:
                // An unknown escape is dropped, the whole character: both units of a pair, so no
                // lone surrogate is left in the text.
                if (unit >= 0xD800 && unit <= 0xDBFF && m_Index < m_Json.size() && m_Json[m_Index] >= 0xDC00 &&
                    m_Json[m_Index] <= 0xDFFF)
                    ++m_Index;
                break;
            }
        }
        // Converted once at the end, as a surrogate pair must be seen whole to become one UTF-8
        // sequence.
        result = scripting::Utf16ToUtf8(units);
        return true;
    }

    // The spelling decides the type: "10" becomes a 64-bit integer, while "10.0" and "1e1" become
    // doubles.
    scripting::Value ReadNumber()
    {
        SkipWhiteSpace(m_Index);
        size_t end = m_Index;
        while (end < m_Json.size() && JsonIsNumberUnit(m_Json[end]))
            ++end;
        // Number units are ASCII.
        std::string text;
        text.reserve(end - m_Index);
        bool isFloat = false;
        for (size_t i = m_Index; i < end; ++i)
        {
            const char unit = static_cast<char>(m_Json[i]);
            isFloat = isFloat || unit == '.' || unit == 'e' || unit == 'E';
            text.push_back(unit);
        }
        m_Index = end;
        if (isFloat)
        {
            double number = 0.0;
            if (!JsonParseFloat(text, number))
                return Fail();
            return scripting::Value(number);
        }
        int64_t number = 0;
        // An integer outside the 64-bit range fails the text; it does not fall back to a double.
        if (!JsonParseInteger(text, number))
            return Fail();
        return scripting::Value(number);
    }

    std::u16string m_Json;
    size_t m_Index = 0;
    bool m_Success = true;
    // Containers open at the current position.
    int m_Depth = 0;
};

// The general format with the given significant digits, as the invariant culture writes it: no
// trailing zeros, an exponent "E+XX" or "E-XX" outside 1e-5 to 1e(digits).
std::string JsonGeneralFormat(double value, int digits)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to zero and is caught here too; the format below would write it
    // as "-0".
    if (value == 0.0)
        return "0";
    // Ample for the 17 digits asked for at most, plus sign, point, leading zeros and exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    return buffer;
}

// Takes 15 digits when they read back as the same double and 17 otherwise, which is enough for any
// double. So 0.1 stays "0.1", while the sum of 0.1 and 0.2 needs "0.30000000000000004".
std::string JsonDoubleText(double value)
{
    const std::string shortText = JsonGeneralFormat(value, 15);
    if (std::isfinite(value) && std::strtod(shortText.c_str(), nullptr) == value)
        return shortText;
    return JsonGeneralFormat(value, 17);
}

// Keeps the strategy by reference, so the strategy must outlive the writer. Write moves the text
// out, which makes a writer good for one value.
class JsonWriter
{
public:
    explicit JsonWriter(JsonConversionStrategy& strategy) : m_Strategy(strategy) { m_Text.reserve(kJsonBuilderCapacity); }

    std::optional<std::string> Write(const scripting::Value& value)
    {
        if (!WriteValue(value) || m_TooDeep)
            return std::nullopt;
        return std::move(m_Text);
    }

private:
    bool WriteValue(const scripting::Value& value)
    {
        if (m_TooDeep)
            return false;
        switch (value.GetKind())
        {
        case scripting::ValueKind::Null: m_Text += "null"; return true;
        case scripting::ValueKind::String: WriteString(value.GetString()); return true;
        case scripting::ValueKind::Boolean: m_Text += value.GetBoolean() ? "true" : "false"; return true;
        case scripting::ValueKind::Object: return WriteObjectValue(value);
        default: break;
        }
        // An enum has a numeric kind as well, and WriteNumber would put out its bare number; the
        // test leaves its form to the strategy.
        if (!value.IsEnum() && WriteNumber(value))
            return true;
        return WriteConverted(value);
    }

    bool WriteNumber(const scripting::Value& value)
    {
        switch (value.GetKind())
        {
        case scripting::ValueKind::Int32:
        case scripting::ValueKind::Int64: m_Text += std::to_string(value.GetRawInteger()); return true;
        case scripting::ValueKind::UInt32:
        case scripting::ValueKind::UInt64: m_Text += std::to_string(value.ToUInt64()); return true;
        // Seven digits hide the noise of widening: 0.1f becomes 0.100000001490116 as a double but
        // is written "0.1".
        case scripting::ValueKind::Float32: m_Text += JsonGeneralFormat(static_cast<double>(value.ToDouble()), 7); return true;
        // The small integers share the path of the doubles; all of them fit in 15 digits and come
        // out without point or exponent.
        case scripting::ValueKind::Int8:
        case scripting::ValueKind::UInt8:
        case scripting::ValueKind::Int16:
        case scripting::ValueKind::UInt16:
        case scripting::ValueKind::Float64: m_Text += JsonDoubleText(value.ToDouble()); return true;
        default: return false;
        }
    }

    bool WriteConverted(const scripting::Value& value)
    {
        scripting::Value replacement;
        // When the strategy declines, the value has no JSON form and the failure travels up to the
        // caller.
        if (!m_Strategy.TryConvertValue(value, replacement))
            return false;
        // The replacement's own write counts as done whatever it reports; only a nesting too deep
        // fails the whole text.
        WriteValue(replacement);
        return !m_TooDeep;
    }

    bool Enter()
    {
        // The flag stays set once raised. WriteConverted ignores the result of the inner write, so
        // the flag alone carries this failure past it.
        if (++m_Depth > JsonCodec::kMaximumDepth)
            m_TooDeep = true;
        return !m_TooDeep;
    }

    // The order of the tests matters. JsonArray has collection operations too, but the cast
    // catches it first and its items are written without a copy. A class that offers both entry
    // enumeration and indexed access is written as a dictionary.
    bool WriteObjectValue(const scripting::Value& value)
    {
        scripting::ScriptObject* object = value.GetObject();
        if (auto* json = dynamic_cast<JsonObject*>(object))
        {
            if (!Enter())
                return false;
            const bool written = WriteMembers(json->Entries());
            // Given back on failure too, unlike in the reader: a failed write inside a replacement
            // is passed over, and writing goes on with the count it left.
            --m_Depth;
            return written;
        }
        if (auto* array = dynamic_cast<JsonArray*>(object))
        {
            if (!Enter())
                return false;
            const bool written = WriteElements(array->Items());
            --m_Depth;
            return written;
        }
        const scripting::ScriptClass* type = object->GetClass();
        const scripting::CollectionOps* ops = type != nullptr ? type->GetCollectionOps() : nullptr;
        if (ops != nullptr && ops->forEachEntry != nullptr)
        {
            if (!Enter())
                return false;
            const bool written = WriteDictionary(*type, *ops, object);
            --m_Depth;
            return written;
        }
        if (ops != nullptr && ops->count != nullptr && ops->get != nullptr)
        {
            if (!Enter())
                return false;
            std::vector<scripting::Value> items;
            const int32_t count = ops->count(object);
            // A negative count would turn into a huge size in the cast; it reserves nothing, and
            // the loop does not run.
            items.reserve(static_cast<size_t>(count > 0 ? count : 0));
            for (int32_t i = 0; i < count; ++i)
                items.push_back(ops->get(object, i));
            const bool written = WriteElements(items);
            --m_Depth;
            return written;
        }
        return WriteConverted(value);
    }

    // The comma goes before every member but the first, so none is left hanging before the closing
    // brace.
    bool WriteMembers(const std::vector<JsonObject::Pair>& members)
    {
        m_Text += '{';
        bool first = true;
        for (const JsonObject::Pair& member : members)
        {
            if (!first)
                m_Text += ',';
            first = false;
            WriteString(member.key);
            m_Text += ':';
            if (!WriteValue(member.value))
                return false;
        }
        m_Text += '}';
        return true;
    }

    bool WriteElements(const std::vector<scripting::Value>& items)
    {
        m_Text += '[';
        bool first = true;
        for (const scripting::Value& item : items)
        {
            if (!first)
                m_Text += ',';
            first = false;
            if (!WriteValue(item))
                return false;
        }
        m_Text += ']';
        return true;
    }

    // A dictionary from text to values or texts is an object; any other dictionary is enumerated as
    // its key-value pairs, each written as the object of its Key and Value.
    bool WriteDictionary(const scripting::ScriptClass& type, const scripting::CollectionOps& ops, const scripting::ScriptObject* object)
    {
        std::vector<std::pair<scripting::Value, scripting::Value>> entries;
        // The callback gets its context as an untyped pointer, so the lambda captures nothing and
        // reaches the list through userData.
        ops.forEachEntry(
            object,
            [](const scripting::Value& key, const scripting::Value& value, void* userData) {
                static_cast<std::vector<std::pair<scripting::Value, scripting::Value>>*>(userData)->emplace_back(key, value);
            },
            &entries);
        const auto& arguments = type.GetGenericArguments();
        // Judged by the declared type arguments, not by the entries, so the form is the same when
        // there are none: an empty dictionary from text to text gives "{}", one from text to
        // integers gives "[]".
        const bool textKeys = arguments.size() == 2 && arguments[0] == scripting::ClassOf<std::string>();
        const bool objectOrTextValues =
            arguments.size() == 2 && (arguments[1] == scripting::ClassOf<scripting::Value>() || arguments[1] == scripting::ClassOf<std::string>());
        if (textKeys && objectOrTextValues)
        {
            std::vector<JsonObject::Pair> members;
            members.reserve(entries.size());
            for (auto& entry : entries)
                members.push_back({entry.first.GetString(), entry.second});
            return WriteMembers(members);
        }
        // Text keys with integer values land here as well: the entry "a" to 1 becomes an element
        // whose Key is "a" and whose Value is 1. These objects add a nesting level of their own.
        std::vector<scripting::Value> items;
        items.reserve(entries.size());
        for (auto& entry : entries)
        {
            auto pair = scripting::MakeRef<JsonObject>();
            pair->set_Item("Key", entry.first);
            pair->set_Item("Value", entry.second);
            items.push_back(scripting::Value(pair));
        }
        return WriteElements(items);
    }

    void WriteString(const std::string& text)
    {
        m_Text += '"';
        // Going byte by byte suits UTF-8: the bytes of a multi-byte character are all 0x80 or
        // above, so none matches an escaped one.
        for (char c : text)
        {
            switch (c)
            {
            case '"': m_Text += "\\\""; break;
            case '\\': m_Text += "\\\\"; break;
            case '\b': m_Text += "\\b"; break;
            case '\f': m_Text += "\\f"; break;
            case '\n': m_Text += "\\n"; break;
            case '\r': m_Text += "\\r"; break;
            case '\t': m_Text += "\\t"; break;
            default: m_Text += c; break;
            }
        }
        m_Text += '"';
    }

    JsonConversionStrategy& m_Strategy;
    std::string m_Text;
    int m_Depth = 0;
    bool m_TooDeep = false;
};
} // namespace

bool JsonCodec::TryParse(std::string_view text, scripting::Value& value)
{
    // The result is not the only way out: the escape of a low surrogate on its own raises an
    // exception that passes through here.
    JsonReader reader(scripting::Utf8ToUtf16(text));
    return reader.Read(value);
}

bool JsonCodec::TryParse(const char* text, scripting::Value& value)
{
    // No text at all counts as a successful parse to null. The test must come before the
    // string_view, which may not be built from a null pointer.
    if (text == nullptr)
    {
        value = scripting::Value();
        return true;
    }
    return TryParse(std::string_view(text), value);
}

std::optional<std::string> JsonCodec::Serialize(const scripting::Value& value)
{
    return Serialize(value, ReflectionJsonStrategy::GetDefault());
}

// Returns no text when a value could not be written or the nesting went too deep; what was written
// up to then is discarded.
std::optional<std::string> JsonCodec::Serialize(const scripting::Value& value, JsonConversionStrategy& strategy)
{
    JsonWriter writer(strategy);
    return writer.Write(value);
}

// Scripts get a null value in place of the empty optional. That stays distinct from serializing
// null, which gives the text "null".
scripting::Value JsonCodec::SerializeObject(scripting::Value value)
{
    std::optional<std::string> text = Serialize(value);
    return text ? scripting::Value(*text) : scripting::Value();
}

scripting::Value JsonCodec::SerializeObjectWith(scripting::Value value, const scripting::Ref<JsonConversionStrategy>& strategy)
{
    // Tested before the reference is followed below; the exception carries the argument's name.
    if (!strategy)
        throw System::ArgumentNullException("jsonSerializerStrategy");
    std::optional<std::string> text = Serialize(value, *strategy);
    return text ? scripting::Value(*text) : scripting::Value();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::JsonCodec, "QuarnEngine.dll", "QuarnEngine", "JsonCodec")
{
    using QuarnEngine::JsonCodec;
    // TryParse is overloaded, so the cast names the one whose address is registered.
    c.Method<static_cast<bool (*)(const std::string&, scripting::Value&)>(&JsonCodec::TryParse)>("TryParse");
    c.Method<&JsonCodec::SerializeObject>("Serialize");
    // Shares its script name with the line before; the two differ in their parameters.
    c.Method<&JsonCodec::SerializeObjectWith>("Serialize");
}
