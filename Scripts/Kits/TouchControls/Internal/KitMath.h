#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"

namespace scripting
{
class ScriptClass;
}
namespace QuarnEngine
{
class Component;
class GameObject;
class Transform;
} // namespace QuarnEngine

namespace Ruskel2::Internal
{
// The kit's shared static helpers: frame time, smoothing, signed-delta merging, direction arithmetic
// of sticks and keys, unit-shape and rectangle clamping, bounds under matrices. Angles are degrees
// clockwise from up, in [0, 360). Direction codes outside 1..8 count as None. Main thread only.
class KitMath : public scripting::ScriptObject
{
public:
    using Vector2 = QuarnEngine::Vector2;
    using Vector3 = QuarnEngine::Vector3;

    // Time
    static float GetFrameTime();
    // The unscaled frame time, at most 0.5 s.
    static float GetClampedFrameTime();
    static bool IsInEditMode();
    static std::string GetFrameStamp();
    static std::string GetFrameStampText();

    // Smoothing
    static float GetSmoothingFactor(float smoothingTime, float dt, float maxFactor);
    static float SmoothFloat(float current, float target, float smoothingTime, float dt, float epsilon);
    static float SmoothLerp(float current, float target, float smoothingTime, float dt, float snapDistance, float maxFactor);
    static float SmoothAngle(float current, float target, float smoothingTime, float dt, float snapAngle, float maxFactor);
    static Vector2 SmoothVector(Vector2 current, Vector2 target, float smoothingTime, float dt, float snapSqrDistance,
                                float maxFactor);
    static Vector3 SmoothVector3(Vector3 current, Vector3 target, float smoothingTime, float dt, float snapSqrDistance,
                                 float maxFactor);
    static QuarnEngine::Color SmoothColor(QuarnEngine::Color current, QuarnEngine::Color target, float smoothingTime, float dt,
                                          float maxFactor);
    static QuarnEngine::Quaternion SmoothRotation(QuarnEngine::Quaternion current, QuarnEngine::Quaternion target,
                                                  float smoothingTime, float dt, float maxFactor);
    static float SmoothDampFloat(float& velocity, float current, float target, float smoothingTime, float dt, float epsilon);
    // The kit's smoothing step: the step limit is 0.75 of the remaining way.
    static constexpr float kStepLimit = 0.75f;

    // Signed accumulation: same signs keep the larger magnitude, opposite signs add.
    static float MergeDelta(float a, float b);
    static int32_t MergeDelta(int32_t a, int32_t b);
    static void TrackExtremes(float value, float& maxPositive, float& minNegative);
    static void TrackExtremes(int32_t value, int32_t& maxPositive, int32_t& minNegative);
    static int32_t StepCount(float value, float stepSize);
    // The nearest whole number of steps, halves away from zero; NaN gives 0, the int32 range saturates.
    static int32_t RoundToSteps(float value);
    static QuarnEngine::Color ScaleAlpha(QuarnEngine::Color colour, float factor);

    // Angles and directions
    static float NormalizeAngle(float angle);
    static float GetAngle(Vector2 v);
    static float GetAngleOr(Vector2 v, float fallback, float minSqrLength);
    static float DirectionToAngle(DirectionCode dir);
    static DirectionCode DirFromAngle(bool eightWay, float angle);
    static DirectionCode StickDirection(bool eightWay, DirectionCode currentDir, float angle, float hysteresis);
    static DirectionCode DirFromVector(bool eightWay, Vector2 v);
    static DirectionCode DirFromVectorOr(DirectionCode fallbackDir, bool eightWay, Vector2 v, float deadZoneSqr);
    static int32_t DirectionDifference(DirectionCode a, DirectionCode b);
    static Vector2 DirectionToVector(DirectionCode dir);
    static Vector2 DirectionToVector(DirectionCode dir, bool normalizeDiagonals);
    static Vector2 DirectionToSideVector(DirectionCode dir);
    static DirectionCode OppositeDirection(DirectionCode dir);
    static DirectionCode DirFromKeys(bool up, bool right, bool down, bool left);

    // Unit shapes
    static Vector2 ClampToUnitCircle(Vector2 v);
    static Vector2 ClampToUnitSquare(Vector2 v);
    static Vector2 ClampComponents(Vector2 v);
    static Vector2 ClampPointToRect(Vector2 p, const QuarnEngine::Rect& rect);
    static Vector2 CircleToSquare(Vector2 v);
    static Vector2 SquareToCircle(Vector2 v);

    // Rectangles and bounds
    static Vector2 GetOffsetToFitRect(const QuarnEngine::Rect& inner, const QuarnEngine::Rect& outer);
    static Vector2 GetOffsetToFitRectRound(const QuarnEngine::Rect& inner, const QuarnEngine::Rect& outer);
    static Vector2 GetOffsetToFit(bool round, const QuarnEngine::Rect& inner, const QuarnEngine::Rect& outer);
    static QuarnEngine::Bounds TransformBounds(const QuarnEngine::Matrix4x4& matrix, Vector3 centre, Vector3 size);
    static QuarnEngine::Bounds TransformBounds(const QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Bounds& bounds);
    static QuarnEngine::Rect TransformBoundsToRect(const QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Bounds& bounds);
    static QuarnEngine::Bounds GetShapeBounds(const QuarnEngine::Matrix4x4& matrix, bool round, const QuarnEngine::Rect& rect);
    static QuarnEngine::Rect GetShapeRect(const QuarnEngine::Matrix4x4& matrix, bool round, const QuarnEngine::Rect& rect);
    static QuarnEngine::Matrix4x4 ReplaceTranslation(const QuarnEngine::Matrix4x4& matrix, float x, float y, float z);
    // True for a rect transform whose anchor minimum and maximum differ.
    static bool HasStretchedAnchors(const scripting::Ref<QuarnEngine::Transform>& transform);

    // Other utilities
    // The component of the type on the component's own game object, else on the nearest ancestor.
    static scripting::Ref<QuarnEngine::Component> FindComponentUpwards(const scripting::Ref<QuarnEngine::Component>& component,
                                                                       const scripting::ScriptClass* type);
    // Makes the object the active UI event system's first selection; nothing without an active system.
    static void SelectInEventSystem(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    static int32_t LineNumberAt(const std::string& text, int32_t index);
    static int32_t WrapStep(int32_t value, int32_t delta, int32_t max);
    // The largest value of an enumeration of 32-bit values (0 without values); any other type raises
    // System.InvalidCastException.
    static int32_t MaxEnumValue(const scripting::ScriptClass* enumType);
    static bool Not(bool flag) { return !flag; }
};
} // namespace Ruskel2::Internal
