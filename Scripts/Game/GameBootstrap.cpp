#include "Scripts/Game/GameBootstrap.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
namespace
{
// The bootstrap object kept across loads. A destroyed one compares equal to null, so the next
// bootstrap to start takes its place; a run of the engine that ends destroys it with everything else.
scripting::Ref<QuarnEngine::GameObject>& BootstrapSurvivor()
{
    static scripting::Ref<QuarnEngine::GameObject> s_Survivor;
    return s_Survivor;
}
} // namespace

GameBootstrap::~GameBootstrap() = default;

void GameBootstrap::Start()
{
    const scripting::Ref<QuarnEngine::GameObject> own = get_gameObject();
    scripting::Ref<QuarnEngine::GameObject>& survivor = BootstrapSurvivor();
    const bool anotherSurvives = QuarnEngine::Object::OperatorBool(survivor) && !QuarnEngine::Object::SameNativeObject(survivor.Get(), own.Get());
    if (!anotherSurvives)
    {
        QuarnEngine::Object::DontDestroyOnLoad(own);
        survivor = own;
    }
    QuarnEngine::Application::set_targetFrameRate(kTargetFrameRate);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::GameBootstrap, FsmStoredNames::kGameScriptsLibrary, "GameBootstrap", GAME_BOOTSTRAP_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::GameBootstrap::Start>("Start");
}
