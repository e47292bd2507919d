#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"

namespace Wobblix
{
// Delays in seconds; forces in the body's force units, applied to every point.
#define WOBBLIX_RANDOM_JUMPER_FIELDS(FIELD)                                                          \
    FIELD(public, float, minJumpDelay, 0.3f)                                                         \
    FIELD(public, float, maxJumpDelay, 1.0f)                                                         \
    FIELD(public, float, minJumpForce, 10.0f)                                                        \
    FIELD(public, float, maxJumpForce, 10.0f)                                                        \
    FIELD(public, QuarnEngine::Vector2, minJumpDirection, (QuarnEngine::Vector2(-0.1f, 1.0f)))        \
    FIELD(public, QuarnEngine::Vector2, maxJumpDirection, (QuarnEngine::Vector2(0.1f, 1.0f)))         \
    FIELD(public, QuarnEngine::LayerMask, groundLayers, )                                            \
    FIELD(private, scripting::Ref<WobblixBody>, body, )                                              \
    FIELD(private, float, countdown, 0.0f)

// Makes the soft body on its object jump now and then: after a random delay, as soon as at least two of
// its points stand on the ground layers, it pushes every point with one random force in a random
// direction between the two direction fields.
class WobblixRandomJumper final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(WobblixRandomJumper, WOBBLIX_RANDOM_JUMPER_FIELDS);
    WobblixRandomJumper() = default;
    ~WobblixRandomJumper() override;

    void Start();
    void Update();

    // Seconds left until the next jump; below zero while a due jump waits for the ground.
    float GetCountdown() const { return countdown; }

private:
    float NextDelay() const;
};
} // namespace Wobblix
