#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"

namespace QuarnEngine
{
class Camera;
class CharacterController;
} // namespace QuarnEngine

namespace Tessik
{
class DemoGenerationInfo;

#define TESSIK_DEMO_PLAYER_CONTROLLER_FIELDS(FIELD)                                     \
    FIELD(public, float, MinYaw, -360.0f)                                               \
    FIELD(public, float, MaxYaw, 360.0f)                                                \
    FIELD(public, float, MinPitch, -60.0f)                                              \
    FIELD(public, float, MaxPitch, 60.0f)                                               \
    FIELD(public, float, LookSensitivity, 1.0f)                                         \
    FIELD(public, float, MoveSpeed, 10.0f)                                              \
    FIELD(private, scripting::Ref<QuarnEngine::CharacterController>, controller, )      \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, playerCamera, )                 \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, overheadCamera, )               \
    FIELD(private, bool, firstPerson, true)                                             \
    FIELD(private, float, yaw, 0.0f)                                                    \
    FIELD(private, float, pitch, 0.0f)                                                  \
    FIELD(private, scripting::Ref<DemoGenerationInfo>, dungeonHolder, )                 \
    FIELD(private, QuarnEngine::Vector3, fallVelocity, )                                \
    FIELD(private, scripting::Ref<GenerationStatusHandler>, listener, )

// The demo's player: walks on its character controller with the forward and sideways axes, looks around
// with the two look axes (yaw on the body, pitch on its camera), falls while not grounded, and switches
// with "c" between its own camera and an overhead camera that frames the whole dungeon. It reaches the
// dungeon through the scene's generation-info panel; it also is what opens the demo's sliding doors.
class DemoPlayerController final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoPlayerController, TESSIK_DEMO_PLAYER_CONTROLLER_FIELDS);
    static constexpr int32_t kToggleViewKey = 99; // c
    static constexpr int32_t kResetKey = 114;     // r
    // Metres per second squared; with the move scaled by MoveSpeed, as the demo tuned it.
    static constexpr float kGravity = 98.1f;
    static constexpr QuarnEngine::Vector3 kResetPosition{3.0f, 0.0f, 0.0f};

    DemoPlayerController() = default;
    ~DemoPlayerController() override;

    void Start();
    void Update();
    void OnDestroy();
    void OnStatusChanged(scripting::Ref<DungeonGenerator> generator, int32_t status);

    void ToggleView();
    // Puts the overhead camera above the root's bounds, far enough up for its field of view to take
    // them in; nothing without a root.
    void Frame(const scripting::Ref<QuarnEngine::GameObject>& root);

    // The angle brought into -360..360 by one turn each way, then clamped to the range.
    static float ClampAngle(float angle, float minimum, float maximum);
    static float ClampAngle(float angle) { return ClampAngle(angle, 0.0f, 360.0f); }

    bool IsFirstPerson() const { return firstPerson; }

private:
    DungeonGenerator& Generator() const;
};
} // namespace Tessik
