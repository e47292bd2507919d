/*
 * Lets one component answer all UI event kinds with callbacks configured as data. The receiver
 * methods hold no logic of their own: each passes its kind and record to Invoke, which walks the
 * trigger list and runs the callbacks of the matching entries. The list is created on demand by
 * get_triggers, so Invoke does not meet a null list. The second half registers the kind enum, the
 * callback type, the entry and the component with the script runtime.
 */
#include "Scripts/UI/EventTrigger.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
EventTriggerCallback::EventTriggerCallback() = default;
EventTriggerCallback::~EventTriggerCallback() = default;

// A new entry starts with an empty callback object, so listeners can be added without creating one
// first. The field can still be set to null, which Invoke checks for.
EventTriggerEntry::EventTriggerEntry() : callback(scripting::MakeRef<EventTriggerCallback>()) {}
EventTriggerEntry::~EventTriggerEntry() = default;

EventTrigger::EventTrigger() = default;
EventTrigger::~EventTrigger() = default;

// Returns a reference to the member itself, so a later set_triggers changes what the caller's
// reference sees; copy the Ref to keep hold of one particular list.
const scripting::Ref<EventTriggerEntryList>& EventTrigger::get_triggers()
{
    if (!m_Triggers)
        m_Triggers = EventTriggerEntryList::New();
    return m_Triggers;
}

// Takes over the given Ref without copying the entries, so the caller and the component share one
// list. Null is accepted: the next get_triggers replaces it with a new empty list.
void EventTrigger::set_triggers(scripting::Ref<EventTriggerEntryList> triggers)
{
    m_Triggers = std::move(triggers);
}

// Runs matching entries in list order, and several may match. With kinds PointerClick, Drag,
// PointerClick, a click runs entries 0 and 2; if none match, nothing happens.
void EventTrigger::Invoke(EventTriggerKind kind, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    // Held: a callback that replaces the list does not free the one being walked.
    const scripting::Ref<EventTriggerEntryList> triggers = get_triggers();
    // Read once before the loop, so an entry that a callback appends to this list is not reached
    // in this walk but in a later one.
    const int32_t count = triggers->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        scripting::Ref<EventTriggerEntry> entry = triggers->Get(i);
        // Null entries and entries with a null callback are skipped. The local Ref keeps the entry
        // alive while its callback runs.
        if (entry && entry->kind == kind && entry->callback)
            entry->callback->Invoke(eventInfo);
    }
}

// The Ref to PointerEventInfo converts here to a Ref to BaseEventInfo, which needs the full class
// definition. A listener receives the base type and has to cast down to reach pointer data.
void EventTrigger::OnPointerEnter(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::PointerEnter, eventInfo); }
void EventTrigger::OnPointerExit(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::PointerExit, eventInfo); }
void EventTrigger::OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::PointerDown, eventInfo); }
void EventTrigger::OnPointerUp(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::PointerUp, eventInfo); }
void EventTrigger::OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::PointerClick, eventInfo); }
void EventTrigger::OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::PrepareDrag, eventInfo); }
void EventTrigger::OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::BeginDrag, eventInfo); }
void EventTrigger::OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::Drag, eventInfo); }
void EventTrigger::OnEndDrag(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::EndDrag, eventInfo); }
void EventTrigger::OnDrop(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::Drop, eventInfo); }
void EventTrigger::OnScroll(const scripting::Ref<PointerEventInfo>& eventInfo) { Invoke(EventTriggerKind::Scroll, eventInfo); }
void EventTrigger::OnSelectedUpdate(const scripting::Ref<BaseEventInfo>& eventInfo) { Invoke(EventTriggerKind::SelectedUpdate, eventInfo); }
void EventTrigger::OnSelect(const scripting::Ref<BaseEventInfo>& eventInfo) { Invoke(EventTriggerKind::Select, eventInfo); }
void EventTrigger::OnDeselect(const scripting::Ref<BaseEventInfo>& eventInfo) { Invoke(EventTriggerKind::Deselect, eventInfo); }
// Converts from AxisEventInfo in the same way; the selection, submit and cancel handlers already
// have the base type and pass it on unchanged.
void EventTrigger::OnMove(const scripting::Ref<AxisEventInfo>& eventInfo) { Invoke(EventTriggerKind::Move, eventInfo); }
void EventTrigger::OnSubmit(const scripting::Ref<BaseEventInfo>& eventInfo) { Invoke(EventTriggerKind::Submit, eventInfo); }
void EventTrigger::OnCancel(const scripting::Ref<BaseEventInfo>& eventInfo) { Invoke(EventTriggerKind::Cancel, eventInfo); }
} // namespace QuarnEngine::UI

