/*
 * Supplies the arithmetic behind the touch controls: smoothing over time, merging input deltas,
 * converting between angles, vectors and direction codes, fitting shapes into rectangles and
 * finding the bounds of transformed shapes, plus a few engine lookups. The blending smoothers
 * share one function that turns a smoothing time and a frame time into a share of the way.
 * Direction work shares one convention: 0 degrees points up, angles grow clockwise, and codes 1 to
 * 8 advance by 45 degrees. The functions keep no state of their own, so a value that must survive
 * between calls, such as a damping velocity, is passed by reference.
 */
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputModule.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/UI/EventSystem.h"

namespace Ruskel2::Internal
{
using QuarnEngine::Mathf;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
constexpr float kKitMathRad2Deg = 57.29578f;
constexpr float kKitMathDiagonal = 0.70710677f;
// Smoothing times below this count as no smoothing, and the smoothers return the target at once.
constexpr float kKitMathMinSmoothingTime = 0.001f;

// The arithmetic on direction codes holds only for 1 to 8, so callers test here first and choose
// their own answer for other codes.
bool KitMathIsDirection(DirectionCode dir)
{
    const int32_t code = static_cast<int32_t>(dir);
    return code >= 1 && code <= 8;
}

// A float truncated toward zero into an int32, saturating instead of overflowing; NaN gives 0.
int32_t KitMathTruncateToInt(double value)
{
    // NaN has to leave first: it fails both range tests and would reach the cast, where its
    // conversion is undefined.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

float KitMath::GetFrameTime() { return QuarnEngine::Time::get_unscaledDeltaTime(); }

// A long stall counts as 0.5 at most, so a step derived from this time stays bounded.
float KitMath::GetClampedFrameTime() { return std::min(QuarnEngine::Time::get_unscaledDeltaTime(), 0.5f); }

bool KitMath::IsInEditMode() { return false; }

std::string KitMath::GetFrameStamp()
{
    // The buffer cuts the formatted part at 63 characters; the suffix joins afterwards as a string
    // and is not cut.
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), Texts::kFrameStampFormat, QuarnEngine::Time::get_frameCount());
    return std::string(stamp) + Texts::kFrameStampSuffix;
}

std::string KitMath::GetFrameStampText() { return GetFrameStamp(); }

float KitMath::GetSmoothingFactor(float smoothingTime, float dt, float maxFactor)
{
    // The share of the remaining way to cover in this step: a time of 0.2 with a dt of 0.05 gives
    // 0.25. A dt that reaches the smoothing time gives 1, which also keeps a zero time out of the
    // division. The cap applies to that full step too, so a maxFactor below 1 prevents arrival in
    // a single call.
    return std::min(maxFactor, smoothingTime <= dt ? 1.0f : dt / smoothingTime);
}

float KitMath::SmoothFloat(float current, float target, float smoothingTime, float dt, float epsilon)
{
    if (smoothingTime <= dt || smoothingTime < kKitMathMinSmoothingTime || std::fabs(target - current) <= epsilon)
        return target;
    // This moves at constant speed, one unit per smoothingTime whatever the distance. With a time
    // of 0.2 and a dt of 0.05 each call moves 0.25, so going from 0 to 1 takes four calls.
    return Mathf::MoveTowards(current, target, dt / smoothingTime);
}

float KitMath::SmoothLerp(float current, float target, float smoothingTime, float dt, float snapDistance, float maxFactor)
{
    // The blend below covers a share of what is left and so slows down as it nears the target:
    // with a factor of 0.25, going from 0 to 1 passes 0.25 and then 0.4375. The snap distance
    // gives it a definite end.
    if (smoothingTime < kKitMathMinSmoothingTime || std::fabs(target - current) <= snapDistance)
        return target;
    return Mathf::Lerp(current, target, GetSmoothingFactor(smoothingTime, dt, maxFactor));
}

