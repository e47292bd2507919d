/*
 * Moves a character from two stick pairs. Update turns the axes into an angle and a magnitude each
 * for walking and aiming and stores them in fields. FixedUpdate reads these, turns the facing,
 * scales the walk in the character's own frame and moves the rigidbody or, without a live one, the
 * transform. Several fixed steps may use the same stored input. As Update rewrites the fields,
 * values given through SetInput last only until the next Update.
 */
#include "Scripts/Kits/TouchControls/Samples/TwinStickCharacter.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace Ruskel2
{
namespace
{
using QuarnEngine::Vector3;
// Radians times this give degrees; degrees divided by it give radians.
constexpr float kCharacterDegrees = 57.29577951308232f;

bool CharacterLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }

// An axis without a name reads as 0, so a stick can be left out.
float CharacterAxis(const std::string& name) { return name.empty() ? 0.0f : RuskelInput::GetAxis(name); }

// A stick pair as an angle and a magnitude relative to the camera's right and forward in the horizontal plane.
void CharacterPair(const scripting::Ref<QuarnEngine::Transform>& camera, float x, float y, float& angle, float& magnitude)
{
    const float size = std::sqrt(x * x + y * y);
    // A stick at rest has no direction, so the angle is 0 and only the magnitude tells callers to
    // ignore it.
    if (size < 1e-6f)
    {
        angle = 0.0f;
        magnitude = 0.0f;
        return;
    }
    Vector3 right(1.0f, 0.0f, 0.0f);
    Vector3 forward(0.0f, 0.0f, 1.0f);
    if (CharacterLive(camera.Get()))
    {
        right = camera->get_right();
        forward = camera->get_forward();
    }
    Vector3 direction = right * x + forward * y;
    // Keeps the walk horizontal when the camera looks down or up.
    direction.y = 0.0f;
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (length > 1e-6f)
        direction = direction * (1.0f / length);
    // Taken from the stick and not from the flattened direction, so a tilted camera does not slow
    // the character. The cap matters on diagonals: (1, 1) has a size of about 1.41 and gives 1.
    magnitude = std::min(size, 1.0f);
    // Measured from world z toward x: with no live camera, a stick at x = 1, y = 0 gives 90.
    angle = std::atan2(direction.x, direction.z) * kCharacterDegrees;
}
} // namespace

// Values of plane other than 1 and 2 mean the horizontal plane, where 0 degrees is z and 90
// degrees is x.
Vector3 TwinStickCharacter::AngleToVector(int32_t plane, float angle)
{
    const float radians = angle / kCharacterDegrees;
    switch (plane)
    {
        case 1: return Vector3(std::sin(radians), std::cos(radians), 0.0f);
        case 2: return Vector3(0.0f, std::cos(radians), std::sin(radians));
        default: return Vector3(std::sin(radians), 0.0f, std::cos(radians));
    }
}

