#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"

namespace Tessik
{
class PlacedDoor;

#define TESSIK_DEMO_DOOR_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, DoorObject, )                             \
    FIELD(public, QuarnEngine::Vector3, OpenOffset, (QuarnEngine::Vector3(0.0f, 2.5f, 0.0f)))        \
    FIELD(public, float, Speed, 3.0f)                                                                \
    FIELD(private, QuarnEngine::Vector3, closedPosition, )                                           \
    FIELD(private, int32_t, state, kClosed)                                      \
    FIELD(private, float, progress, 0.0f)                                                            \
    FIELD(private, scripting::Ref<PlacedDoor>, placedDoor, )

// A door that slides DoorObject by OpenOffset while the player stands in its trigger and back when the
// player leaves, at Speed (the whole way in 1 / Speed seconds). The player is whoever carries a
// DemoPlayerController. Leaving halfway turns back from where the door stands.
class DemoDoor final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoDoor, TESSIK_DEMO_DOOR_FIELDS);
    // The door's states.
    static constexpr int32_t kOpen = 0;
    static constexpr int32_t kClosed = 1;
    static constexpr int32_t kOpening = 2;
    static constexpr int32_t kClosing = 3;

    DemoDoor() = default;
    ~DemoDoor() override;

    void Start();
    void Update();
    void OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other);
    void OnTriggerExit(const scripting::Ref<QuarnEngine::Collider>& other);

    int32_t GetState() const { return state; }
    float GetProgress() const { return progress; }
};

#define TESSIK_DEMO_LOCKED_DOOR_FIELDS(FIELD)                                                        \
    FIELD(public, float, OpenDuration, 1.0f)                                                         \
    FIELD(public, QuarnEngine::Vector3, OpenOffset, (QuarnEngine::Vector3(0.0f, -3.0f, 0.0f)))       \
    FIELD(private, int32_t, keyId, 0)                                                                \
    FIELD(private, scripting::Ref<KeyCatalog>, keyCatalog, )                                         \
    FIELD(private, QuarnEngine::Vector3, startPosition, )                                            \
    FIELD(private, float, timer, 0.0f)                                                               \
    FIELD(private, bool, opening, false)                                                             \
    FIELD(private, scripting::Ref<PlacedDoor>, placedDoor, )

// A door the lock-and-key pass locked: a character carrying its key opens it, using the key up; it
// then sinks by OpenOffset over OpenDuration seconds. One without the key is told which key it needs.
class DemoLockedDoor final : public QuarnEngine::ScriptBehaviour, public KeyAssignable
{
    SCRIPT_DECLARE_FIELDS(DemoLockedDoor, TESSIK_DEMO_LOCKED_DOOR_FIELDS);
    DemoLockedDoor() = default;
    ~DemoLockedDoor() override;

    void Start();
    void Update();
    void OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other);
    void OnKeyAssigned(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog) override;

    bool IsOpening() const { return opening; }
    int32_t GetKeyId() const { return keyId; }
};
} // namespace Tessik
