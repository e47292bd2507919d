/*
 * Converts script text, held as UTF-8, to and from the bytes of a character set, and picks the
 * converter by name or code page. UTF-8 and US-ASCII are handled here with one shared instance
 * each; other sets go through iconv, with a new descriptor for each conversion. GetEncoding by
 * name checks and lower-cases the name, tries the built-in names, then asks iconv, and raises
 * ArgumentException when nothing matches. GetBytes and GetString wrap the virtual Encode and
 * Decode for scripts, and the registrations at the end expose the classes to them.
 */
#include "Platform/ScriptRuntime/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"

namespace System::Text
{
namespace
{
constexpr size_t kMaximumCharsetNameLength = 64;
const char kEncodingReplacementUtf8[] = "\xEF\xBF\xBD";

// Lower case over ASCII letters only: character-set names are ASCII.
std::string EncodingCharsetKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool EncodingIsPlainAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Valid UTF-8 with every malformed sequence (and every encoded lone surrogate) as U+FFFD.
std::string EncodingSanitizedUtf8(std::string_view text)
{
    if (EncodingIsPlainAscii(text))
        return std::string(text);
    return scripting::Utf16ToUtf8(scripting::Utf8ToUtf16(text));
}

class Utf8Encoding final : public Encoding
{
public:
    Utf8Encoding() : Encoding("utf-8", kUtf8CodePage) {}
    std::vector<uint8_t> Encode(std::string_view text) const override
    {
        const std::string clean = EncodingSanitizedUtf8(text);
        return std::vector<uint8_t>(clean.begin(), clean.end());
    }
    std::string Decode(const uint8_t* bytes, size_t length) const override
    {
        // A null pointer is read as zero bytes, whatever the length says.
        return EncodingSanitizedUtf8(std::string_view(reinterpret_cast<const char*>(bytes), bytes != nullptr ? length : 0));
    }
};

// Seven bits: everything else encodes as '?' (one per UTF-16 unit, as a pair is two units) and
// decodes as '?'.
class AsciiEncoding final : public Encoding
{
public:
    AsciiEncoding() : Encoding("us-ascii", kAsciiCodePage) {}
    std::vector<uint8_t> Encode(std::string_view text) const override
    {
        std::vector<uint8_t> out;
        out.reserve(text.size());
        if (EncodingIsPlainAscii(text))
            return std::vector<uint8_t>(text.begin(), text.end());
        for (char16_t unit : scripting::Utf8ToUtf16(text))
            out.push_back(unit < 0x80 ? static_cast<uint8_t>(unit) : static_cast<uint8_t>('?'));
        return out;
    }
    std::string Decode(const uint8_t* bytes, size_t length) const override
    {
        std::string out;
        if (bytes == nullptr)
            return out;
        out.reserve(length);
        for (size_t i = 0; i < length; ++i)
            out.push_back(bytes[i] < 0x80 ? static_cast<char>(bytes[i]) : '?');
        return out;
    }
};

// One iconv conversion, closed with the scope. iconv descriptors keep state: each call opens its
// own, so encodings may be used from any thread.
struct EncodingIconvHandle
{
    EncodingIconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~EncodingIconvHandle()
    {
        if (IsOpen())
            iconv_close(cd);
    }
    EncodingIconvHandle(const EncodingIconvHandle&) = delete;
    EncodingIconvHandle& operator=(const EncodingIconvHandle&) = delete;
    // iconv_open reports failure with (iconv_t)-1, not with null.
    bool IsOpen() const { return cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd;
};

// Opens both directions, since Encode needs one and Decode the other; the descriptors serve only
// as a probe and close on return.
bool CharsetIsKnownToIconv(const std::string& name)
{
    EncodingIconvHandle toUtf8("UTF-8", name.c_str());
    EncodingIconvHandle fromUtf8(name.c_str(), "UTF-8");
    return toUtf8.IsOpen() && fromUtf8.IsOpen();
}

// Converts as much of [input, input + length) as the descriptor takes, appending to out. Stops at
// a sequence it cannot convert (EILSEQ) or that is cut off at the end (EINVAL), leaving input
// there; returns that errno, or 0 when everything went.
int IconvConvertInto(iconv_t cd, const char*& input, size_t& length, std::string& out)
{
    char buffer[4096];
    while (true)
    {
        char* inputAt = const_cast<char*>(input);
        char* outputAt = buffer;
        size_t outputLeft = sizeof buffer;
        // A null input pointer makes iconv flush its shift state instead of converting; this
        // arises when a pass that filled the buffer has left no input.
        const size_t result = iconv(cd, length != 0 ? &inputAt : nullptr, &length, &outputAt, &outputLeft);
        // Read at once, before the append below can change errno.
        const int error = result == static_cast<size_t>(-1) ? errno : 0;
        // Appended on failure too: the buffer then holds what was converted before the offending
        // sequence.
        out.append(buffer, static_cast<size_t>(outputAt - buffer));
        input = inputAt;
        // The buffer was full. iconv has moved input past what it converted, so the next round
        // goes on from there with an empty buffer.
        if (error == E2BIG)
            continue;
        if (error == 0 && length != 0)
            continue; // reversible conversions done; the rest is still to go
        return error;
    }
}

class CharacterSetEncoding final : public Encoding
{
public:
    // The base is built before m_Charset, so EncodingCharsetKey reads the name before the move
    // empties it.
    CharacterSetEncoding(std::string charset, int32_t codePage) : Encoding(EncodingCharsetKey(charset), codePage), m_Charset(std::move(charset)) {}

