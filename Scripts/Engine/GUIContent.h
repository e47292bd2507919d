#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// What a GUI control shows: its text.
class GUIContent : public scripting::ScriptObject
{
public:
    GUIContent() = default;
    explicit GUIContent(std::string text) : m_Text(std::move(text)) {}

    std::string get_text() const { return m_Text; }
    void set_text(const std::string& text) { m_Text = text; }

    std::string m_Text;
};
} // namespace QuarnEngine
