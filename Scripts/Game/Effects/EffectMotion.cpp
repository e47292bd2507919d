/*
 * Turns, moves and spins effect objects through small script behaviours that act on their own
 * transform. Those with a random element draw it once in Start, and the movers then apply a fixed
 * step in each Update, scaled by the frame's delta time. The orbiters share one static switch,
 * which the effect showcase flips from its GUI. The registration blocks at the end bind the
 * methods by name to the script runtime.
 */
#include "Scripts/Game/Effects/EffectMotion.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
using QuarnEngine::Vector3;

namespace
{
float MotionRandomAngle() { return QuarnEngine::Random::Range(0.0f, 360.0f); }
Vector3 MotionRandomAngles()
{
    // Drawn x, y, z in this order: the evaluation order of a braced initialiser is fixed.
    return Vector3{MotionRandomAngle(), MotionRandomAngle(), MotionRandomAngle()};
}
Vector3 MotionScaled(Vector3 a, Vector3 b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
} // namespace

// One switch for all orbiters: turning it off freezes each of them where it is, and turning it on
// resumes from there.
bool TargetOrbiter::orbitingEnabled = true;

RandomStartRotation::~RandomStartRotation() = default;
RandomDirectionMover::~RandomDirectionMover() = default;
RandomHeadingMover::~RandomHeadingMover() = default;
TargetOrbiter::~TargetOrbiter() = default;
ConstantRotator::~ConstantRotator() = default;
SpaceRotator::~SpaceRotator() = default;

void RandomStartRotation::Start()
{
    // Separate locals fix the draw order x, y, z, since C++ leaves the evaluation order of
    // constructor arguments in parentheses open. Equal bounds pin an axis, as the default 0 to 0
    // does for x and z.
    const float x = QuarnEngine::Random::Range(minEuler.x, maxEuler.x);
    const float y = QuarnEngine::Random::Range(minEuler.y, maxEuler.y);
    const float z = QuarnEngine::Random::Range(minEuler.z, maxEuler.z);
    get_transform()->set_eulerAngles(Vector3(x, y, z));
}

void RandomDirectionMover::Start()
{
    // Masking comes after normalising, so the length, and with it the speed, varies. Draws of
    // (100, 200, 200) normalise to (0.33, 0.67, 0.67); the default mask leaves (0, 0, 0.67), which
    // at speed 30 gives about 20 units per second.
    direction = MotionScaled(MotionRandomAngles().get_normalized(), directionMask);
    direction = direction + directionOffset;
}

void RandomDirectionMover::Update()
{
    const float dt = QuarnEngine::Time::get_deltaTime();
    get_transform()->Translate(direction * (speed * dt));
    // Gravity is multiplied by delta time once and no velocity is kept, so this is a steady drift,
    // not an accelerating fall.
    if (applyGravity)
        get_transform()->Translate(QuarnEngine::Physics::get_gravity() * dt);
}

void RandomHeadingMover::Start()
{
    // A mask component of 0 sets that local angle to 0, replacing the orientation the object had.
    startAngles = MotionScaled(MotionRandomAngles(), rotationMask);
    get_transform()->set_localEulerAngles(startAngles);
}

void RandomHeadingMover::Update()
{
    get_transform()->Translate(moveDirection * (speed * QuarnEngine::Time::get_deltaTime()), QuarnEngine::Space::Self);
}

void TargetOrbiter::Update()
{
    // The target must be tested before its position is read below.
    if (!orbitingEnabled || !QuarnEngine::Object::OperatorBool(target))
        return;
    get_transform()->RotateAround(target->get_position(), Vector3(0.0f, 1.0f, 0.0f), degreesPerSecond * QuarnEngine::Time::get_deltaTime());
}

void ConstantRotator::Update()
{
    get_transform()->Rotate(degreesPerSecond * QuarnEngine::Time::get_deltaTime());
}

void SpaceRotator::Update()
{
    get_transform()->Rotate(degreesPerSecond * QuarnEngine::Time::get_deltaTime(), space);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::RandomStartRotation, FsmStoredNames::kGameScriptsLibrary, "RandomStartRotation", RANDOM_START_ROTATION_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::RandomStartRotation::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::RandomDirectionMover, FsmStoredNames::kGameScriptsLibrary, "RandomDirectionMover", RANDOM_DIRECTION_MOVER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::RandomDirectionMover::Start>("Start");
    c.Method<&Quarn::Game::RandomDirectionMover::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::RandomHeadingMover, FsmStoredNames::kGameScriptsLibrary, "RandomHeadingMover", RANDOM_HEADING_MOVER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::RandomHeadingMover::Start>("Start");
    c.Method<&Quarn::Game::RandomHeadingMover::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::TargetOrbiter, FsmStoredNames::kGameScriptsLibrary, "TargetOrbiter", TARGET_ORBITER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Registers the address of the static itself, so there is no second copy of the switch to keep
    // in step.
    c.StaticField("orbitingEnabled", &Quarn::Game::TargetOrbiter::orbitingEnabled);
    c.Method<&Quarn::Game::TargetOrbiter::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::ConstantRotator, FsmStoredNames::kGameScriptsLibrary, "ConstantRotator", CONSTANT_ROTATOR_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::ConstantRotator::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::SpaceRotator, FsmStoredNames::kGameScriptsLibrary, "SpaceRotator", SPACE_ROTATOR_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::SpaceRotator::Update>("Update");
}
