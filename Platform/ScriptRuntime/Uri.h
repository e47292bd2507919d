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
    const std::string& get_OriginalString() const { return m_Text; }
    std::string ToString() const { return m_Text; }

private:
    std::string m_Text;
};
} // namespace System
