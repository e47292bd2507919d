#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Glidra/GlidraArgs.h"
#include "Scripts/Kits/Glidra/GlidraEasing.h"
#include "Scripts/Kits/Glidra/GlidraTween.h"

namespace GlidraKit
{
// The argument keys the tweens read (compared without regard to case). Durations and delays are
// seconds; points, angles (degrees) and scales are Vector3 values, or a Transform whose current
// position, angles or scale is taken.
namespace GlidraKeys
{
inline constexpr const char* kName = "name";                       // text; a named tween can be stopped by name
inline constexpr const char* kDuration = "duration";               // seconds, default 1
inline constexpr const char* kSpeed = "speed";                     // units (or degrees) per second, in place of the duration
inline constexpr const char* kDelay = "delay";                     // seconds before it starts, default 0
inline constexpr const char* kEaseType = "easeType";               // a GlidraEaseType code, default 21
inline constexpr const char* kLoopType = "loopType";               // a GlidraLoopType code, default 0
inline constexpr const char* kOnStart = "onStart";                 // message sent to the object when it starts
inline constexpr const char* kOnStartParam = "onStartParam";       // that message's argument
inline constexpr const char* kOnComplete = "onComplete";           // message sent at each end it reaches
inline constexpr const char* kOnCompleteParam = "onCompleteParam"; // that message's argument
inline constexpr const char* kOnUpdate = "onUpdate";               // value tweens: message given the value of each step
inline constexpr const char* kIgnoreTimeScale = "ignoreTimeScale"; // bool: run on unscaled time
inline constexpr const char* kAmount = "amount";                   // the offset, angles, turns or factors of add, by, punch and shake
inline constexpr const char* kSpace = "space";                     // QuarnEngine.Space of add, by, punch and shake: World or Self
inline constexpr const char* kLocal = "local";                     // bool: move and rotate to and from in local space
inline constexpr const char* kAxis = "axis";                       // the axes a turn keeps ("x", "xz", ...); empty: all
inline constexpr const char* kPosition = "position";
inline constexpr const char* kRotation = "rotation";
inline constexpr const char* kScale = "scale";
inline constexpr const char* kLookTarget = "lookTarget";     // a point, or a Transform, to face while moving
inline constexpr const char* kLookTime = "lookTime";         // seconds to turn to the look target, default 0 (at once)
inline constexpr const char* kOrientToPath = "orientToPath"; // bool: face the way of travel
inline constexpr const char* kPath = "path";                 // Vector3 list or array: the points of a curve to move along
inline constexpr const char* kMoveToPath = "moveToPath";     // bool, default true: start the curve from where the object is
inline constexpr const char* kLookAhead = "lookAhead";       // how many curve sections ahead the object faces, default 0.05
inline constexpr const char* kFrom = "from";                 // value tweens: Color or float
inline constexpr const char* kTo = "to";
} // namespace GlidraKeys

// The tween kinds, for stopping, pausing and resuming (compared without regard to case). Look tweens are
// of the rotate kind.
namespace GlidraKinds
{
inline constexpr const char* kMove = "move";
inline constexpr const char* kRotate = "rotate";
inline constexpr const char* kScale = "scale";
inline constexpr const char* kPunch = "punch";
inline constexpr const char* kShake = "shake";
inline constexpr const char* kValue = "value";
} // namespace GlidraKinds

// What GlidraTweenKind selects: 0 every kind, the others one kind each, named by its kind text.
enum class GlidraTweenKind : int32_t
{
    All = 0,
    Move = 1,
    Rotate = 2,
    Scale = 3,
    Punch = 4,
    Shake = 5,
    Value = 6,
};

// The axes a turn keeps; every other axis keeps the object's own angle. Each member's name is the text
// the tweens accept ("x", "xz", ...); None passes the empty text.
enum class GlidraAxisRestriction : int32_t
{
    None = 0,
    X = 1,
    Y = 2,
    Z = 3,
    XY = 4,
    XZ = 5,
    YZ = 6,
};

// The tweening library. Each tween operation adds a GlidraTween to the target that runs by itself from
// the next frames on; the per-frame operations move the target one step towards a goal that may change
// every frame and start nothing. A null or destroyed target raises System.ArgumentNullException.
class Glidra final : public scripting::ScriptObject
{
public:
    static scripting::Ref<GlidraArgs> MakeArgs(const scripting::Ref<scripting::Array<scripting::Value>>& keysAndValues);
    static scripting::Ref<GlidraArgs> MakeArgs(std::initializer_list<scripting::Value> keysAndValues);

