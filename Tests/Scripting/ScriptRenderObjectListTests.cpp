/*
 * Checks which script behaviours sit in the render-object list and in what order. Before each test
 * the fixture installs its own empty list head, and afterwards it puts the earlier one back, so
 * the tests count just the behaviours they add. One test follows membership through enabling and
 * activation, the other follows the order of joining.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "ScriptComponentTestSupport.h"

namespace Game
{
class RenderObjectPainter : public QuarnEngine::ScriptBehaviour
{
public:
    void OnRenderObject() {}
};
class RenderObjectBystander : public QuarnEngine::ScriptBehaviour
{
public:
    void Update() {}
};
}

SCRIPT_REGISTER_CLASS(Game::RenderObjectPainter, "Game.dll", "Game", "RenderObjectPainter")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Game::RenderObjectPainter::OnRenderObject>("OnRenderObject");
}
SCRIPT_REGISTER_CLASS(Game::RenderObjectBystander, "Game.dll", "Game", "RenderObjectBystander")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Game::RenderObjectBystander::Update>("Update");
}

namespace
{
class ScriptRenderObjectList : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Previous = ScriptBehaviour::GetRenderObjectList();
        // An empty circular list is a head linked to itself. Listed() walks until it is back at
        // the head, so null links here would make it read through a null pointer.
        m_Head.prev = m_Head.next = &m_Head;
        ScriptBehaviour::SetRenderObjectList(&m_Head);
    }
    void TearDown() override
    {
        // The base teardown comes first because destroying the behaviours is what unlinks them.
        // The check and the restored head have to wait until nothing is linked to m_Head any more.
        ScriptComponentTest::TearDown();
        EXPECT_EQ(m_Head.next, &m_Head) << "destroyed behaviours leave the list";
        ScriptBehaviour::SetRenderObjectList(m_Previous);
    }
    size_t Listed() const
    {
        size_t count = 0;
        for (const BehaviourListNode* node = m_Head.next; node != &m_Head; node = node->next)
            ++count;
        return count;
    }

    BehaviourListNode m_Head;
    BehaviourListNode* m_Previous = nullptr;
};
} // namespace

TEST_F(ScriptRenderObjectList, OnlyBehavioursWithTheCallbackJoinWhileEnabled)
{
    GameObject* gameObject = MakeGameObject("Painter");
    ScriptBehaviour* painter = AddScriptOfClass(*gameObject, FindClassInAssemblies("Game.dll", "Game", "RenderObjectPainter"), "painter");
    AddScriptOfClass(*gameObject, FindClassInAssemblies("Game.dll", "Game", "RenderObjectBystander"), "bystander");
    ASSERT_NE(painter, nullptr);
    // Two scripts were added, but the bystander has just Update, so the count is 1.
    EXPECT_EQ(Listed(), 1u);
    EXPECT_EQ(m_Head.next->behaviour, painter);

    painter->SetEnabled(false);
    EXPECT_EQ(Listed(), 0u);
    painter->SetEnabled(true);
    EXPECT_EQ(Listed(), 1u);
    // The painter itself is still enabled here; deactivating its game object is enough to take it
    // off the list.
    gameObject->SetActive(false);
    EXPECT_EQ(Listed(), 0u);
}

TEST_F(ScriptRenderObjectList, ABehaviourJoinsAtTheFront)
{
    const scripting::ScriptClass* painterClass = FindClassInAssemblies("Game.dll", "Game", "RenderObjectPainter");
    GameObject* gameObject = MakeGameObject("Painters");
    ScriptBehaviour* first = AddScriptOfClass(*gameObject, painterClass, "first");
    ScriptBehaviour* second = AddScriptOfClass(*gameObject, painterClass, "second");
    ASSERT_EQ(Listed(), 2u);
    EXPECT_EQ(m_Head.next->behaviour, second);
    EXPECT_EQ(m_Head.next->next->behaviour, first);

    // Enabled again, the first rejoins ahead of the second.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(m_Head.next->behaviour, first);
    EXPECT_EQ(m_Head.next->next->behaviour, second);
}
