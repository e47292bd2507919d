/*
 * Delivers UI events to the components that implement a receiver type. The header's templates
 * reduce that type to a ReceiverKind and an untyped function pointer, so the work here is written
 * once for all kinds. DispatchAs collects the matching components into a pooled list and calls
 * them one by one, logging failures so that the rest still run. The upward variants repeat this,
 * or just the search, from an object through its parents. The small call functions at the top
 * check the event record where a kind needs a derived one, and the accessors at the end hand out
 * their addresses.
 */
#include "Scripts/UI/EventDispatch.h"

#include <exception>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/TempListPool.h"

namespace QuarnEngine::UI
{
namespace
{
using DispatchComponentList = scripting::List<scripting::Ref<Component>>;

// Lists lent out for the length of one call from the UI's shared pools: a receiver may dispatch
// again while an outer call holds a list, so each call takes its own, and once the pools have grown
// to the deepest nesting seen dispatching allocates no list.
using DispatchReceiverPool = TempListPool<scripting::Ref<EventReceiver>>;
using DispatchComponentPool = TempListPool<scripting::Ref<Component>>;

// The parent chain DispatchUpHierarchy walks, kept for the whole program.
const scripting::Ref<TransformList>& DispatchParentChain()
{
    // Built on the first call only. The reserve leaves room for 30 transforms, so hierarchies up
    // to that depth are walked without growing the list.
    static const scripting::Ref<TransformList> s_Chain = [] {
        scripting::Ref<TransformList> chain = TransformList::New();
        chain->Items().reserve(30);
        return chain;
    }();
    return s_Chain;
}

// Asks the engine's own equality, not the reference, whether the object counts as null; the parent
// walks below end on this test.
bool DispatchIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

// Accepts null so that error messages can be built for a missing object too.
std::string DispatchClassName(const scripting::ScriptObject* object)
{
    return object == nullptr ? std::string("null") : object->GetClass()->GetFullName();
}

// The engine's exception log, for whatever a receiver raised.
void DispatchLogCurrentException()
{
    // The bare throw raises the exception being handled again so that it can be sorted by type.
    // This works only when called from inside a catch block; with no exception in flight, throw
    // ends the program through std::terminate.
    try
    {
        throw;
    }
    catch (const System::Exception& error)
    {
        // A script exception is logged as a copy of itself, while one from the C++ side is wrapped
        // in a new System::Exception that keeps its message text.
        Debug::LogException(error.Clone());
    }
    catch (const std::exception& error)
    {
        Debug::LogException(scripting::MakeRef<System::Exception>(error.what()));
    }
}
// The pattern for kinds with their own record type: CheckEventInfo runs before the receiver is
// entered, so a missing or wrong record raises here and ends up in the log through the catch in
// DispatchAs. The check is repeated for each receiver, so three receivers given a wrong record
// give three log entries.
void EventDispatchCallPointerEnter(PointerEnterReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnPointerEnter(EventDispatch::CheckEventInfo<PointerEnterReceiver>(eventInfo));
}

void EventDispatchCallPointerExit(PointerExitReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnPointerExit(EventDispatch::CheckEventInfo<PointerExitReceiver>(eventInfo));
}

void EventDispatchCallPointerDown(PointerDownReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnPointerDown(EventDispatch::CheckEventInfo<PointerDownReceiver>(eventInfo));
}

void EventDispatchCallPointerUp(PointerUpReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnPointerUp(EventDispatch::CheckEventInfo<PointerUpReceiver>(eventInfo));
}

void EventDispatchCallPointerClick(PointerClickReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnPointerClick(EventDispatch::CheckEventInfo<PointerClickReceiver>(eventInfo));
}

void EventDispatchCallPrepareDrag(PrepareDragReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnPrepareDrag(EventDispatch::CheckEventInfo<PrepareDragReceiver>(eventInfo));
}

void EventDispatchCallBeginDrag(BeginDragReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnBeginDrag(EventDispatch::CheckEventInfo<BeginDragReceiver>(eventInfo));
}

void EventDispatchCallDrag(DragReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnDrag(EventDispatch::CheckEventInfo<DragReceiver>(eventInfo));
}

void EventDispatchCallEndDrag(EndDragReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnEndDrag(EventDispatch::CheckEventInfo<EndDragReceiver>(eventInfo));
}

void EventDispatchCallDrop(DropReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnDrop(EventDispatch::CheckEventInfo<DropReceiver>(eventInfo));
}

void EventDispatchCallScroll(ScrollReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnScroll(EventDispatch::CheckEventInfo<ScrollReceiver>(eventInfo));
}

// This kind takes the base record, so nothing is checked or converted and a missing record reaches
// the receiver as null. Select, deselect, submit and cancel work the same way.
void EventDispatchCallSelectedUpdate(SelectedUpdateReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnSelectedUpdate(eventInfo);
}

void EventDispatchCallSelect(SelectReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnSelect(eventInfo);
}

void EventDispatchCallDeselect(DeselectReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnDeselect(eventInfo);
}

// Unlike the selection kinds around it, a move needs its own record type and so goes through the
// check.
void EventDispatchCallMove(MoveReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnMove(EventDispatch::CheckEventInfo<MoveReceiver>(eventInfo));
}

void EventDispatchCallSubmit(SubmitReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnSubmit(eventInfo);
}

void EventDispatchCallCancel(CancelReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    receiver.OnCancel(eventInfo);
}
} // namespace

// Receivers are collected in full before the first call, so a component that a receiver adds or
// disables does not change who gets this event. With three receivers of which the second raises,
// the first and third still run, one exception is logged and the result is true.
bool EventDispatch::DispatchAs(const scripting::Ref<GameObject>& target, const scripting::Ref<BaseEventInfo>& eventInfo, const ReceiverKind& kind,
                               GenericFunction function)
{
    scripting::Ref<ReceiverList> receivers = DispatchReceiverPool::Get();
    CollectReceiversAs(target, receivers, kind);
    for (int32_t i = 0; i < receivers->Count(); ++i)
    {
        // A reference of its own keeps the receiver alive for the length of its call.
        scripting::Ref<EventReceiver> receiver = receivers->Get(i);
        // The null test must come first. An entry that fails either test is logged and skipped,
        // yet still counts towards the result.
        if (!receiver || !kind.implements(receiver.GetObject()))
        {
            const std::string received = DispatchClassName(receiver.GetObject());
            // Built without being thrown, to serve as the inner cause of the exception logged
            // below.
            std::exception_ptr castError = std::make_exception_ptr(System::InvalidCastException("The component does not implement the receiver."));
            System::Exception failure("Type " + kind.receiverClass->GetFullName() + " expected, but the receiver is a " + received + ".",
                                      castError);
            Debug::LogException(failure.Clone());
            continue;
        }
        try
        {
            kind.call(*receiver, eventInfo, function);
        }
        catch (...)
        {
            // Swallowed after logging so that the loop goes on to the next receiver.
            DispatchLogCurrentException();
        }
    }
    // Read before the release, because afterwards the list belongs to the pool and may be lent out
    // again.
    const int32_t count = receivers->Count();
    DispatchReceiverPool::Release(receivers);
    return count > 0;
}

// For a label without receivers inside a button with one, the label's dispatch returns false, the
// button's returns true, and the button is returned; objects above it get nothing.
scripting::Ref<GameObject> EventDispatch::DispatchUpHierarchyAs(const scripting::Ref<GameObject>& root, const scripting::Ref<BaseEventInfo>& eventInfo,
                                                                const ReceiverKind& kind, GenericFunction function)
{
    const scripting::Ref<TransformList>& chain = DispatchParentChain();
    BuildParentChain(root, chain);
    for (int32_t i = 0; i < chain->Count(); ++i)
    {
        // Held here: a receiver that dispatches up a hierarchy itself refills the shared chain.
        scripting::Ref<Transform> visiting = chain->Get(i);
        scripting::Ref<GameObject> gameObject = visiting->get_gameObject();
        if (DispatchAs(gameObject, eventInfo, kind, function))
            return gameObject;
    }
    return nullptr;
}

// Follows the parent links directly and does not fill the shared chain, so it leaves a chain that
// an outer dispatch is walking untouched.
scripting::Ref<GameObject> EventDispatch::FindReceiverUpHierarchyAs(const scripting::Ref<GameObject>& root, const ReceiverKind& kind)
{
    if (DispatchIsNull(root))
        return nullptr;
    for (scripting::Ref<Transform> transform = root->get_transform(); !DispatchIsNull(transform); transform = transform->get_parent())
    {
        scripting::Ref<GameObject> gameObject = transform->get_gameObject();
        if (CanReceiveAs(gameObject, kind))
            return gameObject;
    }
    return nullptr;
}

// Runs the same collection as a real dispatch and only counts the result, so both agree on what a
// receiver is.
bool EventDispatch::CanReceiveAs(const scripting::Ref<GameObject>& gameObject, const ReceiverKind& kind)
{
    scripting::Ref<ReceiverList> receivers = DispatchReceiverPool::Get();
    CollectReceiversAs(gameObject, receivers, kind);
    const int32_t count = receivers->Count();
    DispatchReceiverPool::Release(receivers);
    return count != 0;
}

void EventDispatch::CollectReceiversAs(const scripting::Ref<GameObject>& gameObject, const scripting::Ref<ReceiverList>& results,
                                       const ReceiverKind& kind)
{
    // Tested before the object, so a missing list raises even when there would be nothing to
    // collect.
    if (!results)
        throw System::ArgumentException("A list to collect the receivers into is required.", "results");
    // An inactive object yields no receivers, which makes the upward searches move on to its
    // parent.
    if (DispatchIsNull(gameObject) || !gameObject->get_activeInHierarchy())
        return;
    scripting::Ref<DispatchComponentList> components = DispatchComponentPool::Get();
    gameObject->GetComponents<Component>(components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        const scripting::Ref<Component>& component = components->Get(i);
        // Entries are appended and the list is not cleared first, so the counts taken by
        // DispatchAs and CanReceiveAs rely on starting with an empty list. The cast goes sideways
        // from Component to EventReceiver, which needs the dynamic form.
        if (AcceptsReceiverAs(component, kind))
            results->Add(scripting::Ref<EventReceiver>(dynamic_cast<EventReceiver*>(component.Get())));
    }
    DispatchComponentPool::Release(components);
}

bool EventDispatch::AcceptsReceiverAs(const scripting::Ref<Component>& component, const ReceiverKind& kind)
{
    if (!component || !kind.implements(component.Get()))
        return false;
    // A behaviour whose native object is gone has no enabled state to ask: it counts as a component
    // that is no behaviour.
    Behaviour* behaviour = dynamic_cast<Behaviour*>(component.Get());
    // The native object is checked before the enabled state is read below. A component that is no
    // behaviour has no such state and is accepted at once.
    if (behaviour == nullptr || !Object::HasNativeObject(scripting::Ref<Object>(behaviour)))
        return true;
    return behaviour->get_enabled() && behaviour->get_isActiveAndEnabled();
}

// The object's own transform comes first and the root last: a label in a button in a canvas gives
// label, button, canvas. DispatchUpHierarchyAs depends on this order to find the nearest receiver.
void EventDispatch::BuildParentChain(const scripting::Ref<GameObject>& gameObject, const scripting::Ref<TransformList>& chain)
{
    chain->Clear();
    if (DispatchIsNull(gameObject))
        return;
    for (scripting::Ref<Transform> transform = gameObject->get_transform(); !DispatchIsNull(transform); transform = transform->get_parent())
        chain->Add(transform);
}

// The message names the actual type and the expected one; CheckEventInfo has already ruled out a
// null record.
void EventDispatch::ThrowWrongEventInfo(const scripting::Ref<BaseEventInfo>& eventInfo, const scripting::ScriptClass* expected)
{
    throw System::ArgumentException("Invalid event record: " + DispatchClassName(eventInfo.Get()) + " given to an event that expects " +
                                    expected->GetFullName() + ".");
}

// Raised by the call step in KindOf before it looks at the function, so a wrong receiver is
// reported ahead of a missing function.
void EventDispatch::ThrowReceiverCastFailure()
{
    throw System::InvalidCastException("The component does not implement the receiver.");
}

// Thrown once for each receiver, inside the try of DispatchAs; an object without receivers
// therefore never reports the missing function.
void EventDispatch::ThrowMissingEventFunction()
{
    throw System::NullReferenceException("The event has no function to call its receivers with.");
}

void EventDispatch::ThrowMissingEventInfo()
{
    throw System::NullReferenceException("The event has no record.");
}

// The typed pointer ties the function to its receiver type. Dispatch casts it to a generic pointer
// and KindOf casts it back to the same type before the call, so both must be instantiated with the
// same receiver; calling through another function type is undefined behaviour.
EventDispatch::EventFunction<PointerEnterReceiver> EventDispatch::PointerEnterFunction()
{
    return &EventDispatchCallPointerEnter;
}

EventDispatch::EventFunction<PointerExitReceiver> EventDispatch::PointerExitFunction()
{
    return &EventDispatchCallPointerExit;
}

EventDispatch::EventFunction<PointerDownReceiver> EventDispatch::PointerDownFunction()
{
    return &EventDispatchCallPointerDown;
}

EventDispatch::EventFunction<PointerUpReceiver> EventDispatch::PointerUpFunction()
{
    return &EventDispatchCallPointerUp;
}

EventDispatch::EventFunction<PointerClickReceiver> EventDispatch::PointerClickFunction()
{
    return &EventDispatchCallPointerClick;
}

EventDispatch::EventFunction<PrepareDragReceiver> EventDispatch::PrepareDragFunction()
{
    return &EventDispatchCallPrepareDrag;
}

EventDispatch::EventFunction<BeginDragReceiver> EventDispatch::BeginDragFunction()
{
    return &EventDispatchCallBeginDrag;
}

EventDispatch::EventFunction<DragReceiver> EventDispatch::DragFunction()
{
    return &EventDispatchCallDrag;
}

EventDispatch::EventFunction<EndDragReceiver> EventDispatch::EndDragFunction()
{
    return &EventDispatchCallEndDrag;
}

EventDispatch::EventFunction<DropReceiver> EventDispatch::DropFunction()
{
    return &EventDispatchCallDrop;
}

EventDispatch::EventFunction<ScrollReceiver> EventDispatch::ScrollFunction()
{
    return &EventDispatchCallScroll;
}

// The selected-update function passes the base record on unchecked, so a dispatch with it may
// carry any record type.
EventDispatch::EventFunction<SelectedUpdateReceiver> EventDispatch::SelectedUpdateFunction()
{
    return &EventDispatchCallSelectedUpdate;
}

EventDispatch::EventFunction<SelectReceiver> EventDispatch::SelectFunction()
{
    return &EventDispatchCallSelect;
}

EventDispatch::EventFunction<DeselectReceiver> EventDispatch::DeselectFunction()
{
    return &EventDispatchCallDeselect;
}

EventDispatch::EventFunction<MoveReceiver> EventDispatch::MoveFunction()
{
    return &EventDispatchCallMove;
}

EventDispatch::EventFunction<SubmitReceiver> EventDispatch::SubmitFunction()
{
    return &EventDispatchCallSubmit;
}

// A new kind needs the same three parts as this one: a receiver type, a call function and an
// accessor returning its address.
EventDispatch::EventFunction<CancelReceiver> EventDispatch::CancelFunction()
{
    return &EventDispatchCallCancel;
}
} // namespace QuarnEngine::UI
