/*
 * Turns tree text into a tree of JSON values and back. Reading is recursive descent over one
 * position: a token is looked up first, then the matching parse method reads on from there, and
 * containers call back into the same dispatch for their entries. Malformed text has two outcomes:
 * some errors raise System.FormatException, while others quietly give null or zero. Writing walks
 * the values recursively into one output string and also accepts script runtime values held inside
 * the tree. Number forms are a contract between both halves, so a change to one needs the matching
 * change in the other.
 */
#include "Scripts/BehaviourTree/Loading/TreeJson.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace Quarn::BehaviourTree
{
namespace
{
// What NextToken saw. Closing brackets, commas and words are already consumed when their token is
// returned; opening brackets, quotation marks, colons and numbers are still at the current
// position for the caller to pass. TokenNone stands for a word that is not true, false or null.
enum TreeJsonToken
{
    TokenNone = 0,
    TokenObjectOpen = 1,
    TokenObjectClose = 2,
    TokenArrayOpen = 3,
    TokenArrayClose = 4,
    TokenColon = 5,
    TokenComma = 6,
    TokenString = 7,
    TokenNumber = 8,
    TokenTrue = 9,
    TokenFalse = 10,
    TokenNull = 11,
};

// Takes vertical tab and form feed as space too, which strict JSON does not.
bool TreeJsonIsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Each branch puts the high bits in the lead byte and six bits in each following byte. 0xE9
// becomes C3 A9, and 0x1F600 becomes F0 9F 98 80. Surrogates are not filtered here; the parser
// replaces lone ones before calling.
void TreeJsonAppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One parser serves one text, since position and depth run on from call to call. It holds only a
// view, so the text must outlive it; parsed strings are copies.
class TreeJsonParser
{
public:
    explicit TreeJsonParser(std::string_view text) : m_Text(text) {}

    TreeJsonValue ParseValue() { return ParseByToken(NextToken()); }

private:
    bool AtEnd() const { return m_Position >= m_Text.size(); }
    // The cast to unsigned char keeps bytes from 0x80 up positive, so -1 can only mean the end of
    // the text.
    int PeekChar() const { return AtEnd() ? -1 : static_cast<unsigned char>(m_Text[m_Position]); }
    int NextChar() { return AtEnd() ? -1 : static_cast<unsigned char>(m_Text[m_Position++]); }

    // The position is a byte offset counted from zero, and may already lie past the offending
    // character, because NextChar and some tokens advance before the check.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw System::FormatException("Tree JSON: " + what + " at character " + std::to_string(m_Position));
    }

    void EatWhitespace()
    {
        while (!AtEnd() && TreeJsonIsSpace(PeekChar()))
            ++m_Position;
    }

    // strchr also matches the terminating zero of its list, so a zero byte in the text ends a word
    // as well.
    static bool IsWordBreak(int c) { return TreeJsonIsSpace(c) || std::strchr(TreeDataKeys::kJsonWordBreaks, c) != nullptr; }

    std::string_view NextWord()
    {
        const size_t start = m_Position;
        while (!AtEnd() && !IsWordBreak(PeekChar()))
            ++m_Position;
        return m_Text.substr(start, m_Position - start);
    }

    // Skips space and classifies what follows. Running out of text raises here, so the container
    // loops need no end check of their own: "[1, 2" fails on the third look for a token.
    TreeJsonToken NextToken()
    {
        EatWhitespace();
        if (AtEnd())
            Fail("the text ends where a value or a bracket is expected");
        switch (PeekChar())
        {
        case '{':
            return TokenObjectOpen;
        case '}':
            ++m_Position;
            return TokenObjectClose;
        case '[':
            return TokenArrayOpen;
        case ']':
            ++m_Position;
            return TokenArrayClose;
        case ',':
            ++m_Position;
            return TokenComma;
        case '"':
            return TokenString;
        case ':':
            return TokenColon;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return TokenNumber;
        default:
            break;
        }
        // No punctuation matched, so a whole word is consumed and compared exactly; "True" or
        // "nullx" gives TokenNone.
        const std::string_view word = NextWord();
        if (word == "true")
            return TokenTrue;
        if (word == "false")
            return TokenFalse;
        if (word == "null")
            return TokenNull;
        return TokenNone;
    }

    // Expects the token NextToken has just returned, with the position where it left it. Anything
    // that starts no value falls to the default and reads as null, so an unknown word as a
    // member's value gives a null member. As a list element the same word is caught earlier by
    // ParseEntries and turns the whole list into null.
    TreeJsonValue ParseByToken(TreeJsonToken kind)
    {
        switch (kind)
        {
        case TokenObjectOpen:
            return ParseObject();
        case TokenArrayOpen:
            return ParseArray();
        case TokenString:
            return TreeJsonValue(ParseString());
        case TokenNumber:
            return ParseNumber();
        case TokenTrue:
            return TreeJsonValue(true);
        case TokenFalse:
            return TreeJsonValue(false);
        default:
            return TreeJsonValue();
        }
    }

    // Objects and lists share one count: 128 nested levels pass and the 129th raises. Each normal
    // way out of ParseEntries must lower the count again, or sibling containers would add up as if
    // they were nested.
    void Enter()
    {
        if (++m_Depth > TreeDataKeys::kJsonMaximumDepth)
            Fail("nesting deeper than " + std::to_string(TreeDataKeys::kJsonMaximumDepth) + " levels");
    }

    // The entry loop of an object or a list, past its opening token: commas are passed over, the
    // closing token gives the container, and a text that ends first, or an entry that cannot go on,
    // gives null. Each other token is handed to entry, which reads the rest of the entry.
    template<class Entry>
    TreeJsonValue ParseEntries(TreeJsonValue container, TreeJsonToken close, Entry&& entry)
    {
        Enter();
        ++m_Position; // { or [
        for (;;)
        {
            // Commas are skipped wherever they stand and are not required, so "[1,,2,]" and "[1
            // 2]" both give two elements.
            const TreeJsonToken kind = NextToken();
            if (kind == TokenComma)
                continue;
            if (kind == close)
            {
                --m_Depth;
                return container;
            }
            // Giving up discards the entries read so far, and the position stays where reading
            // stopped. An enclosing container takes the null as this entry's value and carries on
            // from that position.
            if (kind == TokenNone || !entry(container, kind))
            {
                --m_Depth;
                return TreeJsonValue();
            }
        }
    }

    // The lambda ignores the token and reads a name directly, with the position on its opening
    // quotation mark. The colon must be stepped over by hand because NextToken leaves it in place.
    // A name without a colon, as in {"a" 1}, makes the whole object null.
    TreeJsonValue ParseObject()
    {
        return ParseEntries(TreeJsonValue::MakeObject(), TokenObjectClose, [this](TreeJsonValue& map, TreeJsonToken) {
            std::string name = ParseString();
            if (NextToken() != TokenColon)
                return false;
            ++m_Position; // :
            map.Set(std::move(name), ParseValue());
            return true;
        });
    }

    // The colon has to be refused before ParseByToken: neither that method nor NextToken moves
    // past it, so the loop would add null elements without end.
    TreeJsonValue ParseArray()
    {
        return ParseEntries(TreeJsonValue::MakeArray(), TokenArrayClose, [this](TreeJsonValue& list, TreeJsonToken kind) {
            // Neither starts a value nor ends the list: a list cannot go on from here.
            if (kind == TokenColon || kind == TokenObjectClose)
                Fail(std::string("'") + (kind == TokenColon ? ':' : '}') + "' where a list element is expected");
            list.Add(ParseByToken(kind));
            return true;
        });
    }

    // Reads exactly four digits, most significant first, each shifting the earlier ones up by four
    // bits: "00e9" gives 0xE9. The length check comes first so that NextChar cannot run off the
    // end.
    uint32_t ReadHexUnit()
    {
        if (m_Text.size() - m_Position < 4)
            Fail("an escape \\u without four hexadecimal digits");
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int c = NextChar();
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<uint32_t>(c - 'A' + 10);
            else
                Fail("an escape \\u with a character that is no hexadecimal digit");
        }
        return code;
    }

    // Starts on the opening quotation mark and stops past the closing one. Bytes outside escapes
    // are copied unchanged, raw line breaks and UTF-8 included. If the text ends first, what was
    // gathered is returned without an error here; inside a container the next NextToken call then
    // raises.
    std::string ParseString()
    {
        ++m_Position; // the opening quotation mark
        std::string text;
        while (!AtEnd())
        {
            const int c = NextChar();
            if (c == '"')
                return text;
            if (c != '\\')
            {
                text += static_cast<char>(c);
                continue;
            }
            if (AtEnd())
                return text;
            const int escaped = NextChar();
            switch (escaped)
            {
            case '"':
            case '\\':
            case '/':
                text += static_cast<char>(escaped);
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u':
            {
                uint32_t code = ReadHexUnit();
                if (code >= 0xD800 && code < 0xDC00 && m_Text.substr(m_Position, 2) == "\\u")
                {
                    // If the second escape is no low surrogate, going back to its backslash lets
                    // the main loop read it again as a character of its own.
                    const size_t mark = m_Position;
                    m_Position += 2;
                    const uint32_t low = ReadHexUnit();
                    if (low >= 0xDC00 && low < 0xE000)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_Position = mark;
                }
                // A lone surrogate has no UTF-8 form.
                if (code >= 0xD800 && code < 0xE000)
                    code = 0xFFFD;
                TreeJsonAppendUtf8(text, code);
                break;
            }
            default:
                break; // an unknown escape is dropped
            }
        }
        return text;
    }

    // The presence of a point decides the kind: "3" is an integer and "3.0" a double. The whole
    // word must be used up by the conversion, so "12abc" reads as integer 0 and "1.5x" as 0.0
    // instead of their leading digits.
    TreeJsonValue ParseNumber()
    {
        const std::string_view word = NextWord();
        const char* begin = word.data();
        const char* end = word.data() + word.size();
        if (begin != end && *begin == '+')
            ++begin;
        if (word.find('.') == std::string_view::npos)
        {
            int64_t integer = 0;
            auto [next, error] = std::from_chars(begin, end, integer);
            if (error == std::errc() && next == end)
                return TreeJsonValue(integer);
            // An exponent form of a whole number still reads as an integer.
            double number = 0.0;
            auto [dnext, derror] = std::from_chars(begin, end, number);
            // "1e3" stops the integer conversion at the "e", then reads as 1000.0 and is kept as
            // integer 1000. The bound lies just under the largest 64-bit integer, about 9.22e18,
            // so that the cast stays in range. "1e-05" has a fraction and falls through to 0.
            if (derror == std::errc() && dnext == end && std::trunc(number) == number && std::fabs(number) < 9.2e18)
                return TreeJsonValue(static_cast<int64_t>(number));
            // "1e+999", the writer's form of a double infinity, has no point and so arrives here.
            if (derror == std::errc::result_out_of_range && dnext == end)
                return TreeJsonValue(OutOfRange(begin, end));
            return TreeJsonValue(int64_t(0));
        }
        double number = 0.0;
        auto [next, error] = std::from_chars(begin, end, number);
        if (error == std::errc() && next == end)
            return TreeJsonValue(number);
        if (error == std::errc::result_out_of_range && next == end)
            return TreeJsonValue(OutOfRange(begin, end));
        return TreeJsonValue(0.0);
    }

    // A number beyond a double's range: the infinity of its sign where its exponent is positive (the
    // form the writer gives an infinity), else the zero of its sign.
    static double OutOfRange(const char* begin, const char* end)
    {
        // from_chars reports overflow and underflow with the same error and leaves the number
        // untouched, so the text itself must tell them apart: "1e-999" gives 0 and "-1e999" gives
        // negative infinity.
        const std::string_view word(begin, static_cast<size_t>(end - begin));
        const size_t exponent = word.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < word.size() && word[exponent + 1] == '-';
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return !word.empty() && word[0] == '-' ? -magnitude : magnitude;
    }

    std::string_view m_Text;
    size_t m_Position = 0;
    int m_Depth = 0;
};

