// Every script library in one program: a scene holding a component, state action or tree task of each
// library under Scripts/, each with a field set, written by the data-folder writer quarn-data uses;
// the player program loads it and runs, and the headless player over the same folder shows every
// object awake with its fields as written. The same program has one class for each name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "RunningGameSupport.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DemoLevel/DemoLevelMachine.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"
#include "Tools/TreeWriter/TreeWriter.h"

namespace runninggame::everylibrary
{
using scripting::Ref;
using scripting::ScriptClass;
using scripting::Value;

enum class Kind
{
    Component, // a script component on an object of its own
    Action,    // a state action in the machine's second state, which is never entered
    Task,      // a task after the tree's idle task, which never finishes
};

struct Entry
{
    const char* library;
    Kind kind;
    // "Namespace.Name", or a name that only one class of the program has.
    const char* className;
    // Engine components the component needs beside it on its object.
    std::array<const char*, 2> companions{};
    // The few classes that declare no field at all are only checked to be loaded with their class.
    bool fieldless = false;
    // The field to set, where the first one is not kept as written (a counter the component keeps).
    const char* field = nullptr;
};

// One entry for each library under Scripts/ (Scripts/ScriptLibraries.cmake); the script API, the
// state-machine runtime and the tree runtime are the rigid body, the machine and the tree owner below.
constexpr Entry kEntries[] = {
    {"quarn_scriptui", Kind::Component, "QuarnEngine.UI.LayoutElement"},
    {"quarn_scriptnetworking", Kind::Component, "QuarnEngine.Networking.NetworkIdentity"},
    {"quarn_statemachine_actions", Kind::Action, "LogFsmVariable"},
    {"quarn_gestures_actions", Kind::Component, "PlovanGestureProxy"},
    {"quarn_objectpool_actions", Kind::Action, "PoolCreate"},
    {"quarn_pelkari_actions", Kind::Action, "PelCheckDragging"},
    {"quarn_sonvane_actions", Kind::Action, "PlaySoundAndWaitAction"},
    {"quarn_tessik_actions", Kind::Action, "ConfigureAndGenerateDungeon"},
    {"quarn_touchcontrols_actions", Kind::Action, "InputGetAxis"},
    {"quarn_tween_actions", Kind::Action, "GlidraMoveTo"},
    {"quarn_vitrane_actions", Kind::Action, "VitraneBarSpawn"},
    {"quarn_behaviourtree_tasks", Kind::Task, "Quarn.BehaviourTree.Tasks.Wait"},
    {"quarn_behaviourtree_movement", Kind::Task, "Seek"},
    // The multiplayer-status conditions have no fields.
    {"quarn_behaviourtree_networking", Kind::Task, "IsServerActive", {}, true},
    {"quarn_behaviourtree_plovan", Kind::Task, "StartFSM"},
    {"quarn_dovrim", Kind::Component, "SpawnPool"},
    {"quarn_fingrel", Kind::Component, "DragDetector"},
    // The tween component takes its settings from code, not from fields.
    {"quarn_glidra", Kind::Component, "GlidraTween", {}, true},
    {"quarn_pelkari", Kind::Component, "PelLevelManager.PelGuiRoot"},
    {"quarn_pellevelflow", Kind::Component, "PelBackground"},
    // The destroyer counts its life down in every frame: its fade switch is set.
    {"quarn_skarvik", Kind::Component, "K2KDestroyer", {}, false, "Fade"},
    // The audio manager and a playlist controller, which plays over two sources of its own object.
    {"quarn_sonvane", Kind::Component, "SonvaneManager"},
    {"quarn_sonvane", Kind::Component, "PlaylistController", {"AudioSource", "AudioSource"}},
    // A dungeon generator.
    {"quarn_tessik", Kind::Component, "RuntimeDungeon"},
    {"quarn_tirrow", Kind::Component, "TirrowObstacle"},
    {"quarn_touchcontrols", Kind::Component, "FloatingControlRegion"},
    {"quarn_vitrane", Kind::Component, "VitraneBar"},
    {"quarn_vitrane_gui", Kind::Component, "VitraneToolkit.PelGuiRoot"},
    {"quarn_wobblix", Kind::Component, "WobblixReferencePoint"},
    {"quarn_game", Kind::Component, "RadialLayout"},
};

// The libraries whose classes the fixed objects of the scene are: the rigid body's script class, the
// machine component and the tree owner.
constexpr const char* kFixedObjectLibraries[] = {"quarn_scriptengine", "quarn_statemachine", "quarn_behaviourtree"};

constexpr const char* kMachineObject = "Machine";
constexpr const char* kMachineName = "Every Library";
constexpr const char* kHoldingState = "Holding";
constexpr const char* kTreeObject = "Tree";
constexpr const char* kBodyObject = "Body";
constexpr float kGravityScale = 0.375f;

std::string EveryLibraryObjectName(const Entry& entry)
{
    return std::string(entry.library) + " " + entry.className;
}

const ScriptClass* EveryLibraryClass(const std::string& name, std::string& error)
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    if (name.find('.') != std::string::npos)
    {
        const ScriptClass* found = registry.FindClass(name);
        if (found == nullptr)
            error = "no class " + name;
        return found;
    }
    std::vector<const ScriptClass*> found;
    for (const scripting::Assembly* assembly : registry.GetAssemblies())
        for (const ScriptClass* scriptClass : assembly->GetClasses())
            if (scriptClass->GetName() == name && !scriptClass->IsGenericInstance())
                found.push_back(scriptClass);
    if (found.size() != 1)
    {
        error = std::to_string(found.size()) + " classes are named " + name;
        return nullptr;
    }
    return found.front();
}

