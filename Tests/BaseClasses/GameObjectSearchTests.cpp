/*
 * Exercises the lookups that begin with a tag, a class or an object: the first object with a tag,
 * the main camera, components below or above an object, and the texts that describe an object and
 * its place. It also covers a broadcast whose receivers vanish midway. Tag searches follow the
 * lists of active objects, which SetTag and SetActive rearrange, so the order of those calls in a
 * test decides which object is expected. Searches that collect append to the caller's vector,
 * which therefore has to be cleared between calls.
 */
#include <gtest/gtest.h>

#include "BaseClassesTestSupport.h"
#include "BehaviourTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace
{
class GameObjectSearchTest : public BehaviourTest
{
};

TEST_F(GameObjectSearchTest, TagSearchFindsTheEarliestActivatedObject)
{
    GameObject* first = Make("first", nullptr, kNoExtra);
    GameObject* untagged = Make("untagged", nullptr, kNoExtra);
    GameObject* second = Make("second", nullptr, kNoExtra);
    first->SetTag(6);
    second->SetTag(6);
    EXPECT_EQ(FindGameObjectWithTag(6), first);
    // Tag 0 finds nothing although an active object has it, because the search covers tagged
    // objects only.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    EXPECT_EQ(FindGameObjectWithTag(7), nullptr);
    (void)untagged;

    // Setting the tag again re-enters the list: the object is now the newest.
    first->SetTag(6);
    EXPECT_EQ(FindGameObjectWithTag(6), second);
    // An inactive object leaves the list, so the other one is found again although it was tagged
    // later.
    second->SetActive(false);
    EXPECT_EQ(FindGameObjectWithTag(6), first);
}

TEST_F(GameObjectSearchTest, MainCameraIsTheFirstEnabledCameraOnAMainCameraObject)
{
    EXPECT_EQ(FindMainCameraByTag(), nullptr);
    GameObject* disabled = Make("disabled", nullptr, kNoExtra);
    GameObject* noCamera = Make("noCamera", nullptr, kNoExtra);
    GameObject* main = Make("main", nullptr, kNoExtra);
    GameObject* untagged = Make("untagged", nullptr, kNoExtra);
    auto* off = static_cast<Behaviour*>(MakeStandIn(ClassIDs::Camera));
    auto* on = static_cast<Behaviour*>(MakeStandIn(ClassIDs::Camera));
    disabled->AttachComponent(off);
    main->AttachComponent(on);
    untagged->AttachComponent(static_cast<Component*>(MakeStandIn(ClassIDs::Camera)));
    off->SetEnabled(false);
    // Tag 5 is MainCamera, as the last test shows by name. The objects with a disabled camera and
    // with none are tagged first, so the search has to pass over both before it reaches the right
    // one.
    for (GameObject* object : {disabled, noCamera, main})
        object->SetTag(5);
    EXPECT_EQ(FindMainCameraByTag(), on);
}

TEST_F(GameObjectSearchTest, DescriptionsAndHierarchyPaths)
{
    GameObject* root = Make("Root", nullptr, kNoExtra);
    GameObject* crate = Make("Crate", &T(root), kNoExtra);
    auto* collider = static_cast<Component*>(MakeStandIn(ClassIDs::BoxCollider));
    crate->AttachComponent(collider);
    auto* asset = static_cast<TestNamedAsset*>(ProduceObject(TestNamedAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // An asset belongs to no game object, so it has a description but an empty path.
    asset->SetName("Texture");

    struct Case
    {
        const Object* object;
        const char* description;
        const char* path;
    };
    const Case cases[] = {
        {collider, "Crate (QuarnEngine.BoxCollider)", "Root/Crate"},
        {crate, "Crate (QuarnEngine.GameObject)", "Root/Crate"},
        {root, "Root (QuarnEngine.GameObject)", "Root"},
        {asset, "Texture (QuarnEngine.TestNamedAsset)", ""},
        {nullptr, "null", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DescribeObject(c.object), c.description);
        EXPECT_EQ(GetHierarchyPath(c.object), c.path) << c.description;
        // An empty path gives an empty text, not the phrase with nothing between its quotes.
        EXPECT_EQ(DescribeHierarchyPath(c.object), *c.path ? std::string("Scene hierarchy path \"") + c.path + "\"" : "")
            << c.description;
    }
}

TEST_F(GameObjectSearchTest, ComponentsInChildrenAndParents)
{
    GameObject* root = Make("root", nullptr, kNoExtra);
    GameObject* inactive = Make("inactive", &T(root), kNoExtra);
    GameObject* leaf = Make("leaf", &T(inactive), kNoExtra);
    GameObject* sibling = Make("sibling", &T(root), kNoExtra);
    TestBehaviour* a = AddBehaviour(root, "a");
    TestBehaviour* b = AddBehaviour(inactive, "b");
    TestBehaviour* c = AddBehaviour(leaf, "c");
    TestBehaviour* d = AddBehaviour(sibling, "d");
    // Takes b out directly and c through its parent, while both keep their place in the hierarchy.
    inactive->SetActive(false);

    std::vector<Component*> found;
    CollectComponentsInHierarchy(*root, false, ClassIDs::Behaviour, found);
    EXPECT_EQ(found, (std::vector<Component*>{a, d}));
    found.clear();
    CollectComponentsInHierarchy(*root, true, ClassIDs::Behaviour, found);
    // Depth first: c, below the inactive object, comes before d on the next sibling.
    EXPECT_EQ(found, (std::vector<Component*>{a, b, c, d}));
    found.clear();
    CollectComponentsInHierarchyExact(*root, ClassIDs::Behaviour, found);
    // The exact search compares the class itself, so a TestBehaviour does not count as a
    // Behaviour. Nothing was added, so the next call needs no clear.
    EXPECT_TRUE(found.empty());
    CollectComponentsInHierarchyExact(*inactive, TestBehaviour::kClassID, found);
    EXPECT_EQ(found, (std::vector<Component*>{b, c}));

    // The search starts at the object itself and not at its parent.
    EXPECT_EQ(FindComponentInAncestorsExact(*leaf, TestBehaviour::kClassID), c);
    EXPECT_EQ(FindComponentInAncestorsExact(*leaf, ClassIDs::Transform), QueryTransform(*leaf));
    DestroyObjectChecked(c, false);
    DestroyObjectChecked(b, false);
    // With c and b gone, the climb from the leaf goes past two objects without a match and ends at
    // the root.
    EXPECT_EQ(FindComponentInAncestorsExact(*leaf, TestBehaviour::kClassID), a);
    EXPECT_EQ(FindComponentInAncestorsExact(*leaf, ClassIDs::Camera), nullptr);
    EXPECT_EQ(FindComponentOfClassOrScript(*sibling, ClassIDs::Behaviour, nullptr), d);
    EXPECT_EQ(FindComponentOfClassOrScript(*sibling, ClassIDs::ScriptBehaviour, nullptr), nullptr);
}

TEST_F(GameObjectSearchTest, MessageToAllActiveObjectsSkipsThoseGoneMeanwhile)
{
    GameObject* older = Make("older");
    GameObject* newer = Make("newer");
    Make("sleeping", nullptr, kProbe, false);
    // Ascending instance IDs: the newer object (lower ID) hears first and destroys the older one.
    g_OnProbeLayersChanged = [older](Component& probe) {
        if (std::string(probe.GetName()) == "newer")
            DestroyObjectChecked(older, false);
    };
    (void)newer;
    TakeEvents();
    MessagePayload data;
    SendMessageToAllActiveGameObjects(EngineMessages::OnLayersChanged, data);
    std::vector<std::string> heard;
    // Destroying an object can record events of its own, so only those that begin with the message
    // name are kept.
    for (const std::string& event : TakeEvents())
        if (event.rfind("OnLayersChanged", 0) == 0)
            heard.push_back(event);
    EXPECT_EQ(heard, (std::vector<std::string>{"OnLayersChanged newer"}));
}

TEST_F(GameObjectSearchTest, TagNamesFromScriptsAreCheckedAgainstTheTagManager)
{
    auto* tags = static_cast<TagManager*>(ProduceObject(ClassIDs::TagManager, 0, kMemBaseObject, kCreateObjectDefault));
    // Tag names are looked up through this slot, so the manager has to be installed before the
    // calls below.
    SetGlobalManager(kTagManagerSlot, tags);
    TagManagerStoredData data;
    data.tags = std::vector<std::string>{"Crate"};
    tags->ApplyStoredData(data);
    // The first tag from the stored data gets number 20000, while built-in names keep their small
    // numbers.
    EXPECT_EQ(TagFromScriptString("Crate"), 20000);
    EXPECT_EQ(TagFromScriptString("MainCamera"), 5);
    EXPECT_EQ(TagFromScriptString("Untagged"), 0);
    EXPECT_THROW(TagFromScriptString(nullptr), System::NullReferenceException);
    // Caught by hand because the message is checked as well as the type; ADD_FAILURE covers the
    // case where nothing is thrown.
    try
    {
        TagFromScriptString("Nope");
        ADD_FAILURE() << "no exception";
    }
    catch (const QuarnEngine::QuarnException& exception)
    {
        EXPECT_EQ(exception.GetMessage(), "Tag: Nope is not defined.");
    }
    DestroyObjectNow(tags);
}
}
