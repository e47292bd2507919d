/*
 * Moves and animates scene objects through six independent components that share no state with
 * each other. Most keep a countdown or an eased value in their fields and advance it by the frame
 * time, while the sound and drifting part make their random choices once in Start. References that
 * may be gone by the time they are used, such as a target or an added body, are tested with
 * PropAlive first.
 */
#include "Scripts/Kits/Skarvik/Examples/K2KMovingProps.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Takes a plain Object reference, so callers wrap their typed references before the test.
bool PropAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}
} // namespace

K2KMovingTarget::K2KMovingTarget() = default;
K2KMovingTarget::~K2KMovingTarget() = default;

void K2KMovingTarget::Start()
{
    ResetTimer();
}

void K2KMovingTarget::ResetTimer()
{
    // The range depends on Up, so Up must already hold the new state when this is called; Update
    // flips it first for that reason.
    countdown = Up ? QuarnEngine::Random::Range(UpTimeMin, UpTimeMax) : QuarnEngine::Random::Range(DownTimeMin, DownTimeMax);
}

void K2KMovingTarget::Update()
{
    const float dt = QuarnEngine::Time::get_deltaTime();
    countdown -= dt;
    // At most one flip happens per frame, and the new time starts in full, without subtracting the
    // overshoot.
    if (countdown <= 0.0f)
    {
        Up = !Up;
        ResetTimer();
    }
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    // The eased angle is kept in a field and fed back in, not read from the transform. It starts
    // at 0, the up angle, so a target that starts down turns away from there.
    angle = K2KHelper::Dampen(angle, Up ? 0.0f : 180.0f, FlipDampening, dt, 0.0f);
    transform->set_localRotation(QuarnEngine::Quaternion::Euler(0.0f, angle, 0.0f));
    // Written every frame, so a value set elsewhere on the destructible lasts only until the next
    // Update.
    if (PropAlive(scripting::Ref<Object>(Destructible)))
        Destructible->Indestructible = !Up;
    travelled += MoveSpeed * dt;
    const Vector3 path = EndPosition - StartPosition;
    const float length = path.get_magnitude();
    // With both end points equal there is no path to divide by, and the object's position is left
    // alone.
    if (length > 0.0f)
    {
        // Distance becomes a fraction that runs to 1 and back: on a path of 10, a travelled of 5
        // gives 0.5, 10 gives 1 and 15 gives 0.5 again.
        const float t = QuarnEngine::Mathf::PingPong(travelled / length, 1.0f);
        // Smooths the fraction so the motion slows at both ends: 0.25 becomes 0.15625, 0.5 stays
        // 0.5 and 1 stays 1.
        const float s = 3.0f * t * t - 2.0f * t * t * t;
        transform->set_localPosition(StartPosition + path * s);
    }
}

K2KWaypoints::K2KWaypoints() = default;
K2KWaypoints::~K2KWaypoints() = default;

void K2KWaypoints::Start()
{
    PickTarget();
}

void K2KWaypoints::PickTarget()
{
    // Without points currentPoint keeps its old value; Update has the same guard, so it never
    // steers to it.
    if (!Points || Points->Length() == 0)
        return;
    // The choice ignores the current point, so the same one can come up twice running.
    currentPoint = (*Points)[QuarnEngine::Random::RandomRangeInt(0, Points->Length())];
}

void K2KWaypoints::Update()
{
    // Returns before touching the body, which keeps whatever velocity it had.
    if (!Points || Points->Length() == 0)
        return;
    if (!body)
        body = GetComponent<QuarnEngine::Rigidbody2D>();
    const Vector3 position = get_transform()->get_position();
    const Vector2 p(position.x, position.y);
    Vector2 d = currentPoint - p;
    if (d.get_magnitude() <= MinDistance)
    {
        PickTarget();
        // The offset is taken again, since the old one still points at the waypoint just reached.
        d = currentPoint - p;
    }
    // Limits the offset, and with it the speed: at the defaults an offset of 10 is cut to 2 and
    // asks for a speed of 4, while one of 1.5 asks for 3.
    if (d.get_magnitude() > MaxDistance)
        d = d.get_normalized() * MaxDistance;
    body->set_velocity(K2KHelper::Dampen(body->get_velocity(), d * SpeedScale, Dampening, QuarnEngine::Time::get_deltaTime(), 0.0f));
}

K2KFollow::K2KFollow() = default;
K2KFollow::~K2KFollow() = default;

void K2KFollow::LateUpdate()
{
    SnapToTarget();
}

