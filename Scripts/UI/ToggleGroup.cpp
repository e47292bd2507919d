/*
 * Keeps the list of toggles that exclude one another and applies the rule across it. TurnOthersOff
 * and TurnAllOff switch members off through Toggle::SetIsOn with the event asked for, so listeners
 * can run in the middle of a walk. The queries read each toggle's own state, so no second record
 * of which one is on can fall out of step. A toggle has to be added before it is passed to
 * TurnOthersOff.
 */
#include "Scripts/UI/ToggleGroup.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/Toggle.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Walks the list as it stands when each step runs, so that toggles switched on or off after the
// sequence was made are seen.
scripting::Ref<scripting::IEnumerator> ToggledOnIn(scripting::Ref<ToggleList> toggles)
{
    // The count is read again at each step, so a list that shrank between steps ends the walk
    // instead of being read past its end.
    for (int32_t i = 0; i < toggles->Count(); ++i)
    {
        const scripting::Ref<Toggle> toggle = (*toggles)[i];
        if (toggle->m_IsOn)
            co_yield scripting::Value(toggle);
    }
}
} // namespace

ToggleGroup::ToggleGroup() : m_Toggles(ToggleList::New()) {}
ToggleGroup::~ToggleGroup() = default;

void ToggleGroup::AddToggle(const scripting::Ref<Toggle>& toggle)
{
    // A second add changes nothing, so walks visit a toggle once and it keeps its first place in
    // the order.
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::RemoveToggle(const scripting::Ref<Toggle>& toggle)
{
    m_Toggles->Remove(toggle);
}

void ToggleGroup::CheckMember(const scripting::Ref<Toggle>& toggle)
{
    if (toggle && m_Toggles->Contains(toggle))
        return;
    // The name is quoted and a null toggle is written as bare null; the test also keeps get_name
    // from being called on null.
    const std::string toggleName = toggle ? "\"" + toggle->get_name() + "\"" : std::string("null");
    throw System::ArgumentException("Toggle " + toggleName + " is not part of ToggleGroup \"" + get_name() + "\"");
}

void ToggleGroup::TurnOthersOff(const scripting::Ref<Toggle>& toggle)
{
    // Comes first, so that a toggle from outside the group raises the exception before any member
    // has been switched off.
    CheckMember(toggle);
    // Held: a toggle's listener may change the list while it is walked.
    const scripting::Ref<ToggleList> toggles = m_Toggles;
    for (int32_t i = 0; i < toggles->Count(); ++i)
    {
        // Holds the toggle itself too, in case a listener takes it off the list during the call
        // below.
        const scripting::Ref<Toggle> other = (*toggles)[i];
        if (other.Get() != toggle.Get())
            other->SetIsOn(false, true);
    }
}

bool ToggleGroup::HasToggleOn()
{
    // False for an empty group.
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if ((*m_Toggles)[i]->m_IsOn)
            return true;
    return false;
}

scripting::Ref<scripting::IEnumerator> ToggleGroup::GetToggledOn()
{
    return ToggledOnIn(m_Toggles);
}

void ToggleGroup::OnDestroy()
{
    // Empties the list in place, so a sequence made earlier by GetToggledOn finds nothing more
    // either.
    m_Toggles->Clear();
    UIComponentBase::OnDestroy();
}

void ToggleGroup::TurnAllOff()
{
    const bool allowed = m_AllowSwitchOff;
    // With switching off allowed, the group's rule does not force the last toggle back on.
    // Listeners called in the loop see the setting as true; the caller's value returns after the
    // loop.
    m_AllowSwitchOff = true;
    const scripting::Ref<ToggleList> toggles = m_Toggles;
    for (int32_t i = 0; i < toggles->Count(); ++i)
        (*toggles)[i]->SetIsOn(false, true);
    m_AllowSwitchOff = allowed;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ToggleGroup, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "ToggleGroup")
{
    using QuarnEngine::UI::ToggleGroup;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Toggle Group");
    c.Field("m_AllowSwitchOff", &ToggleGroup::m_AllowSwitchOff, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&ToggleGroup::GetAllowSwitchOff, &ToggleGroup::SetAllowSwitchOff>("allowSwitchOff");
    c.Method<&ToggleGroup::AddToggle>("AddToggle");
    c.Method<&ToggleGroup::RemoveToggle>("RemoveToggle");
    c.Method<&ToggleGroup::CheckMember>("CheckMember");
    c.Method<&ToggleGroup::TurnOthersOff>("TurnOthersOff");
    c.Method<&ToggleGroup::HasToggleOn>("HasToggleOn");
    c.Method<&ToggleGroup::GetToggledOn>("GetToggledOn");
    c.Method<&ToggleGroup::TurnAllOff>("TurnAllOff");
}
