/*
 * Drives a car through its wheels and a spaceship through its own rigid body. The car reads input,
 * turns its steering wheels each frame and hands its motor wheels a speed gain each physics step.
 * A wheel reads no input: it compares how far it really moved with how far its Speed says it
 * should have, and pushes Body by the difference. The spaceship handles shooting and thruster
 * flames in Update and applies its torque and thrust in FixedUpdate.
 */
#include "Scripts/Kits/Skarvik/Examples/K2KVehicles.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
constexpr const char* kVehicleHorizontalAxis = "Horizontal";
constexpr const char* kVehicleVerticalAxis = "Vertical";
constexpr const char* kVehicleFireButton = "Fire1";

bool VehicleAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

Vector2 VehiclePlanar(const Vector3& v)
{
    return Vector2(v.x, v.y);
}
} // namespace

K2KWheel::K2KWheel() = default;
K2KWheel::~K2KWheel() = default;

// One physics step of a wheel: measure the movement since the last step, draw Speed towards it,
// push the body by what is lacking, then let Speed decay.
void K2KWheel::FixedUpdate()
{
    // The search repeats on each physics step until a body turns up; without one the wheel does
    // nothing.
    if (!VehicleAlive(scripting::Ref<Object>(Body)))
        Body = GetComponentInDescendants<QuarnEngine::Rigidbody2D>();
    if (!VehicleAlive(scripting::Ref<Object>(Body)))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector2 p = VehiclePlanar(transform->get_position());
    // The first step with a body only records the position, so d is zero and a stale lastPosition
    // can't read as a huge jump.
    if (!initialized)
    {
        initialized = true;
        lastPosition = p;
    }
    const float step = QuarnEngine::Time::get_fixedDeltaTime();
    const Vector2 d = p - lastPosition;
    const Vector2 up = VehiclePlanar(transform->get_up());
    // Distance per second, scaled by how well the wheel lines up with the body. Moving 0.2 units
    // in a 0.02 s step is 10 units per second; a wheel turned 60 degrees from the body counts half
    // of it, 5.
    const float ground = d.get_magnitude() / step * Vector2::Dot(up, VehiclePlanar(Body->get_transform()->get_up()));
    lastPosition = p;
    Speed = K2KHelper::Dampen(Speed, ground, MatchDampening, step, 0.0f);
    // The impulse is the wanted movement for this step minus the real one. With Speed 5, a step of
    // 0.02 and up (0, 1), the wanted movement is (0, 0.1); if the wheel moved (0.03, 0.08), the
    // impulse is (-0.03, 0.02), which resists the sideways slip and adds drive. It acts at the
    // wheel's position, so a steered wheel away from the centre of mass turns the body.
    Body->AddForceAtPosition(up * (Speed * step) - d, p, QuarnEngine::ForceMode2D::Impulse);
    // Comes after the impulse, so the slowing first shows in the next step.
    Speed = K2KHelper::Dampen(Speed, 0.0f, SlowDampening, step, 0.0f);
}

K2KPlayerCar::K2KPlayerCar() = default;
K2KPlayerCar::~K2KPlayerCar() = default;

void K2KPlayerCar::Update()
{
    // The raw axis sets a target angle in degrees, input 0.5 with MaxSteer 30 aiming for 15, and
    // Dampen supplies the easing. The loop below replaces each wheel's whole local rotation, so a
    // wheel placed with a turn of its own loses it.
    steer = K2KHelper::Dampen(steer, QuarnEngine::Input::GetAxisRaw(kVehicleHorizontalAxis) * MaxSteer, SteerDampening,
                              QuarnEngine::Time::get_deltaTime(), 0.0f);
    // Positive input turns the wheels clockwise.
    for (const scripting::Ref<QuarnEngine::Component>& wheel : *SteerWheels)
        wheel->get_transform()->set_localRotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, -steer));
}

void K2KPlayerCar::FixedUpdate()
{
    // The gain is scaled by the step length: full input with Acceleration 10 and a step of 0.02
    // gives 0.2. Each motor wheel gets the whole gain, not a share, and negative input makes it
    // negative.
    const float gain = QuarnEngine::Input::GetAxisRaw(kVehicleVerticalAxis) * Acceleration * QuarnEngine::Time::get_fixedDeltaTime();
    for (const scripting::Ref<K2KWheel>& wheel : *MotorWheels)
        wheel->AddSpeed(gain);
}

K2KPlayerSpaceship::K2KPlayerSpaceship() = default;
K2KPlayerSpaceship::~K2KPlayerSpaceship() = default;

