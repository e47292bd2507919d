#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define SCENE_MARKER_FIELDS(FIELD)

// Marks an object for the game's scenes and does nothing at all: no message of the engine reaches it.
class SceneMarker final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SceneMarker, SCENE_MARKER_FIELDS);
    SceneMarker() = default;
    ~SceneMarker() override;
};
} // namespace Quarn::Game
