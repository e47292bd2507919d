#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/UI/BaseEventInfo.h"
#include "Scripts/UI/EventReceivers.h"

namespace QuarnEngine::UI
{
// The event kinds as entries store them (not the dispatcher's order).
enum class EventTriggerKind : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    SelectedUpdate = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    PrepareDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// The listeners of one entry, edited in data or added by code; they get the event's record.
class EventTriggerCallback : public ScriptEvent<scripting::Ref<BaseEventInfo>>
{
public:
    EventTriggerCallback();
    ~EventTriggerCallback() override;
};

// One kind of event and what it calls.
class EventTriggerEntry : public scripting::ScriptObject
{
public:
    EventTriggerEntry();
    ~EventTriggerEntry() override;

    EventTriggerKind kind = EventTriggerKind::PointerClick;
    scripting::Ref<EventTriggerCallback> callback;
};

using EventTriggerEntryList = scripting::List<scripting::Ref<EventTriggerEntry>>;

// Receives every kind of UI event and calls the callbacks of the entries configured for it, in list order.
class EventTrigger : public ScriptBehaviour,
                     public PointerEnterReceiver,
                     public PointerExitReceiver,
                     public PointerDownReceiver,
                     public PointerUpReceiver,
                     public PointerClickReceiver,
                     public PrepareDragReceiver,
                     public BeginDragReceiver,
                     public DragReceiver,
                     public EndDragReceiver,
                     public DropReceiver,
                     public ScrollReceiver,
                     public SelectedUpdateReceiver,
                     public SelectReceiver,
                     public DeselectReceiver,
                     public MoveReceiver,
                     public SubmitReceiver,
                     public CancelReceiver
{
public:
    EventTrigger();
    ~EventTrigger() override;

    // Never null: an empty list is made when there is none.
    const scripting::Ref<EventTriggerEntryList>& get_triggers();
    void set_triggers(scripting::Ref<EventTriggerEntryList> triggers);
    // Calls the callback of every entry of the kind, in list order.
    void Invoke(EventTriggerKind kind, const scripting::Ref<BaseEventInfo>& eventInfo);

    void OnPointerEnter(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerExit(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerUp(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnEndDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnDrop(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnScroll(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnSelectedUpdate(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnSelect(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnDeselect(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnMove(const scripting::Ref<AxisEventInfo>& eventInfo) override;
    void OnSubmit(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnCancel(const scripting::Ref<BaseEventInfo>& eventInfo) override;

    // Stored with the scene.
    scripting::Ref<EventTriggerEntryList> m_Triggers;
};
} // namespace QuarnEngine::UI
