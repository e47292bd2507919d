/*
 * Registers a component that has no methods for the engine to call, so only its presence on an
 * object counts.
 */
#include "Scripts/Game/SceneMarker.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
SceneMarker::~SceneMarker() = default;
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::SceneMarker, FsmStoredNames::kGameScriptsLibrary, "SceneMarker", SCENE_MARKER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}