// A member the writer sets and the check reads back: a field of a plain kind, or the stored value of
// a machine or tree variable a field holds.
struct FieldPath
{
    const scripting::ScriptField* field = nullptr;
    const scripting::ScriptField* inner = nullptr;
    std::string Name() const { return inner != nullptr ? field->GetName() + "." + inner->GetName() : field->GetName(); }
};

bool EveryLibraryPlainKind(scripting::ValueKind kind)
{
    return kind == scripting::ValueKind::Boolean || kind == scripting::ValueKind::Int32 || kind == scripting::ValueKind::Float32 ||
           kind == scripting::ValueKind::String;
}

scripting::ValueKind EveryLibraryKindOf(const scripting::ScriptField& field)
{
    const ScriptClass* type = field.GetType();
    if (type == scripting::ClassOf<bool>())
        return scripting::ValueKind::Boolean;
    if (type == scripting::ClassOf<int32_t>())
        return scripting::ValueKind::Int32;
    if (type == scripting::ClassOf<float>())
        return scripting::ValueKind::Float32;
    if (type == scripting::ClassOf<std::string>())
        return scripting::ValueKind::String;
    return scripting::ValueKind::Null;
}

// What the writer stores: public fields, and a component's fields marked to be serialized.
bool EveryLibraryStored(const scripting::ScriptField& field, bool component)
{
    if (field.IsStatic() || field.IsNotSerialized())
        return false;
    return field.IsPublic() || (component && field.HasAttribute(scripting::ClassOf<QuarnEngine::SerializeField>()));
}

// The first stored field of the class's own assembly (then of any) of a plain kind, or holding a
// variable whose value is of one.
FieldPath EveryLibraryPickField(const ScriptClass& scriptClass, bool component)
{
    FieldPath variable;
    // Public fields of the class's own assembly first, then its other stored ones, then those of bases
    // from other assemblies (a library's own base classes stand in the library's assembly).
    for (int pass = 0; pass < 3; ++pass)
        for (const ScriptClass* current = &scriptClass; current != nullptr; current = current->GetParent())
        {
            if (pass < 2 && current->GetAssembly() != scriptClass.GetAssembly())
                continue;
            if (current->GetAssembly() != nullptr && current->GetAssembly()->GetFileName() == "QuarnEngine.dll")
                break;
            for (const scripting::ScriptField* field : current->GetDeclaredFields())
            {
                if (!EveryLibraryStored(*field, component) || (pass == 0 && !field->IsPublic()))
                    continue;
                if (EveryLibraryPlainKind(EveryLibraryKindOf(*field)))
                    return {field, nullptr};
                const ScriptClass* type = field->GetType();
                if (variable.field != nullptr || component || type == nullptr || !type->IsReferenceType() || type->IsAbstract())
                    continue;
                for (const char* valueName : {"value", "StoredValue"})
                    if (const scripting::ScriptField* inner = type->GetField(valueName, scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic))
                        if (variable.field == nullptr && EveryLibraryPlainKind(EveryLibraryKindOf(*inner)))
                            variable = {field, inner};
            }
        }
    return variable;
}

