/*
 * Describes animations that move one property of an object between two endpoints, each given by a
 * value type and a raw value. The field-list macros hold the configuration and the captured state,
 * and the same lists serve the class declarations and the script registrations. get_from and
 * get_to hand their pair to ResolveValue, which reads the captured state, so SaveOrigin and
 * OnAnimationStart have to run before Apply for meaningful endpoints. The tint variant records its
 * origin in Start instead of SaveOrigin.
 */
#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnim.h"

namespace PelLevelManager
{
// Only named here, as the type inside a Ref; the .cpp includes the full class before it touches
// the tint.
class PelSprite;

// Origin is the tint read in Start, Current the tint when the animation started, Value the
// configured colour. Origin is 0 here and in the position enum but 1 in the rotation and scale
// enums, so a raw number cannot be carried between them.
enum class PelAnimTintValue : int32_t
{
    Origin = 0,
    Current = 1,
    Value = 2,
};

// Local and World take the configured vector as an absolute point in that space. The offset types
// add it to the origin or start position in the space they name. Whatever the type, the result is
// a local position.
enum class PelAnimPositionValue : int32_t
{
    Origin = 0,
    Current = 1,
    Local = 2,
    World = 3,
    OriginLocalOffset = 4,
    CurrentLocalOffset = 5,
    OriginWorldOffset = 6,
    CurrentWorldOffset = 7,
};

// The two offset types add the configured vector to the start or origin angles, axis by axis.
enum class PelAnimRotationValue : int32_t
{
    Current = 0,
    Origin = 1,
    Value = 2,
    CurrentOffset = 3,
    OriginOffset = 4,
};

// The multiplied types treat the configured vector as a factor per axis, so (1, 1, 1) means no
// change.
enum class PelAnimScaleValue : int32_t
{
    Current = 0,
    Origin = 1,
    Value = 2,
    CurrentMultiplied = 3,
    OriginMultiplied = 4,
};

// An entry gives access, type, name and initial value. By default the tint runs from its state at
// the animation's start to opaque white. fromValue and toValue count only when their type is
// Value.
#define PEL_ANIM_TINT_FIELDS(FIELD)                                                                   \
    FIELD(public, PelAnimTintValue, fromType, PelAnimTintValue::Current)                              \
    FIELD(public, QuarnEngine::Color, fromValue, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))        \
    FIELD(public, PelAnimTintValue, toType, PelAnimTintValue::Value)                                  \
    FIELD(public, QuarnEngine::Color, toValue, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))          \
    FIELD(protected, QuarnEngine::Color, originTint, )                                                \
    FIELD(protected, QuarnEngine::Color, startTint, )                                                 \
    FIELD(protected, scripting::Ref<PelSprite>, sprite, )

// Eases the tint of its object's sprite between two colours.
class PelAnimTint final : public PelAnim
{
    SCRIPT_DECLARE_FIELDS(PelAnimTint, PEL_ANIM_TINT_FIELDS);
    using ValueType = PelAnimTintValue;
    PelAnimTint();
    ~PelAnimTint() override;
    void Start() override;
    void OnAnimationStart() override;
    void Apply(float progress) override;
    QuarnEngine::Color ResolveValue(PelAnimTintValue type, QuarnEngine::Color value);
    // Computed on each call and not cached, so changing the type or value during the animation
    // takes effect at the next Apply.
    QuarnEngine::Color get_from() { return ResolveValue(fromType, fromValue); }
    QuarnEngine::Color get_to() { return ResolveValue(toType, toValue); }

private:
    // Stands outside the field list, so it is not registered with the class. It is empty until
    // Start or Apply fetches it.
    PelEasingFunction m_Ease;
};

// Positions are captured in both spaces: world offsets start from the world copies, the other
// origin and current types use the local ones. By default the object moves from where it is at the
// start to the local point toValue.
#define PEL_ANIM_POSITION_FIELDS(FIELD)                                                               \
    FIELD(public, PelAnimPositionValue, fromType, PelAnimPositionValue::Current)                      \
    FIELD(public, QuarnEngine::Vector3, fromValue, )                                                  \
    FIELD(public, PelAnimPositionValue, toType, PelAnimPositionValue::Local)                          \
    FIELD(public, QuarnEngine::Vector3, toValue, )                                                    \
    FIELD(protected, QuarnEngine::Vector3, originWorld, )                                             \
    FIELD(protected, QuarnEngine::Vector3, originLocal, )                                             \
    FIELD(protected, QuarnEngine::Vector3, startWorld, )                                              \
    FIELD(protected, QuarnEngine::Vector3, startLocal, )

