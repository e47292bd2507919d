#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Support/LogCapture.h"

class DelayedCallManager;

// The icon names the gizmo pass drew, in order; the test program records every icon drawn.
std::vector<std::string>& RecordedGizmoIcons();
class ScriptManager;

// Tree owners as real script components on native game objects, with the bindings registered, a
// delayed-call manager and a settable clock: Frame() runs one frame in the player's order, so
// coroutines of the owners advance. Objects made here are destroyed after each test.
class TreeSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void Frame();
    // A script component of the class on a new active game object; its script instance.
    template<class T>
    scripting::Ref<T> AddBehaviour(const char* name)
    {
        return scripting::Ref<T>(dynamic_cast<T*>(AddBehaviourOfClass(name, scripting::ClassOf<T>())));
    }
    scripting::ScriptObject* AddBehaviourOfClass(const char* name, const scripting::ScriptClass* scriptClass);
    // A further script component of the class on a game object made here.
    template<class T>
    scripting::Ref<T> AddBehaviourTo(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
    {
        return scripting::Ref<T>(dynamic_cast<T*>(AttachBehaviourOfClass(gameObject.Get(), scripting::ClassOf<T>())));
    }
    scripting::ScriptObject* AttachBehaviourOfClass(QuarnEngine::GameObject* gameObject, const scripting::ScriptClass* scriptClass);
    // Destroys the script asset that adding a component of the class by type made on the way.
    void DestroyScriptAssetOf(const scripting::ScriptClass* scriptClass);

    LogCapture log;

private:
    SettableEngineClock m_Clock;
    DelayedCallManager* m_Calls = nullptr;
    ScriptManager* m_Manager = nullptr;
    std::vector<scripting::Ref<QuarnEngine::GameObject>> m_Made;
};