// A value unlike the default the member has.
Value EveryLibraryNewValue(const Value& current)
{
    switch (current.GetKind())
    {
        case scripting::ValueKind::Boolean: return Value(!current.GetBoolean());
        case scripting::ValueKind::Int32: return Value(static_cast<int32_t>(current.ToInt64() + 3));
        case scripting::ValueKind::Float32: return Value(static_cast<float>(current.ToDouble() + 0.25));
        default: return Value("every library");
    }
}

Value EveryLibraryRead(const FieldPath& path, scripting::ScriptObject* object)
{
    const Value outer = path.field->GetValue(Value(object));
    if (path.inner == nullptr)
        return outer;
    return outer.IsNull() ? Value() : path.inner->GetValue(outer);
}

// Sets the member on an action or task object (a new variable where the field holds none).
Value EveryLibraryWrite(const FieldPath& path, scripting::ScriptObject* object)
{
    Value target(object);
    if (path.inner == nullptr)
    {
        const Value value = EveryLibraryNewValue(path.field->GetValue(target));
        path.field->SetValue(target, value);
        return value;
    }
    Value holder = path.field->GetValue(target);
    if (holder.IsNull())
    {
        holder = Value(path.field->GetType()->CreateObject());
        path.field->SetValue(target, holder);
    }
    const Value value = EveryLibraryNewValue(path.inner->GetValue(holder));
    path.inner->SetValue(holder, value);
    return value;
}

struct Written
{
    const Entry* entry;
    const ScriptClass* scriptClass;
    FieldPath path;
    Value value;
};

class EveryLibraryScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Harness = new SceneHarness();
        s_Written = new std::vector<Written>();
        s_Faults = new std::string();
        const bool started = s_Harness->Start([](DataFolderWriter& data) { WriteScene(data); });
        if (!started)
            *s_Faults += "the headless player did not start: " + s_Harness->GetError() + "\n";
        else
            s_Harness->StepFrames(3);
    }
    static void TearDownTestSuite()
    {
        s_Harness->Stop();
        delete s_Harness;
        delete s_Written;
        delete s_Faults;
        s_Harness = nullptr;
    }
    // The scene's tests need every entry written.
    static void ExpectWritten() { ASSERT_TRUE(s_Faults->empty()) << *s_Faults; }

    static void WriteScene(DataFolderWriter& data);
    static void WriteEntry(SceneWriter& scene, const Entry& entry, std::vector<Ref<Quarn::StateMachine::FsmAction>>& actions,
                           Quarn::BehaviourTree::Tasks::Sequence& sequence, int32_t& taskIndex);
    static Ref<QuarnEngine::GameObject> Object(const std::string& name)
    {
        GameObject* native = SceneHarness::FindGameObject(name);
        return Ref<QuarnEngine::GameObject>(native != nullptr ? dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)) : nullptr);
    }

    static SceneHarness* s_Harness;
    static std::vector<Written>* s_Written;
    static std::string* s_Faults;
};

SceneHarness* EveryLibraryScene::s_Harness = nullptr;
std::vector<Written>* EveryLibraryScene::s_Written = nullptr;
std::string* EveryLibraryScene::s_Faults = nullptr;

