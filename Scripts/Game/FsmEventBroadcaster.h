#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define FSM_EVENT_BROADCASTER_FIELDS(FIELD)

// Raises the game's scene-started event (FsmStoredNames::kGameSceneStartedEvent) in every enabled
// machine component of the loaded scenes when it starts, those on objects kept across loads included.
class FsmEventBroadcaster final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(FsmEventBroadcaster, FSM_EVENT_BROADCASTER_FIELDS);
    FsmEventBroadcaster() = default;
    ~FsmEventBroadcaster() override;

    void Start();
};
} // namespace Quarn::Game
