#include "Runtime/Core/StringHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
inline unsigned LowerAscii(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}

bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix) // also stops at the end of a shorter text
            return false;
    return true;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

int CompareStrings(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned ca = static_cast<unsigned char>(*a);
        const unsigned cb = static_cast<unsigned char>(*b);
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0)
            return 0;
    }
}

int CompareCaseInsensitive(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned ca = LowerAscii(static_cast<unsigned char>(*a));
        const unsigned cb = LowerAscii(static_cast<unsigned char>(*b));
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0)
            return 0;
    }
}

int CompareCaseInsensitive(const std::string& a, const std::string& b)
{
    return CompareCaseInsensitive(a.c_str(), b.c_str());
}

std::string LowercaseCopy(const std::string& text)
{
    std::string copy(text);
    LowercaseInPlace(copy);
    return copy;
}

void LowercaseInPlace(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
}

long StringToInt(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

std::string IntToString(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%i", static_cast<int>(value));
    return buffer;
}

float ParseFloatPrefix(const char* text, int* byteCount)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    const char* afterSign = p;
    bool sawDigit = false;
    double value = 0.0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10.0 + (*p - '0');
        sawDigit = true;
    }
    if (*p == '.')
    {
        ++p;
        double factor = 0.1;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value += (*p - '0') * factor;
            factor *= 0.1;
            sawDigit = true;
        }
    }
    // A lone '.' without any digit is no number: only the sign counts as used then.
    if (!sawDigit)
        p = afterSign;
    if (negative)
        value = -value;
    if (byteCount != nullptr)
        *byteCount = static_cast<int>(p - text);
    return static_cast<float>(value);
}

std::string ConcatStrings(const char* a, const char* b)
{
    std::string result(a);
    result += b;
    return result;
}

std::string ConcatStringAndText(const std::string& a, const char* b)
{
    return a + b;
}

std::string JoinWithSeparator(const std::string& a, const char* separator, const std::string& b)
{
    std::string result = a;
    if (!a.empty() && !b.empty())
        result += separator;
    result += b;
    return result;
}

std::string TrimCharacters(const std::string& text, const char* set)
{
    const size_t first = text.find_first_not_of(set);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

void SplitStringLimited(const std::string& text, char separator, std::vector<std::string>& out, int maxPieces)
{
    size_t position = 0;
    int remaining = maxPieces;
    while (remaining != 1)
    {
        const size_t found = text.find(separator, position);
        if (found == std::string::npos)
            break;
        if (found > position)
        {
            out.push_back(text.substr(position, found - position));
            // A limit of 0 or less never comes down to 1; it is not counted at all, so it cannot wrap.
            if (remaining > 1)
                --remaining;
        }
        position = found + 1;
    }
    if (position < text.size())
        out.push_back(text.substr(position));
}

float ParseDecimalFloat(const char* text, int* length) { return ParseFloatPrefix(text, length); }

std::string ToUpperAscii(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

namespace
{
// The length of the valid UTF-8 sequence of a printable character starting at text[at], 0 when the
// bytes there are not one: overlong forms, surrogates, code points past U+10FFFF and the C1 controls
// are not.
size_t PrintableUtf8Length(const char* text, size_t size, size_t at)
{
    const unsigned lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    else
        return 0;
    if (size - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        const unsigned next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || (code >= 0x80 && code <= 0x9F))
        return 0;
    return length;
}

// A stored text's printed form must give its bytes back, so it escapes line breaks and doubles the
// backslash; a terminal's keeps the line layout, and a backslash there is text like any other.
enum class EscapeForm
{
    kStored,
    kTerminal,
};

// Whether the eight bytes are all printable ASCII (a backslash counts as one only when allowed): the
// word-wide tests are exact, so the byte loop below sees only the words that hold something else.
bool AllPrintableAscii(uint64_t word, bool backslashAllowed)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    const uint64_t belowSpace = (word - 0x20 * kOnes) & ~word;
    const uint64_t fromDel = (word + kOnes) | word;
    const uint64_t backslashes = word ^ ('\\' * kOnes);
    const uint64_t backslash = backslashAllowed ? 0 : (backslashes - kOnes) & ~backslashes;
    return ((belowSpace | fromDel | backslash) & kHighBits) == 0;
}

// The length of the run of bytes from text[at] that the form keeps as they are; 0 when the byte there
// is escaped.
size_t KeptRunLength(const char* text, size_t size, size_t at, EscapeForm form)
{
    size_t end = at;
    while (end < size)
    {
        if (uint64_t word; size - end >= sizeof(word))
        {
            std::memcpy(&word, text + end, sizeof(word));
            if (AllPrintableAscii(word, form == EscapeForm::kTerminal))
            {
                end += sizeof(word);
                continue;
            }
        }
        const unsigned byte = static_cast<unsigned char>(text[end]);
        if ((byte >= 0x20 && byte < 0x7F && byte != '\\') ||
            (form == EscapeForm::kTerminal && (byte == '\\' || byte == '\n' || byte == '\t' || byte == '\r')))
        {
            ++end;
            continue;
        }
        const size_t length = byte >= 0x80 ? PrintableUtf8Length(text, size, end) : 0;
        if (length == 0)
            break;
        end += length;
    }
    return end - at;
}

// Hands the escaped text to the sink in pieces, in order: each run kept as it is, and the escape of
// each other byte. A text with nothing to escape is one piece, the text itself.
template <class Sink>
void EscapeInPieces(const char* text, size_t size, EscapeForm form, Sink&& sink)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    for (size_t at = 0; at < size;)
    {
        if (const size_t kept = KeptRunLength(text, size, at, form); kept != 0)
        {
            sink(text + at, kept);
            at += kept;
            continue;
        }
        const unsigned byte = static_cast<unsigned char>(text[at++]);
        if (byte == '\\')
        {
            sink("\\\\", 2);
            continue;
        }
        const char escape[4] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        sink(escape, sizeof(escape));
    }
}

std::string EscapedCopy(const std::string& text, EscapeForm form)
{
    std::string printed;
    printed.reserve(text.size());
    EscapeInPieces(text.data(), text.size(), form, [&printed](const char* piece, size_t length) { printed.append(piece, length); });
    return printed;
}
}

std::string EscapeStoredText(const std::string& text) { return EscapedCopy(text, EscapeForm::kStored); }

std::string EscapeTerminalText(const std::string& text) { return EscapedCopy(text, EscapeForm::kTerminal); }

void WriteTerminalText(const char* text, size_t length, TextPieceWriter write, void* context)
{
    EscapeInPieces(text, length, EscapeForm::kTerminal, [write, context](const char* piece, size_t size) { write(piece, size, context); });
}
