#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptComponentTestSupport.h"

namespace Game
{
class Messenger : public QuarnEngine::ScriptBehaviour
{
public:
    void Note(const std::string& what) { ScriptCallLog().push_back(LabelOf(objectId) + ":" + what); }
    void Ping() { Note("Ping"); }
    void Hit(int32_t amount) { Note("Hit" + std::to_string(amount)); }
    void Vanish()
    {
        Note("Vanish");
        auto* self = dynamic_cast<::ScriptBehaviour*>(nativePtr);
        DestroyObjectChecked(&self->GetGameObject(), false);
    }
    void OnWillRenderObject() { Note("OnWillRenderObject"); }
    void OnBecameVisible() { Note("OnBecameVisible"); }
};
}

SCRIPT_REGISTER_CLASS(Game::Messenger, "Game.dll", "Game", "Messenger")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Game::Messenger::Ping>("Ping");
    c.Method<&Game::Messenger::Hit>("Hit");
    c.Method<&Game::Messenger::Vanish>("Vanish");
    c.Method<&Game::Messenger::OnWillRenderObject>("OnWillRenderObject");
    c.Method<&Game::Messenger::OnBecameVisible>("OnBecameVisible");
}

namespace
{
using Log = std::vector<std::string>;

class ScriptObjectServices : public ScriptComponentTest
{
protected:
    const scripting::ScriptClass* Messenger() { return FindClassInAssemblies("Game.dll", "Game", "Messenger"); }
    GameObject* Child(GameObject& parent, const char* name)
    {
        GameObject* child = MakeGameObject(name);
        QueryTransform(*child)->SetParent(QueryTransform(parent));
        return child;
    }
};

TEST_F(ScriptObjectServices, SendUpwardsAndBroadcastReachTheRightScripts)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* child = Child(*root, "Child");
    GameObject* grandchild = Child(*child, "Grandchild");
    AddScriptOfClass(*root, Messenger(), "R");
    AddScriptOfClass(*child, Messenger(), "C");
    AddScriptOfClass(*grandchild, Messenger(), "G");

    const scripting::Value five(int32_t(5));
    EXPECT_TRUE(SendMessageToScripts(*child, "Hit", &five));
    EXPECT_EQ(ScriptCallLog(), (Log{"C:Hit5"}));
    ScriptCallLog().clear();
    EXPECT_TRUE(SendMessageUpwardsToScripts(*grandchild, "Ping", nullptr));
    EXPECT_EQ(ScriptCallLog(), (Log{"G:Ping", "C:Ping", "R:Ping"}));
    ScriptCallLog().clear();
    EXPECT_TRUE(BroadcastMessageToScripts(*root, "Ping", nullptr));
    EXPECT_EQ(ScriptCallLog(), (Log{"R:Ping", "C:Ping", "G:Ping"}));
    ScriptCallLog().clear();

    EXPECT_FALSE(SendMessageToScripts(*root, "Nobody", nullptr));
    child->SetActive(false);
    EXPECT_FALSE(SendMessageToScripts(*grandchild, "Ping", nullptr));
    EXPECT_TRUE(ScriptCallLog().empty());
}

TEST_F(ScriptObjectServices, ReceiverThatDestroysItsGameObjectStopsTheWalk)
{
    GameObject* hero = MakeGameObject("Hero");
    AddScriptOfClass(*hero, Messenger(), "A");
    AddScriptOfClass(*hero, Messenger(), "B");
    EXPECT_TRUE(SendMessageToScripts(*hero, "Vanish", nullptr));
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Vanish"}));
}

TEST_F(ScriptObjectServices, InvokeRunsByNameUntilCancelled)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScriptOfClass(*hero, Messenger(), "A");
    EXPECT_THROW(InvokeRepeatingByName(behaviour, "Ping", 0.0f, 0.000001f), std::exception);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    InvokeRepeatingByName(behaviour, "Ping", 0.15f, 0.0f);
    InvokeRepeatingByName(behaviour, "Ping", 0.0f, 0.1f);
    CancelInvokeByName(behaviour, "Pong");
    EXPECT_EQ(m_Calls->GetCallCount(), 2u);
    Frame(); // 0.1 s: the repeating one
    Frame(); // 0.2 s: both
    EXPECT_EQ(ScriptCallLog(), (Log{"A:Ping", "A:Ping", "A:Ping"}));
    CancelInvokeByName(behaviour, "Ping");
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    Frame();
    EXPECT_EQ(ScriptCallLog().size(), 3u);
}

TEST_F(ScriptObjectServices, DestroyWithoutDelayStopsBehavioursAtOnce)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* child = Child(*root, "Child");
    GameObject* grandchild = Child(*child, "Grandchild");
    ScriptBehaviour* own = AddScriptOfClass(*root, Messenger(), "R");
    ScriptBehaviour* childs = AddScriptOfClass(*child, Messenger(), "C");
    ScriptBehaviour* grandchilds = AddScriptOfClass(*grandchild, Messenger(), "G");
    const int32_t rootID = root->GetInstanceID();
    DestroyFromScript(rootID, 0.0f);
    EXPECT_FALSE(own->GetEnabled());
    EXPECT_FALSE(childs->GetEnabled());
    EXPECT_TRUE(grandchilds->GetEnabled());
    EXPECT_NE(InstanceIDMapFind(rootID), nullptr);
    Frame();
    EXPECT_EQ(InstanceIDMapFind(rootID), nullptr);
    DestroyFromScript(rootID, 0.0f); // gone: nothing happens
}

TEST_F(ScriptObjectServices, EngineMessagesRespectTheEnabledOnlyOption)
{
    GameObject* hero = MakeGameObject("Hero");
    ScriptBehaviour* behaviour = AddScriptOfClass(*hero, Messenger(), "A");
    behaviour->SetEnabled(false);
    MessagePayload payload;
    hero->SendMessageToComponents(EngineMessages::OnWillRenderObject, payload);
    hero->SendMessageToComponents(EngineMessages::OnBecameVisible, payload);
    behaviour->SetEnabled(true);
    hero->SendMessageToComponents(EngineMessages::OnWillRenderObject, payload);
    EXPECT_EQ(ScriptCallLog(), (Log{"A:OnBecameVisible", "A:OnWillRenderObject"}));
}
}
