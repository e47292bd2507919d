/*
 * Keeps, for each mouse button, how it changed and the pointer record that goes with it.
 * MouseButtonStates holds a list of entries that GetEntry fills on demand; SetEntry writes through
 * GetEntry, and the two Any queries scan what has been stored. Entries are never removed and
 * states are not reset here, so a state stays in force until the next SetEntry for that button.
 */
#include "Scripts/UI/MouseButtonStates.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
ButtonFrameInfo::ButtonFrameInfo() = default;
ButtonFrameInfo::~ButtonFrameInfo() = default;

MouseButtonEntry::MouseButtonEntry(PointerButton inButton, scripting::Ref<ButtonFrameInfo> inInfo) : button(inButton), info(std::move(inInfo)) {}
MouseButtonEntry::~MouseButtonEntry() = default;

MouseButtonStates::MouseButtonStates() : m_Entries(scripting::List<scripting::Ref<MouseButtonEntry>>::New()) {}
MouseButtonStates::~MouseButtonStates() = default;

// A linear search that adds an entry when none matches, which keeps the list to one entry per
// button. The returned info is the stored object itself, so a caller's changes to it show up in
// AnyPressed and AnyReleased. A new info starts as NotChanged with a null eventInfo.
scripting::Ref<ButtonFrameInfo> MouseButtonStates::GetEntry(PointerButton button)
{
    for (int32_t i = 0; i < m_Entries->Count(); ++i)
        if ((*m_Entries)[i]->button == button)
            return (*m_Entries)[i]->info;
    scripting::Ref<ButtonFrameInfo> info(new ButtonFrameInfo());
    m_Entries->Add(scripting::Ref<MouseButtonEntry>(new MouseButtonEntry(button, info)));
    return info;
}

void MouseButtonStates::SetEntry(PointerButton button, ButtonFrameState state, const scripting::Ref<PointerEventInfo>& eventInfo)
{
    scripting::Ref<ButtonFrameInfo> info = GetEntry(button);
    // Both values are replaced, not merged: Pressed followed by Released leaves only Released. A
    // caller that saw both in one frame has to pass PressedAndReleased.
    info->state = state;
    info->eventInfo = eventInfo;
}

bool MouseButtonStates::AnyPressed() const
{
    // PressedAndReleased counts here and in AnyReleased, so one quick click makes both answer
    // true. With no entries the answer is false.
    for (int32_t i = 0; i < m_Entries->Count(); ++i)
        if ((*m_Entries)[i]->info->PressedThisFrame())
            return true;
    return false;
}

bool MouseButtonStates::AnyReleased() const
{
    for (int32_t i = 0; i < m_Entries->Count(); ++i)
        if ((*m_Entries)[i]->info->ReleasedThisFrame())
            return true;
    return false;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ButtonFrameState, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ButtonFrameState")
{
    c.Item("Pressed", QuarnEngine::UI::ButtonFrameState::Pressed);
    c.Item("Released", QuarnEngine::UI::ButtonFrameState::Released);
    c.Item("PressedAndReleased", QuarnEngine::UI::ButtonFrameState::PressedAndReleased);
    c.Item("NotChanged", QuarnEngine::UI::ButtonFrameState::NotChanged);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ButtonFrameInfo, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ButtonFrameInfo")
{
    using QuarnEngine::UI::ButtonFrameInfo;
    // Only the two queries are registered by name; state and eventInfo are not.
    c.Method<&ButtonFrameInfo::PressedThisFrame>("PressedThisFrame");
    c.Method<&ButtonFrameInfo::ReleasedThisFrame>("ReleasedThisFrame");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::MouseButtonEntry, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "MouseButtonEntry")
{
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::MouseButtonStates, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "MouseButtonStates")
{
    using QuarnEngine::UI::MouseButtonStates;
    c.Method<&MouseButtonStates::GetEntry>("GetEntry");
    c.Method<&MouseButtonStates::SetEntry>("SetEntry");
    c.Method<&MouseButtonStates::AnyPressed>("AnyPressed");
    c.Method<&MouseButtonStates::AnyReleased>("AnyReleased");
}
