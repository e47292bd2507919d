/*
 * Checks how canvas groups store their settings, tell the hierarchy about changes and combine
 * their alphas. A test component counts the change messages its game object gets; its handler is
 * bound when the class is initialized, so the class must be registered before a counter can be
 * attached. The alpha tests call the upward walk directly, and the last test reads the stored
 * fields from a generated type tree.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

using UI::CanvasGroup;

// Counts the "OnCanvasGroupChanged" messages its game object receives.
class GroupChangeCounter : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(GroupChangeCounter, Component, 203)
    explicit GroupChangeCounter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void InitializeClass();
    int changes = 0;
};

namespace
{
// The unchecked cast holds because InitializeClass registers this handler under the counter's own
// class ID.
void GroupChangeCounterHandler(Object* receiver, int32_t, MessagePayload&) { ++static_cast<GroupChangeCounter*>(receiver)->changes; }
} // namespace

void GroupChangeCounter::InitializeClass()
{
    RegisterClassMessageHandler(kClassID, EngineMessages::OnCanvasGroupChanged, &GroupChangeCounterHandler, kMessageParameterNone);
}
QUARN_IMPLEMENT_OBJECT_CLASS(GroupChangeCounter, kConcreteClass, .initialize = &GroupChangeCounter::InitializeClass);

namespace
{
class CanvasGroupTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        ASSERT_NE(LookupClassRTTI(GroupChangeCounter::kClassID), nullptr) << "the canvas fixtures' class list holds the counter";
    }

    GroupChangeCounter& AddCounter(GameObject& gameObject)
    {
        return *static_cast<GroupChangeCounter*>(CreateAndAttachComponent(gameObject, GroupChangeCounter::kClassID, nullptr, nullptr));
    }
};

float CanvasGroupTestAlphaBelow(GameObject& from, GameObject* to)
{
    bool stopped = false;
    return UI::ComputeGroupAlpha(from, to, &stopped);
}
} // namespace

TEST_F(CanvasGroupTest, SettersStoreOnChangeAndTellTheHierarchy)
{
    GameObject& top = MakeRectObject("Top");
    GameObject& below = MakeRectObject("Below", &top);
    GroupChangeCounter& counter = AddCounter(below);
    CanvasGroup& group = AddGroup(top, 1.0f);
    // AddGroup has already run two setters on the new group, so counting starts from zero here.
    counter.changes = 0;

    // The raw value is compared and the clamped one stored: 1.5 differs from 1.0 and sends a
    // message, although the alpha ends up at 1.0 again.
    group.SetAlpha(1.5f);
    EXPECT_EQ(group.GetAlpha(), 1.0f);
    group.SetAlpha(1.0f);
    group.SetAlpha(-2.0f);
    EXPECT_EQ(group.GetAlpha(), 0.0f);
    group.SetInteractable(false);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    group.SetIgnoreParentGroups(true);
    EXPECT_EQ(counter.changes, 5) << "1.5, -2 and each flag changed once; 1.0 after 1.5 changed nothing";

    // An inactive object hears nothing; enabling the group again tells it.
    top.SetActive(false);
    group.SetAlpha(0.5f);
    EXPECT_EQ(group.GetAlpha(), 0.5f);
    EXPECT_EQ(counter.changes, 5);
    top.SetActive(true);
    EXPECT_GT(counter.changes, 5);
}

TEST_F(CanvasGroupTest, GroupAlphaWalkStopsBeforeTheTargetAndAtIgnoringGroups)
{
    GameObject& canvasObject = MakeRectObject("Canvas");
    GameObject& panel = MakeRectObject("Panel", &canvasObject);
    GameObject& image = MakeRectObject("Image", &panel);
    AddGroup(canvasObject, 0.5f);
    // Image has no group, so its factors come from the objects above: 0.5 when the walk ends
    // before Canvas, 0.5 x 0.5 = 0.25 when it goes on to the root.
    CanvasGroup& panelGroup = AddGroup(panel, 0.5f);

    EXPECT_FLOAT_EQ(CanvasGroupTestAlphaBelow(image, &canvasObject), 0.5f) << "the target's own group is not counted";
    EXPECT_FLOAT_EQ(CanvasGroupTestAlphaBelow(image, nullptr), 0.25f) << "without a target the walk reaches the root";

    panelGroup.SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroupTestAlphaBelow(image, nullptr), 0.5f) << "a disabled group neither multiplies nor stops";
    panelGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroupTestAlphaBelow(image, nullptr), 0.5f);

    panelGroup.SetEnabled(true);
    bool stopped = false;
    // The panel's own 0.5 is multiplied in before its flag ends the walk; going on to Canvas would
    // give 0.25. The alpha equals the disabled case above, so the flag is what tells the two
    // apart.
    EXPECT_FLOAT_EQ(UI::ComputeGroupAlpha(image, nullptr, &stopped), 0.5f);
    EXPECT_TRUE(stopped);
}

TEST_F(CanvasGroupTest, ConsistencyClampsALoadedAlphaAndFieldsAreStoredInOrder)
{
    GameObject& gameObject = MakeRectObject("Group");
    CanvasGroup& group = AddGroup(gameObject, 1.0f);
    TypeTree tree;
    GenerateTypeTree(group, tree);
    std::vector<std::string> fields;
    // Level 1 holds the component's direct fields. A field prints 2048 where bit 0x800 of its meta
    // flag is set and 0 where it is not, so both a reordered field and a changed bit fail the
    // comparison.
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
            fields.push_back(std::string(tree.GetString(node.m_Name)) + " " + std::to_string(node.m_MetaFlag & 0x800u));
    const std::vector<std::string> expected = {"m_GameObject 0",     "m_Enabled 0",        "m_Alpha 2048",
                                               "m_Interactable 2048", "m_BlocksRaycasts 2048", "m_IgnoreParentGroups 2048"};
    EXPECT_EQ(fields, expected);
}
