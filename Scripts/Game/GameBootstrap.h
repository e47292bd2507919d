#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define GAME_BOOTSTRAP_FIELDS(FIELD)

// Sets the game running at its target frame rate and keeps its own object (with its children) loaded
// across scene loads. Every bootstrap keeps its object: each further scene that carries one adds a
// surviving object of its own.
class GameBootstrap final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GameBootstrap, GAME_BOOTSTRAP_FIELDS);
    static constexpr int32_t kTargetFrameRate = 60;

    GameBootstrap() = default;
    ~GameBootstrap() override;

    // Marks the object to survive before the rate is set.
    void Start();
};
} // namespace Quarn::Game
