#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/UI/PointerEventInfo.h"

namespace QuarnEngine::UI
{
enum class ButtonFrameState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};

// One mouse button in one frame: how it changed and the record it drives.
class ButtonFrameInfo : public scripting::ScriptObject
{
public:
    ButtonFrameInfo();
    ~ButtonFrameInfo() override;

    bool PressedThisFrame() const { return state == ButtonFrameState::Pressed || state == ButtonFrameState::PressedAndReleased; }
    bool ReleasedThisFrame() const { return state == ButtonFrameState::Released || state == ButtonFrameState::PressedAndReleased; }

    ButtonFrameState state = ButtonFrameState::NotChanged;
    scripting::Ref<PointerEventInfo> eventInfo;
};

class MouseButtonEntry : public scripting::ScriptObject
{
public:
    MouseButtonEntry(PointerButton button, scripting::Ref<ButtonFrameInfo> info);
    ~MouseButtonEntry() override;

    PointerButton button;
    scripting::Ref<ButtonFrameInfo> info;
};

// The mouse's buttons this frame, one entry per button, made when the button is first asked for.
class MouseButtonStates : public scripting::ScriptObject
{
public:
    MouseButtonStates();
    ~MouseButtonStates() override;

    scripting::Ref<ButtonFrameInfo> GetEntry(PointerButton button);
    void SetEntry(PointerButton button, ButtonFrameState state, const scripting::Ref<PointerEventInfo>& eventInfo);
    bool AnyPressed() const;
    bool AnyReleased() const;

private:
    scripting::Ref<scripting::List<scripting::Ref<MouseButtonEntry>>> m_Entries;
};
} // namespace QuarnEngine::UI
