/*
 * Sends one broadcast from Start, with the event named by a shared constant instead of a literal,
 * and registers the class with the script runtime, which knows Start by its string name.
 */
#include "Scripts/Game/FsmEventBroadcaster.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::Game
{
FsmEventBroadcaster::~FsmEventBroadcaster() = default;

void FsmEventBroadcaster::Start()
{
    Quarn::StateMachine::PlovanFSM::BroadcastEventByName(FsmStoredNames::kGameSceneStartedEvent);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::FsmEventBroadcaster, FsmStoredNames::kGameScriptsLibrary, "FsmEventBroadcaster",
                               FSM_EVENT_BROADCASTER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::FsmEventBroadcaster::Start>("Start");
}
