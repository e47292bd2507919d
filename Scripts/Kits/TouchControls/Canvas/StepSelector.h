#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/ScriptEvent.h"
// The selectable's inline members need the sprite complete.
#include "Scripts/Engine/Sprite.h"
#include "Scripts/UI/Selectable.h"

namespace QuarnEngine
{
class Component;
class Transform;
namespace UI
{
class Button;
class Text;
} // namespace UI
} // namespace QuarnEngine

namespace Ruskel2
{
// What a step selector reports: -1 back, 1 forward.
class StepCallback : public QuarnEngine::ScriptEvent<int32_t>
{
};

// A selectable with back and forward buttons, an extra button and pages: the buttons and left/right
// navigation step it; the pages live under their parent, one shown at a time.
class StepSelector : public QuarnEngine::UI::Selectable
{
public:
    StepSelector();

    void Step(int32_t delta);
    void StepBack() { Step(-1); }
    void StepForward() { Step(1); }
    void InvokeExtra();
    int32_t GetPageCount() const;
    void ShowPage(int32_t index);
    // The label's text; nothing without a label.
    void SetLabel(const std::string& value);

    void OnEnable() override;
    void OnDisable() override;
    // Left and right step (and are used up); up, down and none navigate as any selectable does.
    void OnMove(const scripting::Ref<QuarnEngine::UI::AxisEventInfo>& eventInfo) override;

    scripting::Ref<QuarnEngine::UI::Button> backButton;
    scripting::Ref<QuarnEngine::UI::Button> forwardButton;
    scripting::Ref<QuarnEngine::UI::Button> extraButton;
    scripting::Ref<QuarnEngine::Transform> pageParent;
    scripting::Ref<QuarnEngine::UI::Text> label;
    scripting::Ref<QuarnEngine::ScriptEvent<>> onExtra;
    scripting::Ref<StepCallback> onStep;
    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Component>>> pages;
};
} // namespace Ruskel2
