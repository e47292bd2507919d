#include "Scripts/Kits/Wobblix/Demo/WobblixRandomJumper.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
namespace
{
// A jump needs this many points on the ground, so a body touching down on one point does not jump yet.
constexpr int32_t kWobblixJumpGroundedPoints = 2;
} // namespace

WobblixRandomJumper::~WobblixRandomJumper() = default;

float WobblixRandomJumper::NextDelay() const
{
    return QuarnEngine::Random::Range(minJumpDelay, maxJumpDelay);
}

void WobblixRandomJumper::Start()
{
    body = GetComponent<WobblixBody>();
    countdown = NextDelay();
}

void WobblixRandomJumper::Update()
{
    countdown -= QuarnEngine::Time::get_deltaTime();
    // At most one jump a frame: the countdown restarts from a fresh delay, so with delays of zero or
    // more one jump always ends the wait, and negative delays cannot keep the frame from ending.
    if (countdown >= 0.0f)
        return;
    // Airborne: the countdown stays below zero and the jump comes on the first frame the body stands.
    if (!body->IsGrounded(QuarnEngine::LayerMask::ToInt(groundLayers), kWobblixJumpGroundedPoints))
        return;
    // x is drawn before y: one seed gives one sequence of jumps.
    const float x = QuarnEngine::Random::Range(minJumpDirection.x, maxJumpDirection.x);
    const float y = QuarnEngine::Random::Range(minJumpDirection.y, maxJumpDirection.y);
    QuarnEngine::Vector2 direction(x, y);
    direction.Normalize();
    body->AddForce(direction * QuarnEngine::Random::Range(minJumpForce, maxJumpForce));
    countdown = NextDelay();
}
} // namespace Wobblix

SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::WobblixRandomJumper, FsmStoredNames::kSoftBodyKit, "WobblixRandomJumper", WOBBLIX_RANDOM_JUMPER_FIELDS)
{
    using Wobblix::WobblixRandomJumper;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&WobblixRandomJumper::Start>("Start");
    c.Method<&WobblixRandomJumper::Update>("Update");
}