    std::vector<uint8_t> Encode(std::string_view text) const override
    {
        std::string out;
        EncodingIconvHandle handle(m_Charset.c_str(), "UTF-8");
        if (!handle.IsOpen())
            return std::vector<uint8_t>();
        // iconv would report malformed input as EILSEQ too; with the text cleaned first, that
        // error means a character the set lacks.
        const std::string clean = EncodingSanitizedUtf8(text);
        // Converted rather than written as one byte, because a set may use more: utf-16le encodes
        // "?" as 3F 00.
        const std::string question = QuestionMarkBytes();
        const char* input = clean.data();
        size_t length = clean.size();
        while (length != 0)
        {
            const int error = IconvConvertInto(handle.cd, input, length, out);
            if (error != EILSEQ)
                break;
            // A character the set cannot hold: its "?" instead, then on after the character.
            out += question;
            size_t skip = 1;
            // Steps over the UTF-8 continuation bytes (10xxxxxx). The euro sign E2 82 AC, which
            // iso-8859-1 lacks, gives skip 3 and one "?"; skipping just the first byte would make
            // 82 and AC fail in turn and add two more.
            while (skip < length && (static_cast<unsigned char>(input[skip]) & 0xC0) == 0x80)
                ++skip;
            input += skip;
            length -= skip;
        }
        // The shift back to the initial state of a stateful set.
        char buffer[64];
        char* outputAt = buffer;
        size_t outputLeft = sizeof buffer;
        // In iso-2022-jp, text that ends in Japanese characters gets its escape back to ASCII
        // here, so bytes appended after it are not read as two-byte characters. A stateless set
        // adds nothing.
        if (iconv(handle.cd, nullptr, nullptr, &outputAt, &outputLeft) != static_cast<size_t>(-1))
            out.append(buffer, static_cast<size_t>(outputAt - buffer));
        return std::vector<uint8_t>(out.begin(), out.end());
    }

