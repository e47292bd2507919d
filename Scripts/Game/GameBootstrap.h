#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define GAME_BOOTSTRAP_FIELDS(FIELD)

// Sets the game running at its target frame rate and keeps its own object (with its children) loaded
// across scene loads. Only the first bootstrap object survives: while one kept from an earlier scene is
// alive, a later bootstrap sets the rate but leaves its own object to its scene, so copies carried by
// every scene do not pile up.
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
