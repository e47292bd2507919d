/*
 * Turns its own object off from the engine's start message, the one method registered here.
 */
#include "Scripts/Game/SelfDeactivator.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
SelfDeactivator::~SelfDeactivator() = default;

void SelfDeactivator::Start()
{
    // Acts on the whole object, not just this component, so its children go inactive too.
    get_gameObject()->SetActive(false);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::SelfDeactivator, FsmStoredNames::kGameScriptsLibrary, "SelfDeactivator", SELF_DEACTIVATOR_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::SelfDeactivator::Start>("Start");
}
