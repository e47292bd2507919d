/*
 * Ties an event to the event system it was made for and answers questions about the input module
 * and selection by asking that system, keeping no copy of its own.
 */
#include "Scripts/UI/BaseEventInfo.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/InputModuleBase.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
BaseEventInfo::BaseEventInfo(scripting::Ref<EventSystem> eventSystem) : m_EventSystem(std::move(eventSystem)) {}
BaseEventInfo::~BaseEventInfo() = default;

scripting::Ref<EventSystem> BaseEventInfo::GetEventSystem() const
{
    return m_EventSystem;
}

void BaseEventInfo::ForgetEventSystem()
{
    // Drops the reference this event holds. The module and selection calls below go through it
    // without a test, so they must not follow this call.
    m_EventSystem = nullptr;
}

scripting::Ref<InputModuleBase> BaseEventInfo::GetCurrentInputModule() const
{
    return m_EventSystem->GetCurrentInputModule();
}

scripting::Ref<GameObject> BaseEventInfo::GetSelectedObject() const
{
    return m_EventSystem->GetSelectedGameObject();
}

void BaseEventInfo::SetSelectedObject(const scripting::Ref<GameObject>& selected)
{
    // Passes this event along with the new selection, so the event system receives the event
    // behind the change.
    m_EventSystem->SetSelectedGameObject(selected, scripting::Ref<BaseEventInfo>(this));
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::BaseEventInfo, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "BaseEventInfo")
{
    using QuarnEngine::UI::BaseEventInfo;
    // GetEventSystem and ForgetEventSystem are left out of this list, so they are reached from C++
    // only.
    c.Method<&BaseEventInfo::Reset>("Reset");
    c.Method<&BaseEventInfo::Use>("Use");
    c.Method<&BaseEventInfo::IsUsed>("IsUsed");
    c.Method<&BaseEventInfo::GetCurrentInputModule>("GetCurrentInputModule");
    c.Method<&BaseEventInfo::GetSelectedObject>("GetSelectedObject");
    c.Method<&BaseEventInfo::SetSelectedObject>("SetSelectedObject");
}
