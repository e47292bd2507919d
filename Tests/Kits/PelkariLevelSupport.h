#pragma once
// The level flow on the headless player: each test on a preferences file of its own in a temporary
// folder, the level flow's run state cleared around it, and data folders of several scenes with level
// configurations (and other assets) stored among the resources.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackend.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/TemporaryFolder.h"

class DataFolderWriter;
namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
} // namespace Quarn::StateMachine

namespace pelkaritest
{
using scripting::Ref;

// Where the tests' own script classes register.
inline constexpr scripting::ScriptLibrary kPelkariTestLibrary{"QuarnKitsTests.dll", "PelkariTests"};

// A backend that keeps the texts in memory and counts what it is asked.
class CountingBackend final : public scripting::ScriptObject, public PelLevelManager::PelProfileBackend
{
public:
    ~CountingBackend() override;
    void Initialize() override { ++initializes; }
    std::string LoadProfile(const std::string& profileName) override;
    void SaveProfile(const std::string& profileName, const std::string& data) override;
    void Flush() override { ++flushes; }
    bool IsAvailable() override { return true; }

    std::map<std::string, std::string> texts;
    int loads = 0;
    int saves = 0;
    int flushes = 0;
    int initializes = 0;
};

// The preference file of one test: the shared store points at a file in a temporary folder while the
// object lives, empty at start; the level flow's run state is cleared at both ends.
class PelTemporaryPrefs
{
public:
    PelTemporaryPrefs();
    ~PelTemporaryPrefs();
    PelTemporaryPrefs(const PelTemporaryPrefs&) = delete;
    PelTemporaryPrefs& operator=(const PelTemporaryPrefs&) = delete;
    std::string Path() const { return m_Folder.Path("prefs.bin"); }
    // The text under the key as the file on disk holds it, or "<absent>".
    std::string StoredString(const std::string& key) const;

private:
    TemporaryFolder m_Folder{"pellevel"};
    std::string m_PreviousPath;
};

class PelkariLevelTest : public ::testing::Test
{
protected:
    using Configuration = PelLevelManager::PelLevelConfiguration;
    using ConfigurationFill = std::function<void(Configuration&)>;

    void SetUp() override;
    void TearDown() override;

    // Starts the player on scenes named so (the first is the start scene, "Assets/<name>.scene"), with a
    // configuration asset for each fill among the resources, named "Levels 1", "Levels 2", ...; extra
    // adds further content to the folder.
    void StartWithScenes(const std::vector<std::string>& scenes, const std::vector<ConfigurationFill>& configurations = {},
                         const std::function<void(DataFolderWriter&)>& extra = nullptr);
    // A configuration made in code and made the active one; its enable has run on empty lists.
    Ref<Configuration> MakeActiveConfiguration();
    // The loaded scene's name.
    static std::string LoadedScene();
    // The preference file's path, and the text value under a key as the file on disk holds it.
    std::string PrefsPath() const { return m_Prefs->Path(); }
    std::string StoredString(const std::string& key) const { return m_Prefs->StoredString(key); }

    SceneHarness harness;

private:
    std::unique_ptr<PelTemporaryPrefs> m_Prefs;
};

// A fresh action with its defaults.
template<class A>
Ref<A> Fresh()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}
// A parameter bound to a machine variable of the name (for results).
template<class V>
Ref<V> Bound(const std::string& name)
{
    Ref<V> variable = scripting::MakeRef<V>();
    variable->SetUseVariable(true);
    variable->SetName(name);
    return variable;
}

// The action alone in state "Act" of a machine on a host object kept across scene loads, started at
// once; FINISHED leads to "Done", LOADED to "Loaded". The engine ticks it every frame.
Ref<Quarn::StateMachine::FsmInstance> RunAction(const Ref<Quarn::StateMachine::FsmAction>& action);
std::string StateOf(const Ref<Quarn::StateMachine::FsmInstance>& machine);

// Disables every state-machine component, so that none ticks while the player shuts down.
void DisableMachines();

// The items of a text array.
std::vector<std::string> ItemsOf(const Ref<scripting::Array<std::string>>& array);

// A level of the configuration with its scene.
Ref<PelLevelManager::PelConfigurationLevel> AddSceneLevel(PelLevelManager::PelLevelConfiguration& configuration, const std::string& name,
                                                          const std::string& sceneName, PelLevelManager::PelLevelType type = PelLevelManager::PelLevelType::Level,
                                                          int32_t groupId = 0);
} // namespace pelkaritest
