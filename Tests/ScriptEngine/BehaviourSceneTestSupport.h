#pragma once
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/EngineClock.h"

class DelayedCallManager;
class ScriptBehaviour;

// What the frames and the test classes did, in order; cleared before each test.
std::vector<std::string>& SceneTrace();

// Script components on game objects, with a delayed-call manager and a settable clock: Frame() runs
// one frame in the player's order (frame-start calls, Update, calls after update, LateUpdate, calls
// after update, then "render", then end-of-frame calls), marking "F<n>" and "F<n>-render" in the trace.
class BehaviourSceneTest : public EngineSceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Frame();
    void FixedStep();
    // A script component of the class on a new active game object; its script instance.
    template<class T>
    scripting::Ref<T> AddBehaviour(const char* name)
    {
        return scripting::Ref<T>(dynamic_cast<T*>(AddBehaviourOfClass(name, scripting::ClassOf<T>())));
    }
    scripting::ScriptObject* AddBehaviourOfClass(const char* name, const scripting::ScriptClass* scriptClass);

    SettableEngineClock m_Clock;
    DelayedCallManager* m_Calls = nullptr;
    int m_FrameNumber = 0;
};