    std::string Decode(const uint8_t* bytes, size_t length) const override
    {
        std::string out;
        if (bytes == nullptr || length == 0)
            return out;
        EncodingIconvHandle handle("UTF-8", m_Charset.c_str());
        // A set that cannot be opened falls back to reading the bytes as UTF-8.
        if (!handle.IsOpen())
            return Encoding::get_UTF8()->Decode(bytes, length);
        const char* input = reinterpret_cast<const char*>(bytes);
        while (length != 0)
        {
            const int error = IconvConvertInto(handle.cd, input, length, out);
            if (error == 0)
                break;
            out += kEncodingReplacementUtf8;
            if (error != EILSEQ)
                break; // cut off at the end (or a failure of the converter): nothing further decodes
            // Only one byte is given up, so decoding resumes as early as it can: in an ASCII-based
            // set where FF is invalid, 41 FF 42 becomes A, U+FFFD, B.
            ++input;
            --length;
        }
        // What the converter produced is UTF-8 already; checked, since the converter is not ours.
        return EncodingSanitizedUtf8(out);
    }

private:
    std::string QuestionMarkBytes() const
    {
        EncodingIconvHandle handle(m_Charset.c_str(), "UTF-8");
        std::string out;
        const char* input = "?";
        size_t length = 1;
        if (handle.IsOpen())
            IconvConvertInto(handle.cd, input, length, out);
        return out;
    }