// A float or double in the one number format: the runtime's culture-independent round-trip text,
// with ".0" added to the digits of one that has no point but an exponent or more digits than a
// 64-bit integer holds. The reader takes a number without a point for a whole number and reads such
// a one as 0: written plainly, 1E-05 or 1E+20 would come back as 0.
// JSON has neither infinity nor NaN. An infinity goes out as a number just beyond its kind's range,
// which the loader reads back as that infinity (a task's "from the start" time is one); the plain
// format's "Infinity" is no JSON value and would make the reader drop the whole map that holds it.
// A NaN goes out as null, which loads as the field's default.
std::string TreeJsonNumberText(const scripting::Value& number)
{
    const double value = number.ToDouble();
    const bool single = number.GetKind() == scripting::ValueKind::Float32;
    if (std::isnan(value))
        return "null";
    // The float form exceeds the float range but not the double range, so it parses as an ordinary
    // double and becomes infinite only when narrowed to float. The double form is already infinite
    // when parsed.
    if (std::isinf(value))
        return std::string(value < 0 ? "-" : "") + (single ? "3.4028236e+38" : "1e+999");
    std::string text = scripting::FormatNumber(number, TreeDataKeys::kJsonNumberFormat);
    // The point goes before the exponent: "1E-05" becomes "1.0E-05". The 9.2e18 bound mirrors the
    // one in ParseNumber, and the two must change together; smaller whole numbers such as "5" stay
    // without a point and are read back as integers.
    if (text.find('.') == std::string::npos)
    {
        const size_t exponent = text.find_first_of("eE");
        if (exponent != std::string::npos)
            text.insert(exponent, ".0");
        else if (std::fabs(value) >= 9.2e18)
            text += ".0";
    }
    return text;
}

