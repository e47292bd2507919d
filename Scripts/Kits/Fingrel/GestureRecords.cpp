/*
 * Builds the records that the detectors hand to the hub and registers their classes with the
 * script runtime. Short constructors delegate to the fullest one, so defaults are set in one
 * place. One-finger taps and charges also fill their one-element arrays, which lets a handler read
 * positions and indexes whatever the finger count. The multi-finger constructors take over the
 * arrays passed in, without copying them. Derived values, such as a tap's mean position or a
 * swipe's angle and speed, are worked out once during construction and do not follow later changes
 * to the fields.
 */
#include "Scripts/Kits/Fingrel/GestureRecords.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"

namespace Fingrel
{
using QuarnEngine::Vector2;

namespace
{
// The mean of the positions; an empty array gives (NaN, NaN), as a division by its length of zero would.
Vector2 MeanOf(const scripting::Ref<PositionArray>& positions)
{
    // The multi-finger Tap constructor has no null test of its own and relies on this one.
    if (!positions)
        throw System::NullReferenceException();
    Vector2 sum;
    for (const Vector2& position : *positions)
        sum = sum + position;
    // Two fingers at (0, 0) and (10, 20) give (5, 10).
    return sum / static_cast<float>(positions->Length());
}
} // namespace

Tap::Tap(Vector2 pos) : Tap(1, 0, false, pos, pos) {}
Tap::Tap(int32_t count, Vector2 pos) : Tap(count, 0, false, pos, pos) {}
Tap::Tap(int32_t count, int32_t index, Vector2 pos) : Tap(count, index, false, pos, pos) {}
Tap::Tap(int32_t count, int32_t index, Vector2 startPos, Vector2 pos) : Tap(count, index, false, startPos, pos) {}
Tap::Tap(int32_t count, int32_t index, bool isMouse, Vector2 pos) : Tap(count, index, isMouse, pos, pos) {}

// The arrays already have length 1 from their member initialisers, and fingerCount stays at its
// default of 1.
Tap::Tap(int32_t count, int32_t index, bool isMouse, Vector2 startPos, Vector2 pos)
    : startPos(startPos), pos(pos), count(count), isMouse(isMouse), index(index)
{
    (*positions)[0] = pos;
    (*indexes)[0] = index;
}

// The finger count is stored as given and not compared with the array lengths, so the caller must
// keep them in step. The record shares the arrays with the caller, who should not change them
// afterwards.
Tap::Tap(int32_t count, int32_t fingerCount, scripting::Ref<PositionArray> positions, scripting::Ref<FingerIdArray> indexes)
    : count(count), fingerCount(fingerCount)
{
    this->positions = std::move(positions);
    this->indexes = std::move(indexes);
    // Must read the member: the parameter of the same name was emptied by the move above.
    pos = MeanOf(this->positions);
}

ChargedInfo::ChargedInfo(Vector2 pos, float charge) : ChargedInfo(0, false, pos, charge) {}

// The same layout as a one-finger Tap: element 0 of each array repeats pos and index.
ChargedInfo::ChargedInfo(int32_t index, bool isMouse, Vector2 pos, float charge) : charge(charge), pos(pos), isMouse(isMouse), index(index)
{
    (*positions)[0] = pos;
    (*indexes)[0] = index;
}

// The position comes from the caller here, whereas the multi-finger Tap computes its own mean.
ChargedInfo::ChargedInfo(scripting::Ref<PositionArray> positions, scripting::Ref<FingerIdArray> indexes, Vector2 pos, float charge)
    : charge(charge), pos(pos)
{
    // Tested before the moves, because the length of this array becomes the finger count.
    if (!indexes)
        throw System::NullReferenceException();
    this->positions = std::move(positions);
    this->indexes = std::move(indexes);
    fingerCount = this->indexes->Length();
}

DragInfo::DragInfo(int32_t fingerCount, Vector2 pos, Vector2 delta) : DragInfo(fingerCount, 0, false, false, pos, delta) {}
// With four arguments the flag is isFlick; in the five-argument form below, which adds the finger
// index, the single flag is isMouse.
DragInfo::DragInfo(int32_t fingerCount, bool isFlick, Vector2 pos, Vector2 delta) : DragInfo(fingerCount, 0, isFlick, false, pos, delta) {}
DragInfo::DragInfo(int32_t fingerCount, int32_t index, bool isMouse, Vector2 pos, Vector2 delta)
    : DragInfo(fingerCount, index, false, isMouse, pos, delta)
{
}
DragInfo::DragInfo(int32_t fingerCount, int32_t index, bool isFlick, bool isMouse, Vector2 pos, Vector2 delta)
    : pos(pos), delta(delta), fingerCount(fingerCount), isFlick(isFlick), isMouse(isMouse), index(index)
{
}

// Example: a direction of (30, 40) and a start 0.25 s ago give an angle of about 53.13 degrees, a
// duration of 0.25 and a speed of 50 / 0.25 = 200.
SwipeInfo::SwipeInfo(int32_t index, bool isMouse, Vector2 startPos, Vector2 endPos, Vector2 direction, float startTime)
    : startPos(startPos), endPos(endPos), direction(direction), index(index), isMouse(isMouse)
{
    angle = GestureEvents::VectorToAngle(direction.x, direction.y);
    // startTime must come from the same real-time clock, as Internal::Now gives it; a game-time
    // value would make the duration meaningless.
    duration = QuarnEngine::Time::get_realtimeSinceStartup() - startTime;
    // Uses the length of direction, not of endPos - startPos. With a duration of 0, a zero
    // direction gives NaN rather than infinity.
    speed = direction.get_magnitude() / duration;
}

// Computed from the two positions on each call, so it can differ from the direction's length that
// speed is based on.
float SwipeInfo::GetLength() const { return (endPos - startPos).get_magnitude(); }

PinchInfo::PinchInfo(float magnitude, Vector2 pos1, Vector2 pos2) : magnitude(magnitude), pos1(pos1), pos2(pos2) {}
RotateInfo::RotateInfo(float magnitude, Vector2 pos1, Vector2 pos2) : magnitude(magnitude), pos1(pos1), pos2(pos2) {}
} // namespace Fingrel

