#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Fingrel/GestureRecords.h"

namespace Quarn::StateMachine::Actions
{
// Where the editing tools list the gesture actions.
inline constexpr const char* kGesturesCategory = "Fingrel";

#define PLOVAN_GESTURE_PROXY_FIELDS(FIELD)                \
    FIELD(public, int32_t, swipeAngleTolerance, 10)       \
    FIELD(public, bool, debugLog, true)                   \
    FIELD(public, bool, listenTouch, false)               \
    FIELD(public, bool, listenTouchUp, false)             \
    FIELD(public, bool, listenTouchDown, false)           \
    FIELD(public, bool, listenSwipe, false)               \
    FIELD(public, bool, listenPinch, false)               \
    FIELD(public, bool, listenRotate, false)              \
    FIELD(public, bool, listenCharge, false)              \
    FIELD(public, bool, listenDrag, false)                \
    FIELD(public, bool, listenMultiFingerCharge, false)   \
    FIELD(public, bool, listenMultiFingerDrag, false)     \
    FIELD(public, bool, listenTap, false)                 \
    FIELD(public, bool, listenLongTap, false)             \
    FIELD(public, bool, listenMultiFingerTap, false)      \
    FIELD(public, bool, listenMultiFingerLongTap, false)

// The listen flags in their stored order, each with the property that puts it in force.
#define PLOVAN_GESTURE_PROXY_LISTENERS(X) \
    X(Touch)                              \
    X(TouchUp)                            \
    X(TouchDown)                          \
    X(Swipe)                              \
    X(Pinch)                              \
    X(Rotate)                             \
    X(Charge)                             \
    X(Drag)                               \
    X(MultiFingerCharge)                  \
    X(MultiFingerDrag)                    \
    X(Tap)                                \
    X(LongTap)                            \
    X(MultiFingerTap)                     \
    X(MultiFingerLongTap)

// Bridges the gesture kit to the state machines, placed once in a scene. For every gesture of the kinds
// it listens to, it keeps the gesture's data in class-wide storage (read by the gesture info actions)
// and then broadcasts the gesture's event to every machine (the event names are in FsmStoredNames).
// The listen flags chosen in the scene are put in force at its start through the properties; setting a
// property to true adds its handlers to the kit's events (again, when it was true already), false takes
// one subscription out. Handlers stay while the proxy is disabled; a destroyed proxy takes every
// subscription it made back out, so that nothing reaches it or keeps it afterwards.
class PlovanGestureProxy final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanGestureProxy, PLOVAN_GESTURE_PROXY_FIELDS);
    PlovanGestureProxy() = default;
    ~PlovanGestureProxy() override;

#define PLOVAN_GESTURE_PROXY_DECLARE_LISTENER(Name) \
    bool get_Listen##Name() const { return in##Name; } \
    void set_Listen##Name(bool value);
    PLOVAN_GESTURE_PROXY_LISTENERS(PLOVAN_GESTURE_PROXY_DECLARE_LISTENER)
#undef PLOVAN_GESTURE_PROXY_DECLARE_LISTENER

    // The data of the latest gesture of each kind, shared by every proxy. The records are the kit's own.
    static QuarnEngine::Vector2 LastPosition;
    static float LastMagnitude;
    static scripting::Ref<Fingrel::DragInfo> LastDragInfo;
    static scripting::Ref<Fingrel::ChargedInfo> LastChargeInfo;
    static scripting::Ref<Fingrel::SwipeInfo> LastSwipeInfo;
    static scripting::Ref<Fingrel::PinchInfo> LastPinchInfo;
    static scripting::Ref<Fingrel::RotateInfo> LastRotateInfo;
    static scripting::Ref<Fingrel::Tap> LastTapInfo;

    void Start();
    void OnDestroy();

    // The handlers, as the kit calls them.
    void OnTouch(QuarnEngine::Vector2 position);
    void OnTouchUp(QuarnEngine::Vector2 position);
    void OnTouchDown(QuarnEngine::Vector2 position);
    void OnSwipe(scripting::Ref<Fingrel::SwipeInfo> info);
    void OnPinch(scripting::Ref<Fingrel::PinchInfo> info);
    void OnRotate(scripting::Ref<Fingrel::RotateInfo> info);
    void OnChargeBegan(scripting::Ref<Fingrel::ChargedInfo> info);
    void OnChargeProgressed(scripting::Ref<Fingrel::ChargedInfo> info);
    void OnChargeEnded(scripting::Ref<Fingrel::ChargedInfo> info);
    void OnMultiFingerChargeBegan(scripting::Ref<Fingrel::ChargedInfo> info);
    void OnMultiFingerChargeProgressed(scripting::Ref<Fingrel::ChargedInfo> info);
    void OnMultiFingerChargeEnded(scripting::Ref<Fingrel::ChargedInfo> info);
    void OnDragBegan(scripting::Ref<Fingrel::DragInfo> info);
    void OnDragMoved(scripting::Ref<Fingrel::DragInfo> info);
    void OnDragEnded(scripting::Ref<Fingrel::DragInfo> info);
    void OnMultiFingerDragBegan(scripting::Ref<Fingrel::DragInfo> info);
    void OnMultiFingerDragMoved(scripting::Ref<Fingrel::DragInfo> info);
    void OnMultiFingerDragEnded(scripting::Ref<Fingrel::DragInfo> info);
    void OnTap(scripting::Ref<Fingrel::Tap> tap);
    void OnLongTap(scripting::Ref<Fingrel::Tap> tap);
    void OnMultiFingerTap(scripting::Ref<Fingrel::Tap> tap);
    void OnMultiFingerLongTap(scripting::Ref<Fingrel::Tap> tap);

private:
    // Adds (on) or takes out one subscription of the flag's handlers.
#define PLOVAN_GESTURE_PROXY_DECLARE_SUBSCRIBE(Name) void Subscribe##Name(bool on);
    PLOVAN_GESTURE_PROXY_LISTENERS(PLOVAN_GESTURE_PROXY_DECLARE_SUBSCRIBE)
#undef PLOVAN_GESTURE_PROXY_DECLARE_SUBSCRIBE
    void Broadcast(int event);
    void StoreCharge(const scripting::Ref<Fingrel::ChargedInfo>& info, int event, const char* what);
    void StoreDrag(const scripting::Ref<Fingrel::DragInfo>& info, int event, const char* what);
    void Note(const std::string& line) const;

#define PLOVAN_GESTURE_PROXY_DECLARE_STATE(Name) \
    bool in##Name = false;                       \
    int32_t subscriptions##Name = 0;
    PLOVAN_GESTURE_PROXY_LISTENERS(PLOVAN_GESTURE_PROXY_DECLARE_STATE)
#undef PLOVAN_GESTURE_PROXY_DECLARE_STATE
};
} // namespace Quarn::StateMachine::Actions
