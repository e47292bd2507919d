#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/UI/EventReceivers.h"

namespace QuarnEngine
{
class Component;
class GameObject;
class Transform;
} // namespace QuarnEngine

namespace QuarnEngine::UI
{
class BaseEventInfo;

using ReceiverList = scripting::List<scripting::Ref<EventReceiver>>;
using TransformList = scripting::List<scripting::Ref<Transform>>;

// Sends UI events to the components of a game object, or of the nearest object up its parent chain,
// that implement the kind's receiver T. A receiver that fails is logged and the others still get the
// event. Main thread. The engine API's description of this dispatch names its operations after
// handlers (CollectHandlers, AcceptsHandler, CanHandle, FindHandlerObject, RequireEventData); the UI
// event system's own, which this class belongs to, names them after receivers, as here.
class EventDispatch
{
public:
    EventDispatch() = delete;

    // One shared function per kind: it checks the record's type where the kind needs a record
    // derived from the base one, then calls the receiver's operation.
    template<class T>
    using EventFunction = void (*)(T& receiver, const scripting::Ref<BaseEventInfo>& eventInfo);

    // True when the target had at least one receiver, whether or not the calls succeeded.
    template<class T>
    static bool Dispatch(const scripting::Ref<GameObject>& target, const scripting::Ref<BaseEventInfo>& eventInfo, EventFunction<T> function)
    {
        return DispatchAs(target, eventInfo, KindOf<T>(), reinterpret_cast<GenericFunction>(function));
    }
    // The nearest object from the root upwards that has a receiver gets the event and is returned;
    // null when none has one.
    template<class T>
    static scripting::Ref<GameObject> DispatchUpHierarchy(const scripting::Ref<GameObject>& root, const scripting::Ref<BaseEventInfo>& eventInfo,
                                                          EventFunction<T> function)
    {
        return DispatchUpHierarchyAs(root, eventInfo, KindOf<T>(), reinterpret_cast<GenericFunction>(function));
    }
    // The nearest object from the root upwards with a receiver; sends nothing.
    template<class T>
    static scripting::Ref<GameObject> FindReceiverUpHierarchy(const scripting::Ref<GameObject>& root)
    {
        return FindReceiverUpHierarchyAs(root, KindOf<T>());
    }
    template<class T>
    static bool CanReceive(const scripting::Ref<GameObject>& gameObject)
    {
        return CanReceiveAs(gameObject, KindOf<T>());
    }
    // Appends the receivers among the object's components, in component order; nothing for a null or
    // inactive object. A missing list raises System.ArgumentException.
    template<class T>
    static void CollectReceivers(const scripting::Ref<GameObject>& gameObject, const scripting::Ref<ReceiverList>& results)
    {
        CollectReceiversAs(gameObject, results, KindOf<T>());
    }
    // A component implementing T counts; a behaviour only while it is enabled and active.
    template<class T>
    static bool AcceptsReceiver(const scripting::Ref<Component>& component)
    {
        return AcceptsReceiverAs(component, KindOf<T>());
    }
    // The record as the record type of T's kind; System.ArgumentException naming both types otherwise,
    // System.NullReferenceException for a missing record (it has no type to name).
    template<class T>
    static scripting::Ref<typename T::EventInfoType> CheckEventInfo(const scripting::Ref<BaseEventInfo>& eventInfo)
    {
        using Expected = typename T::EventInfoType;
        if (!eventInfo)
            ThrowMissingEventInfo();
        scripting::Ref<Expected> typed = scripting::RefCast<Expected>(eventInfo);
        if (!typed)
            ThrowWrongEventInfo(eventInfo, scripting::ClassOf<Expected>());
        return typed;
    }
    // Clears the list, then the object's transform and each parent up to the root; empty for null.
    static void BuildParentChain(const scripting::Ref<GameObject>& gameObject, const scripting::Ref<TransformList>& chain);

    static EventFunction<PointerEnterReceiver> PointerEnterFunction();
    static EventFunction<PointerExitReceiver> PointerExitFunction();
    static EventFunction<PointerDownReceiver> PointerDownFunction();
    static EventFunction<PointerUpReceiver> PointerUpFunction();
    static EventFunction<PointerClickReceiver> PointerClickFunction();
    static EventFunction<PrepareDragReceiver> PrepareDragFunction();
    static EventFunction<BeginDragReceiver> BeginDragFunction();
    static EventFunction<DragReceiver> DragFunction();
    static EventFunction<EndDragReceiver> EndDragFunction();
    static EventFunction<DropReceiver> DropFunction();
    static EventFunction<ScrollReceiver> ScrollFunction();
    static EventFunction<SelectedUpdateReceiver> SelectedUpdateFunction();
    static EventFunction<SelectReceiver> SelectFunction();
    static EventFunction<DeselectReceiver> DeselectFunction();
    static EventFunction<MoveReceiver> MoveFunction();
    static EventFunction<SubmitReceiver> SubmitFunction();
    static EventFunction<CancelReceiver> CancelFunction();

private:
    using GenericFunction = void (*)();
    // What the type-independent half needs to know of a receiver type.
    struct ReceiverKind
    {
        const scripting::ScriptClass* receiverClass;
        bool (*implements)(scripting::ScriptObject* object);
        // Converts the receiver (raising System.InvalidCastException when it is not a T) and calls the function.
        void (*call)(EventReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo, GenericFunction function);
    };

    template<class T>
    static const ReceiverKind& KindOf()
    {
        static const ReceiverKind s_Kind{
            scripting::ClassOf<T>(),
            [](scripting::ScriptObject* object) { return dynamic_cast<T*>(object) != nullptr; },
            [](EventReceiver& receiver, const scripting::Ref<BaseEventInfo>& eventInfo, GenericFunction function) {
                T* typed = dynamic_cast<T*>(&receiver);
                if (typed == nullptr)
                    ThrowReceiverCastFailure();
                // A missing function fails like a receiver that raised: logged, and the next one runs.
                if (function == nullptr)
                    ThrowMissingEventFunction();
                reinterpret_cast<EventFunction<T>>(function)(*typed, eventInfo);
            }};
        return s_Kind;
    }

    static bool DispatchAs(const scripting::Ref<GameObject>& target, const scripting::Ref<BaseEventInfo>& eventInfo, const ReceiverKind& kind,
                           GenericFunction function);
    static scripting::Ref<GameObject> DispatchUpHierarchyAs(const scripting::Ref<GameObject>& root, const scripting::Ref<BaseEventInfo>& eventInfo,
                                                            const ReceiverKind& kind, GenericFunction function);
    static scripting::Ref<GameObject> FindReceiverUpHierarchyAs(const scripting::Ref<GameObject>& root, const ReceiverKind& kind);
    static bool CanReceiveAs(const scripting::Ref<GameObject>& gameObject, const ReceiverKind& kind);
    static void CollectReceiversAs(const scripting::Ref<GameObject>& gameObject, const scripting::Ref<ReceiverList>& results, const ReceiverKind& kind);
    static bool AcceptsReceiverAs(const scripting::Ref<Component>& component, const ReceiverKind& kind);
    [[noreturn]] static void ThrowWrongEventInfo(const scripting::Ref<BaseEventInfo>& eventInfo, const scripting::ScriptClass* expected);
    [[noreturn]] static void ThrowReceiverCastFailure();
    [[noreturn]] static void ThrowMissingEventFunction();
    [[noreturn]] static void ThrowMissingEventInfo();
};
} // namespace QuarnEngine::UI
