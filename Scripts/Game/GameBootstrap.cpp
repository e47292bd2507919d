/*
 * Makes two engine calls in Start, one on the component's own object and one on the whole
 * application, and registers the class and Start by name.
 */
#include "Scripts/Game/GameBootstrap.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
GameBootstrap::~GameBootstrap() = default;

void GameBootstrap::Start()
{
    QuarnEngine::Object::DontDestroyOnLoad(get_gameObject());
    // The rate belongs to the application, not to this object, so a further bootstrap just sets 60
    // again.
    QuarnEngine::Application::set_targetFrameRate(kTargetFrameRate);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::GameBootstrap, FsmStoredNames::kGameScriptsLibrary, "GameBootstrap", GAME_BOOTSTRAP_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::GameBootstrap::Start>("Start");
}
