/*
 * Fixture and helpers for running level-flow code against temporary preferences and a generated
 * data folder. SetUp redirects the preferences store, and StartWithScenes then starts the harness
 * with the scenes and configurations a test asks for. RunAction drives one action inside a small
 * state machine, and StateOf shows where it ended. TearDown unwinds in the opposite order:
 * machines, harness, then preferences.
 */
#include "PelkariLevelSupport.h"

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowRun.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Support/FsmMachineBuilder.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace pelkaritest
{
using namespace PelLevelManager;

CountingBackend::~CountingBackend() = default;

std::string CountingBackend::LoadProfile(const std::string& profileName)
{
    // Counts each call, including one for a profile that was never saved.
    ++loads;
    auto found = texts.find(profileName);
    // An unknown profile and one saved as empty text both give an empty string.
    return found != texts.end() ? found->second : std::string();
}

void CountingBackend::SaveProfile(const std::string& profileName, const std::string& data)
{
    ++saves;
    texts[profileName] = data;
}

// The old path is captured in the initializer, before the body replaces it.
PelTemporaryPrefs::PelTemporaryPrefs() : m_PreviousPath(DefaultsStore::StandardPath())
{
    DefaultsStore::SetStandardPath(Path());
    // Must follow the path switch, or the deletion would hit the preferences at the previous path.
    PrefsDeleteAll();
    PelLevelFlowRun::Clear();
}

PelTemporaryPrefs::~PelTemporaryPrefs()
{
    PelLevelFlowRun::Clear();
    PrefsDeleteAll();
    // Restored last, so the deletion above still applies to the temporary store.
    DefaultsStore::SetStandardPath(m_PreviousPath);
}

std::string PelTemporaryPrefs::StoredString(const std::string& key) const
{
    DefaultsStore store(Path());
    DefaultsStore::Value value;
    // A value of another kind counts as missing: a key holding a number gives "<absent>" too.
    return store.Get(key, value) && value.kind == DefaultsStore::Value::kString ? value.text : std::string("<absent>");
}

void PelkariLevelTest::SetUp() { m_Prefs = std::make_unique<PelTemporaryPrefs>(); }

void PelkariLevelTest::TearDown()
{
    if (harness.IsRunning())
        DisableMachines();
    harness.Stop();
    // Released after the harness has stopped, so preferences written during shutdown still go to
    // the temporary path.
    m_Prefs.reset();
}

void PelkariLevelTest::StartWithScenes(const std::vector<std::string>& scenes, const std::vector<ConfigurationFill>& configurations,
                                       const std::function<void(DataFolderWriter&)>& extra)
{
    // A failed ASSERT inside the callback leaves only the callback, skipping the remaining
    // configurations and extra; the outer check sees just the result of Start.
    ASSERT_TRUE(harness.Start([&](DataFolderWriter& data) {
        for (const std::string& scene : scenes)
            data.AddScene("Assets/" + scene + ".scene");
        for (size_t i = 0; i < configurations.size(); ++i)
        {
            ScriptBehaviour* asset = data.AddScriptableObject(kPelLevelFlowLibrary.assembly, kPelLevelFlowLibrary.nameSpace, "PelLevelConfiguration");
            ASSERT_NE(asset, nullptr) << data.GetError();
            // Numbering starts at one: index 0 becomes "Levels 1", stored as "levels/Levels 1".
            const std::string name = "Levels " + std::to_string(i + 1);
            asset->SetName(name.c_str());
            auto* configuration = dynamic_cast<PelLevelConfiguration*>(asset->GetInstance());
            ASSERT_NE(configuration, nullptr);
            configurations[i](*configuration);
            ASSERT_TRUE(data.AddResource("levels/" + name, asset)) << data.GetError();
        }
        // Runs after the scenes and configurations are added; calling an empty std::function would
        // throw.
        if (extra)
            extra(data);
    })) << harness.GetError();
}

Ref<PelLevelConfiguration> PelkariLevelTest::MakeActiveConfiguration()
{
    Ref<PelLevelConfiguration> configuration = QuarnEngine::ScriptableObject::New<PelLevelConfiguration>();
    PelLevelConfiguration::SetActive(configuration);
    return configuration;
}

Ref<Quarn::StateMachine::FsmInstance> RunAction(const Ref<Quarn::StateMachine::FsmAction>& action)
{
    using namespace Quarn::StateMachine;
    // The two end states have no actions or transitions, so the final state name tells which event
    // was sent: FINISHED gives "Done", LOADED gives "Loaded".
    Ref<FsmInstance> machine = fsmtest::MakeMachine("M", {{"Act", {action}, {{"FINISHED", "Done"}, {"LOADED", "Loaded"}}}, {"Done", {}, {}}, {"Loaded", {}, {}}});
    Ref<QuarnEngine::GameObject> host = QuarnEngine::GameObject::New("Host");
    // The action may load a scene, which would otherwise destroy the host and the machine's
    // component.
    QuarnEngine::Object::DontDestroyOnLoad(Ref<QuarnEngine::Object>(host));
    Ref<PlovanFSM> component = host->AddComponent<PlovanFSM>();
    component->SetMachine(machine);
    machine->Init(component.Get());
    FsmDebugLog::SetLoggingEnabled(true);
    machine->OnEnable();
    machine->Start();
    return machine;
}

std::string StateOf(const Ref<Quarn::StateMachine::FsmInstance>& machine) { return machine->GetCurrentStateName(); }

std::string PelkariLevelTest::LoadedScene() { return QuarnEngine::Application::get_loadedLevelName(); }

void DisableMachines()
{
    // Iterates over a copy, so disabling a component cannot disturb the loop if it changes the
    // registered list.
    const std::vector<Ref<Quarn::StateMachine::PlovanFSM>> components = Quarn::StateMachine::PlovanFSM::AllComponents()->Items();
    for (const Ref<Quarn::StateMachine::PlovanFSM>& component : components)
        if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
            component->set_enabled(false);
}

std::vector<std::string> ItemsOf(const Ref<scripting::Array<std::string>>& array)
{
    std::vector<std::string> items;
    // A null array fails the condition at once and yields an empty vector.
    for (int32_t i = 0; array && i < array->Length(); ++i)
        items.push_back((*array)[i]);
    return items;
}

Ref<PelConfigurationLevel> AddSceneLevel(PelLevelConfiguration& configuration, const std::string& name, const std::string& sceneName,
                                         PelLevelType type, int32_t groupId)
{
    Ref<PelConfigurationLevel> level = configuration.AddLevel(name, type, groupId);
    // Set apart from the level name, so the two may differ.
    level->sceneName = sceneName;
    return level;
}
} // namespace pelkaritest

SCRIPT_REGISTER_CLASS(pelkaritest::CountingBackend, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace,
                      "CountingBackend")
{
    c.Implements<PelLevelManager::PelProfileBackend>();
}
