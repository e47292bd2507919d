/*
 * Builds the script assets, game objects and script behaviours a test needs, and steps engine time
 * for them by hand. What is made here or passed to Own is remembered by instance ID, and TearDown
 * destroys what still exists. The label table and call log are process-wide, so SetUp empties both
 * before each test.
 */
#include "ScriptComponentTestSupport.h"

#include <map>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Support/ScriptFrames.h"

namespace
{
std::map<int32_t, std::string>& Labels()
{
    static std::map<int32_t, std::string> labels;
    return labels;
}
}

std::vector<std::string>& ScriptCallLog()
{
    static std::vector<std::string> log;
    return log;
}

void LabelInstance(int32_t instanceID, std::string label) { Labels()[instanceID] = std::move(label); }

// Looks up with find, so asking about an unlabelled ID adds no entry.
std::string LabelOf(int32_t instanceID)
{
    auto found = Labels().find(instanceID);
    return found != Labels().end() ? found->second : "?";
}

void ScriptComponentTest::SetUp()
{
    ScriptManagerTest::SetUp();
    m_Calls = StartScriptFrames(m_Clock);
    ScriptCallLog().clear();
    Labels().clear();
}

void ScriptComponentTest::TearDown()
{
    // Newest first. IDs are resolved again here because a test, or an earlier pass of this loop,
    // may already have destroyed the object.
    for (auto it = m_Owned.rbegin(); it != m_Owned.rend(); ++it)
    {
        Object* object = InstanceIDMapFind(*it);
        if (object == nullptr)
            continue;
        if (object->GetClassID() == ClassIDs::GameObject)
            DestroyObjectChecked(object, false);
        else
            DestroyObjectNow(object);
    }
    m_Owned.clear();
    // Skipped when another manager has taken its place, as m_Calls may then no longer be valid.
    if (GetDelayedCallManager() == m_Calls)
        DestroyObjectNow(m_Calls);
    SetEngineClock(nullptr);
    ScriptManagerTest::TearDown();
}

// Null is ignored, so the result of a failed cast can be passed before it is checked.
void ScriptComponentTest::Own(Object* object)
{
    if (object != nullptr)
        m_Owned.push_back(object->GetInstanceID());
}

void ScriptComponentTest::Frame()
{
    RunScriptFrame(m_Clock, *m_Calls);
}

// Time advances before the update: from 0.5 with a step of 0.25, behaviours see 0.75. Delayed
// calls run second, still inside the fixed step.
void ScriptComponentTest::FixedStep(double step)
{
    m_Clock.inFixedStep = true;
    m_Clock.fixedTime += step;
    GetFixedBehaviourManager().Update();
    m_Calls->Update(kRunAfterFixedStep);
    m_Clock.inFixedStep = false;
}

ScriptAsset* ScriptComponentTest::MakeScript(const scripting::ScriptClass* scriptClass, int32_t executionOrder)
{
    ScriptAsset* script = CreateScriptAssetForClass(scriptClass);
    script->SetExecutionOrder(executionOrder);
    Own(script);
    return script;
}

GameObject* ScriptComponentTest::MakeGameObject(const char* name)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    Own(gameObject);
    return gameObject;
}

namespace
{
// `what` reaches `bind` untyped, so the two must agree on its type.
ScriptBehaviour* Attach(GameObject& gameObject, const std::string& label, void (*bind)(ScriptBehaviour&, const void*), const void* what)
{
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    // Labelled first, so a callback run while binding, attaching or loading can already be named
    // through LabelOf.
    LabelInstance(behaviour->GetInstanceID(), label);
    bind(*behaviour, what);
    gameObject.AttachComponent(behaviour);
    behaviour->PostLoad(kPostLoadCreated);
    return behaviour;
}
}

// The script must not be null: its ID is read while binding.
ScriptBehaviour* ScriptComponentTest::AddScript(GameObject& gameObject, ScriptAsset* script, const std::string& label)
{
    return Attach(
        gameObject, label,
        [](ScriptBehaviour& behaviour, const void* what) {
            behaviour.SetScript(PPtr<ScriptAsset>(static_cast<const ScriptAsset*>(what)->GetInstanceID()));
        },
        script);
}

// A null class is allowed and gives a behaviour with no script instance.
ScriptBehaviour* ScriptComponentTest::AddScriptOfClass(GameObject& gameObject, const scripting::ScriptClass* scriptClass,
                                                       const std::string& label)
{
    return Attach(
        gameObject, label,
        [](ScriptBehaviour& behaviour, const void* what) {
            behaviour.SetClassIdentifier(static_cast<const scripting::ScriptClass*>(what));
        },
        scriptClass);
}
