/*
 * Implements an on/off control that can belong to a group and shows its state by fading a graphic.
 * Clicks and submits reach Flip, which calls SetIsOn; there the group may overrule the new state
 * before the graphic fades and the event is sent. Membership follows the enabled state: OnEnable
 * joins the group and OnDisable leaves it, while m_Group itself is kept in between.
 */
#include "Scripts/UI/Toggle.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/ToggleGroup.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// True for a null reference and also for an object the engine has already destroyed.
bool ToggleIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}
} // namespace

ToggleEvent::ToggleEvent() = default;
ToggleEvent::~ToggleEvent() = default;

Toggle::Toggle() : m_OnValueChanged(scripting::MakeRef<ToggleEvent>()) {}
Toggle::~Toggle() = default;

scripting::Ref<Graphic> Toggle::GetGraphic() const
{
    return m_Graphic;
}

void Toggle::SetGraphic(const scripting::Ref<Graphic>& value)
{
    m_Graphic = value;
}

void Toggle::SetIsOn(bool value, bool sendCallback)
{
    if (value == m_IsOn)
        return;
    // Stored before the group is asked, so that HasToggleOn can see the new state. When the only
    // toggle that is on is set to false and switching off is forbidden, m_IsOn goes to false and
    // then back to true below.
    m_IsOn = value;
    if (!ToggleIsNull(scripting::Ref<Object>(m_Group)) && IsActive())
    {
        // The last toggle on in a group that forbids switching off comes back on.
        if (m_IsOn || (!m_Group->HasToggleOn() && !m_Group->GetAllowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->TurnOthersOff(scripting::Ref<Toggle>(this));
        }
    }
    FadeGraphic(m_ToggleTransition == ToggleTransition::None);
    // Sends m_IsOn rather than the requested value: when the group has turned the toggle back on,
    // listeners receive true although the state ends as it began.
    if (sendCallback && m_OnValueChanged)
        m_OnValueChanged->Invoke(m_IsOn);
}

void Toggle::SetGroup(const scripting::Ref<ToggleGroup>& value)
{
    AttachToGroup(value, true);
    FadeGraphic(true);
}

// Leaves the current group and joins one again if the toggle is active. With setMember false,
// m_Group keeps its value: OnDisable passes null this way to leave without forgetting the group,
// and counts on IsActive being false by then so that the toggle is not added back.
void Toggle::AttachToGroup(const scripting::Ref<ToggleGroup>& group, bool setMember)
{
    const scripting::Ref<ToggleGroup> old = m_Group;
    if (!ToggleIsNull(scripting::Ref<Object>(m_Group)))
        m_Group->RemoveToggle(scripting::Ref<Toggle>(this));
    if (setMember)
        m_Group = group;
    if (!ToggleIsNull(scripting::Ref<Object>(m_Group)) && IsActive())
        m_Group->AddToggle(scripting::Ref<Toggle>(this));
    // Others are turned off only on a move to a different group. OnEnable passes the current
    // group, which equals the old one, so enabling a toggle that is on leaves the others alone
    // here.
    if (!ToggleIsNull(scripting::Ref<Object>(group)) && !Object::OperatorEqual(scripting::Ref<Object>(group), scripting::Ref<Object>(old)) &&
        m_IsOn && IsActive())
        m_Group->TurnOthersOff(scripting::Ref<Toggle>(this));
}

// Alpha 1 stands for on and 0 for off; an instant change is a fade of zero duration.
void Toggle::FadeGraphic(bool instant)
{
    if (ToggleIsNull(scripting::Ref<Object>(m_Graphic)))
        return;
    m_Graphic->FadeAlphaTo(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

// The shared path for user input. Inactive or non-interactable toggles ignore it, whereas SetIsOn
// called directly has no such test.
void Toggle::Flip()
{
    if (!IsActive() || !IsInteractable())
        return;
    SetIsOn(!m_IsOn, true);
}

void Toggle::OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left)
        return;
    Flip();
}

void Toggle::OnSubmit(const scripting::Ref<BaseEventInfo>&)
{
    Flip();
}

void Toggle::Rebuild(CanvasRebuildStage) {}

scripting::Ref<Transform> Toggle::GetTransform()
{
    return get_transform();
}

bool Toggle::IsDestroyed()
{
    // The qualified name is needed: a plain IsDestroyed() would call this method again without
    // end.
    return UIComponentBase::IsDestroyed();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    AttachToGroup(m_Group, false);
    // Instant, so that the graphic shows the stored state at once instead of visibly fading in or
    // out on enable.
    FadeGraphic(true);
}

void Toggle::Start()
{
    Selectable::Start();
    FadeGraphic(true);
}

void Toggle::OnDisable()
{
    AttachToGroup(nullptr, false);
    Selectable::OnDisable();
}

// Catches an m_IsOn written directly by an animation, without the setter, by comparing it with
// what the graphic shows. With m_IsOn true and alpha 0, shown is false: the field is set to false,
// then SetIsOn(true, true) fades the graphic in and sends the event.
void Toggle::OnDidApplyAnimationProperties()
{
    if (!ToggleIsNull(scripting::Ref<Object>(m_Graphic)))
    {
        scripting::Ref<CanvasRenderer> renderer = m_Graphic->GetCanvasRenderer();
        // Any alpha not close to 0 counts as shown, even halfway through a fade; a missing
        // renderer counts as not shown.
        const bool shown = !ToggleIsNull(scripting::Ref<Object>(renderer)) && !Mathf::NearlyEqual(renderer->GetColor().a, 0.0f);
        if (m_IsOn != shown)
        {
            // Stored as shown, then set back through the setter, so that the group rule, the fade and
            // the event all run.
            m_IsOn = shown;
            SetIsOn(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ToggleTransition, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ToggleTransition")
{
    c.Item("None", QuarnEngine::UI::ToggleTransition::None);
    c.Item("Fade", QuarnEngine::UI::ToggleTransition::Fade);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ToggleEvent, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "ToggleEvent")
{
    c.Base<QuarnEngine::ScriptEvent<bool>>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Toggle, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Toggle")
{
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::Toggle;
    namespace UI = QuarnEngine::UI;
    c.Base<UI::Selectable>();
    c.Implements<UI::PointerClickReceiver>();
    c.Implements<UI::SubmitReceiver>();
    c.Implements<UI::CanvasElement>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Toggle");
    c.Field("m_ToggleTransition", &Toggle::m_ToggleTransition, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Graphic", &Toggle::m_Graphic, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Group", &Toggle::m_Group, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_OnValueChanged", &Toggle::m_OnValueChanged, scripting::kFieldPrivate).Attr<SerializeField>();
    // The last attribute lets data saved under the name m_IsActive load into this field.
    c.Field("m_IsOn", &Toggle::m_IsOn, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldHintAttribute>("Is the toggle currently on or off?")
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_IsActive");
    // SetIsOn is overloaded, so the cast picks the one-argument form for the property; the
    // two-argument form is registered as a method below.
    c.Property<&Toggle::GetIsOn, static_cast<void (Toggle::*)(bool)>(&Toggle::SetIsOn)>("isOn");
    c.Property<&Toggle::GetGroup, &Toggle::SetGroup>("group");
    c.Property<&Toggle::GetToggleTransition, &Toggle::SetToggleTransition>("toggleTransition");
    c.Property<&Toggle::GetGraphic, &Toggle::SetGraphic>("graphic");
    c.Property<&Toggle::GetOnValueChanged, &Toggle::SetOnValueChanged>("onValueChanged");
    c.Method<static_cast<void (Toggle::*)(bool, bool)>(&Toggle::SetIsOn)>("SetIsOn");
    c.Method<&Toggle::AttachToGroup>("AttachToGroup");
    c.Method<&Toggle::FadeGraphic>("FadeGraphic");
    c.Method<&Toggle::Flip>("Flip");
}