void K2KPlayerSpaceship::Update()
{
    // Runs down whether or not the button is held, so holding it fires again in the first frame
    // where the delay has passed.
    cooldown -= QuarnEngine::Time::get_deltaTime();
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    if (QuarnEngine::Input::GetButton(kVehicleFireButton) && cooldown <= 0.0f)
    {
        cooldown = ShootDelay;
        shotCount += 1;
        Vector3 origin = transform->get_position();
        // Odd shots leave from MuzzleB, even ones from MuzzleA; a missing muzzle leaves the ship's own.
        if (shotCount % 2 != 0 && VehicleAlive(scripting::Ref<Object>(MuzzleB)))
            origin = MuzzleB->get_position();
        else if (shotCount % 2 == 0 && VehicleAlive(scripting::Ref<Object>(MuzzleA)))
            origin = MuzzleA->get_position();
        // Shots take the ship's rotation even when they leave from a muzzle; the muzzles give only
        // a position.
        const QuarnEngine::Quaternion rotation = transform->get_rotation();
        if (VehicleAlive(scripting::Ref<Object>(ProjectilePrefab)))
            Object::Instantiate(scripting::Ref<Object>(ProjectilePrefab), origin, rotation);
        if (VehicleAlive(scripting::Ref<Object>(EffectPrefab)))
            Object::Instantiate(scripting::Ref<Object>(EffectPrefab), origin, rotation);
    }
    const float h = QuarnEngine::Input::GetAxisRaw(kVehicleHorizontalAxis);
    const float v = QuarnEngine::Input::GetAxisRaw(kVehicleVerticalAxis);
    // Forward input lights both flames, negative horizontal input lights ThrusterA and positive
    // lights ThrusterB. Backward input alone lights neither.
    UpdateThruster(ThrusterA, h < 0.0f || v > 0.0f);
    UpdateThruster(ThrusterB, h > 0.0f || v > 0.0f);
}

void K2KPlayerSpaceship::UpdateThruster(const scripting::Ref<QuarnEngine::Transform>& flame, bool lit)
{
    // A missing flame returns before the shared level is touched, so the other flame then drives
    // it alone.
    if (!VehicleAlive(scripting::Ref<Object>(flame)))
        return;
    const float target = lit ? ThrusterScale : 0.0f;
    // The random width is centred on 1: a ThrusterFlicker of 0.5 gives 0.75 to 1.25.
    const float width = QuarnEngine::Random::Range(1.0f, ThrusterFlicker + 1.0f) - ThrusterFlicker * 0.5f;
    // Both flames share the level: each call moves it toward its own flame's target.
    thrusterLevel = QuarnEngine::Mathf::MoveTowards(thrusterLevel, target, QuarnEngine::Time::get_deltaTime() * 5.0f);
    // Only x flickers. At level 0 the scale is zero on all axes and the flame vanishes.
    flame->set_localScale(Vector3(width * thrusterLevel, thrusterLevel, thrusterLevel));
}

void K2KPlayerSpaceship::FixedUpdate()
{
    if (!body)
        body = GetComponent<QuarnEngine::Rigidbody2D>();
    // Positive torque turns counterclockwise, so the sign is flipped to make positive input turn
    // the ship clockwise.
    body->AddTorque(-(QuarnEngine::Input::GetAxis(kVehicleHorizontalAxis) * TurnTorque), QuarnEngine::ForceMode2D::Force);
    // A relative force follows the ship's own +y, so thrust goes where the nose points. It uses
    // GetAxis, while the flames follow the raw axes.
    body->AddRelativeForce(Vector2(0.0f, 1.0f) * (QuarnEngine::Input::GetAxis(kVehicleVerticalAxis) * ThrustForce),
                           QuarnEngine::ForceMode2D::Force);
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KWheel, FsmStoredNames::kBreakableSpritesKit, "K2KWheel", K2K_WHEEL_FIELDS)
{
    using Skarvik::K2KWheel;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Wheel");
    c.Method<&K2KWheel::FixedUpdate>("FixedUpdate").Method<&K2KWheel::AddSpeed>("AddSpeed");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KPlayerCar, FsmStoredNames::kBreakableSpritesKit, "K2KPlayerCar", K2K_PLAYER_CAR_FIELDS)
{
    using Skarvik::K2KPlayerCar;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Player Car");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Rigidbody2D>());
    c.Method<&K2KPlayerCar::Update>("Update").Method<&K2KPlayerCar::FixedUpdate>("FixedUpdate");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KPlayerSpaceship, FsmStoredNames::kBreakableSpritesKit, "K2KPlayerSpaceship",
                               K2K_PLAYER_SPACESHIP_FIELDS)
{
    using Skarvik::K2KPlayerSpaceship;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Player Spaceship");
    // FixedUpdate uses the body without a null check and relies on this requirement.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Rigidbody2D>());
    c.Method<&K2KPlayerSpaceship::Update>("Update").Method<&K2KPlayerSpaceship::FixedUpdate>("FixedUpdate");
    c.Method<&K2KPlayerSpaceship::UpdateThruster>("UpdateThruster");
}