// A value's text form: its class's own ToString where it has one.
std::string TreeJsonTextForm(const scripting::Value& value)
{
    return scripting::FormatComposite("{0}", &value, 1);
}

// Appends everything to one string. The indent passed down is the tab count for the members of an
// object opened at that level; its closing bracket stands one tab less.
class TreeJsonPrinter
{
public:
    void WriteValue(const TreeJsonValue& value, int indent)
    {
        switch (value.GetKind())
        {
        case TreeJsonValue::Kind::Null:
            m_Out += "null";
            break;
        case TreeJsonValue::Kind::Bool:
            m_Out += value.GetBool() ? "true" : "false";
            break;
        case TreeJsonValue::Kind::Int:
            m_Out += std::to_string(value.GetInt());
            break;
        case TreeJsonValue::Kind::Double:
            m_Out += TreeJsonNumberText(scripting::Value(value.GetDouble()));
            break;
        case TreeJsonValue::Kind::Float:
            // Narrowing first lets the shortest text be chosen for a float: 0.1f held as a double
            // would otherwise print as 0.10000000149011612.
            m_Out += TreeJsonNumberText(scripting::Value(static_cast<float>(value.GetDouble())));
            break;
        case TreeJsonValue::Kind::String:
            WriteString(value.GetString());
            break;
        case TreeJsonValue::Kind::Other:
            WriteRuntimeValue(value.GetOther(), indent);
            break;
        case TreeJsonValue::Kind::Array:
            WriteArray(value, indent);
            break;
        case TreeJsonValue::Kind::Object:
            WriteObject(value, indent);
            break;
        }
    }

