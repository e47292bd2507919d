#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"

// The records the gesture detectors report. Each report gets a new record, and every handler of one
// raise receives the same object, which it may keep. Positions are screen pixels as the engine's input
// reports them; times are seconds of real time since start-up.
namespace Fingrel
{
using PositionArray = scripting::Array<QuarnEngine::Vector2>;
using FingerIdArray = scripting::Array<int32_t>;

// A tap or a long tap of one finger, the mouse, or several fingers together.
class Tap final : public scripting::ScriptObject
{
public:
    explicit Tap(QuarnEngine::Vector2 pos);
    Tap(int32_t count, QuarnEngine::Vector2 pos);
    Tap(int32_t count, int32_t index, QuarnEngine::Vector2 pos);
    Tap(int32_t count, int32_t index, QuarnEngine::Vector2 startPos, QuarnEngine::Vector2 pos);
    Tap(int32_t count, int32_t index, bool isMouse, QuarnEngine::Vector2 pos);
    Tap(int32_t count, int32_t index, bool isMouse, QuarnEngine::Vector2 startPos, QuarnEngine::Vector2 pos);
    // Several fingers: pos is the mean of the positions (a null array raises
    // System.NullReferenceException); startPos stays (0, 0).
    Tap(int32_t count, int32_t fingerCount, scripting::Ref<PositionArray> positions, scripting::Ref<FingerIdArray> indexes);

    QuarnEngine::Vector2 startPos;
    QuarnEngine::Vector2 pos;
    // 1 for the first tap of a multi-tap run, 2 for the second, ...
    int32_t count = 0;
    int32_t fingerCount = 1;
    scripting::Ref<PositionArray> positions = PositionArray::New(1);
    bool isMouse = false;
    // The finger ID, or the mouse button.
    int32_t index = 0;
    scripting::Ref<FingerIdArray> indexes = FingerIdArray::New(1);
};

// One report of a press-and-hold charge; charge runs from 0 to 1.
class ChargedInfo final : public scripting::ScriptObject
{
public:
    ChargedInfo(QuarnEngine::Vector2 pos, float charge);
    ChargedInfo(int32_t index, bool isMouse, QuarnEngine::Vector2 pos, float charge);
    // Several fingers: the finger count is the number of finger IDs (a null array raises
    // System.NullReferenceException).
    ChargedInfo(scripting::Ref<PositionArray> positions, scripting::Ref<FingerIdArray> indexes, QuarnEngine::Vector2 pos, float charge);

    float charge = 0.0f;
    QuarnEngine::Vector2 pos;
    int32_t fingerCount = 1;
    scripting::Ref<PositionArray> positions = PositionArray::New(1);
    bool isMouse = false;
    int32_t index = 0;
    scripting::Ref<FingerIdArray> indexes = FingerIdArray::New(1);
};

// One report of a drag: where it is and the movement this report carries.
class DragInfo final : public scripting::ScriptObject
{
public:
    DragInfo(int32_t fingerCount, QuarnEngine::Vector2 pos, QuarnEngine::Vector2 delta);
    DragInfo(int32_t fingerCount, bool isFlick, QuarnEngine::Vector2 pos, QuarnEngine::Vector2 delta);
    DragInfo(int32_t fingerCount, int32_t index, bool isMouse, QuarnEngine::Vector2 pos, QuarnEngine::Vector2 delta);
    DragInfo(int32_t fingerCount, int32_t index, bool isFlick, bool isMouse, QuarnEngine::Vector2 pos, QuarnEngine::Vector2 delta);

    QuarnEngine::Vector2 pos;
    QuarnEngine::Vector2 delta;
    int32_t fingerCount = 1;
    // Set on the end report only: the drag ended less than half a second after it began.
    bool isFlick = false;
    bool isMouse = false;
    int32_t index = 0;
};

// One report of a swipe. angle, duration and speed are worked out when the record is made, from the
// direction and the swipe's start time.
class SwipeInfo final : public scripting::ScriptObject
{
public:
    SwipeInfo(int32_t index, bool isMouse, QuarnEngine::Vector2 startPos, QuarnEngine::Vector2 endPos, QuarnEngine::Vector2 direction,
              float startTime);

    // The length of endPos - startPos.
    float GetLength() const;

    QuarnEngine::Vector2 startPos;
    QuarnEngine::Vector2 endPos;
    QuarnEngine::Vector2 direction;
    // Degrees counter-clockwise from +x, 0 up to but excluding 360.
    float angle = 0.0f;
    float duration = 0.0f;
    // Pixels per second; infinite for a swipe built in the instant it started.
    float speed = 0.0f;
    int32_t index = 0;
    bool isMouse = false;
};

// One step of a two-finger pinch (the change of their distance) ...
class PinchInfo final : public scripting::ScriptObject
{
public:
    PinchInfo(float magnitude, QuarnEngine::Vector2 pos1, QuarnEngine::Vector2 pos2);

    float magnitude = 0.0f;
    QuarnEngine::Vector2 pos1;
    QuarnEngine::Vector2 pos2;
};

// ... or of a two-finger rotation (the change of their angle, in degrees).
class RotateInfo final : public scripting::ScriptObject
{
public:
    RotateInfo(float magnitude, QuarnEngine::Vector2 pos1, QuarnEngine::Vector2 pos2);

