/*
 * Builds the small engine world in which the task tests run, and takes it down again after each
 * test. Native classes and bindings are registered once for the program; each test then gets its
 * own script manager, frame calls and behavior manager. MakeObject records what it creates,
 * AttachBehaviour puts a script instance on such an object, and StartTree uses both to make an
 * owner for a task. RunTree adds the frames that tick it. TearDown undoes this in reverse, so
 * objects go before the managers they depend on.
 */
#include "TaskSceneSupport.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Tests/Support/ScriptFrames.h"
#include "Tests/Support/ScriptingEnvironment.h"

void RegisterNativeClass_TagManager();
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_Light();
void RegisterNativeClass_ParticleSystem();
void RegisterNativeClass_Animation();
void RegisterNativeClass_AnimationClip();
void RegisterNativeClass_Motion();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_MeshRenderer();
void RegisterNativeClass_PhysicsMaterial2D();
void RegisterNativeClass_Collider2D();
void RegisterNativeClass_BoxCollider2D();
void RegisterNativeClass_Physics2DSettings();
void RegisterNativeClass_Rigidbody2D();
void RegisterNativeClass_NavMeshAgent();

namespace
{
// The native classes of the components library tasks drive, beyond the object model's own; the 2D
// physics module comes first, as engine start-up runs modules before class initialisers.
void EnsureTaskSceneClasses()
{
    // Both the environment and every suite's SetUpTestSuite come through here; the flag makes the
    // second and later calls return at once, so classes are registered a single time.
    static bool s_Ready = false;
    if (s_Ready)
        return;
    s_Ready = true;
    Physics2DModule::Initialize();
    EnsureScriptingEnvironment({&RegisterNativeClass_TagManager, &RegisterNativeClass_TimeManager, &RegisterNativeClass_Light, &RegisterNativeClass_ParticleSystem,
                                &RegisterNativeClass_Motion, &RegisterNativeClass_AnimationClip, &RegisterNativeClass_Animation,
                                &RegisterNativeClass_Renderer, &RegisterNativeClass_MeshRenderer, &RegisterNativeClass_PhysicsMaterial2D,
                                &RegisterNativeClass_Collider2D, &RegisterNativeClass_BoxCollider2D,
                                &RegisterNativeClass_Physics2DSettings, &RegisterNativeClass_Rigidbody2D, &RegisterNativeClass_NavMeshAgent});
}

// The bindings the player registers, then the object model and script runtime every test shares.
// The program stands outside play mode; each test adds its own behavior manager. Tests that need
// tags or game time make their own tag manager or time manager.
class TaskSceneEnvironment : public ::testing::Environment
{
public:
    // googletest calls this once, before the first test of the program, and deletes the
    // environment object itself at the end.
    void SetUp() override
    {
        RegisterInternalCalls();
        EnsureTaskSceneClasses();
        // Reads the whole environment, changes one field and writes it back, so the other settings
        // stay as they were.
        PlayEnvironment environment = GetPlayEnvironment();
        environment.isPlaying = false;
        SetPlayEnvironment(environment);
    }
};

::testing::Environment* const g_TaskSceneEnvironment = ::testing::AddGlobalTestEnvironment(new TaskSceneEnvironment);
} // namespace

void TaskSceneTest::SetUpTestSuite()
{
    EnsureTaskSceneClasses();
}

void TaskSceneTest::SetUp()
{
    // The script manager comes first: it must know its assemblies and be loaded before a script
    // behaviour can be attached further down.
    m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // A test class is only within the manager's assemblies if its assembly is named here; the last
    // entry is the one the probe classes register under.
    m_Manager->SetAssemblyNames({"QuarnEngine.dll", TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kTaskLibrary.assembly,
                                 "Quarn.BehaviourTree.TaskTests.dll"});
    m_Manager->PostLoad(kPostLoadFromFile);
    // The returned call manager is kept because Frame runs it and TearDown has to hand it back.
    m_Calls = StartScriptFrames(m_Clock);
    // Drops what start-up logged so far, so that a test's counts begin at zero.
    log.entries.clear();
    log.messages.clear();
    scripting::Ref<QuarnEngine::GameObject> managerObject = MakeObject("Manager");
    manager = scripting::Ref<Quarn::BehaviourTree::BehaviorManager>(dynamic_cast<Quarn::BehaviourTree::BehaviorManager*>(
        AttachBehaviour(managerObject, scripting::ClassOf<Quarn::BehaviourTree::BehaviorManager>())));
    // A fatal failure in SetUp makes googletest skip the test body, so tests may use the manager
    // without a check. TearDown still runs.
    ASSERT_NE(manager, nullptr);
}