    // Moves the text out, so call it once, after all writing is done.
    std::string Take() { return std::move(m_Out); }

private:
    void NewLine(int tabs)
    {
        m_Out += '\n';
        // The clamp matters because a negative count cast to size_t would ask for an enormous
        // string.
        m_Out.append(static_cast<size_t>(tabs > 0 ? tabs : 0), '\t');
    }

    // The opening of a map, and of each member (its name and colon), and the closing.
    void OpenObject(int indent)
    {
        m_Out += '{';
        NewLine(indent);
    }
    void OpenMember(const std::string& name, bool first, int indent)
    {
        if (!first)
        {
            m_Out += ',';
            NewLine(indent);
        }
        WriteString(name);
        m_Out += ':';
    }
    void CloseObject(int indent)
    {
        NewLine(indent - 1);
        m_Out += '}';
    }

    // The first member follows the line break written by OpenObject, and later ones bring their
    // own after the comma. An object without members therefore still spans lines: bracket,
    // indented empty line, bracket.
    void WriteObject(const TreeJsonValue& map, int indent)
    {
        OpenObject(indent);
        bool first = true;
        for (const TreeJsonValue::Member& member : map.GetMembers())
        {
            OpenMember(member.first, first, indent);
            first = false;
            WriteValue(member.second, indent + 1);
        }
        CloseObject(indent);
    }