void EveryLibraryScene::WriteEntry(SceneWriter& scene, const Entry& entry, std::vector<Ref<Quarn::StateMachine::FsmAction>>& actions,
                                   Quarn::BehaviourTree::Tasks::Sequence& sequence, int32_t& taskIndex)
{
    namespace fsm = Quarn::StateMachine;
    namespace bt = Quarn::BehaviourTree;
    std::string& faults = *s_Faults;
    std::string error;
    const ScriptClass* scriptClass = EveryLibraryClass(entry.className, error);
    if (scriptClass == nullptr)
    {
        faults += std::string(entry.library) + ": " + error + "\n";
        return;
    }
    FieldPath path = EveryLibraryPickField(*scriptClass, entry.kind == Kind::Component);
    if (entry.field != nullptr)
        path = {scriptClass->GetField(entry.field, scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic), nullptr};
    if ((path.field == nullptr) != entry.fieldless)
    {
        faults += std::string(entry.library) + ": " + scriptClass->GetFullName() + (entry.fieldless ? " has a field to set\n" : " has no field the scene can set\n");
        return;
    }
    Written written{&entry, scriptClass, path, Value()};
    if (entry.kind == Kind::Component)
    {
        GameObject& holder = scene.AddGameObject(EveryLibraryObjectName(entry));
        for (const char* companion : entry.companions)
            if (companion != nullptr)
            {
                if (scene.AddComponent(holder, companion) == nullptr)
                {
                    faults += std::string(entry.library) + ": no " + companion + ": " + scene.GetError() + "\n";
                    return;
                }
            }
        Component* component = scene.AddScript(holder, scriptClass->GetAssembly()->GetFileName(), scriptClass->GetNamespace(), scriptClass->GetName());
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(component);
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        {
            faults += std::string(entry.library) + ": " + scriptClass->GetFullName() + " cannot be added: " + scene.GetError() + "\n";
            return;
        }
        if (entry.fieldless)
        {
            s_Written->push_back(written);
            return;
        }
        written.value = EveryLibraryNewValue(path.field->GetValue(Value(behaviour->GetInstance())));
        if (!scene.SetScriptField(*component, path.field->GetName(), written.value))
        {
            faults += std::string(entry.library) + ": " + scene.GetError() + "\n";
            return;
        }
    }
    else
    {
        const Ref<scripting::ScriptObject> made = scriptClass->CreateObject();
        if (!entry.fieldless)
            written.value = EveryLibraryWrite(path, made.Get());
        if (entry.kind == Kind::Action)
            actions.push_back(Ref<fsm::FsmAction>(dynamic_cast<fsm::FsmAction*>(made.Get())));
        else
            sequence.InsertChild(Ref<bt::TreeTask>(dynamic_cast<bt::TreeTask*>(made.Get())), taskIndex++);
    }
    s_Written->push_back(written);
}

