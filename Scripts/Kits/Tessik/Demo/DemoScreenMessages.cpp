/*
 * Keeps a list of timed messages and draws it as a stack in the bottom right corner of the screen.
 * The static entry points look up an instance in the scene and hand it finished text, so callers
 * need no reference to it. Update counts the remaining times down and drops entries that run out,
 * and OnGUI draws what is left; both walk the same list from its newest end.
 */
#include "Scripts/Kits/Tessik/Demo/DemoScreenMessages.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
DemoScreenMessages::~DemoScreenMessages() = default;

void DemoScreenMessages::Add(const std::string& text) { m_Messages.push_back({text, Duration}); }

void DemoScreenMessages::AddToScene(const std::string& text)
{
    const scripting::Ref<DemoScreenMessages> messages = QuarnEngine::Object::FindObjectOfType<DemoScreenMessages>();
    // Without a live instance in the scene the text is dropped, not kept for later.
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(messages.Get())))
        messages->Add(text);
}

void DemoScreenMessages::Show(const scripting::Value& value) { AddToScene(value.ToString()); }

void DemoScreenMessages::ShowFormat(const std::string& format, std::initializer_list<scripting::Value> arguments)
{
    AddToScene(QuarnEngine::EngineString::Format(std::string_view(format), arguments));
}

void DemoScreenMessages::Update()
{
    const float frameTime = QuarnEngine::Time::get_deltaTime();
    // Backwards, so that erasing entry i shifts only entries already visited; a forward loop would
    // step over the one that slides into its place.
    for (size_t i = m_Messages.size(); i-- > 0;)
    {
        Message& message = m_Messages[i];
        // An entry found here at zero or below was added that way, since one that counts down to
        // zero is erased in the same pass.
        if (message.remaining <= 0.0f)
            continue;
        message.remaining -= frameTime;
        if (message.remaining <= 0.0f)
            m_Messages.erase(m_Messages.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void DemoScreenMessages::OnGUI()
{
    // At the top level of the GUI pass, GUI and screen coordinates agree.
    float right = static_cast<float>(QuarnEngine::Screen::get_width()) - kMargin;
    float bottom = static_cast<float>(QuarnEngine::Screen::get_height()) - kMargin;
    // Measured in the active skin's label style; a plain style stands in for a skin without one.
    const scripting::Ref<QuarnEngine::GUISkin> skin = QuarnEngine::GUI::get_skin();
    scripting::Ref<QuarnEngine::GUIStyle> measure = skin ? skin->get_label() : nullptr;
    if (!measure)
        measure = scripting::MakeRef<QuarnEngine::GUIStyle>();
    // Newest first, stacking upwards: with a screen height of 600, the margin of 5 and labels 20
    // high, the tops lie at 575, then 550.
    for (size_t i = m_Messages.size(); i-- > 0;)
    {
        const scripting::Ref<QuarnEngine::GUIContent> content = scripting::MakeRef<QuarnEngine::GUIContent>(m_Messages[i].text);
        const QuarnEngine::Vector2 size = measure->CalcSize(content);
        QuarnEngine::GUI::Label(QuarnEngine::Rect(right - size.x, bottom - size.y, size.x, size.y), content, Style);
        bottom -= size.y + kMargin;
    }
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoScreenMessages, Tessik::kTessikLibrary, "DemoScreenMessages", TESSIK_DEMO_SCREEN_MESSAGES_FIELDS)
{
    using Tessik::DemoScreenMessages;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoScreenMessages::Add>("Add");
    c.Method<&DemoScreenMessages::Show>("Show");
    c.Method<&DemoScreenMessages::Update>("Update");
    c.Method<&DemoScreenMessages::OnGUI>("OnGUI");
}
