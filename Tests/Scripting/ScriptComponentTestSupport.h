#pragma once
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EngineClock.h"
#include "ScriptingTestSupport.h"

class DelayedCallManager;
class GameObject;
class ScriptAsset;
class ScriptBehaviour;

// Every script call of the recording classes, as "<label>:<Method>" where the label is the one given to
// the component's instance ID by the fixture.
std::vector<std::string>& ScriptCallLog();
void LabelInstance(int32_t instanceID, std::string label);
std::string LabelOf(int32_t instanceID);

// A script manager, a delayed-call manager in its slot and a settable clock; Frame() runs one player-loop
// frame in the engine's order: frame-start calls, Update, calls after update, LateUpdate, calls after
// update again, end-of-frame calls. FixedStep() runs one fixed step and its calls.
class ScriptComponentTest : public ScriptManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Frame();
    void FixedStep(double step = 0.02);
    // A script asset for the class, with the execution order.
    ScriptAsset* MakeScript(const scripting::ScriptClass* scriptClass, int32_t executionOrder = 0);
    // An active game object with a transform.
    GameObject* MakeGameObject(const char* name);
    // A script component attached to the game object and loaded: it wakes when the game object is active.
    ScriptBehaviour* AddScript(GameObject& gameObject, ScriptAsset* script, const std::string& label);
    ScriptBehaviour* AddScriptOfClass(GameObject& gameObject, const scripting::ScriptClass* scriptClass, const std::string& label);

    // Destroys the object at tear-down unless a test destroyed it first.
    void Own(Object* object);

    SettableEngineClock m_Clock;
    DelayedCallManager* m_Calls = nullptr;
    // By instance ID: tests destroy some of these objects themselves.
    std::vector<int32_t> m_Owned;
};