    // Elements share one line and get the list's own indent, so an object inside a list is
    // indented like one standing in the list's place.
    void WriteArray(const TreeJsonValue& list, int indent)
    {
        m_Out += '[';
        bool first = true;
        for (const TreeJsonValue& item : list.GetItems())
        {
            if (!first)
                m_Out += ',';
            first = false;
            WriteValue(item, indent);
        }
        m_Out += ']';
    }

    // A value of the script runtime: text, bool, lists and maps (the collections the runtime can walk)
    // and single characters as the JSON values they are; anything else by WriteOther.
    void WriteRuntimeValue(const scripting::Value& value, int indent)
    {
        switch (value.GetKind())
        {
        case scripting::ValueKind::Null:
            m_Out += "null";
            return;
        case scripting::ValueKind::String:
            WriteString(value.GetString());
            return;
        case scripting::ValueKind::Boolean:
            m_Out += value.GetBoolean() ? "true" : "false";
            return;
        case scripting::ValueKind::Char:
        {
            std::string text;
            // A script character is one UTF-16 unit. It is encoded to UTF-8 first because
            // WriteString expects that form and decodes it again for its escapes.
            TreeJsonAppendUtf8(text, static_cast<uint32_t>(value.GetRawInteger()));
            WriteString(text);
            return;
        }
        case scripting::ValueKind::Object:
            if (const scripting::CollectionOps* ops = value.GetObject()->GetClass()->GetCollectionOps())
            {
                // The entry walk is tested before the indexed one, so a collection that offers
                // both is written as a map with its keys. An object with neither falls through to
                // WriteOther.
                if (ops->forEachEntry != nullptr)
                {
                    WriteRuntimeMap(*ops, *value.GetObject(), indent);
                    return;
                }
                if (ops->count != nullptr && ops->get != nullptr)
                {
                    m_Out += '[';
                    const int32_t count = ops->count(value.GetObject());
                    for (int32_t i = 0; i < count; ++i)
                    {
                        if (i != 0)
                            m_Out += ',';
                        WriteRuntimeValue(ops->get(value.GetObject(), i), indent);
                    }
                    m_Out += ']';
                    return;
                }
            }
            break;
        default:
            break;
        }
        WriteOther(value);
    }

    void WriteRuntimeMap(const scripting::CollectionOps& ops, const scripting::ScriptObject& map, int indent)
    {
        std::vector<std::pair<scripting::Value, scripting::Value>> entries;
        // The callback captures nothing, so the vector reaches it through the untyped pointer,
        // whose cast must name exactly the vector's type. Entries are gathered first and written
        // afterwards, in the order the walk gave them.
        ops.forEachEntry(
            &map,
            [](const scripting::Value& key, const scripting::Value& value, void* into) {
                static_cast<std::vector<std::pair<scripting::Value, scripting::Value>>*>(into)->emplace_back(key, value);
            },
            &entries);
        OpenObject(indent);
        bool first = true;
        for (const auto& [key, value] : entries)
        {
            // JSON names must be strings, so a key of another kind goes out as its text form: the
            // integer key 7 becomes "7".
            OpenMember(TreeJsonTextForm(key), first, indent);
            first = false;
            WriteRuntimeValue(value, indent + 1);
        }
        CloseObject(indent);
    }

