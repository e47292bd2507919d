// Dispatching UI events to receivers on real objects, the records' own rules, and the event trigger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/EventTrigger.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "UITestSupport.h"

namespace uitest
{
using QuarnEngine::GameObject;
using QuarnEngine::UI::BaseEventInfo;
using QuarnEngine::UI::EventDispatch;
using QuarnEngine::UI::EventSystem;
using QuarnEngine::UI::EventTrigger;
using QuarnEngine::UI::EventTriggerEntry;
using QuarnEngine::UI::EventTriggerKind;
using QuarnEngine::UI::PointerClickReceiver;
using QuarnEngine::UI::PointerEventInfo;
using QuarnEngine::UI::RaycastResultInfo;
using Lines = std::vector<std::string>;

class EventDispatchTest : public UISceneTest
{
protected:
    void SetUp() override
    {
        UISceneTest::SetUp();
        system = Add<EventSystem>(Make("Events"));
        pointer = scripting::MakeRef<PointerEventInfo>(system);
    }
    void TearDown() override
    {
        pointer = nullptr;
        system = nullptr;
        UISceneTest::TearDown();
    }
    Ref<UITestClickReceiver> AddClick(const Ref<GameObject>& gameObject, const std::string& label)
    {
        Ref<UITestClickReceiver> receiver = Add<UITestClickReceiver>(gameObject);
        receiver->label = label;
        return receiver;
    }
    bool Click(const Ref<GameObject>& target)
    {
        return EventDispatch::Dispatch<PointerClickReceiver>(target, pointer, EventDispatch::PointerClickFunction());
    }