void K2KFollow::SnapToTarget()
{
    // A target that is gone leaves the object where it last stood.
    if (!PropAlive(scripting::Ref<Object>(Target)))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 target = Target->get_position();
    transform->set_position(Vector3(target.x, target.y, transform->get_position().z));
}

K2KFlipper::K2KFlipper() = default;
K2KFlipper::~K2KFlipper() = default;

void K2KFlipper::Update()
{
    countdown -= QuarnEngine::Time::get_deltaTime();
    if (countdown > 0.0f)
        return;
    // The wait restarts in full, so time past the interval is dropped and flips drift later by up
    // to a frame each.
    countdown = Interval;
    if (Flipped)
    {
        // The flag changes before the event is raised, so listeners that read Flipped see the new
        // state. It changes even when no event is set.
        Flipped = false;
        if (OnUnflip)
            OnUnflip->Invoke();
    }
    else
    {
        Flipped = true;
        if (OnFlip)
            OnFlip->Invoke();
    }
}

K2KCompoundPart::K2KCompoundPart() = default;
K2KCompoundPart::~K2KCompoundPart() = default;

void K2KCompoundPart::Start()
{
    // The true keeps the world position, so the part does not jump as it leaves its parent.
    get_transform()->SetParent(nullptr, true);
    body = get_gameObject()->AddComponent<QuarnEngine::Rigidbody2D>();
    body->set_gravityScale(0.0f);
    // Drawn once, so the direction stays fixed relative to the part and turns with it as it
    // rotates.
    driftForce = QuarnEngine::Random::get_randomUnitCircle() * Force;
}

void K2KCompoundPart::FixedUpdate()
{
    // The body exists only after Start has added it and may be destroyed later.
    if (PropAlive(scripting::Ref<Object>(body)))
        body->AddRelativeForce(driftForce, QuarnEngine::ForceMode2D::Force);
}

K2KRandomizeSound::K2KRandomizeSound() = default;
K2KRandomizeSound::~K2KRandomizeSound() = default;

void K2KRandomizeSound::Start()
{
    const scripting::Ref<QuarnEngine::AudioSource> source = get_gameObject()->GetComponent<QuarnEngine::AudioSource>();
    // Pitch and clip are both set before Play, so the sound starts with them.
    source->set_pitch(QuarnEngine::Random::Range(PitchMin, PitchMax));
    if (Clips->Length() > 0)
        source->set_clip((*Clips)[QuarnEngine::Random::RandomRangeInt(0, Clips->Length())]);
    source->Play();
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KMovingTarget, FsmStoredNames::kBreakableSpritesKit, "K2KMovingTarget", K2K_MOVING_TARGET_FIELDS)
{
    using Skarvik::K2KMovingTarget;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Moving Target");
    c.Method<&K2KMovingTarget::Start>("Start").Method<&K2KMovingTarget::Update>("Update").Method<&K2KMovingTarget::ResetTimer>("ResetTimer");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KWaypoints, FsmStoredNames::kBreakableSpritesKit, "K2KWaypoints", K2K_WAYPOINTS_FIELDS)
{
    using Skarvik::K2KWaypoints;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Waypoints");
    // Update steers this body without testing the result of GetComponent, and so relies on this
    // requirement.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Rigidbody2D>());
    c.Method<&K2KWaypoints::Start>("Start").Method<&K2KWaypoints::Update>("Update").Method<&K2KWaypoints::PickTarget>("PickTarget");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KFollow, FsmStoredNames::kBreakableSpritesKit, "K2KFollow", K2K_FOLLOW_FIELDS)
{
    using Skarvik::K2KFollow;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Follow");
    c.Method<&K2KFollow::LateUpdate>("LateUpdate").Method<&K2KFollow::SnapToTarget>("SnapToTarget");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KFlipper, FsmStoredNames::kBreakableSpritesKit, "K2KFlipper", K2K_FLIPPER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Flipper");
    c.Method<&Skarvik::K2KFlipper::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KCompoundPart, FsmStoredNames::kBreakableSpritesKit, "K2KCompoundPart", K2K_COMPOUND_PART_FIELDS)
{
    using Skarvik::K2KCompoundPart;
    // No body is listed as required, because Start adds one itself.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Compound Part");
    c.Method<&K2KCompoundPart::Start>("Start").Method<&K2KCompoundPart::FixedUpdate>("FixedUpdate");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KRandomizeSound, FsmStoredNames::kBreakableSpritesKit, "K2KRandomizeSound", K2K_RANDOMIZE_SOUND_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Randomize Sound");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::AudioSource>());
    c.Method<&Skarvik::K2KRandomizeSound::Start>("Start");
}