    // Numbers as their text (floats and doubles in the one number format); the engine's vectors and
    // rotations as their components in parentheses, unquoted; anything else as its quoted text form.
    void WriteOther(const scripting::Value& value)
    {
        // Enums are kept out of the number branch and end up as their quoted text form at the
        // bottom.
        if (value.IsNumeric() && !value.IsEnum())
        {
            m_Out += value.IsFloatingPoint() ? TreeJsonNumberText(value) : value.ToString();
            return;
        }
        // Only a struct has its class looked up; for other kinds the null type is meant to match
        // none of the vector classes.
        const scripting::ScriptClass* type = value.GetKind() == scripting::ValueKind::Struct ? value.GetClass() : nullptr;
        if (type == scripting::ClassOf<QuarnEngine::Vector2>())
        {
            const QuarnEngine::Vector2 v = scripting::Unbox<QuarnEngine::Vector2>(value);
            WriteComponents({v.x, v.y});
        }
        else if (type == scripting::ClassOf<QuarnEngine::Vector3>())
        {
            const QuarnEngine::Vector3 v = scripting::Unbox<QuarnEngine::Vector3>(value);
            WriteComponents({v.x, v.y, v.z});
        }
        else if (type == scripting::ClassOf<QuarnEngine::Vector4>())
        {
            const QuarnEngine::Vector4 v = scripting::Unbox<QuarnEngine::Vector4>(value);
            WriteComponents({v.x, v.y, v.z, v.w});
        }
        else if (type == scripting::ClassOf<QuarnEngine::Quaternion>())
        {
            const QuarnEngine::Quaternion q = scripting::Unbox<QuarnEngine::Quaternion>(value);
            WriteComponents({q.x, q.y, q.z, q.w});
        }
        else
            WriteString(TreeJsonTextForm(value));
    }

    // Each component passes through the shared number format, so 0.00001 is written as 1.0E-05
    // inside the parentheses as well.
    void WriteComponents(std::initializer_list<float> components)
    {
        m_Out += '(';
        bool first = true;
        for (float component : components)
        {
            if (!first)
                m_Out += TreeDataKeys::kJsonVectorSeparator;
            first = false;
            m_Out += TreeJsonNumberText(scripting::Value(component));
        }
        m_Out += ')';
    }

