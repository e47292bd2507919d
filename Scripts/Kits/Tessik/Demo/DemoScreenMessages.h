#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Tessik
{
#define TESSIK_DEMO_SCREEN_MESSAGES_FIELDS(FIELD)                                         \
    FIELD(public, scripting::Ref<QuarnEngine::GUIStyle>, Style, scripting::MakeRef<QuarnEngine::GUIStyle>()) \
    FIELD(public, float, Duration, 5.0f)

// Short messages at the bottom right of the screen, the newest lowest, each shown for Duration seconds
// of frame time; a message that starts with no time left (Duration 0 or less) stays.
class DemoScreenMessages final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoScreenMessages, TESSIK_DEMO_SCREEN_MESSAGES_FIELDS);
    // Space to the screen's edges and between messages, in GUI pixels.
    static constexpr float kMargin = 5.0f;

    struct Message
    {
        std::string text;
        float remaining;
    };

    DemoScreenMessages() = default;
    ~DemoScreenMessages() override;

    void Add(const std::string& text);
    // To the scene's first message list, when it has one. The text is shown as it is: braces in it are
    // not read as a format.
    static void Show(const scripting::Value& value);
    // The composite format filled with the arguments, to the scene's first message list.
    static void ShowFormat(const std::string& format, std::initializer_list<scripting::Value> arguments);

    void Update();
    void OnGUI();

    const std::vector<Message>& GetMessages() const { return m_Messages; }

private:
    static void AddToScene(const std::string& text);
    std::vector<Message> m_Messages;
};
} // namespace Tessik