void EveryLibraryScene::WriteScene(DataFolderWriter& data)
{
    namespace fsm = Quarn::StateMachine;
    namespace bt = Quarn::BehaviourTree;
    namespace btt = Quarn::BehaviourTree::Tasks;
    SceneWriter& scene = data.AddScene("Assets/Scenes/EveryLibrary.scene");
    std::string& faults = *s_Faults;
    std::vector<Ref<fsm::FsmAction>> actions;
    Ref<btt::Sequence> sequence = scripting::MakeRef<btt::Sequence>();
    int32_t taskIndex = 0;
    sequence->InsertChild(scripting::MakeRef<btt::Idle>(), taskIndex++);

    // The folder's script manager, with the assemblies of every script the scene holds, answers while
    // the scene is written, as it does in quarn-data: components are made as the player makes them.
    std::vector<std::string> assemblies = {"QuarnEngine.dll", FsmStoredNames::kStateMachineLibrary.assembly, btt::kGeneralTasks.assembly};
    for (const Entry& entry : kEntries)
    {
        std::string error;
        const ScriptClass* scriptClass = entry.kind == Kind::Component ? EveryLibraryClass(entry.className, error) : nullptr;
        if (scriptClass != nullptr && std::find(assemblies.begin(), assemblies.end(), scriptClass->GetAssembly()->GetFileName()) == assemblies.end())
            assemblies.push_back(scriptClass->GetAssembly()->GetFileName());
    }
    std::vector<std::unique_ptr<DataFolderScriptScope>> scopes;
    for (const std::string& assembly : assemblies)
        scopes.push_back(std::make_unique<DataFolderScriptScope>(data, std::initializer_list<const char*>{assembly.c_str()}));

    for (const Entry& entry : kEntries)
        try
        {
            WriteEntry(scene, entry, actions, *sequence, taskIndex);
        }
        catch (const std::exception& exception)
        {
            faults += std::string(entry.library) + ": " + entry.className + " cannot be written: " + exception.what() + "\n";
        }

    // The script API: a rigid body, kinematic so that it stays put, and its gravity scale.
    GameObject& bodyObject = scene.AddGameObject(kBodyObject);
    auto* body = dynamic_cast<Rigidbody2D*>(scene.AddComponent(bodyObject, "Rigidbody2D"));
    if (body == nullptr)
        faults += "quarn_scriptengine: no rigid body: " + scene.GetError() + "\n";
    else
    {
        body->SetIsKinematic(true);
        body->SetGravityScale(kGravityScale);
    }

    // The state-machine runtime: the machine holding the actions, which rests in its first state.
    GameObject& machineObject = scene.AddGameObject(kMachineObject);
    if (AddStateMachine(scene, machineObject, DemoLevelMachine(kMachineName, {{"Resting", {}, {}}, {kHoldingState, actions, {}}})) == nullptr)
        faults += "quarn_statemachine: the machine cannot be added: " + scene.GetError() + "\n";

    // The tree runtime: the tree owner, whose tree idles before the tasks.
    GameObject& treeObject = scene.AddGameObject(kTreeObject);
    const scripting::ScriptLibrary& tasks = btt::kGeneralTasks;
    auto* treeBehaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(treeObject, tasks.assembly, tasks.nameSpace, "BehaviorTree"));
    auto* owner = treeBehaviour != nullptr ? dynamic_cast<bt::TreeOwnerBehavior*>(treeBehaviour->GetInstance()) : nullptr;
    if (owner == nullptr)
    {
        faults += "quarn_behaviourtree: the tree cannot be added: " + scene.GetError() + "\n";
        return;
    }
    owner->SetRestartOnComplete(true);
    TreeWriter::Tree tree;
    tree.entry = scripting::MakeRef<btt::Entry>();
    tree.root = sequence;
    TreeWriter::StoreTree(*owner, tree, TreeWriter::Form::Binary);
}

// The player program loads the scene (the folder's only one) and runs it: no script, action or task
// is missing and nothing is reported.
TEST_F(EveryLibraryScene, ThePlayerProgramLoadsTheSceneOfEveryLibraryAndRunsIt)
{
    ExpectWritten();
    ASSERT_FALSE(HasFatalFailure());
    TemporaryFolder home("every-library-player");
    std::vector<std::string> environment = {"HOME=" + home.Path(), "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                            "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "QUARN_MAX_FRAMES", "QUARN_SURVEY_HOST",
                                            "QUARN_BUNDLE_PATH=" + DirectoryOfPath(s_Harness->GetDataFolder()),
                                            "QUARN_DATA_PATH=" + home.Path("app"), "QUARN_CACHES_PATH=" + home.Path("caches"),
                                            "QUARN_PREFS_PATH=" + home.Path("prefs.bin")};
    // The sound server's client keeps a runtime folder in the temporary folder when the session names
    // none: the test's own, which goes with it.
    environment.push_back("TMPDIR=" + home.Path());
#ifdef QUARN_SANITIZER
    // The GL library the player loads is unloaded before the exit, so its blocks cannot be told from ours.
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    const ProgramResult result = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "20"}, environment);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Ran 20 frames"), std::string::npos) << result.output;
    for (const char* trouble : {"missing", "Missing", "Exception", "ERROR", "WARNING", "Error:", "error:", "runtime error"})
        EXPECT_EQ(result.output.find(trouble), std::string::npos) << trouble << " in:\n" << result.output;
}