    Ref<EventSystem> system;
    Ref<PointerEventInfo> pointer;
};

TEST_F(EventDispatchTest, DispatchCallsTheEnabledReceiversOfAnActiveObject)
{
    Ref<GameObject> button = Make("Button");
    AddClick(button, "off")->set_enabled(false);
    AddClick(button, "on");
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(Journal(), (Lines{"on:click"}));

    Journal().clear();
    Ref<GameObject> onlyDisabled = Make("OnlyDisabled");
    AddClick(onlyDisabled, "off")->set_enabled(false);
    EXPECT_FALSE(Click(onlyDisabled));

    Ref<GameObject> parent = Make("Parent");
    Ref<GameObject> inactive = Make("Inactive", parent);
    AddClick(inactive, "inactive");
    parent->SetActive(false);
    EXPECT_FALSE(Click(inactive)) << "an object inactive in the hierarchy receives nothing";
    EXPECT_FALSE(Click(nullptr));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EventDispatchTest, AThrowingReceiverIsLoggedAndTheNextOneStillCalled)
{
    Ref<GameObject> button = Make("Button");
    AddClick(button, "bad")->throws = true;
    AddClick(button, "good");
    harness.Log().ExpectError("bad failed");
    EXPECT_TRUE(Click(button));
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(Journal(), (Lines{"good:click"}));
}

TEST_F(EventDispatchTest, ARecordOfTheWrongTypeIsReportedNamingBothTypes)
{
    Ref<BaseEventInfo> plain = scripting::MakeRef<BaseEventInfo>(system);
    try
    {
        EventDispatch::CheckEventInfo<PointerClickReceiver>(plain);
        ADD_FAILURE() << "a base record passed the pointer record check";
    }
    catch (const System::ArgumentException& error)
    {
        EXPECT_NE(error.GetMessage().find("QuarnEngine.UI.BaseEventInfo"), std::string::npos) << error.GetMessage();
        EXPECT_NE(error.GetMessage().find("QuarnEngine.UI.PointerEventInfo"), std::string::npos) << error.GetMessage();
    }

    // Inside a dispatch the same error is logged like a receiver's, and the receiver still counts.
    Ref<GameObject> button = Make("Button");
    AddClick(button, "click");
    harness.Log().ExpectError("QuarnEngine.UI.PointerEventInfo");
    EXPECT_TRUE(EventDispatch::Dispatch<PointerClickReceiver>(button, plain, EventDispatch::PointerClickFunction()));
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_TRUE(Journal().empty());

    // The kinds that take the base record accept any record.
    Ref<GameObject> selectable = Make("Selectable");
    Add<UITestSelectReceiver>(selectable);
    EXPECT_TRUE(EventDispatch::Dispatch<QuarnEngine::UI::SelectReceiver>(selectable, pointer, EventDispatch::SelectFunction()));
    EXPECT_EQ(Journal(), (Lines{"select:select"}));
}

TEST_F(EventDispatchTest, AMissingFunctionOrRecordFailsLikeAReceiverAndAGoneBehaviourStillCounts)
{
    Ref<GameObject> button = Make("Button");
    AddClick(button, "first");
    AddClick(button, "second");
    // Each receiver's call fails on its own and is logged; the dispatch goes on and counts them.
    harness.Log().ExpectError("no function");
    harness.Log().ExpectError("no function");
    EXPECT_TRUE(EventDispatch::Dispatch<PointerClickReceiver>(button, pointer, nullptr));
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_TRUE(Journal().empty());

    EXPECT_THROW(EventDispatch::CheckEventInfo<PointerClickReceiver>(nullptr), System::NullReferenceException);

    // A behaviour whose native object is gone has no enabled state: it is taken as a receiver.
    Ref<UITestClickReceiver> gone = AddClick(Make("Gone"), "gone");
    QuarnEngine::Object::DestroyImmediate(gone);
    ASSERT_FALSE(QuarnEngine::Object::OperatorBool(gone));
    EXPECT_TRUE(EventDispatch::AcceptsReceiver<PointerClickReceiver>(gone));
}

TEST_F(EventDispatchTest, UpTheHierarchyOnlyTheNearestObjectWithAReceiverGetsTheEvent)
{
    Ref<GameObject> grandparent = Make("Grandparent");
    Ref<GameObject> parent = Make("Parent", grandparent);
    Ref<GameObject> child = Make("Child", parent);
    AddClick(grandparent, "grandparent");
    AddClick(parent, "parent");

    EXPECT_EQ(EventDispatch::DispatchUpHierarchy<PointerClickReceiver>(child, pointer, EventDispatch::PointerClickFunction()), parent);
    EXPECT_EQ(Journal(), (Lines{"parent:click"}));
    EXPECT_EQ(EventDispatch::FindReceiverUpHierarchy<PointerClickReceiver>(child), parent);
    EXPECT_EQ(EventDispatch::FindReceiverUpHierarchy<PointerClickReceiver>(grandparent), grandparent);
    EXPECT_EQ(Journal().size(), 1u) << "finding sends nothing";


    // A receiver that sends a click up another hierarchy while handling this one.
    Ref<GameObject> otherParent = Make("OtherParent");
    Ref<GameObject> otherChild = Make("OtherChild", otherParent);
    AddClick(otherParent, "other");
    Ref<GameObject> relayParent = Make("RelayParent");
    Ref<GameObject> relayChild = Make("RelayChild", relayParent);
    AddClick(relayParent, "relay")->relay = otherChild;
    Journal().clear();
    EXPECT_EQ(EventDispatch::DispatchUpHierarchy<PointerClickReceiver>(relayChild, pointer, EventDispatch::PointerClickFunction()), relayParent);
    EXPECT_EQ(Journal(), (Lines{"other:click", "relay:relayed to OtherParent", "relay:click"}));

    Ref<GameObject> lone = Make("Lone");
    EXPECT_EQ(EventDispatch::DispatchUpHierarchy<PointerClickReceiver>(lone, pointer, EventDispatch::PointerClickFunction()), nullptr);
    EXPECT_EQ(EventDispatch::FindReceiverUpHierarchy<PointerClickReceiver>(nullptr), nullptr);

    Ref<QuarnEngine::UI::TransformList> chain = QuarnEngine::UI::TransformList::New();
    EventDispatch::BuildParentChain(child, chain);
    ASSERT_EQ(chain->Count(), 3);
    EXPECT_EQ(chain->Get(2)->get_gameObject(), grandparent);
    EventDispatch::BuildParentChain(nullptr, chain);
    EXPECT_EQ(chain->Count(), 0);
    EXPECT_THROW(EventDispatch::CollectReceivers<PointerClickReceiver>(child, nullptr), System::ArgumentException);
}

TEST_F(EventDispatchTest, AnEventTriggerCallsTheEntriesOfTheEventsKindInListOrder)
{
    Ref<GameObject> object = Make("Trigger");
    Ref<EventTrigger> trigger = Add<EventTrigger>(object);
    const EventTriggerKind kinds[] = {EventTriggerKind::PointerClick, EventTriggerKind::PointerEnter, EventTriggerKind::PointerClick};
    for (int i = 0; i < 3; ++i)
    {
        Ref<EventTriggerEntry> entry = scripting::MakeRef<EventTriggerEntry>();
        EXPECT_EQ(entry->kind, EventTriggerKind::PointerClick) << "a new entry answers clicks";
        entry->kind = kinds[i];
        const std::string name = "entry" + std::to_string(i);
        entry->callback->Subscribe(QuarnEngine::EventCallback<Ref<BaseEventInfo>>::FromFunction([name](Ref<BaseEventInfo> eventInfo) {
            Journal().push_back(name + (eventInfo ? ":record" : ":null"));
        }));
        trigger->get_triggers()->Add(entry);
    }

    EXPECT_TRUE(Click(object));
    EXPECT_EQ(Journal(), (Lines{"entry0:record", "entry2:record"}));
    Journal().clear();
    EXPECT_TRUE(EventDispatch::Dispatch<QuarnEngine::UI::PointerEnterReceiver>(object, pointer, EventDispatch::PointerEnterFunction()));
    EXPECT_EQ(Journal(), (Lines{"entry1:record"}));

    trigger->set_triggers(nullptr);
    EXPECT_EQ(trigger->get_triggers()->Count(), 0) << "the getter makes a list when there is none";
}

TEST_F(EventDispatchTest, RecordsKeepThePreviousPressObjectAndClearToAnEmptyHit)
{
    Ref<GameObject> first = Make("First");
    Ref<GameObject> second = Make("Second");
    pointer->SetPressObject(first);
    pointer->SetPressObject(second);
    pointer->SetPressObject(second);
    EXPECT_EQ(pointer->GetPointerPress(), second);
    EXPECT_EQ(pointer->GetLastPress(), first) << "setting the same press object again keeps the last one";

    RaycastResultInfo result;
    result.set_gameObject(first);
    result.distance = 3.0f;
    result.worldPosition.x = 2.0f;
    result.Clear();
    EXPECT_FALSE(result.IsValid());
    EXPECT_EQ(result.get_gameObject(), nullptr);
    EXPECT_EQ(result.distance, 0.0f);
    EXPECT_EQ(result.worldPosition.x, 0.0f);
    EXPECT_EQ(result.worldNormal.y, 1.0f);
    EXPECT_EQ(result.Describe(), "");
    EXPECT_EQ(pointer->GetEnterEventCamera(), nullptr);

    pointer->Use();
    EXPECT_TRUE(pointer->IsUsed());
    pointer->Reset();
    EXPECT_FALSE(pointer->IsUsed());
}
} // namespace uitest

