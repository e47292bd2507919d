#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector2.h"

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

// The handler type of every event of GestureEvents, named after the event. A handler takes one
// argument and returns nothing; records pass by shared reference, positions and touches by value.
using TapHandlerBase = scripting::Delegate<void(scripting::Ref<Tap>)>;
using ChargeHandlerBase = scripting::Delegate<void(scripting::Ref<ChargedInfo>)>;
using DragHandlerBase = scripting::Delegate<void(scripting::Ref<DragInfo>)>;
using SwipeHandlerBase = scripting::Delegate<void(scripting::Ref<SwipeInfo>)>;
using PositionHandlerBase = scripting::Delegate<void(QuarnEngine::Vector2)>;
using TouchHandlerBase = scripting::Delegate<void(QuarnEngine::Touch)>;

using TappedHandler = TapHandlerBase;
using LongTappedHandler = TapHandlerBase;
using MultiFingerTappedHandler = TapHandlerBase;
using MultiFingerLongTappedHandler = TapHandlerBase;
using ChargeBeganHandler = ChargeHandlerBase;
using ChargeProgressedHandler = ChargeHandlerBase;
using ChargeEndedHandler = ChargeHandlerBase;
using MultiFingerChargeBeganHandler = ChargeHandlerBase;
using MultiFingerChargeProgressedHandler = ChargeHandlerBase;
using MultiFingerChargeEndedHandler = ChargeHandlerBase;
using TwoFingerChargeProgressedHandler = ChargeHandlerBase;
using TwoFingerChargeEndedHandler = ChargeHandlerBase;
using DragBeganHandler = DragHandlerBase;
using DragMovedHandler = DragHandlerBase;
using DragEndedHandler = DragHandlerBase;
using MultiFingerDragBeganHandler = DragHandlerBase;
using MultiFingerDragMovedHandler = DragHandlerBase;
using MultiFingerDragEndedHandler = DragHandlerBase;
using TwoFingerDragMovedHandler = DragHandlerBase;
using SwipeBeganHandler = SwipeHandlerBase;
using SwipeMovedHandler = SwipeHandlerBase;
using SwipeEndedHandler = SwipeHandlerBase;
using SwipedHandler = SwipeHandlerBase;
using PinchedHandler = scripting::Delegate<void(scripting::Ref<PinchInfo>)>;
using RotatedHandler = scripting::Delegate<void(scripting::Ref<RotateInfo>)>;
using TouchDownHandler = PositionHandlerBase;
using TouchUpHandler = PositionHandlerBase;
using TouchHeldHandler = PositionHandlerBase;
using MouseLeftDownHandler = PositionHandlerBase;
using MouseLeftUpHandler = PositionHandlerBase;
using MouseLeftHeldHandler = PositionHandlerBase;
using MouseRightDownHandler = PositionHandlerBase;
using MouseRightUpHandler = PositionHandlerBase;
using MouseRightHeldHandler = PositionHandlerBase;
using SingleTapAtHandler = PositionHandlerBase;
using DoubleTapAtHandler = PositionHandlerBase;
using TwoFingerTapAtHandler = PositionHandlerBase;
using TwoFingerLongTapAtHandler = PositionHandlerBase;
using TwoFingerDoubleTapAtHandler = PositionHandlerBase;
using TwoFingerDragEndedHandler = PositionHandlerBase;
using TouchDownDetailHandler = TouchHandlerBase;
using TouchUpDetailHandler = TouchHandlerBase;
using TouchHeldDetailHandler = TouchHandlerBase;
} // namespace Fingrel
