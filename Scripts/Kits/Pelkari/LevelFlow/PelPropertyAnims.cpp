/*
 * Drives four animations that ease a tint, a local position, a local rotation or a local scale
 * from one endpoint to another. Each keeps two snapshots of its property, an origin and a start
 * value taken in OnAnimationStart, and ResolveValue combines them with the configured type and
 * value into an endpoint. Apply resolves both endpoints anew on each call and writes the eased
 * result, so the snapshots must be in place before it runs. The registrations at the end expose
 * the classes and their value-type enums to the script runtime.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertyAnims.h"

#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Color;
using QuarnEngine::Object;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Reached when a stored number matches no enumerator, for example 9 in a position type. The
// callers then fall back to their start value, so the animation keeps running; the message repeats
// with each resolve.
void PelAnimBadValueType(int32_t type) { PelLog::Write(2, Texts::kAnimBadValueType + std::to_string(type)); }

// Each axis is eased on its own, with the arguments in the order from, to, progress. With a linear
// easing, x from 2 to 6 at 0.25 gives 3.
Vector3 PelAnimEase(const PelEasingFunction& ease, const Vector3& from, const Vector3& to, float t)
{
    return Vector3(ease(from.x, to.x, t), ease(from.y, to.y, t), ease(from.z, to.z, t));
}
} // namespace

// ---- Tint ----

PelAnimTint::PelAnimTint() = default;
PelAnimTint::~PelAnimTint() = default;

void PelAnimTint::Start()
{
    sprite = GetComponent<PelSprite>();
    // OperatorBool can be false while the Ref is not null, so the reference is cleared here;
    // OnAnimationStart and Apply then skip on their plain null test. The base Start is not run
    // either.
    if (!Object::OperatorBool(Ref<Object>(sprite)))
    {
        sprite = nullptr;
        PelLog::Write(0, Texts::kAnimTintWithoutSprite, Ref<Object>(this));
        return;
    }
    // The origin is read here and not in SaveOrigin, which this class does not override. It and
    // the easing are set before the base Start, so whatever that calls finds them ready.
    originTint = sprite->tint;
    m_Ease = GetEasingFunction();
    PelAnim::Start();
}

void PelAnimTint::OnAnimationStart()
{
    if (sprite)
        startTint = sprite->tint;
}

Color PelAnimTint::ResolveValue(PelAnimTintValue type, Color value)
{
    switch (type)
    {
    case PelAnimTintValue::Origin: return originTint;
    // The tint captured in OnAnimationStart, not the live one: reading the live tint would feed
    // each eased result into the next step and bend the curve.
    case PelAnimTintValue::Current: return startTint;
    case PelAnimTintValue::Value: return value;
    }
    PelAnimBadValueType(static_cast<int32_t>(type));
    return startTint;
}

void PelAnimTint::Apply(float t)
{
    // The second test catches a sprite that was present at Start but whose engine object has gone
    // since.
    if (!sprite || !Object::OperatorBool(Ref<Object>(sprite)))
        return;
    // Covers an Apply that comes before Start has stored an easing. A stored one is reused, so a
    // later change of easing is not picked up here.
    if (!m_Ease)
        m_Ease = GetEasingFunction();
    const Color from = get_from();
    const Color to = get_to();
    // Alpha is eased like the colour channels, so a target with alpha 0 fades the sprite out.
    sprite->tint = Color(m_Ease(from.r, to.r, t), m_Ease(from.g, to.g, t), m_Ease(from.b, to.b, t), m_Ease(from.a, to.a, t));
}

// ---- Position ----

PelAnimPosition::PelAnimPosition() = default;
PelAnimPosition::~PelAnimPosition() = default;

// Fetches no easing, unlike the other three; the first Apply does that.
void PelAnimPosition::Start() { PelAnim::Start(); }

void PelAnimPosition::SaveOrigin()
{
    // Both spaces are kept because the world offset needs a world base, while Origin and the local
    // offset use the local one.
    originWorld = get_transform()->get_position();
    originLocal = get_transform()->get_localPosition();
    originSaved = true;
}

void PelAnimPosition::OnAnimationStart()
{
    startWorld = get_transform()->get_position();
    startLocal = get_transform()->get_localPosition();
}

Vector3 PelAnimPosition::ToLocal(Vector3 world)
{
    // Without a parent, local and world coordinates coincide, so the point passes unchanged. With
    // an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes (2, 0, 0).
    const Ref<QuarnEngine::Transform> parent = get_transform()->get_parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

Vector3 PelAnimPosition::ResolveValue(PelAnimPositionValue type, Vector3 value)
{
    switch (type)
    {
    case PelAnimPositionValue::Origin: return originLocal;
    case PelAnimPositionValue::Current: return startLocal;
    case PelAnimPositionValue::Local: return value;
    // Converted at each call, so the endpoint stays fixed in the world even when the parent moves
    // during the animation.
    case PelAnimPositionValue::World: return ToLocal(value);
    case PelAnimPositionValue::OriginLocalOffset: return originLocal + value;
    case PelAnimPositionValue::CurrentLocalOffset: return startLocal + value;
    // The offset is added in world space before the conversion, so a rotated or scaled parent does
    // not turn or stretch it; OriginLocalOffset follows the parent's axes instead.
    case PelAnimPositionValue::OriginWorldOffset: return ToLocal(originWorld + value);
    case PelAnimPositionValue::CurrentWorldOffset: return ToLocal(startWorld + value);
    }
    PelAnimBadValueType(static_cast<int32_t>(type));
    return startLocal;
}

void PelAnimPosition::Apply(float t)
{
    if (!m_Ease)
        m_Ease = GetEasingFunction();
    get_transform()->set_localPosition(PelAnimEase(m_Ease, get_from(), get_to(), t));
}

// ---- Rotation ----

PelAnimRotation::PelAnimRotation() = default;
PelAnimRotation::~PelAnimRotation() = default;

void PelAnimRotation::Start()
{
    m_Ease = GetEasingFunction();
    PelAnim::Start();
}

void PelAnimRotation::SaveOrigin()
{
    originAngles = get_transform()->get_localEulerAngles();
    originSaved = true;
}

void PelAnimRotation::OnAnimationStart() { startAngles = get_transform()->get_localEulerAngles(); }

Vector3 PelAnimRotation::ResolveValue(PelAnimRotationValue type, Vector3 value)
{
    switch (type)
    {
    case PelAnimRotationValue::Current: return startAngles;
    case PelAnimRotationValue::Origin: return originAngles;
    case PelAnimRotationValue::Value: return value;
    // Sums are left unwrapped, since Apply takes only the shortest turn to them: from Current, an
    // offset of 270 turns 90 back and one of 360 does not turn at all.
    case PelAnimRotationValue::CurrentOffset: return startAngles + value;
    case PelAnimRotationValue::OriginOffset: return originAngles + value;
    }
    PelAnimBadValueType(static_cast<int32_t>(type));
    return startAngles;
}

float PelAnimRotation::ShortestTurn(float from, float to)
{
    // fmod keeps the sign of its first operand, so a negative remainder is raised by a full turn.
    // From 350 to 10, -340 becomes 20; from 10 to 350, 340 ends as -20. A half turn gives +180
    // whichever way it is asked for.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}

void PelAnimRotation::Apply(float t)
{
    if (!m_Ease)
        m_Ease = GetEasingFunction();
    const Vector3 from = get_from();
    const Vector3 to = get_to();
    // The end angle is rebuilt as start plus turn, so easing from 350 to 10 runs up to 370 instead
    // of sweeping back through 180. The quaternion for 370 is the same orientation as for 10.
    const Vector3 angles(m_Ease(from.x, from.x + ShortestTurn(from.x, to.x), t), m_Ease(from.y, from.y + ShortestTurn(from.y, to.y), t),
                         m_Ease(from.z, from.z + ShortestTurn(from.z, to.z), t));
    get_transform()->set_localRotation(QuarnEngine::Quaternion::Euler(angles.x, angles.y, angles.z));
}

// ---- Scale ----

PelAnimScale::PelAnimScale() = default;
PelAnimScale::~PelAnimScale() = default;

void PelAnimScale::Start()
{
    m_Ease = GetEasingFunction();
    PelAnim::Start();
}

void PelAnimScale::SaveOrigin()
{
    originScale = get_transform()->get_localScale();
    originSaved = true;
}

void PelAnimScale::OnAnimationStart() { startScale = get_transform()->get_localScale(); }

Vector3 PelAnimScale::ResolveValue(PelAnimScaleValue type, Vector3 value)
{
    switch (type)
    {
    case PelAnimScaleValue::Current: return startScale;
    case PelAnimScaleValue::Origin: return originScale;
    case PelAnimScaleValue::Value: return value;
    // A product per axis: a start of (2, 2, 2) with (1.5, 1, 0.5) gives (3, 2, 1).
    case PelAnimScaleValue::CurrentMultiplied: return Vector3::Scale(startScale, value);
    case PelAnimScaleValue::OriginMultiplied: return Vector3::Scale(originScale, value);
    }
    PelAnimBadValueType(static_cast<int32_t>(type));
    return startScale;
}

void PelAnimScale::Apply(float t)
{
    if (!m_Ease)
        m_Ease = GetEasingFunction();
    get_transform()->set_localScale(PelAnimEase(m_Ease, get_from(), get_to(), t));
}
} // namespace PelLevelManager

// All four enums register under the same script name, ValueType, and the NestedIn call in each
// body tells them apart. The block written after each use becomes the registration body.
#define PEL_ANIM_VALUE_ENUM(Type, Owner)                                                                                                      \
    SCRIPT_REGISTER_CLASS(PelLevelManager::Type, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, \
                          "ValueType")
PEL_ANIM_VALUE_ENUM(PelAnimTintValue, PelAnimTint)
{
    using E = PelLevelManager::PelAnimTintValue;
    c.NestedIn<PelLevelManager::PelAnimTint>();
    // Names are spelled out by hand, so a new enumerator needs an entry here as well as a case in
    // ResolveValue.
    c.Item("Origin", E::Origin).Item("Current", E::Current).Item("Value", E::Value);
}
PEL_ANIM_VALUE_ENUM(PelAnimPositionValue, PelAnimPosition)
{
    using E = PelLevelManager::PelAnimPositionValue;
    c.NestedIn<PelLevelManager::PelAnimPosition>();
    c.Item("Origin", E::Origin).Item("Current", E::Current).Item("Local", E::Local).Item("World", E::World);
    c.Item("OriginLocalOffset", E::OriginLocalOffset).Item("CurrentLocalOffset", E::CurrentLocalOffset);
    c.Item("OriginWorldOffset", E::OriginWorldOffset).Item("CurrentWorldOffset", E::CurrentWorldOffset);
}
PEL_ANIM_VALUE_ENUM(PelAnimRotationValue, PelAnimRotation)
{
    using E = PelLevelManager::PelAnimRotationValue;
    c.NestedIn<PelLevelManager::PelAnimRotation>();
    c.Item("Current", E::Current).Item("Origin", E::Origin).Item("Value", E::Value).Item("CurrentOffset", E::CurrentOffset).Item("OriginOffset", E::OriginOffset);
}
PEL_ANIM_VALUE_ENUM(PelAnimScaleValue, PelAnimScale)
{
    using E = PelLevelManager::PelAnimScaleValue;
    c.NestedIn<PelLevelManager::PelAnimScale>();
    c.Item("Current", E::Current).Item("Origin", E::Origin).Item("Value", E::Value).Item("CurrentMultiplied", E::CurrentMultiplied);
    c.Item("OriginMultiplied", E::OriginMultiplied);
}

// Unlike the enum macro, this one carries its own body, so its uses take no block. #Type makes the
// C++ class name the script name, and from and to are registered through their getters, so Type
// must supply Start, get_from and get_to.
#define PEL_PROPERTY_ANIM(Type, FIELDS)                                                            \
    SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::Type, PelLevelManager::kPelLevelFlowLibrary, #Type, FIELDS) \
    {                                                                                              \
        using A = PelLevelManager::Type;                                                           \
        c.Base<PelLevelManager::PelAnim>();                                                        \
        c.Method<&A::Start>("Start");                                                              \
        c.Property<&A::get_from>("from").Property<&A::get_to>("to");                               \
    }
PEL_PROPERTY_ANIM(PelAnimTint, PEL_ANIM_TINT_FIELDS)
PEL_PROPERTY_ANIM(PelAnimPosition, PEL_ANIM_POSITION_FIELDS)
PEL_PROPERTY_ANIM(PelAnimRotation, PEL_ANIM_ROTATION_FIELDS)
PEL_PROPERTY_ANIM(PelAnimScale, PEL_ANIM_SCALE_FIELDS)
