/*
 * Brings the engine to the state the state-machine tests depend on and takes it down again. The
 * class table and the bindings are prepared once per process, while the script runtime is started
 * only when none is running. On top of these each scene test gets its own script manager and game
 * objects. TearDown goes the other way: objects first, then the manager, and the runtime last, if
 * this test started it.
 */
#include "StateMachineTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Harness/SceneHarness.h"

ScopedGlobalVariables::ScopedGlobalVariables(scripting::Ref<Quarn::StateMachine::FsmVariableSet> variables)
{
    scripting::Ref<Quarn::StateMachine::FsmGlobalsAsset> asset = scripting::MakeRef<Quarn::StateMachine::FsmGlobalsAsset>();
    asset->SetVariables(std::move(variables));
    Quarn::StateMachine::FsmGlobalsAsset::SetInstance(asset);
}

ScopedGlobalVariables::~ScopedGlobalVariables()
{
    // The constructor keeps no earlier instance, so scopes do not nest: when an inner one ends,
    // the outer one's asset is not put back.
    Quarn::StateMachine::FsmGlobalsAsset::ResetInstance();
}

void EnsureEngineLogBindings()
{
    static bool s_Ready = false;
    if (!s_Ready)
    {
        // Set before the work is done, so a call made from within the preparation returns at once.
        s_Ready = true;
        RegisterInternalCalls();
        // The engine the scene harness starts: the class table is built once per process, so these
        // tests and the harness's share the player's.
        SceneHarness::PrepareProcess();
    }
}

void StateMachineSceneTest::SetUp()
{
    EnsureEngineLogBindings();
    // A harness run before this test ended the script runtime with the player; wrappers need it.
    if (!scripting::IsScriptRuntimeInitialized())
    {
        const char* arguments[] = {""};
        // A failure here leaves SetUp with no manager and the flag still false. GoogleTest runs
        // TearDown even then, which is why TearDown checks both.
        ASSERT_TRUE(StartScriptRuntime("Data/Managed", "Data/Managed", 1, arguments, &RegisterInternalCalls));
        m_StartedRuntime = true;
    }
    m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
    m_Manager->PostLoad(kPostLoadFromFile);
}

void StateMachineSceneTest::TearDown()
{
    // The newest goes first: A, B, C are destroyed as C, B, A.
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
        DestroyNow(*made);
    // The references are let go while the script runtime that holds their wrappers is still up.
    m_Made.clear();
    if (m_Manager != nullptr)
        DestroyObjectNow(m_Manager);
    m_Manager = nullptr;
    if (m_StartedRuntime)
        ShutdownScriptRuntime();
    m_StartedRuntime = false;
}

scripting::Ref<QuarnEngine::GameObject> StateMachineSceneTest::MakeGameObject(const char* name)
{
    ::GameObject* native = CreateGameObject(name, "Transform", nullptr);
    scripting::Ref<QuarnEngine::GameObject> made(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)));
    // This does not end the test, so after a failure the caller gets a null reference back.
    EXPECT_TRUE(made) << name << " has no QuarnEngine.GameObject wrapper";
    m_Made.push_back(made);
    return made;
}

void StateMachineSceneTest::DestroyNow(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    // An object whose native side is already gone has no pointer here and is passed over, so a
    // test may destroy one itself before TearDown reaches it.
    if (auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get())))
        DestroyObjectChecked(native, false);
}
