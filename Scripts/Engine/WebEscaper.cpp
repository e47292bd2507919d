/*
 * Escapes bytes for URL forms through one shared loop, AppendEscaped, which checks each byte
 * against a table built from the header's character set. The text form encodes its string first
 * and reads the escaped bytes back as characters; the array form copies them into a new script
 * array. Both raise on a null argument before any work and leave their input unchanged.
 */
#include "Scripts/Engine/WebEscaper.h"

#include <array>
#include <cstring>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextEncoding.h"

namespace QuarnEngine
{
namespace
{
constexpr uint8_t kWebEscapeByte = '%';
constexpr uint8_t kWebSpaceByte = '+';

// Built once on first use and only read afterwards.
struct WebEscaperTables
{
    std::array<bool, 256> forbidden{};
    uint8_t hexDigits[16];

    WebEscaperTables()
    {
        // The cast keeps the index within 0 to 255 where char is signed. The set holds '%' and '+'
        // themselves, so a literal plus becomes %2b and cannot be mistaken for a blank.
        for (const char* c = WebEscaper::kForbiddenCharacters; *c != '\0'; ++c)
            forbidden[static_cast<uint8_t>(*c)] = true;
        const char* digits = "0123456789abcdef";
        std::memcpy(hexDigits, digits, sizeof hexDigits);
    }
};

const WebEscaperTables& GetWebEscaperTables()
{
    static const WebEscaperTables s_Tables;
    return s_Tables;
}
} // namespace

void WebEscaper::AppendEscaped(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out)
{
    const WebEscaperTables& tables = GetWebEscaperTables();
    out.reserve(out.size() + length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t byte = bytes[i];
        // The blank comes first: 0x20 passes the range test below and is not in the forbidden set,
        // so it would otherwise be copied unchanged.
        if (byte == ' ')
            out.push_back(kWebSpaceByte);
        else if (byte < 0x20 || byte > 0x7E || tables.forbidden[byte])
        {
            out.push_back(kWebEscapeByte);
            // High half first: 0xC3 gives the digits at 12 and 3, "%c3".
            out.push_back(tables.hexDigits[byte >> 4]);
            out.push_back(tables.hexDigits[byte & 0x0F]);
        }
        else
            out.push_back(byte);
    }
}

std::string WebEscaper::EscapeText(const std::string& text, const scripting::Ref<System::Text::Encoding>& encoding)
{
    if (!encoding)
        throw System::NullReferenceException("The text encoding is null.");
    const std::vector<uint8_t> bytes = encoding->Encode(text);
    std::vector<uint8_t> escaped;
    AppendEscaped(bytes.data(), bytes.size(), escaped);
    return System::Text::Encoding::get_ASCII()->Decode(escaped.data(), escaped.size());
}

scripting::Ref<scripting::Array<uint8_t>> WebEscaper::EscapeBytes(const scripting::Ref<scripting::Array<uint8_t>>& bytes)
{
    if (!bytes)
        throw System::NullReferenceException("The bytes to escape are null.");
    std::vector<uint8_t> escaped;
    AppendEscaped(bytes->Data(), static_cast<size_t>(bytes->Length()), escaped);
    auto result = scripting::Array<uint8_t>::New(static_cast<int32_t>(escaped.size()));
    // An empty vector may return a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (!escaped.empty())
        std::memcpy(result->Data(), escaped.data(), escaped.size());
    return result;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::WebEscaper, "QuarnEngine.dll", "QuarnEngine", "WebEscaper")
{
    using QuarnEngine::WebEscaper;
    c.Method<&WebEscaper::EscapeText>("EscapeText");
    c.Method<&WebEscaper::EscapeBytes>("EscapeBytes");
}
