#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
template<class T>
class Array;
}

namespace System::Text
{
// A character encoding of script text ("System.Text.Encoding"). UTF-8 and US-ASCII are the
// runtime's own; every other character set that glibc's iconv knows is reached by its name or one
// of its aliases. Nothing is lost silently: bytes that are not valid in the encoding decode as
// U+FFFD, and text the encoding cannot hold encodes as its "?".
class Encoding : public scripting::ScriptObject
{
public:
    static constexpr int32_t kUtf8CodePage = 65001;
    static constexpr int32_t kAsciiCodePage = 20127;

    // Shared instances, made on first use.
    static scripting::Ref<Encoding> get_UTF8();
    static scripting::Ref<Encoding> get_ASCII();
    // By character-set name, compared ignoring case. System.ArgumentException for a name no
    // character set has (the empty name included); names that could carry conversion options (a
    // '/' or a ',') or are longer than 64 characters count as unknown.
    static scripting::Ref<Encoding> GetEncoding(const std::string& name);
    // By Windows code page, for the code pages this runtime names; System.ArgumentException for others.
    static scripting::Ref<Encoding> GetEncoding(int32_t codePage);

    // The lower-case name the encoding goes by on the web ("utf-8", "us-ascii", "iso-8859-1").
    const std::string& get_WebName() const { return m_WebName; }
    // 0 for a character set without a code page of its own in this runtime.
    int32_t get_CodePage() const { return m_CodePage; }

    // The script forms: a null array raises System.ArgumentNullException.
    scripting::Ref<scripting::Array<uint8_t>> GetBytes(const std::string& text) const;
    std::string GetString(const scripting::Ref<scripting::Array<uint8_t>>& bytes) const;

    // The native forms over the text's UTF-8 and raw bytes.
    virtual std::vector<uint8_t> Encode(std::string_view text) const = 0;
    virtual std::string Decode(const uint8_t* bytes, size_t length) const = 0;

protected:
    Encoding(std::string webName, int32_t codePage) : m_WebName(std::move(webName)), m_CodePage(codePage) {}

private:
    std::string m_WebName;
    int32_t m_CodePage;
};
} // namespace System::Text