// Pairs script names with enum constants. The values come from the enum rather than from the
// position in this list, which differs from the order of the handlers above.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::EventTriggerKind, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "EventTriggerKind")
{
    using Kind = QuarnEngine::UI::EventTriggerKind;
    c.Item("PointerEnter", Kind::PointerEnter);
    c.Item("PointerExit", Kind::PointerExit);
    c.Item("PointerDown", Kind::PointerDown);
    c.Item("PointerUp", Kind::PointerUp);
    c.Item("PointerClick", Kind::PointerClick);
    c.Item("Drag", Kind::Drag);
    c.Item("Drop", Kind::Drop);
    c.Item("Scroll", Kind::Scroll);
    c.Item("SelectedUpdate", Kind::SelectedUpdate);
    c.Item("Select", Kind::Select);
    c.Item("Deselect", Kind::Deselect);
    c.Item("Move", Kind::Move);
    c.Item("PrepareDrag", Kind::PrepareDrag);
    c.Item("BeginDrag", Kind::BeginDrag);
    c.Item("EndDrag", Kind::EndDrag);
    c.Item("Submit", Kind::Submit);
    c.Item("Cancel", Kind::Cancel);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::EventTriggerCallback, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "EventTriggerCallback")
{
    // One event type with a BaseEventInfo argument serves all kinds, so an entry's callback has
    // the same type whatever its kind.
    c.Base<QuarnEngine::ScriptEvent<scripting::Ref<QuarnEngine::UI::BaseEventInfo>>>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::EventTriggerEntry, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "EventTriggerEntry")
{
    using QuarnEngine::UI::EventTriggerEntry;
    c.Flags(scripting::kClassSerializable);
    // Registered without kFieldPrivate, unlike m_Triggers in EventTrigger.
    c.Field("kind", &EventTriggerEntry::kind);
    c.Field("callback", &EventTriggerEntry::callback);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::EventTrigger, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "EventTrigger")
{
    using QuarnEngine::UI::EventTrigger;
    namespace UI = QuarnEngine::UI;
    // Derives from ScriptBehaviour directly, not from UIComponentBase as EventSystem does.
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Lists every receiver regardless of the configured entries, so the component counts as a
    // receiver of a kind even when no entry uses it. The callback names are not repeated here,
    // because the receivers' own registrations supply them.
    c.Implements<UI::PointerEnterReceiver>();
    c.Implements<UI::PointerExitReceiver>();
    c.Implements<UI::PointerDownReceiver>();
    c.Implements<UI::PointerUpReceiver>();
    c.Implements<UI::PointerClickReceiver>();
    c.Implements<UI::PrepareDragReceiver>();
    c.Implements<UI::BeginDragReceiver>();
    c.Implements<UI::DragReceiver>();
    c.Implements<UI::EndDragReceiver>();
    c.Implements<UI::DropReceiver>();
    c.Implements<UI::ScrollReceiver>();
    c.Implements<UI::SelectedUpdateReceiver>();
    c.Implements<UI::SelectReceiver>();
    c.Implements<UI::DeselectReceiver>();
    c.Implements<UI::MoveReceiver>();
    c.Implements<UI::SubmitReceiver>();
    c.Implements<UI::CancelReceiver>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Event/Event Trigger");
    // The former name lets trigger lists saved under delegates load into this field.
    c.Field("m_Triggers", &EventTrigger::m_Triggers, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("delegates");
    // Script reads go through get_triggers, so reading the property can create the list.
    c.Property<&EventTrigger::get_triggers, &EventTrigger::set_triggers>("triggers");
    c.Method<&EventTrigger::Invoke>("Invoke");
}