namespace uitest
{
// Entries stored with a scene keep their kinds and their order.
TEST(EventTriggerScene, StoredEntriesKeepTheirKindsAndOrder)
{
    Journal().clear();
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        ::Component* trigger = scene.AddScript(scene.AddGameObject("Trigger"), "QuarnEngine.UI.dll", "QuarnEngine.UI", "EventTrigger");
        ASSERT_NE(trigger, nullptr) << scene.GetError();
        Ref<QuarnEngine::UI::EventTriggerEntryList> entries = QuarnEngine::UI::EventTriggerEntryList::New();
        for (EventTriggerKind kind : {EventTriggerKind::PointerClick, EventTriggerKind::PointerEnter, EventTriggerKind::Cancel})
        {
            Ref<EventTriggerEntry> entry = scripting::MakeRef<EventTriggerEntry>();
            entry->kind = kind;
            entries->Add(entry);
        }
        ASSERT_TRUE(scene.SetScriptField(*trigger, "m_Triggers", scripting::Value(entries))) << scene.GetError();
    })) << harness.GetError();

    ::GameObject* native = SceneHarness::FindGameObject("Trigger");
    ASSERT_NE(native, nullptr);
    Ref<GameObject> object = scripting::RefCast<GameObject>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(native)));
    Ref<EventTrigger> trigger = object->GetComponent<EventTrigger>();
    ASSERT_TRUE(trigger);
    const Ref<QuarnEngine::UI::EventTriggerEntryList>& entries = trigger->get_triggers();
    ASSERT_EQ(entries->Count(), 3);
    EXPECT_EQ(entries->Get(0)->kind, EventTriggerKind::PointerClick);
    EXPECT_EQ(entries->Get(1)->kind, EventTriggerKind::PointerEnter);
    EXPECT_EQ(entries->Get(2)->kind, EventTriggerKind::Cancel);
    EXPECT_EQ(static_cast<int32_t>(entries->Get(2)->kind), 16) << "the stored code of cancel";
    ASSERT_TRUE(entries->Get(0)->callback);
    trigger = nullptr;
    harness.Stop();
}
} // namespace uitest