// Eases its object's local position between two points, each given as a value type and a vector.
class PelAnimPosition final : public PelAnim
{
    SCRIPT_DECLARE_FIELDS(PelAnimPosition, PEL_ANIM_POSITION_FIELDS);
    using ValueType = PelAnimPositionValue;
    PelAnimPosition();
    ~PelAnimPosition() override;
    void Start() override;
    void SaveOrigin() override;
    void OnAnimationStart() override;
    void Apply(float progress) override;
    QuarnEngine::Vector3 ResolveValue(PelAnimPositionValue type, QuarnEngine::Vector3 value);
    QuarnEngine::Vector3 get_from() { return ResolveValue(fromType, fromValue); }
    QuarnEngine::Vector3 get_to() { return ResolveValue(toType, toValue); }

private:
    QuarnEngine::Vector3 ToLocal(QuarnEngine::Vector3 world);
    PelEasingFunction m_Ease;
};

// By default the object turns from its angles at the start to toValue. Full turns are dropped:
// from 0, a toValue of 450 ends like 90.
#define PEL_ANIM_ROTATION_FIELDS(FIELD)                                                               \
    FIELD(public, PelAnimRotationValue, fromType, PelAnimRotationValue::Current)                      \
    FIELD(public, QuarnEngine::Vector3, fromValue, )                                                  \
    FIELD(public, PelAnimRotationValue, toType, PelAnimRotationValue::Value)                          \
    FIELD(public, QuarnEngine::Vector3, toValue, )                                                    \
    FIELD(protected, QuarnEngine::Vector3, originAngles, )                                            \
    FIELD(protected, QuarnEngine::Vector3, startAngles, )

// Eases its object's local rotation (euler angles in degrees) the short way round on each axis.
class PelAnimRotation final : public PelAnim
{
    SCRIPT_DECLARE_FIELDS(PelAnimRotation, PEL_ANIM_ROTATION_FIELDS);
    using ValueType = PelAnimRotationValue;
    PelAnimRotation();
    ~PelAnimRotation() override;
    void Start() override;
    void SaveOrigin() override;
    void OnAnimationStart() override;
    void Apply(float progress) override;
    // May return angles beyond 360, such as 350 + 20 = 370; Apply reduces the difference between
    // the endpoints, not the angles themselves.
    QuarnEngine::Vector3 ResolveValue(PelAnimRotationValue type, QuarnEngine::Vector3 value);
    QuarnEngine::Vector3 get_from() { return ResolveValue(fromType, fromValue); }
    QuarnEngine::Vector3 get_to() { return ResolveValue(toType, toValue); }
    // The shortest signed turn from one angle to another, in (-180, 180].
    static float ShortestTurn(float from, float to);

private:
    PelEasingFunction m_Ease;
};

// startScale is refreshed at each animation start, originScale only in SaveOrigin. Played twice
// from scale 1 with a factor of 2, CurrentMultiplied reaches 2 and then 4, while OriginMultiplied
// ends at 2 both times as long as the origin is not saved again.
#define PEL_ANIM_SCALE_FIELDS(FIELD)                                                                  \
    FIELD(public, PelAnimScaleValue, fromType, PelAnimScaleValue::Current)                            \
    FIELD(public, QuarnEngine::Vector3, fromValue, )                                                  \
    FIELD(public, PelAnimScaleValue, toType, PelAnimScaleValue::Value)                                \
    FIELD(public, QuarnEngine::Vector3, toValue, )                                                    \
    FIELD(protected, QuarnEngine::Vector3, originScale, )                                             \
    FIELD(protected, QuarnEngine::Vector3, startScale, )

// Eases its object's local scale between two values.
class PelAnimScale final : public PelAnim
{
    SCRIPT_DECLARE_FIELDS(PelAnimScale, PEL_ANIM_SCALE_FIELDS);
    using ValueType = PelAnimScaleValue;
    PelAnimScale();
    ~PelAnimScale() override;
    void Start() override;
    void SaveOrigin() override;
    void OnAnimationStart() override;
    void Apply(float progress) override;
    QuarnEngine::Vector3 ResolveValue(PelAnimScaleValue type, QuarnEngine::Vector3 value);
    QuarnEngine::Vector3 get_from() { return ResolveValue(fromType, fromValue); }
    QuarnEngine::Vector3 get_to() { return ResolveValue(toType, toValue); }

private:
    PelEasingFunction m_Ease;
};
} // namespace PelLevelManager
