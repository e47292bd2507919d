#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace System
{
// An address as its text; the runtime keeps it as given.
class Uri : public scripting::ScriptObject
{
public:
    Uri() = default;
    explicit Uri(std::string text) : m_Text(std::move(text)) {}
    // The reference resolved against the base by the standard algorithm (scheme, authority, path,
    // query and fragment; "." and ".." segments removed). A reference with a scheme of its own stands
    // alone. A null or relative base raises System.InvalidOperationException.
    Uri(const scripting::Ref<Uri>& baseUri, const std::string& relative);

    const std::string& get_OriginalString() const { return m_Text; }
    std::string ToString() const { return m_Text; }
    // The text starts with a scheme ("letter *(letter / digit / + - .) :") and is not empty after it.
    bool get_IsAbsoluteUri() const { return IsAbsolute(m_Text); }
    static bool IsAbsolute(const std::string& text);
    static std::string Resolve(const std::string& base, const std::string& relative);

private:
    std::string m_Text;
};
} // namespace System