void TaskSceneTest::TearDown()
{
    // The fixture's own references go first, so none of them outlasts the native objects destroyed
    // below.
    m_LastOwner = nullptr;
    manager = nullptr;
    // Last made, first destroyed: tree owners go while the behavior manager, on the first object
    // made in SetUp, still exists. An object the test destroyed itself has no native pointer in
    // its wrapper and is skipped.
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
        if (auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(made->Get())))
            DestroyObjectChecked(native, false);
    m_Made.clear();
    // Comes after the loop, since the destroyed objects carried script behaviours; the frame calls
    // stop last of all.
    DestroyObjectNow(m_Manager);
    StopScriptFrames(m_Calls);
}

void TaskSceneTest::Frame()
{
    RunScriptFrame(m_Clock, *m_Calls);
}

scripting::Ref<QuarnEngine::GameObject> TaskSceneTest::MakeObject(const char* name)
{
    ::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    scripting::Ref<QuarnEngine::GameObject> wrapper(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(gameObject)));
    // Every object is recorded here, and this list is all that TearDown destroys; an object made
    // some other way would stay behind for the next test.
    m_Made.push_back(wrapper);
    return wrapper;
}

// Takes the steps in a fixed order: the class is set on the bare behaviour, the behaviour joins
// the object, and PostLoad completes it. The script instance is read after that. The object's
// native side must still be alive.
scripting::ScriptObject* TaskSceneTest::AttachBehaviour(const scripting::Ref<QuarnEngine::GameObject>& object,
                                                        const scripting::ScriptClass* type)
{
    auto* gameObject = static_cast<::GameObject*>(GetWrapperCachedPtr(object.Get()));
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetClassIdentifier(type);
    gameObject->AttachComponent(behaviour);
    behaviour->PostLoad(kPostLoadCreated);
    return behaviour->GetInstance();
}

Quarn::BehaviourTree::TaskStatus TaskSceneTest::RunTree(const scripting::Ref<Quarn::BehaviourTree::TreeTask>& root, const char* ownerName)
{
    using Quarn::BehaviourTree::TaskStatus;
    // NotRunning here means that no owner could be made, so a test can tell this from a tree that
    // ran and failed.
    if (StartTree(root, ownerName) == nullptr)
        return TaskStatus::NotRunning;
    // Ends early once the tree has a result. A tree still busy after three frames is reported as
    // Running.
    for (int frame = 0; frame < 3 && m_LastOwner->GetExecutionStatus() == TaskStatus::Running; ++frame)
        Frame();
    return m_LastOwner->GetExecutionStatus();
}

scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior> TaskSceneTest::StartTree(const scripting::Ref<Quarn::BehaviourTree::TreeTask>& root,
                                                                                 const char* ownerName)
{
    using Quarn::BehaviourTree::TreeOwnerBehavior;
    scripting::Ref<QuarnEngine::GameObject> object = MakeObject(ownerName);
    // Replaces the owner of an earlier call; that owner's object stays in the list of made objects
    // until TearDown.
    m_LastOwner = scripting::Ref<TreeOwnerBehavior>(
        dynamic_cast<TreeOwnerBehavior*>(AttachBehaviour(object, scripting::ClassOf<TreeOwnerBehavior>())));
    if (m_LastOwner == nullptr)
        return nullptr;
    // With this off, the explicit StartTree call below decides when the tree starts, after its
    // tasks are in place.
    m_LastOwner->SetStartOnEnable(false);
    m_LastOwner->GetSource()->SetTasks(nullptr, root, nullptr);
    // The tasks were handed over directly, so the source is marked as loaded before the tree
    // starts.
    m_LastOwner->GetSource()->SetHasLoaded(true);
    m_LastOwner->StartTree();
    return m_LastOwner;
}
