#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
template<class T>
class Array;
}
namespace System::Text
{
class Encoding;
}

namespace QuarnEngine
{
// URL form escaping: a blank becomes '+', control bytes, bytes above 0x7E and the bytes of the
// forbidden set become '%' and two lower-case hexadecimal digits, every other byte stays.
class WebEscaper : public scripting::ScriptObject
{
public:
    // Everything URL form encoding uses as a marker or separator, and what may not stand in a URL.
    static constexpr const char* kForbiddenCharacters = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

    // The text's bytes in the encoding, escaped, read back as US-ASCII. A null encoding raises
    // System.NullReferenceException.
    static std::string EscapeText(const std::string& text, const scripting::Ref<System::Text::Encoding>& encoding);
    // A null array raises System.NullReferenceException.
    static scripting::Ref<scripting::Array<uint8_t>> EscapeBytes(const scripting::Ref<scripting::Array<uint8_t>>& bytes);

    // The native form: appends the escaped bytes to out.
    static void AppendEscaped(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out);
};
} // namespace QuarnEngine