    float magnitude = 0.0f;
    QuarnEngine::Vector2 pos1;
    QuarnEngine::Vector2 pos2;
};

// The 43 events of the hub in their fixed order, with the argument each carries.
#define FINGREL_GESTURE_EVENTS(X)                                          \
    X(Tapped, scripting::Ref<::Fingrel::Tap>)                              \
    X(LongTapped, scripting::Ref<::Fingrel::Tap>)                          \
    X(ChargeBegan, scripting::Ref<::Fingrel::ChargedInfo>)                 \
    X(ChargeProgressed, scripting::Ref<::Fingrel::ChargedInfo>)            \
    X(ChargeEnded, scripting::Ref<::Fingrel::ChargedInfo>)                 \
    X(MultiFingerTapped, scripting::Ref<::Fingrel::Tap>)                   \
    X(MultiFingerLongTapped, scripting::Ref<::Fingrel::Tap>)               \
    X(MultiFingerChargeBegan, scripting::Ref<::Fingrel::ChargedInfo>)      \
    X(MultiFingerChargeProgressed, scripting::Ref<::Fingrel::ChargedInfo>) \
    X(MultiFingerChargeEnded, scripting::Ref<::Fingrel::ChargedInfo>)      \
    X(DragBegan, scripting::Ref<::Fingrel::DragInfo>)                      \
    X(DragMoved, scripting::Ref<::Fingrel::DragInfo>)                      \
    X(DragEnded, scripting::Ref<::Fingrel::DragInfo>)                      \
    X(MultiFingerDragBegan, scripting::Ref<::Fingrel::DragInfo>)           \
    X(MultiFingerDragMoved, scripting::Ref<::Fingrel::DragInfo>)           \
    X(MultiFingerDragEnded, scripting::Ref<::Fingrel::DragInfo>)           \
    X(SwipeBegan, scripting::Ref<::Fingrel::SwipeInfo>)                    \
    X(SwipeMoved, scripting::Ref<::Fingrel::SwipeInfo>)                    \
    X(SwipeEnded, scripting::Ref<::Fingrel::SwipeInfo>)                    \
    X(Swiped, scripting::Ref<::Fingrel::SwipeInfo>)                        \
    X(Pinched, scripting::Ref<::Fingrel::PinchInfo>)                       \
    X(Rotated, scripting::Ref<::Fingrel::RotateInfo>)                      \
    X(TouchDown, ::QuarnEngine::Vector2)                                   \
    X(TouchUp, ::QuarnEngine::Vector2)                                     \
    X(TouchHeld, ::QuarnEngine::Vector2)                                   \
    X(TouchDownDetail, ::QuarnEngine::Touch)                               \
    X(TouchUpDetail, ::QuarnEngine::Touch)                                 \
    X(TouchHeldDetail, ::QuarnEngine::Touch)                               \
    X(MouseLeftDown, ::QuarnEngine::Vector2)                               \
    X(MouseLeftUp, ::QuarnEngine::Vector2)                                 \
    X(MouseLeftHeld, ::QuarnEngine::Vector2)                               \
    X(MouseRightDown, ::QuarnEngine::Vector2)                              \
    X(MouseRightUp, ::QuarnEngine::Vector2)                                \
    X(MouseRightHeld, ::QuarnEngine::Vector2)                              \
    X(SingleTapAt, ::QuarnEngine::Vector2)                                 \
    X(DoubleTapAt, ::QuarnEngine::Vector2)                                 \
    X(TwoFingerTapAt, ::QuarnEngine::Vector2)                              \
    X(TwoFingerLongTapAt, ::QuarnEngine::Vector2)                          \
    X(TwoFingerDoubleTapAt, ::QuarnEngine::Vector2)                        \
    X(TwoFingerChargeProgressed, scripting::Ref<::Fingrel::ChargedInfo>)   \
    X(TwoFingerChargeEnded, scripting::Ref<::Fingrel::ChargedInfo>)        \
    X(TwoFingerDragMoved, scripting::Ref<::Fingrel::DragInfo>)             \
    X(TwoFingerDragEnded, ::QuarnEngine::Vector2)

// The handler type of every event, named after the event ("TappedHandler" for Tapped): a type of its
// own, so a handler of one event is never taken by another that carries the same argument. A handler
// takes one argument and returns nothing; records pass by shared reference, positions and touches by
// value.
#define FINGREL_DECLARE_HANDLER_TYPE(Event, Argument)                              \
    struct Event##HandlerTypeName                                                 \
    {                                                                             \
        static constexpr const char* kAssembly = kGesturesLibrary.assembly;       \
        static constexpr const char* kNamespace = kGesturesLibrary.nameSpace;     \
        static constexpr const char* kName = #Event "Handler";                    \
    };                                                                            \
    using Event##Handler = scripting::Delegate<void(Argument), Event##HandlerTypeName>;
FINGREL_GESTURE_EVENTS(FINGREL_DECLARE_HANDLER_TYPE)
#undef FINGREL_DECLARE_HANDLER_TYPE
} // namespace Fingrel