    // Position: to a point (or along a path), from a point back to where it is, by an offset to an end
    // point, or by an offset added frame by frame (so other motion adds to it).
    static void MoveTo(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void MoveFrom(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void MoveAdd(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void MoveBy(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    // Facing a point, or facing it at once and turning back.
    static void LookTo(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void LookFrom(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    // Euler angles: to, from, by degrees, and by whole turns (the amount times 360).
    static void RotateTo(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void RotateFrom(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void RotateAdd(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void RotateBy(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    // Local scale: to, from, plus an amount, times an amount.
    static void ScaleTo(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void ScaleFrom(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void ScaleAdd(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void ScaleBy(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    // A jolt by the amount that wobbles back to rest, and a random shake within the amount that dies
    // down; both end where they began. Their timing is never eased.
    static void PunchPosition(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void PunchRotation(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void PunchScale(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void ShakePosition(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void ShakeRotation(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void ShakeScale(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    // A value from "from" to "to" (Colors or floats), handed each step to the target's onUpdate method.
    static void ValueTo(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);

    // One step towards the goal, a fraction frame time / duration of the way (all of it with a
    // duration of 0 or less).
    static void MoveUpdate(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void LookUpdate(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void RotateUpdate(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);
    static void ScaleUpdate(const scripting::Ref<QuarnEngine::GameObject>& target, const scripting::Ref<GlidraArgs>& args);

    // Every tween; every tween of a kind in the scene; the tweens of a kind (or of every kind) on the
    // target, and with includeChildren those on its descendants too. An empty kind selects nothing.
    static void Stop();
    static void Stop(const std::string& kind);
    static void Stop(const scripting::Ref<QuarnEngine::GameObject>& target);
    static void Stop(const scripting::Ref<QuarnEngine::GameObject>& target, const std::string& kind);
    static void Stop(const scripting::Ref<QuarnEngine::GameObject>& target, const std::string& kind, bool includeChildren);
    // The tweens started with this name; an empty name names none.
    static void StopByName(const std::string& name);
    static void Pause();
    static void Pause(const std::string& kind);
    static void Pause(const scripting::Ref<QuarnEngine::GameObject>& target, const std::string& kind, bool includeChildren);
    static void Resume();
    static void Resume(const std::string& kind);
    static void Resume(const scripting::Ref<QuarnEngine::GameObject>& target, const std::string& kind, bool includeChildren);

    // The running tweens on the target (and its descendants with includeChildren), of the kind or of
    // every kind when the kind is empty.
    static int32_t Count(const scripting::Ref<QuarnEngine::GameObject>& target, const std::string& kind, bool includeChildren);

    // The easing curve of the code (codes outside 0 to 31 take the linear curve of code 21).
    static float Ease(int32_t easeType, float start, float end, float t) { return GlidraEase(easeType, start, end, t); }

    // The kind text of an operation, and the kind text a GlidraTweenKind member names (empty for All).
    static const char* KindOf(GlidraOperation operation);
    static const char* KindText(GlidraTweenKind kind);
    // The text of an axis restriction member: "" for None, else its lower-case axis letters.
    static const char* AxisText(GlidraAxisRestriction axis);

    // The curve a path of points makes, for the editor's preview: drawn as gizmo lines in the colour.
    static void DrawPathGizmos(const scripting::Ref<scripting::List<QuarnEngine::Vector3>>& points, QuarnEngine::Color color);
    // The point of the curve through the points at t (0 its first point, 1 its last). Needs two points.
    static QuarnEngine::Vector3 PointOnPath(const std::vector<QuarnEngine::Vector3>& points, float t);
};
} // namespace GlidraKit