float KitMath::SmoothAngle(float current, float target, float smoothingTime, float dt, float snapAngle, float maxFactor)
{
    // The snap distance is measured the short way round, so 359 and 1 are 2 degrees apart and not
    // 358.
    if (smoothingTime < kKitMathMinSmoothingTime || std::fabs(Mathf::AngleDifference(current, target)) <= snapAngle)
        return target;
    // The step is a share of the plain difference of the two numbers; the turn itself takes the
    // short way round.
    return Mathf::MoveTowardsAngle(current, target, std::fabs(target - current) * GetSmoothingFactor(smoothingTime, dt, maxFactor));
}

Vector2 KitMath::SmoothVector(Vector2 current, Vector2 target, float smoothingTime, float dt, float snapSqrDistance,
                              float maxFactor)
{
    if (smoothingTime < kKitMathMinSmoothingTime)
        return target;
    // The limit is a squared distance, so snapping within 3 units takes a value of 9. Zero turns
    // snapping off, even though the target itself is then reached only through the blend.
    if (snapSqrDistance != 0.0f && (target - current).get_sqrMagnitude() <= snapSqrDistance)
        return target;
    return Vector2::Lerp(current, target, GetSmoothingFactor(smoothingTime, dt, maxFactor));
}

Vector3 KitMath::SmoothVector3(Vector3 current, Vector3 target, float smoothingTime, float dt, float snapSqrDistance,
                               float maxFactor)
{
    if (smoothingTime < kKitMathMinSmoothingTime)
        return target;
    if (snapSqrDistance != 0.0f && (target - current).get_sqrMagnitude() <= snapSqrDistance)
        return target;
    return Vector3::Lerp(current, target, GetSmoothingFactor(smoothingTime, dt, maxFactor));
}

QuarnEngine::Color KitMath::SmoothColor(QuarnEngine::Color current, QuarnEngine::Color target, float smoothingTime, float dt,
                                        float maxFactor)
{
    // Colours have no snap limit, so with a factor below 1 the blend has no set end; do not wait
    // for exact equality.
    if (smoothingTime < kKitMathMinSmoothingTime)
        return target;
    return QuarnEngine::Color::Lerp(current, target, GetSmoothingFactor(smoothingTime, dt, maxFactor));
}

QuarnEngine::Quaternion KitMath::SmoothRotation(QuarnEngine::Quaternion current, QuarnEngine::Quaternion target,
                                                float smoothingTime, float dt, float maxFactor)
{
    if (smoothingTime < kKitMathMinSmoothingTime)
        return target;
    return QuarnEngine::Quaternion::Slerp(current, target, GetSmoothingFactor(smoothingTime, dt, maxFactor));
}

// The velocity belongs to the caller and carries over between calls, so each smoothed value needs
// a variable of its own.
float KitMath::SmoothDampFloat(float& velocity, float current, float target, float smoothingTime, float dt, float epsilon)
{
    if (smoothingTime < kKitMathMinSmoothingTime || std::fabs(target - current) <= epsilon)
    {
        // Speed left from earlier calls is cleared on arrival; otherwise the next change of target
        // would start with it.
        velocity = 0.0f;
        return target;
    }
    return Mathf::DampTowards(current, target, velocity, smoothingTime, 10000000.0f, dt);
}

float KitMath::MergeDelta(float a, float b)
{
    // Values of one sign give the stronger one and not their sum, so two sources reporting the
    // same movement do not double it: 3 and 5 give 5, -3 and -5 give -5. Opposite signs do add up,
    // 5 and -3 giving 2. Zero counts as positive, and 0 with -3 still gives -3 through the sum.
    if (a >= 0.0f && b >= 0.0f)
        return std::max(a, b);
    if (a < 0.0f && b < 0.0f)
        return std::min(a, b);
    return a + b;
}

int32_t KitMath::MergeDelta(int32_t a, int32_t b)
{
    // Picking one of two values with the same sign also avoids the overflow that adding them could
    // cause.
    if (a >= 0 && b >= 0)
        return std::max(a, b);
    if (a < 0 && b < 0)
        return std::min(a, b);
    // Opposite signs cannot overflow.
    return a + b;
}