    // Characters outside printable ASCII are written as \u escapes of their UTF-16 units.
    void WriteString(const std::string& text)
    {
        m_Out += '"';
        // The loop has no step of its own: every path must advance the index by the bytes it used,
        // or the same byte would be written forever.
        for (size_t i = 0; i < text.size();)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            switch (c)
            {
            case '"':
                m_Out += "\\\"";
                ++i;
                continue;
            case '\\':
                m_Out += "\\\\";
                ++i;
                continue;
            case '\b':
                m_Out += "\\b";
                ++i;
                continue;
            case '\f':
                m_Out += "\\f";
                ++i;
                continue;
            case '\n':
                m_Out += "\\n";
                ++i;
                continue;
            case '\r':
                m_Out += "\\r";
                ++i;
                continue;
            case '\t':
                m_Out += "\\t";
                ++i;
                continue;
            default:
                break;
            }
            if (c >= 32 && c <= 126)
            {
                m_Out += static_cast<char>(c);
                ++i;
                continue;
            }
            uint32_t code = c;
            size_t length = 1;
            if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size())
            {
                code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
                length = 2;
            }
            else if (c >= 0xE0 && c < 0xF0 && i + 2 < text.size())
            {
                code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                       (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
                length = 3;
            }
            else if (c >= 0xF0 && i + 3 < text.size())
            {
                code = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                       ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
                length = 4;
            }
            else if (c >= 0x80)
                code = 0xFFFD; // a stray byte of broken UTF-8
            // A stray byte moves on by one, so the byte after it is examined afresh.
            i += length;
            if (code >= 0x10000)
            {
                // The reverse of the joining in ParseString: 0x1F600 less 0x10000 is 0xF600, whose
                // upper ten bits give 0xD83D and lower ten bits 0xDE00.
                WriteUnit(0xD800 + ((code - 0x10000) >> 10));
                WriteUnit(0xDC00 + ((code - 0x10000) & 0x3FF));
            }
            else
                WriteUnit(code);
        }
        m_Out += '"';
    }

    void WriteUnit(uint32_t unit)
    {
        // Six characters and the terminating zero fit the eight bytes; the mask holds the unit to
        // four digits.
        char buffer[8];
        std::snprintf(buffer, sizeof(buffer), "\\u%04x", unit & 0xFFFFu);
        m_Out += buffer;
    }

    std::string m_Out;
};
} // namespace

TreeJsonValue TreeJsonValue::MakeOther(scripting::Value other)
{
    TreeJsonValue value;
    value.m_Kind = Kind::Other;
    value.m_Other = std::move(other);
    return value;
}

TreeJsonValue TreeJsonValue::MakeArray(ArrayItems items)
{
    TreeJsonValue value;
    value.m_Kind = Kind::Array;
    value.m_Items = std::move(items);
    return value;
}

TreeJsonValue TreeJsonValue::MakeObject()
{
    TreeJsonValue value;
    value.m_Kind = Kind::Object;
    return value;
}

// Null means that this is no object or that the name is absent; a member stored as JSON null gives
// a pointer to a Null value instead, so callers can tell the two apart. The pointer refers into
// this value's own members and must not outlive it.
const TreeJsonValue* TreeJsonValue::Find(std::string_view name) const
{
    if (m_Kind != Kind::Object)
        return nullptr;
    auto found = m_MemberIndex.find(std::string(name));
    return found != m_MemberIndex.end() ? &m_Members[found->second].second : nullptr;
}

// A repeated name replaces the value but keeps its first place: setting a, b, then a again leaves
// the order a, b with the newer a. The kind is not changed here, so start from MakeObject; Find
// answers null for other kinds.
void TreeJsonValue::Set(std::string name, TreeJsonValue value)
{
    auto found = m_MemberIndex.find(name);
    if (found != m_MemberIndex.end())
    {
        m_Members[found->second].second = std::move(value);
        return;
    }
    // The index must be filled first: it needs the size before the append, which is the new
    // member's position, and the name before it is moved away.
    m_MemberIndex.emplace(name, m_Members.size());
    m_Members.emplace_back(std::move(name), std::move(value));
}

// A null pointer gives a Null value, whereas an empty string reaches the parser and raises
// System.FormatException.
TreeJsonValue TreeJson::ParseText(const std::string* text)
{
    return text == nullptr ? TreeJsonValue() : TreeJsonReader::Parse(*text);
}

std::string TreeJson::WriteText(const TreeJsonValue& value)
{
    return TreeJsonWriter::Write(value);
}

// Reads a single value and leaves whatever follows it unread, so "1 2" gives 1. The result keeps
// no view of the text, which may be released afterwards.
TreeJsonValue TreeJsonReader::Parse(std::string_view text)
{
    TreeJsonParser parser(text);
    return parser.ParseValue();
}

// Starting at indent 1 puts the outermost members one tab in and their closing bracket at the left
// edge.
std::string TreeJsonWriter::Write(const TreeJsonValue& value)
{
    TreeJsonPrinter printer;
    printer.WriteValue(value, 1);
    return printer.Take();
}
} // namespace Quarn::BehaviourTree