Vector3 TwinStickCharacter::RotateVector(int32_t plane, Vector3 v, float angle)
{
    const Vector3 axis = plane == 1 ? Vector3(0.0f, 0.0f, -1.0f) : plane == 2 ? Vector3(-1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
    return QuarnEngine::Quaternion::MultiplyVector(QuarnEngine::Quaternion::AngleAxis(angle, axis), v);
}

void TwinStickCharacter::Start()
{
    const Vector3 forward = get_transform()->get_forward();
    // Starts from the heading the object has in the scene rather than from 0.
    facingAngle = std::atan2(forward.x, forward.z) * kCharacterDegrees;
    lastMoveAngle = facingAngle;
    if (!CharacterLive(body.Get()))
        body = GetComponent<QuarnEngine::Rigidbody>();
}

void TwinStickCharacter::Update()
{
    SetInputFromAxes(cameraTransform, CharacterAxis(moveXAxis), CharacterAxis(moveYAxis), CharacterAxis(aimXAxis), CharacterAxis(aimYAxis));
}

void TwinStickCharacter::SetInput(float newMoveAngle, float newMoveMagnitude, float newAimAngle, float newAimMagnitude)
{
    moveAngle = newMoveAngle;
    moveMagnitude = newMoveMagnitude;
    aimAngle = newAimAngle;
    aimMagnitude = newAimMagnitude;
}

void TwinStickCharacter::SetInputFromAxes(const scripting::Ref<QuarnEngine::Transform>& camera, float moveX, float moveY, float aimX, float aimY)
{
    CharacterPair(camera, moveX, moveY, moveAngle, moveMagnitude);
    CharacterPair(camera, aimX, aimY, aimAngle, aimMagnitude);
}

void TwinStickCharacter::FixedUpdate()
{
    const float dt = QuarnEngine::Time::get_fixedDeltaTime();
    // Aim takes precedence over walking, and with both sticks at rest the facing stays. The stick
    // also sets the turning rate: half stick at 720 degrees per second and a step of 0.02 s turns
    // by at most 7.2 degrees.
    if (aimMagnitude > 0.01f)
        facingAngle = QuarnEngine::Mathf::MoveTowardsAngle(facingAngle, aimAngle, aimMagnitude * turnSpeed * dt);
    else if (moveMagnitude > 0.01f)
        facingAngle = QuarnEngine::Mathf::MoveTowardsAngle(facingAngle, moveAngle, moveMagnitude * turnSpeed * dt);
    // At rest the last walking direction is kept with a speed of 0.
    float walkAngle = lastMoveAngle;
    moveSpeed = 0.0f;
    if (moveMagnitude > 0.01f)
    {
        lastMoveAngle = moveAngle;
        walkAngle = moveAngle;
        moveSpeed = moveMagnitude;
    }
    // The walk as seen from the facing: walking toward 0 while facing 90 gives x = -1, a pure step
    // to the left.
    localMove = RotateVector(0, Vector3(0.0f, 0.0f, 1.0f), walkAngle - facingAngle);
    const Vector3 local = localMove * moveSpeed;
    // With the default speeds, full stick gives 10 units per second forward, 6 sideways and 4
    // backward.
    const Vector3 scaled(local.x * sideSpeed, 0.0f, local.z * (local.z >= 0.0f ? forwardSpeed : backSpeed));
    worldVelocity = RotateVector(0, scaled, facingAngle);
    scripting::Ref<QuarnEngine::Transform> own = get_transform();
    // gravity acts as a constant velocity and does not build up; it is left out of worldVelocity,
    // so GetWorldVelocity does not report it.
    const Vector3 next = own->get_position() + (worldVelocity + gravity) * dt;
    // angleOffset turns only the object; the walk is computed from facingAngle alone.
    const QuarnEngine::Quaternion turn = QuarnEngine::Quaternion::Euler(0.0f, angleOffset + facingAngle, 0.0f);
    if (CharacterLive(body.Get()))
    {
        // Moving through the rigidbody leaves the motion to the physics step, which writing the
        // transform would bypass.
        body->MovePosition(next);
        body->MoveRotation(turn);
    }
    else
    {
        own->set_position(next);
        own->set_rotation(turn);
    }
}
} // namespace Ruskel2

// Only settings are registered; the stored input, facing and velocities are working state.
SCRIPT_REGISTER_CLASS(Ruskel2::TwinStickCharacter, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TwinStickCharacter")
{
    using Ruskel2::TwinStickCharacter;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("cameraTransform", &TwinStickCharacter::cameraTransform);
    c.Field("moveXAxis", &TwinStickCharacter::moveXAxis);
    c.Field("moveYAxis", &TwinStickCharacter::moveYAxis);
    c.Field("aimXAxis", &TwinStickCharacter::aimXAxis);
    c.Field("aimYAxis", &TwinStickCharacter::aimYAxis);
    c.Field("body", &TwinStickCharacter::body);
    c.Field("forwardSpeed", &TwinStickCharacter::forwardSpeed);
    c.Field("sideSpeed", &TwinStickCharacter::sideSpeed);
    c.Field("backSpeed", &TwinStickCharacter::backSpeed);
    c.Field("turnSpeed", &TwinStickCharacter::turnSpeed);
    c.Field("angleOffset", &TwinStickCharacter::angleOffset);
    c.Field("gravity", &TwinStickCharacter::gravity);
    c.Method<&TwinStickCharacter::Start>("Start");
    c.Method<&TwinStickCharacter::Update>("Update");
    c.Method<&TwinStickCharacter::FixedUpdate>("FixedUpdate");
}
