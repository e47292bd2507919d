#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"

// The demo scene's moving helpers: pickups that spin and bob, and the free-flying camera.
namespace Tessik
{
#define TESSIK_DEMO_SPIN_BOB_FIELDS(FIELD)               \
    FIELD(public, float, RotationSpeed, 90.0f)           \
    FIELD(public, float, BobFrequency, 1.0f)             \
    FIELD(public, float, BobAmplitude, 1.0f)             \
    FIELD(private, QuarnEngine::Vector3, lastBobOffset, )

// Turns about its up axis at RotationSpeed degrees a second and bobs along it, BobAmplitude either side
// of where it started, at BobFrequency radians a second of game time.
class DemoSpinBob final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoSpinBob, TESSIK_DEMO_SPIN_BOB_FIELDS);
    DemoSpinBob() = default;
    ~DemoSpinBob() override;

    void Update();
};

#define TESSIK_DEMO_FLY_CAMERA_FIELDS(FIELD) FIELD(public, float, Speed, 100.0f)

// A camera that starts looking down on the scene's dungeon and flies over it: the forward and sideways
// axes move it in its own up and right directions (twice as fast with left shift held), the zoom axis
// along its view.
class DemoFlyCamera final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoFlyCamera, TESSIK_DEMO_FLY_CAMERA_FIELDS);
    static constexpr int32_t kFastKey = 304; // left shift

    DemoFlyCamera() = default;
    ~DemoFlyCamera() override;

    void Start();
    void Update();
};
} // namespace Tessik
