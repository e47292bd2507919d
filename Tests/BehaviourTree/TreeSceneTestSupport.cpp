/*
 * Gives behaviour-tree tests a small script world outside play mode. A global environment
 * registers the bindings before any suite starts; each test then gets its own script manager and
 * frame driver in SetUp. Components made through the Add and Attach calls are real native ones
 * whose script instances are handed back, and the game objects are remembered so that TearDown can
 * destroy them before the manager. Icons drawn by gizmos go to one list shared by the whole
 * program.
 */
#include "TreeSceneTestSupport.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Tests/Support/ScriptFrames.h"
#include "Tests/Support/ScriptingEnvironment.h"

std::vector<std::string>& RecordedGizmoIcons()
{
    // Built on first use and kept for the whole run, so names recorded in one test are still there
    // in the next unless cleared.
    static std::vector<std::string> s_Icons;
    return s_Icons;
}

namespace
{
void TreeSceneRecordGizmoIcon(const void*, const char* iconName, bool)
{
    // A null name becomes an empty string, since a std::string must not be built from null; the
    // list still gets one entry for each draw.
    RecordedGizmoIcons().emplace_back(iconName != nullptr ? iconName : "");
}

// The bindings the player registers, then the object model and script runtime every test shares,
// whichever test runs first. The program stands outside play mode, where owners find no behavior
// manager and none is made.
class TreeTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterInternalCalls();
        // Resolved on its first call, so registered before any test draws.
        scripting::RegisterInternalCall("QuarnEngine.Gizmos::INTERNAL_CALL_DrawIcon(QuarnEngine.Vector3&,System.String,System.Boolean)",
                                        &TreeSceneRecordGizmoIcon);
        EnsureScriptingEnvironment();
        // Read, changed and written back, so the other settings of the environment survive.
        PlayEnvironment environment = GetPlayEnvironment();
        environment.isPlaying = false;
        SetPlayEnvironment(environment);
    }
};

::testing::Environment* const g_TreeTestEnvironment = ::testing::AddGlobalTestEnvironment(new TreeTestEnvironment);
} // namespace

void TreeSceneTest::SetUpTestSuite()
{
    EnsureScriptingEnvironment();
}

void TreeSceneTest::SetUp()
{
    m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->SetAssemblyNames({"QuarnEngine.dll", TreeStoredNames::kRuntimeLibrary.assembly, "Quarn.BehaviourTree.TestTasks.dll"});
    m_Manager->PostLoad(kPostLoadFromFile);
    m_Calls = StartScriptFrames(m_Clock);
    log.entries.clear();
    log.messages.clear();
}

void TreeSceneTest::TearDown()
{
    // Newest first. An object whose wrapper no longer gives a native pointer, such as one the test
    // destroyed itself, is skipped.
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
        if (auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(made->Get())))
            DestroyObjectChecked(native, false);
    m_Made.clear();
    DestroyObjectNow(m_Manager);
    StopScriptFrames(m_Calls);
}

void TreeSceneTest::Frame()
{
    RunScriptFrame(m_Clock, *m_Calls);
}

scripting::ScriptObject* TreeSceneTest::AddBehaviourOfClass(const char* name, const scripting::ScriptClass* scriptClass)
{
    ::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    scripting::Ref<QuarnEngine::GameObject> wrapper(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(gameObject)));
    // Remembered before the attach, so TearDown destroys the object even if no script instance
    // comes back.
    m_Made.push_back(wrapper);
    return AttachBehaviourOfClass(wrapper.Get(), scriptClass);
}

scripting::ScriptObject* TreeSceneTest::AttachBehaviourOfClass(QuarnEngine::GameObject* wrapper, const scripting::ScriptClass* scriptClass)
{
    auto* gameObject = static_cast<::GameObject*>(GetWrapperCachedPtr(wrapper));
    // The null passes through the dynamic_cast in AddBehaviourTo and ends as an empty reference.
    if (gameObject == nullptr)
        return nullptr;
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    // The class is set before the component is attached and PostLoad runs, so both steps see a
    // component that knows its script class.
    behaviour->SetClassIdentifier(scriptClass);
    gameObject->AttachComponent(behaviour);
    behaviour->PostLoad(kPostLoadCreated);
    return behaviour->GetInstance();
}

void TreeSceneTest::DestroyScriptAssetOf(const scripting::ScriptClass* scriptClass)
{
    // Does nothing when the manager finds no script for the class.
    if (Object* script = m_Manager->FindScriptByClass(scriptClass))
        DestroyObjectNow(script);
}