// In the headless player over the same folder every component, action and task is of its class and
// holds the value written.
TEST_F(EveryLibraryScene, EveryObjectWakesWithTheFieldsWritten)
{
    ExpectWritten();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(s_Written->size(), std::size(kEntries));
    const Ref<QuarnEngine::GameObject> machineObject = Object(kMachineObject);
    ASSERT_TRUE(machineObject);
    const Ref<Quarn::StateMachine::PlovanFSM> machine = machineObject->GetComponent<Quarn::StateMachine::PlovanFSM>();
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->GetMachine()->GetName(), kMachineName);
    EXPECT_EQ(machine->GetActiveStateName(), "Resting");
    Ref<Quarn::StateMachine::FsmStateNode> holding;
    for (const Ref<Quarn::StateMachine::FsmStateNode>& state : *machine->GetStates())
        if (state->GetName() == kHoldingState)
            holding = state;
    ASSERT_TRUE(holding);
    const Ref<QuarnEngine::GameObject> treeObject = Object(kTreeObject);
    ASSERT_TRUE(treeObject);
    const Ref<Quarn::BehaviourTree::TreeOwnerBehavior> owner = treeObject->GetComponent<Quarn::BehaviourTree::TreeOwnerBehavior>();
    ASSERT_TRUE(owner);
    EXPECT_TRUE(owner->GetRestartOnComplete());
    owner->EnsureLoaded();

    for (const Written& written : *s_Written)
    {
        SCOPED_TRACE(std::string(written.entry->library) + ": " + written.scriptClass->GetFullName() +
                     (written.path.field != nullptr ? "." + written.path.Name() : std::string()));
        scripting::ScriptObject* object = nullptr;
        switch (written.entry->kind)
        {
            case Kind::Component:
            {
                const Ref<QuarnEngine::GameObject> holder = Object(EveryLibraryObjectName(*written.entry));
                ASSERT_TRUE(holder);
                object = holder->GetComponent(written.scriptClass).Get();
                break;
            }
            case Kind::Action:
                for (const Ref<Quarn::StateMachine::FsmAction>& action : *holding->GetActions())
                    if (action && action->GetClass() == written.scriptClass)
                        object = action.Get();
                break;
            case Kind::Task: object = owner->FindTaskOfClass(written.scriptClass).Get(); break;
        }
        ASSERT_NE(object, nullptr) << "not loaded";
        EXPECT_EQ(object->GetClass(), written.scriptClass);
        if (written.entry->fieldless)
            continue;
        EXPECT_TRUE(EveryLibraryRead(written.path, object).Equals(written.value))
            << "holds " << EveryLibraryRead(written.path, object).ToString() << ", written " << written.value.ToString();
    }

    const Ref<QuarnEngine::GameObject> body = Object(kBodyObject);
    ASSERT_TRUE(body);
    const Ref<QuarnEngine::Component> rigidBody = body->GetComponent("Rigidbody2D");
    ASSERT_TRUE(rigidBody);
    const scripting::ScriptProperty* gravity = rigidBody->GetClass()->GetProperty("gravityScale");
    ASSERT_NE(gravity, nullptr);
    EXPECT_TRUE(gravity->GetValue(rigidBody.Get()).Equals(Value(kGravityScale)));
    EXPECT_TRUE(s_Harness->Log().CheckErrors()) << s_Harness->Log().Printed();
}

// A client link that only counts the frames that update it.
class EveryLibraryCountingLink final : public QuarnEngine::Networking::NetworkClientLink
{
public:
    void Update() override { ++updates; }
    int updates = 0;
};