// Scripts see the class under the quoted names. Each constructor is listed by its parameter types,
// so a changed signature in the class must be changed here as well.
SCRIPT_REGISTER_CLASS(Fingrel::Tap, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "Tap")
{
    using Fingrel::Tap;
    using QuarnEngine::Vector2;
    c.Field("startPos", &Tap::startPos);
    c.Field("pos", &Tap::pos);
    c.Field("count", &Tap::count);
    c.Field("fingerCount", &Tap::fingerCount);
    c.Field("positions", &Tap::positions);
    c.Field("isMouse", &Tap::isMouse);
    c.Field("index", &Tap::index);
    c.Field("indexes", &Tap::indexes);
    c.Constructor<Vector2>();
    c.Constructor<int32_t, Vector2>();
    c.Constructor<int32_t, int32_t, Vector2>();
    c.Constructor<int32_t, int32_t, Vector2, Vector2>();
    c.Constructor<int32_t, int32_t, bool, Vector2>();
    c.Constructor<int32_t, int32_t, bool, Vector2, Vector2>();
    c.Constructor<int32_t, int32_t, scripting::Ref<Fingrel::PositionArray>, scripting::Ref<Fingrel::FingerIdArray>>();
}

// Of the three constructors, only the one taking arrays yields a finger count other than 1.
SCRIPT_REGISTER_CLASS(Fingrel::ChargedInfo, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "ChargedInfo")
{
    using Fingrel::ChargedInfo;
    using QuarnEngine::Vector2;
    c.Field("charge", &ChargedInfo::charge);
    c.Field("pos", &ChargedInfo::pos);
    c.Field("fingerCount", &ChargedInfo::fingerCount);
    c.Field("positions", &ChargedInfo::positions);
    c.Field("isMouse", &ChargedInfo::isMouse);
    c.Field("index", &ChargedInfo::index);
    c.Field("indexes", &ChargedInfo::indexes);
    c.Constructor<Vector2, float>();
    c.Constructor<int32_t, bool, Vector2, float>();
    c.Constructor<scripting::Ref<Fingrel::PositionArray>, scripting::Ref<Fingrel::FingerIdArray>, Vector2, float>();
}

// The constructors differ in their number of arguments, from three to six, so the count alone
// selects one.
SCRIPT_REGISTER_CLASS(Fingrel::DragInfo, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "DragInfo")
{
    using Fingrel::DragInfo;
    using QuarnEngine::Vector2;
    c.Field("pos", &DragInfo::pos);
    c.Field("delta", &DragInfo::delta);
    c.Field("fingerCount", &DragInfo::fingerCount);
    c.Field("isFlick", &DragInfo::isFlick);
    c.Field("isMouse", &DragInfo::isMouse);
    c.Field("index", &DragInfo::index);
    c.Constructor<int32_t, Vector2, Vector2>();
    c.Constructor<int32_t, bool, Vector2, Vector2>();
    c.Constructor<int32_t, int32_t, bool, Vector2, Vector2>();
    c.Constructor<int32_t, int32_t, bool, bool, Vector2, Vector2>();
}

// The derived angle, duration and speed are registered as plain fields; only the length is a
// method.
SCRIPT_REGISTER_CLASS(Fingrel::SwipeInfo, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "SwipeInfo")
{
    using Fingrel::SwipeInfo;
    using QuarnEngine::Vector2;
    c.Field("startPos", &SwipeInfo::startPos);
    c.Field("endPos", &SwipeInfo::endPos);
    c.Field("direction", &SwipeInfo::direction);
    c.Field("angle", &SwipeInfo::angle);
    c.Field("duration", &SwipeInfo::duration);
    c.Field("speed", &SwipeInfo::speed);
    c.Field("index", &SwipeInfo::index);
    c.Field("isMouse", &SwipeInfo::isMouse);
    c.Method<&SwipeInfo::GetLength>("GetLength");
    c.Constructor<int32_t, bool, Vector2, Vector2, Vector2, float>();
}

SCRIPT_REGISTER_CLASS(Fingrel::PinchInfo, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "PinchInfo")
{
    using Fingrel::PinchInfo;
    c.Field("magnitude", &PinchInfo::magnitude);
    c.Field("pos1", &PinchInfo::pos1);
    c.Field("pos2", &PinchInfo::pos2);
    c.Constructor<float, QuarnEngine::Vector2, QuarnEngine::Vector2>();
}

// The same shape as PinchInfo but a class of its own, so a handler for one cannot be given the
// other's record.
SCRIPT_REGISTER_CLASS(Fingrel::RotateInfo, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "RotateInfo")
{
    using Fingrel::RotateInfo;
    c.Field("magnitude", &RotateInfo::magnitude);
    c.Field("pos1", &RotateInfo::pos1);
    c.Field("pos2", &RotateInfo::pos2);
    c.Constructor<float, QuarnEngine::Vector2, QuarnEngine::Vector2>();
}