void KitMath::TrackExtremes(float value, float& maxPositive, float& minNegative)
{
    // A value can widen only the side of its own sign. Starting from 0 and 0, the values 4, -2 and
    // 3 leave 4 and -2. NaN fails each comparison and changes nothing.
    if (value >= 0.0f)
    {
        if (value > maxPositive)
            maxPositive = value;
    }
    else if (value < minNegative)
        minNegative = value;
}

void KitMath::TrackExtremes(int32_t value, int32_t& maxPositive, int32_t& minNegative)
{
    if (value >= 0)
    {
        if (value > maxPositive)
            maxPositive = value;
    }
    else if (value < minNegative)
        minNegative = value;
}

int32_t KitMath::RoundToSteps(float value)
{
    if (std::isnan(value))
        return 0;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    const float rounded = std::round(value);
    // As a float this literal is 2147483648, the first value an int32 cannot hold, so whatever
    // passes both tests fits the cast.
    if (rounded >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (rounded <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

int32_t KitMath::StepCount(float value, float stepSize)
{
    // The sign is removed before flooring and put back afterwards, so a partial step is dropped
    // toward zero on both sides: with a step of 2, 7.5 gives 3 and -7.5 gives -3. A zero step size
    // makes the quotient infinite, which saturates, or NaN for a zero value, which gives 0.
    const int32_t steps = KitMathTruncateToInt(std::floor(std::fabs(static_cast<double>(value)) / static_cast<double>(stepSize)));
    return value < 0.0f ? -steps : steps;
}

QuarnEngine::Color KitMath::ScaleAlpha(QuarnEngine::Color colour, float factor)
{
    colour.a *= factor;
    return colour;
}

float KitMath::NormalizeAngle(float angle) { return Mathf::WrapRepeat(angle, 360.0f); }

// The arguments are swapped against the usual y, x order, which puts 0 on up and makes angles grow
// clockwise: (1, 0) gives 90, and (-1, 0) gives -90, which wraps to 270.
float KitMath::GetAngle(Vector2 v) { return NormalizeAngle(std::atan2(v.x, v.y) * kKitMathRad2Deg); }

float KitMath::GetAngleOr(Vector2 v, float fallback, float minSqrLength)
{
    const float sqrLength = v.get_sqrMagnitude();
    // The limit is a squared length, so a dead zone of 0.1 is passed as 0.01. The fallback is
    // returned as given, without being wrapped.
    if (sqrLength < minSqrLength)
        return fallback;
    if (std::fabs(sqrLength - 1.0f) > 0.0001f)
        v.Normalize();
    return GetAngle(v);
}

float KitMath::DirectionToAngle(DirectionCode dir)
{
    // Code 3 gives 90 and code 8 gives 315. A code that is no direction gives 0, the same as code
    // 1, so callers that care must tell them apart beforehand.
    return KitMathIsDirection(dir) ? static_cast<float>(static_cast<int32_t>(dir) - 1) * 45.0f : 0.0f;
}

// Adding half a sector makes the sectors, which are centred on their directions, start at 0. In
// eight-way mode 350 becomes 372.5, wraps to 12.5 and gives Up, while 30 becomes 52.5 and gives
// UpRight. Four-way mode shifts by 45 and yields no diagonals.
DirectionCode KitMath::DirFromAngle(bool eightWay, float angle)
{
    // Compared against the sector bounds, so that an angle wrapping to exactly 360 still maps to a code.
    const float b = NormalizeAngle(angle + (eightWay ? 22.5f : 45.0f));
    if (!eightWay)
    {
        if (b < 90.0f)
            return DirectionCode::Up;
        if (b < 180.0f)
            return DirectionCode::Right;
        if (b < 270.0f)
            return DirectionCode::Down;
        return DirectionCode::Left;
    }
    static constexpr DirectionCode kSectors[] = {DirectionCode::Up,       DirectionCode::UpRight, DirectionCode::Right,
                                                 DirectionCode::DownRight, DirectionCode::Down,   DirectionCode::DownLeft,
                                                 DirectionCode::Left};
    for (int i = 0; i < 7; ++i)
        if (b < 45.0f * static_cast<float>(i + 1))
            return kSectors[i];
    return DirectionCode::UpLeft;
}

DirectionCode KitMath::StickDirection(bool eightWay, DirectionCode currentDir, float angle, float hysteresis)
{
    if (KitMathIsDirection(currentDir) && hysteresis > 0.001f)
    {
        const float halfSector = eightWay ? 22.5f : 45.0f;
        const float difference = std::fabs(Mathf::AngleDifference(angle, DirectionToAngle(currentDir)));
        // The current direction holds until the angle leaves its sector by a margin, so a stick
        // resting on a border does not flicker between two codes. In eight-way mode full
        // hysteresis widens the half sector from 22.5 to 33.75 degrees, and 0.5 widens it to
        // 28.125.
        if (difference < halfSector * (1.0f + Mathf::ClampUnit(hysteresis) * 0.5f))
            return currentDir;
    }
    return DirFromAngle(eightWay, angle);
}

DirectionCode KitMath::DirFromVector(bool eightWay, Vector2 v) { return DirFromAngle(eightWay, GetAngle(v)); }

DirectionCode KitMath::DirFromVectorOr(DirectionCode fallbackDir, bool eightWay, Vector2 v, float deadZoneSqr)
{
    const float sqrLength = v.get_sqrMagnitude();
    // The comparison is inclusive, so a zero vector gives the fallback even with a zero dead zone;
    // its angle would otherwise come out as 0 and read as Up.
    if (sqrLength <= deadZoneSqr)
        return fallbackDir;
    if (std::fabs(sqrLength - 1.0f) > 0.00001f)
        v.Normalize();
    return DirFromVector(eightWay, v);
}

int32_t KitMath::DirectionDifference(DirectionCode a, DirectionCode b)
{
    // A result of 0 therefore means either equal directions or a code that is no direction.
    if (!KitMathIsDirection(a) || !KitMathIsDirection(b))
        return 0;
    return Mathf::RoundAsInt(Mathf::AngleDifference(DirectionToAngle(a), DirectionToAngle(b)));
}

Vector2 KitMath::DirectionToVector(DirectionCode dir) { return DirectionToVector(dir, true); }

Vector2 KitMath::DirectionToVector(DirectionCode dir, bool normalizeDiagonals)
{
    // Unnormalised diagonals reach the corners of the unit square, such as (1, 1) with a length of
    // about 1.41; normalised ones have length 1 like the straight directions.
    const float d = normalizeDiagonals ? kKitMathDiagonal : 1.0f;
    switch (dir)
    {
    case DirectionCode::Up: return Vector2(0.0f, 1.0f);
    case DirectionCode::UpRight: return Vector2(d, d);
    case DirectionCode::Right: return Vector2(1.0f, 0.0f);
    case DirectionCode::DownRight: return Vector2(d, -d);
    case DirectionCode::Down: return Vector2(0.0f, -1.0f);
    case DirectionCode::DownLeft: return Vector2(-d, -d);
    case DirectionCode::Left: return Vector2(-1.0f, 0.0f);
    case DirectionCode::UpLeft: return Vector2(-d, d);
    default: return Vector2(0.0f, 0.0f);
    }
}

Vector2 KitMath::DirectionToSideVector(DirectionCode dir)
{
    // Each result is the direction turned a quarter clockwise, (x, y) becoming (y, -x), so Up
    // gives right and Right gives down. Keep the table in step with DirectionToVector.
    const float d = kKitMathDiagonal;
    switch (dir)
    {
    case DirectionCode::Up: return Vector2(1.0f, 0.0f);
    case DirectionCode::UpRight: return Vector2(d, -d);
    case DirectionCode::Right: return Vector2(0.0f, -1.0f);
    case DirectionCode::DownRight: return Vector2(-d, -d);
    case DirectionCode::Down: return Vector2(-1.0f, 0.0f);
    case DirectionCode::DownLeft: return Vector2(-d, d);
    case DirectionCode::Left: return Vector2(0.0f, 1.0f);
    case DirectionCode::UpLeft: return Vector2(d, d);
    default: return Vector2(0.0f, 0.0f);
    }
}

DirectionCode KitMath::OppositeDirection(DirectionCode dir)
{
    if (!KitMathIsDirection(dir))
        return DirectionCode::None;
    // This is four places round a ring of eight with codes starting at 1: code 1 gives 4 % 8 + 1 =
    // 5, and code 6 gives 9 % 8 + 1 = 2.
    return static_cast<DirectionCode>((static_cast<int32_t>(dir) + 3) % 8 + 1);
}

DirectionCode KitMath::DirFromKeys(bool up, bool right, bool down, bool left)
{
    // Opposite keys cancel out on each axis: up with both left and right held gives Up, and all
    // four held give None.
    const bool onlyRight = right && !left;
    const bool onlyLeft = left && !right;
    if (up && !down)
        return onlyRight ? DirectionCode::UpRight : onlyLeft ? DirectionCode::UpLeft : DirectionCode::Up;
    if (down && !up)
        return onlyRight ? DirectionCode::DownRight : onlyLeft ? DirectionCode::DownLeft : DirectionCode::Down;
    return onlyRight ? DirectionCode::Right : onlyLeft ? DirectionCode::Left : DirectionCode::None;
}

Vector2 KitMath::ClampToUnitCircle(Vector2 v)
{
    // Shorter vectors pass unchanged, so a partly pushed stick keeps its strength.
    if (v.get_sqrMagnitude() < 1.0f)
        return v;
    return v.get_normalized();
}

Vector2 KitMath::ClampToUnitSquare(Vector2 v)
{
    // One factor, the stricter of the two axes, scales both components and so keeps the direction:
    // (2, 4) gives 0.25 and ends as (0.5, 1). ClampComponents would turn it into (1, 1).
    float c = 1.0f;
    if (std::fabs(v.x) > 1.0f)
        c = std::min(c, std::fabs(1.0f / v.x));
    if (std::fabs(v.y) > 1.0f)
        c = std::min(c, std::fabs(1.0f / v.y));
    return c < 1.0f ? v * c : v;
}

Vector2 KitMath::ClampComponents(Vector2 v)
{
    return Vector2(Mathf::Clamp(v.x, -1.0f, 1.0f), Mathf::Clamp(v.y, -1.0f, 1.0f));
}

Vector2 KitMath::ClampPointToRect(Vector2 p, const QuarnEngine::Rect& rect)
{
    if (rect.Contains(p))
        return p;
    const Vector2 centre = rect.get_center();
    const Vector2 half = rect.get_size() * 0.5f;
    // An outside point moves along its line to the centre, not to the nearest edge point. With
    // half sizes (2, 1) and an offset of (4, 1), only x is over; its share of 0.5 gives an offset
    // of (2, 0.5).
    const Vector2 d = p - centre;
    float c = 1.0f;
    bool scaled = false;
    for (int axis = 0; axis < 2; ++axis)
    {
        if (std::fabs(d[axis]) > half[axis])
        {
            const float share = std::fabs(half[axis] / d[axis]);
            c = scaled ? std::min(c, share) : share;
            scaled = true;
        }
    }
    return centre + d * c;
}

Vector2 KitMath::CircleToSquare(Vector2 v)
{
    // Tiny vectors leave here because they have no usable direction to normalise.
    if (v.get_sqrMagnitude() < 0.00001f)
        return Vector2(0.0f, 0.0f);
    const Vector2 n = v.get_normalized();
    // The factor is 1 along the axes and about 1.41 on the diagonals, which takes (0.707, 0.707)
    // to the corner (1, 1). In between it can overshoot: (0.8, 0.6) times 1.4 is (1.12, 0.84), and
    // the clamp cuts x to 1.
    return ClampComponents(v * (std::fabs(n.x) + std::fabs(n.y)));
}

Vector2 KitMath::SquareToCircle(Vector2 v)
{
    if (v.get_sqrMagnitude() < 0.00001f)
        return Vector2(0.0f, 0.0f);
    const Vector2 n = v.get_normalized();
    // Dividing by the same factor undoes CircleToSquare wherever its clamp did not act, since
    // scaling leaves the direction as it was.
    return ClampComponents(v / (std::fabs(n.x) + std::fabs(n.y)));
}

Vector2 KitMath::GetOffsetToFitRect(const QuarnEngine::Rect& inner, const QuarnEngine::Rect& outer)
{
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis)
    {
        const float innerMin = axis == 0 ? inner.get_xMin() : inner.get_yMin();
        const float innerMax = axis == 0 ? inner.get_xMax() : inner.get_yMax();
        const float outerMin = axis == 0 ? outer.get_xMin() : outer.get_yMin();
        const float outerMax = axis == 0 ? outer.get_xMax() : outer.get_yMax();
        const float innerHalf = (innerMax - innerMin) * 0.5f;
        const float outerHalf = (outerMax - outerMin) * 0.5f;
        float value = 0.0f;
        // Each axis is decided separately. An inner range that fills or exceeds the outer one is
        // centred on it: 0 to 20 against 0 to 10 gives -5. A smaller one moves just far enough to
        // touch the edge it crosses: 8 to 12 against 0 to 10 gives -2.
        if (innerHalf >= outerHalf)
            value = (outerMin + outerHalf) - (innerMin + innerHalf);
        else if (innerMax > outerMax)
            value = outerMax - innerMax;
        else if (innerMin < outerMin)
            value = outerMin - innerMin;
        offset.set_Item(axis, value);
    }
    return offset;
}

Vector2 KitMath::GetOffsetToFitRectRound(const QuarnEngine::Rect& inner, const QuarnEngine::Rect& outer)
{
    const Vector2 innerHalf = inner.get_size() * 0.5f;
    const Vector2 outerHalf = outer.get_size() * 0.5f;
    // The ellipse below needs positive radii on both axes; if the inner shape is too large on
    // either one, the rectangular rule takes over for both.
    if (innerHalf.x >= outerHalf.x || innerHalf.y >= outerHalf.y)
        return GetOffsetToFitRect(inner, outer);
    const Vector2 r = outerHalf - innerHalf;
    const Vector2 v = inner.get_center() - outer.get_center();
    // The inner centre may lie within an ellipse of radii r, and dividing by r makes that a unit
    // circle. With r (4, 2) and v (8, 0), u is (2, 0), normalises to (1, 0) and scales back to (4,
    // 0), so the offset is (-4, 0).
    Vector2 u(v.x / r.x, v.y / r.y);
    if (u.get_sqrMagnitude() < 1.0f)
        return Vector2(0.0f, 0.0f);
    u.Normalize();
    return Vector2::Scale(r, u) - v;
}

Vector2 KitMath::GetOffsetToFit(bool round, const QuarnEngine::Rect& inner, const QuarnEngine::Rect& outer)
{
    return round ? GetOffsetToFitRectRound(inner, outer) : GetOffsetToFitRect(inner, outer);
}

namespace
{
QuarnEngine::Bounds KitMathBoundsOfPoints(const QuarnEngine::Matrix4x4& matrix, const Vector3* points, int count)
{
    // The first point seeds both extremes, so count must be at least 1; seeding with zero would
    // pull the origin into the bounds.
    Vector3 min = matrix.TransformPointAffine(points[0]);
    Vector3 max = min;
    for (int i = 1; i < count; ++i)
    {
        const Vector3 p = matrix.TransformPointAffine(points[i]);
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    return QuarnEngine::Bounds((min + max) * 0.5f, max - min);
}

QuarnEngine::Rect KitMathRectOfBounds(const QuarnEngine::Bounds& bounds)
{
    const Vector3 min = bounds.get_min();
    const Vector3 size = bounds.get_size();
    return QuarnEngine::Rect(min.x, min.y, size.x, size.y);
}
} // namespace

QuarnEngine::Bounds KitMath::TransformBounds(const QuarnEngine::Matrix4x4& matrix, Vector3 centre, Vector3 size)
{
    const Vector3 h = size * 0.5f;
    Vector3 corners[8];
    // The bits of i choose the sides: 1 for x, 2 for y, 4 for z, so 5 means +x, -y, +z. All eight
    // corners are needed because a rotation can make any of them the extreme one.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3(centre.x + ((i & 1) ? h.x : -h.x), centre.y + ((i & 2) ? h.y : -h.y), centre.z + ((i & 4) ? h.z : -h.z));
    return KitMathBoundsOfPoints(matrix, corners, 8);
}

QuarnEngine::Bounds KitMath::TransformBounds(const QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Bounds& bounds)
{
    return TransformBounds(matrix, bounds.get_center(), bounds.get_size());
}

QuarnEngine::Rect KitMath::TransformBoundsToRect(const QuarnEngine::Matrix4x4& matrix, const QuarnEngine::Bounds& bounds)
{
    return KitMathRectOfBounds(TransformBounds(matrix, bounds));
}

QuarnEngine::Bounds KitMath::GetShapeBounds(const QuarnEngine::Matrix4x4& matrix, bool round, const QuarnEngine::Rect& rect)
{
    const Vector2 c2 = rect.get_center();
    const Vector3 c(c2.x, c2.y, 0.0f);
    if (!round)
        return TransformBounds(matrix, c, Vector3(rect.width, rect.height, 0.0f));
    // The inscribed ellipse, through eight points of its half axes a and b.
    const Vector3 a(rect.width * 0.5f, 0.0f, 0.0f);
    const Vector3 b(0.0f, rect.height * 0.5f, 0.0f);
    // A point on the ellipse at 45 degrees would use 0.707; 0.77 lies about 9 percent further out.
    // With so few points this keeps the bounds of a rotated circle from falling short between
    // them, at the price of being slightly large at 45 degrees.
    const Vector3 d1 = a * 0.77f + b * 0.77f;
    const Vector3 d2 = b * 0.77f - a * 0.77f;
    const Vector3 points[8] = {c + a, c - a, c + b, c - b, c + d1, c - d1, c + d2, c - d2};
    return KitMathBoundsOfPoints(matrix, points, 8);
}

QuarnEngine::Rect KitMath::GetShapeRect(const QuarnEngine::Matrix4x4& matrix, bool round, const QuarnEngine::Rect& rect)
{
    return KitMathRectOfBounds(GetShapeBounds(matrix, round, rect));
}

QuarnEngine::Matrix4x4 KitMath::ReplaceTranslation(const QuarnEngine::Matrix4x4& matrix, float x, float y, float z)
{
    QuarnEngine::Matrix4x4 result = matrix;
    result.e03 = x;
    result.e13 = y;
    result.e23 = z;
    return result;
}

bool KitMath::HasStretchedAnchors(const scripting::Ref<QuarnEngine::Transform>& transform)
{
    // A transform that is no RectTransform has no anchors and counts as not stretched.
    auto* rect = dynamic_cast<QuarnEngine::RectTransform*>(transform.Get());
    return rect != nullptr && rect->get_anchorMin() != rect->get_anchorMax();
}

void KitMath::SelectInEventSystem(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    scripting::Ref<QuarnEngine::UI::EventSystem> eventSystem = QuarnEngine::UI::EventSystem::GetActiveSystem();
    // Without an active event system the request is dropped, not kept for later.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(eventSystem)))
        return;
    eventSystem->SetFirstSelectedGameObject(gameObject);
    // Under the gamepad module the selection is made again, so that its selection events fire anew.
    if (dynamic_cast<GamepadInputModule*>(eventSystem->GetCurrentInputModule().Get()) != nullptr)
    {
        eventSystem->SetSelectedGameObject(nullptr);
        eventSystem->SetSelectedGameObject(gameObject);
    }
}

scripting::Ref<QuarnEngine::Component> KitMath::FindComponentUpwards(const scripting::Ref<QuarnEngine::Component>& component,
                                                                     const scripting::ScriptClass* type)
{
    if (!QuarnEngine::Object::OperatorBool(component))
        return nullptr;
    // The component's own object is searched before its parents, and the climb goes one parent at
    // a time, so the nearest match wins.
    scripting::Ref<QuarnEngine::Component> found = component->GetComponent(type);
    if (QuarnEngine::Object::OperatorBool(found))
        return found;
    for (scripting::Ref<QuarnEngine::Transform> parent = component->get_transform()->get_parent();
         QuarnEngine::Object::OperatorBool(parent); parent = parent->get_parent())
    {
        found = parent->GetComponent(type);
        if (QuarnEngine::Object::OperatorBool(found))
            return found;
    }
    return nullptr;
}

int32_t KitMath::LineNumberAt(const std::string& text, int32_t index)
{
    // The index counts UTF-16 units, as script strings do; past the end counts the whole text.
    const std::u16string units = scripting::Utf8ToUtf16(text);
    const size_t end = index <= 0 ? 0 : std::min(units.size(), static_cast<size_t>(index));
    return 1 + static_cast<int32_t>(std::count(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(end), u'\n'));
}

int32_t KitMath::WrapStep(int32_t value, int32_t delta, int32_t max)
{
    // The sum is made in 64 bits so that it cannot overflow. Passing an end lands on the opposite
    // end and discards the excess: with an inclusive max of 4, 3 plus 3 gives 0 and 1 minus 3
    // gives 4.
    const int64_t result = static_cast<int64_t>(value) + delta;
    if (result < 0)
        return max;
    if (result > max)
        return 0;
    return static_cast<int32_t>(result);
}

int32_t KitMath::MaxEnumValue(const scripting::ScriptClass* enumType)
{
    if (enumType == nullptr)
        throw System::ArgumentNullException("enumType");
    if (!enumType->IsEnum())
        throw System::ArgumentException("Type provided must be an Enum.", "enumType");
    const scripting::ScriptClass* underlying = enumType->GetEnumUnderlyingType();
    // Other underlying types are refused because the values are narrowed to int32 below.
    if (underlying == nullptr || underlying->GetFullName() != "System.Int32")
        throw System::InvalidCastException("Specified cast is not valid.");
    int32_t largest = 0;
    bool any = false;
    for (const scripting::EnumValue& value : enumType->GetEnumValues())
    {
        const int32_t v = static_cast<int32_t>(value.value);
        // The first value replaces the starting 0, so an enum with only -5 and -2 gives -2. An
        // enum without values gives 0.
        largest = any ? std::max(largest, v) : v;
        any = true;
    }
    return largest;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::KitMath, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "KitMath")
{
    using Ruskel2::Internal::KitMath;
    c.Method<&KitMath::GetFrameTime>("GetFrameTime");
    c.Method<&KitMath::GetClampedFrameTime>("GetClampedFrameTime");
    c.Method<&KitMath::GetFrameStamp>("GetFrameStamp");
    // The cast picks the float overload, as the bare name would be ambiguous; the integer one is
    // not registered.
    c.Method<static_cast<float (*)(float, float)>(&KitMath::MergeDelta)>("MergeDelta");
    c.Method<&KitMath::NormalizeAngle>("NormalizeAngle");
    c.Method<&KitMath::DirFromAngle>("DirFromAngle");
    c.Method<&KitMath::MaxEnumValue>("MaxEnumValue");
}