// With the multiplayer library in the program, its one per-frame entry runs in every frame of the
// player loop, once: the scene uses none of its networking, and each link is updated once a frame.
TEST_F(EveryLibraryScene, TheMultiplayerLibrarysFrameEntryRunsOnceInEveryFrame)
{
    ExpectWritten();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Ref<QuarnEngine::Networking::NetworkClientLink>>& links = QuarnEngine::Networking::NetworkClientLink::AllLinks();
    ASSERT_TRUE(links.empty());
    const Ref<EveryLibraryCountingLink> link = scripting::MakeRef<EveryLibraryCountingLink>();
    ASSERT_EQ(links.size(), 1u);
    s_Harness->StepFrames(4);
    EXPECT_EQ(link->updates, 4);
    links.clear();
}

// The entry is resolved in the assemblies the data names: on the demo's data, which names no class
// of the multiplayer library, it never runs, though the library is linked.
class DemoDataMultiplayerEntry : public RunningGameTest
{
};

TEST_F(DemoDataMultiplayerEntry, DoesNotRunWhereTheDataNamesNoMultiplayerClass)
{
    std::vector<Ref<QuarnEngine::Networking::NetworkClientLink>>& links = QuarnEngine::Networking::NetworkClientLink::AllLinks();
    ASSERT_TRUE(links.empty());
    const Ref<EveryLibraryCountingLink> link = scripting::MakeRef<EveryLibraryCountingLink>();
    Frames(4);
    EXPECT_EQ(link->updates, 0);
    links.clear();
}

// Each start finds the entry in the assemblies its own data names: a start on data that names the
// multiplayer library after one that named none runs it, and one after it on such data again does not.
TEST(MultiplayerEntryAcrossStarts, EachStartFollowsTheAssembliesItsDataNames)
{
    std::vector<Ref<QuarnEngine::Networking::NetworkClientLink>>& links = QuarnEngine::Networking::NetworkClientLink::AllLinks();
    ASSERT_TRUE(links.empty());
    for (const bool named : {false, true, false})
    {
        SceneHarness harness;
        ASSERT_TRUE(harness.Start([named](DataFolderWriter& data) {
            data.AddScene("Assets/Main.scene");
            if (named)
                DataFolderScriptScope scripts(data, {QuarnEngine::Networking::kNetworkingAssembly});
        })) << harness.GetError();
        const Ref<EveryLibraryCountingLink> link = scripting::MakeRef<EveryLibraryCountingLink>();
        harness.StepFrames(3);
        EXPECT_EQ(link->updates, named ? 3 : 0) << (named ? "on data naming the library" : "on data naming none of it");
        links.clear();
        harness.Stop();
    }
}

// The scene has something of every library the player links (the build's list).
TEST(EveryLibrarySceneEntries, NameEveryLibraryOfTheList)
{
    std::string list = QUARN_SCRIPT_LIBRARIES;
    std::vector<std::string> missing;
    for (size_t start = 0; start <= list.size();)
    {
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string library = list.substr(start, end - start);
        start = end + 1;
        const bool fixed = std::any_of(std::begin(kFixedObjectLibraries), std::end(kFixedObjectLibraries),
                                       [&](const char* name) { return library == name; });
        const bool entered = std::any_of(std::begin(kEntries), std::end(kEntries), [&](const Entry& entry) { return library == entry.library; });
        if (!fixed && !entered)
            missing.push_back(library);
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// Data finds a class by its namespace and name, whatever the assembly: no two classes of the program
// that links every script library may answer one name.
TEST_F(EveryLibraryScene, NoTwoClassesOfTheProgramAnswerOneName)
{
    std::map<std::string, std::vector<std::string>> byName;
    for (const scripting::Assembly* assembly : scripting::ScriptRegistry::Get().GetAssemblies())
        for (const ScriptClass* scriptClass : assembly->GetClasses())
            if (!scriptClass->IsGenericInstance() && !scriptClass->IsArray())
                byName[scriptClass->GetFullName()].push_back(assembly->GetFileName());
    std::string clashes;
    for (const auto& [name, assemblies] : byName)
        if (assemblies.size() > 1)
        {
            clashes += name + " in";
            for (const std::string& assembly : assemblies)
                clashes += " " + assembly;
            clashes += "\n";
        }
    EXPECT_EQ(clashes, "");
    EXPECT_GT(byName.size(), 1000u);
}
} // namespace runninggame::everylibrary