    std::string m_Charset;
};

// Names in the table must be lower case, as they are compared with a lowered key. Where a code
// page occurs twice, a lookup by number tries the earlier row first: 28591 gives iso-8859-1 before
// latin1.
struct EncodingCharsetAlias
{
    const char* name;
    int32_t codePage;
};

// Names that stay in the runtime.
const char* const kUtf8Names[] = {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode-2-0-utf-8", "x-unicode20utf8"};
const char* const kAsciiNames[] = {"us-ascii", "ascii", "us", "ansi_x3.4-1968", "ansi_x3.4-1986", "cp367", "ibm367",
                                   "csascii", "iso-ir-6", "iso646-us", "iso_646.irv:1991"};

// The code pages of the sets a script names most; any other set iconv knows has code page 0.
const EncodingCharsetAlias kCharsetCodePages[] = {
    {"iso-8859-1", 28591}, {"latin1", 28591},       {"iso-8859-2", 28592},  {"iso-8859-5", 28595}, {"iso-8859-7", 28597},
    {"iso-8859-9", 28599}, {"iso-8859-15", 28605},  {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1252", 1252},
    {"koi8-r", 20866},     {"shift_jis", 932},      {"euc-jp", 51932},      {"gb2312", 936},        {"big5", 950},
    {"euc-kr", 51949},     {"utf-16", 1200},        {"utf-16le", 1200},     {"utf-16be", 1201},     {"utf-32", 12000},
    {"utf-32le", 12000},   {"utf-32be", 12001},     {"iso-2022-jp", 50220},
};

// Runs before the name reaches iconv_open, which on glibc reads text after a '/' as conversion
// options. The list of allowed characters also rules out an embedded NUL, at which c_str() would
// cut the name short.
bool CharsetNameIsPlain(std::string_view name)
{
    if (name.empty() || name.size() > kMaximumCharsetNameLength)
        return false;
    for (char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                           c == '.' || c == ':' || c == '+' || c == '(' || c == ')';
        if (!plain)
            return false;
    }
    return true;
}

[[noreturn]] void ThrowUnknownCharset(const std::string& name)
{
    throw System::ArgumentException("'" + name + "' is not a supported encoding name.", "name");
}
} // namespace

scripting::Ref<Encoding> Encoding::get_UTF8()
{
    // A function-local static is initialized once even when several threads arrive together, and
    // it keeps the instance alive through its own reference.
    static const scripting::Ref<Encoding> s_Utf8(new Utf8Encoding());
    return s_Utf8;
}

scripting::Ref<Encoding> Encoding::get_ASCII()
{
    static const scripting::Ref<Encoding> s_Ascii(new AsciiEncoding());
    return s_Ascii;
}

scripting::Ref<Encoding> Encoding::GetEncoding(const std::string& name)
{
    if (!CharsetNameIsPlain(name))
        ThrowUnknownCharset(name);
    const std::string key = EncodingCharsetKey(name);
    // These names return the shared instance, so "UTF8" and "utf-8" give the same object with the
    // WebName "utf-8".
    for (const char* utf8 : kUtf8Names)
        if (key == utf8)
            return get_UTF8();
    for (const char* ascii : kAsciiNames)
        if (key == ascii)
            return get_ASCII();
    if (!CharsetIsKnownToIconv(key))
        ThrowUnknownCharset(name);
    int32_t codePage = 0;
    for (const EncodingCharsetAlias& alias : kCharsetCodePages)
        if (key == alias.name)
            codePage = alias.codePage;
    // Made anew on each call, and the WebName is the name asked for: "Latin1" gives an encoding
    // named "latin1" with code page 28591.
    return scripting::Ref<Encoding>(new CharacterSetEncoding(key, codePage));
}

scripting::Ref<Encoding> Encoding::GetEncoding(int32_t codePage)
{
    if (codePage == kUtf8CodePage)
        return get_UTF8();
    if (codePage == kAsciiCodePage)
        return get_ASCII();
    // A row that iconv does not know is passed over, so another row with the same code page can
    // still match.
    for (const EncodingCharsetAlias& alias : kCharsetCodePages)
        if (alias.codePage == codePage && CharsetIsKnownToIconv(alias.name))
            return scripting::Ref<Encoding>(new CharacterSetEncoding(alias.name, codePage));
    throw System::ArgumentException("Encoding " + std::to_string(codePage) + " is not supported.", "codepage");
}

scripting::Ref<scripting::Array<uint8_t>> Encoding::GetBytes(const std::string& text) const
{
    const std::vector<uint8_t> bytes = Encode(text);
    auto array = scripting::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    // An empty vector may have a null data(), which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

std::string Encoding::GetString(const scripting::Ref<scripting::Array<uint8_t>>& bytes) const
{
    // An empty array is not an error: it decodes to an empty string.
    if (!bytes)
        throw System::ArgumentNullException("bytes");
    return Decode(bytes->Data(), static_cast<size_t>(bytes->Length()));
}
} // namespace System::Text

// GetEncoding has two overloads, so its address needs the casts to choose one; both are registered
// under the same name and differ by parameter type.
SCRIPT_REGISTER_CLASS(System::Text::Encoding, "corlib.dll", "System.Text", "Encoding")
{
    using System::Text::Encoding;
    c.Property<&Encoding::get_UTF8>("UTF8");
    c.Property<&Encoding::get_ASCII>("ASCII");
    c.Method<static_cast<scripting::Ref<Encoding> (*)(const std::string&)>(&Encoding::GetEncoding)>("GetEncoding");
    c.Method<static_cast<scripting::Ref<Encoding> (*)(int32_t)>(&Encoding::GetEncoding)>("GetEncoding");
    c.Property<&Encoding::get_WebName>("WebName");
    c.Property<&Encoding::get_CodePage>("CodePage");
    c.Method<&Encoding::GetBytes>("GetBytes");
    c.Method<&Encoding::GetString>("GetString");
}
// This class and the two after it live in the unnamed namespace above, so they can be registered
// only in this file. They add no members and name Encoding as their base.
SCRIPT_REGISTER_CLASS(System::Text::Utf8Encoding, "corlib.dll", "System.Text", "UTF8Encoding")
{
    c.Base<System::Text::Encoding>();
}
SCRIPT_REGISTER_CLASS(System::Text::AsciiEncoding, "corlib.dll", "System.Text", "ASCIIEncoding")
{
    c.Base<System::Text::Encoding>();
}
SCRIPT_REGISTER_CLASS(System::Text::CharacterSetEncoding, "corlib.dll", "System.Text", "CharacterSetEncoding")
{
    c.Base<System::Text::Encoding>();
}
