#pragma once
// Scenes with the game's components, machines that note the events they receive, and the script
// objects of what the headless player loaded.
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/PlovanFSM.h"

class Component;
class GameObject;
class SceneWriter;

namespace gametest
{
using scripting::Ref;
using namespace Quarn::StateMachine;

// Notes every event its state receives while it is active, as "<object>.<machine>: <event>", in the
// journal shared by all of them (EventJournal). It never finishes.
#define GAME_TEST_EVENT_RECORDER_FIELDS(FIELD)
class GameTestEventRecorder final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameTestEventRecorder, GAME_TEST_EVENT_RECORDER_FIELDS);
    GameTestEventRecorder() = default;
    bool ReceiveEvent(FsmNamedEvent* event) override;
};
std::vector<std::string>& EventJournal();

// One state: its actions, and transitions as (event name, target state).
struct GameStateLayout
{
    std::string name;
    std::vector<Ref<FsmAction>> actions;
    std::vector<std::pair<std::string, std::string>> transitions;
};
// A machine of these states, starting in the first.
Ref<FsmInstance> MakeGameMachine(const std::string& machineName, const std::vector<GameStateLayout>& states);

// A script component of the game library's class on the written object.
Component* AddGameScript(SceneWriter& scene, GameObject& gameObject, const char* className);

// The script object of a loaded game object; null when none has the name.
Ref<QuarnEngine::GameObject> LoadedObject(const std::string& name);
// The first component of class T on the loaded object of the name; null when there is none.
template<class T>
Ref<T> LoadedComponent(const std::string& objectName)
{
    Ref<QuarnEngine::GameObject> owner = LoadedObject(objectName);
    return owner ? owner->GetComponent<T>() : nullptr;
}
// The current state of the first machine component on the loaded object; empty when it has none.
std::string ActiveStateOf(const std::string& objectName);
} // namespace gametest
