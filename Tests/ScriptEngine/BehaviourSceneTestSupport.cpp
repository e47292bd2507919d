/*
 * Drives script components frame by frame under a settable clock, so that a test can read back the
 * order in which things ran. SetUp ties the clock to a delayed-call manager, and Frame and
 * FixedStep advance that clock before they update the behaviour managers and the delayed calls.
 * Frame also writes its marks to one shared trace, which is emptied before and after a test.
 */
#include "BehaviourSceneTestSupport.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Support/ScriptFrames.h"

void BehaviourSceneTest::SetUp()
{
    EngineSceneTest::SetUp();
    m_Calls = StartScriptFrames(m_Clock);
    SceneTrace().clear();
    ClearLog();
}

void BehaviourSceneTest::TearDown()
{
    // The scene goes first, while the delayed-call manager in m_Calls still exists.
    EngineSceneTest::TearDown();
    StopScriptFrames(m_Calls);
    SceneTrace().clear();
}

std::vector<std::string>& SceneTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

void BehaviourSceneTest::Frame()
{
    ++m_FrameNumber;
    // The clock moves before anything is called, so the whole frame sees the new count and time.
    m_Clock.frameCount += 1;
    m_Clock.frameTime += 0.1;
    const std::string frame = "F" + std::to_string(m_FrameNumber);
    SceneTrace().push_back(frame);
    m_Calls->Update(kRunAtFrameStart);
    GetBehaviourManager().Update();
    m_Calls->Update(kRunAfterUpdate);
    GetLateBehaviourManager().Update();
    m_Calls->Update(kRunAfterUpdate);
    SceneTrace().push_back(frame + "-render");
    m_Calls->Update(kRunAtEndOfFrame);
}

void BehaviourSceneTest::FixedStep()
{
    m_Clock.inFixedStep = true;
    m_Clock.fixedTime += 0.02;
    GetFixedBehaviourManager().Update();
    m_Calls->Update(kRunAfterFixedStep);
    m_Clock.inFixedStep = false;
}

scripting::ScriptObject* BehaviourSceneTest::AddBehaviourOfClass(const char* name, const scripting::ScriptClass* scriptClass)
{
    scripting::Ref<QuarnEngine::GameObject> gameObject = Make(name);
    auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    // The class must be known before PostLoad, after which the instance is read.
    behaviour->SetClassIdentifier(scriptClass);
    native->AttachComponent(behaviour);
    behaviour->PostLoad(kPostLoadCreated);
    return behaviour->GetInstance();
}
