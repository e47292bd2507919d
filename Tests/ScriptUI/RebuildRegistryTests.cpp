// The UI's rebuild queues and collections: the order and uniqueness of one rebuild pass, what is
// refused while stages run, exceptions inside a pass, the will-render wiring, the indexed list's
// swap-removal, and the pools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/IndexedList.h"
#include "Scripts/UI/InstancePool.h"
#include "Scripts/UI/TempListPool.h"
#include "UITestSupport.h"

namespace RebuildRegistryTests
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using ui::CanvasRebuildRegistry;
using ui::CanvasRebuildStage;

// One queued element: records "name:stage" for every rebuild, and can run a step inside a stage.
class RecordingElement final : public scripting::ScriptObject, public ui::CanvasElement
{
public:
    RecordingElement(std::string name, std::vector<std::string>& calls) : m_Name(std::move(name)), m_Calls(calls) {}

    void Rebuild(CanvasRebuildStage stage) override
    {
        // Recorded before anything else, so a stage that goes on to throw still shows up in the
        // list.
        m_Calls.push_back(m_Name + ":" + std::to_string(static_cast<int>(stage)));
        if (onStage && stage == onStageWhen)
        {
            // Moved out of the field and cleared before it runs: the step happens once even if the
            // element is rebuilt again, and a step may assign a new one.
            auto step = onStage;
            onStage = nullptr;
            step();
        }
        // Comes after the step, so an element can do both in one stage. The default of -1 matches
        // no stage.
        if (throwIn == static_cast<int>(stage))
            throw System::InvalidOperationException("rebuild failed in " + m_Name);
    }
    scripting::Ref<qe::Transform> GetTransform() override { return transform; }
    bool IsDestroyed() override { return destroyed; }

    scripting::Ref<qe::Transform> transform;
    // Set by a test to make the element report itself destroyed while the object is in fact still
    // alive.
    bool destroyed = false;
    int throwIn = -1;
    CanvasRebuildStage onStageWhen = CanvasRebuildStage::BeforeLayout;
    std::function<void()> onStage;

private:
    std::string m_Name;
    // Borrowed from the fixture, so that all elements of a test write into one list and their
    // relative order can be compared. The list must outlive every rebuild.
    std::vector<std::string>& m_Calls;
};

// An element type with its own equality: two keys with one number are one element.
class KeyedItem final : public scripting::ScriptObject
{
public:
    explicit KeyedItem(int key) : key(key) {}
    bool Equals(const scripting::Ref<KeyedItem>& other) const { return other->key == key; }
    // Follows from the key alone, so items that are equal also hash alike, as a lookup by hash
    // requires.
    int32_t GetHashCode() const { return key; }
    int key;
};

// Carries no data: the pool test tells instances apart by address.
class PooledThing final : public scripting::ScriptObject
{
};
} // namespace RebuildRegistryTests

SCRIPT_REGISTER_CLASS(RebuildRegistryTests::RecordingElement, "QuarnEngine.UI.Tests.dll", "RebuildRegistryTests", "RecordingElement")
{
    c.Implements<QuarnEngine::UI::CanvasElement>();
}
SCRIPT_REGISTER_CLASS(RebuildRegistryTests::KeyedItem, "QuarnEngine.UI.Tests.dll", "RebuildRegistryTests", "KeyedItem") {}
SCRIPT_REGISTER_CLASS(RebuildRegistryTests::PooledThing, "QuarnEngine.UI.Tests.dll", "RebuildRegistryTests", "PooledThing") {}

namespace RebuildRegistryTests
{
namespace
{
class RebuildRegistry : public uitest::UISceneTest
{
protected:
    // Without an owner the transform stays null, and the registry then treats the element as a
    // root.
    scripting::Ref<RecordingElement> Element(const char* name, const scripting::Ref<qe::GameObject>& owner = nullptr)
    {
        scripting::Ref<RecordingElement> element(new RecordingElement(name, calls));
        if (owner)
            element->transform = owner->get_transform();
        return element;
    }
    // The registry takes references to the interface, so each element is converted before it is
    // queued, removed or measured.
    static scripting::Ref<ui::CanvasElement> AsElement(const scripting::Ref<RecordingElement>& element)
    {
        return scripting::Ref<ui::CanvasElement>(element);
    }
    void SetUp() override
    {
        uitest::UISceneTest::SetUp();
        // A pass over whatever an earlier test left queued.
        CanvasRebuildRegistry::PerformUpdate();
        calls.clear();
    }

    // Entries read "name:stage". Stages 0 to 2 belong to the layout queue and 3 and 4 to the
    // graphic queue, so the number also tells which queue an entry came from.
    std::vector<std::string> calls;
};

TEST_F(RebuildRegistry, AnElementQueuedTwiceIsRebuiltOncePerStage)
{
    auto graphic = Element("g");
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(graphic));
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(graphic));
    CanvasRebuildRegistry::PerformUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"g:3", "g:4"}));
    // The pass empties the queue; an element wanting another rebuild has to register again.
    EXPECT_EQ(CanvasRebuildRegistry::instance().GraphicQueue().Count(), 0);
}

TEST_F(RebuildRegistry, ParentsAreLaidOutBeforeTheirChildrenInEveryStage)
{
    auto root = Make("root");
    auto middle = Make("middle", root);
    auto leaf = Make("leaf", middle);
    auto child = Element("child", leaf);
    auto parent = Element("parent", root);
    auto loose = Element("loose"); // no transform: counts as a root
    // Queued deepest first, so the order checked below has to come from sorting by depth and not
    // from the order of registration.
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(child));
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(parent));
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(loose));
    // The count leaves out the element's own transform: leaf has middle and root above it, which
    // makes 2.
    EXPECT_EQ(CanvasRebuildRegistry::ParentCount(AsElement(child)), 2);
    EXPECT_EQ(CanvasRebuildRegistry::ParentCount(AsElement(loose)), 0);

    CanvasRebuildRegistry::PerformUpdate();
    // Three elements times three layout stages. A stage is finished for all elements before the
    // next begins, so entries 0 to 2 are stage 0, entries 3 to 5 stage 1 and entries 6 to 8 stage
    // 2.
    ASSERT_EQ(calls.size(), 9u);
    for (int stage = 0; stage < 3; ++stage)
    {
        const auto begin = calls.begin() + stage * 3;
        // The parent and the loose element both have depth 0 and may come in either order, so the
        // parent is searched for within the stage's three entries instead of being expected at a
        // fixed place.
        const auto parentAt = std::find(begin, begin + 3, "parent:" + std::to_string(stage));
        const auto childAt = std::find(begin, begin + 3, "child:" + std::to_string(stage));
        ASSERT_NE(parentAt, begin + 3) << stage;
        EXPECT_LT(parentAt, childAt) << stage;
        EXPECT_EQ(*(begin + 2), "child:" + std::to_string(stage)) << "the deepest goes last";
    }
}

TEST_F(RebuildRegistry, DestroyedElementsArePurgedAndNeverRebuilt)
{
    auto gone = Element("gone");
    auto kept = Element("kept");
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(gone));
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(gone));
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(kept));
    // Marked after registration, so the element is already in both queues and it is the pass that
    // has to drop it from them.
    gone->destroyed = true;
    CanvasRebuildRegistry::PerformUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:3", "kept:4"}));
    EXPECT_EQ(CanvasRebuildRegistry::instance().LayoutQueue().Count(), 0);
    EXPECT_EQ(CanvasRebuildRegistry::instance().GraphicQueue().Count(), 0);
}

TEST_F(RebuildRegistry, WhatIsQueuedDuringAPassFollowsTheRunningStage)
{
    // A graphic queued from a graphic stage is refused for this pass and the next; a layout element
    // queued from stage 0 gets all three layout stages now; a graphic queued from a layout stage is
    // rebuilt in the same pass.
    auto late = Element("late");
    auto added = Element("added");
    auto dirtied = Element("dirtied");
    auto trigger = Element("trigger");
    auto painter = Element("painter");
    trigger->onStageWhen = CanvasRebuildStage::BeforeLayout;
    // Runs inside stage 0, with the layout stages under way and the graphic ones still to come, so
    // both registrations are accepted.
    trigger->onStage = [&] {
        CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(added));
        CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(dirtied));
    };
    painter->onStageWhen = CanvasRebuildStage::BeforeRender;
    // Runs inside the first graphic stage, where the graphic queue takes no more elements: this
    // registration is refused with an error.
    painter->onStage = [&] { CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(late)); };
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(trigger));
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(painter));

    // Announced before the pass, because the error is logged while the pass runs.
    harness.Log().ExpectError("for a graphic rebuild while the graphic rebuild stages are running");
    CanvasRebuildRegistry::PerformUpdate();
    // The added element runs in stage 0 right after its trigger, before stage 1 starts. The
    // dirtied one follows the painter in both graphic stages, since the painter was queued before
    // the pass.
    EXPECT_EQ(calls, (std::vector<std::string>{"trigger:0", "added:0", "trigger:1", "added:1", "trigger:2", "added:2", "painter:3",
                                               "dirtied:3", "painter:4", "dirtied:4"}));
    EXPECT_EQ(harness.Log().CountContaining("Cannot queue a canvas element for a graphic rebuild"), 1u);

    calls.clear();
    // A second pass tells a refusal from a delay: had the element merely been put off, it would be
    // rebuilt here.
    CanvasRebuildRegistry::PerformUpdate();
    EXPECT_TRUE(calls.empty()) << "the refused graphic was never queued";
}

TEST_F(RebuildRegistry, RemovalIsRefusedOnlyForTheQueueWhoseStagesRun)
{
    auto both = Element("both");
    auto remover = Element("remover");
    // Stage 1 is a layout stage, so at that moment the layout queue is locked and the graphic
    // queue is not. One call to UnregisterForRebuild meets both situations.
    remover->onStageWhen = CanvasRebuildStage::Layout;
    remover->onStage = [&] { CanvasRebuildRegistry::UnregisterForRebuild(AsElement(both)); };
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(remover));
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(both));
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(both));

    harness.Log().ExpectError("out of a rebuild queue while that queue's stages are running");
    CanvasRebuildRegistry::PerformUpdate();
    // Still laid out, since the layout queue refused the removal; gone from the graphic queue.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "both:2"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "both:3"), calls.end());
    // One error for the one call: the graphic queue let the element go without complaint.
    EXPECT_EQ(harness.Log().CountContaining("out of a rebuild queue"), 1u);
}

TEST_F(RebuildRegistry, AThrowingRebuildIsLoggedAndThePassGoesOn)
{
    auto owner = Make("thrower");
    auto thrower = Element("thrower", owner);
    // The element throws in stage 3. Its neighbour must still get stage 3, and the thrower itself
    // is called again for stage 4.
    thrower->throwIn = static_cast<int>(CanvasRebuildStage::BeforeRender);
    auto after = Element("after");
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(thrower));
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(after));

    harness.Log().ExpectError("rebuild failed in thrower");
    CanvasRebuildRegistry::PerformUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"thrower:3", "after:3", "thrower:4", "after:4"}));
    // Returns a copy of the first matching entry, or nothing, in which case the assertion below
    // stops the test before the entry is read.
    const std::optional<HarnessLog::Entry> entry = [&]() -> std::optional<HarnessLog::Entry> {
        for (const auto& e : harness.Log().Entries())
            if (e.text.find("rebuild failed in thrower") != std::string::npos)
                return e;
        return std::nullopt;
    }();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->contextName, "thrower") << "logged with the element's transform as context";
    // The running flags must come down even after an exception; left up, they would have later
    // registrations and removals refused as in the tests above.
    EXPECT_FALSE(CanvasRebuildRegistry::IsRebuildingGraphics());
    EXPECT_FALSE(CanvasRebuildRegistry::IsRebuildingLayout());
}

TEST_F(RebuildRegistry, TheCanvasWillRenderEventRunsThePass)
{
    auto graphic = Element("g");
    bool layoutFlagSeen = false;
    auto probe = Element("probe");
    probe->onStageWhen = CanvasRebuildStage::Layout;
    // The flags are read from inside a layout stage, since they are down again once the frame has
    // finished.
    probe->onStage = [&] { layoutFlagSeen = CanvasRebuildRegistry::IsRebuildingLayout() && !CanvasRebuildRegistry::IsRebuildingGraphics(); };
    CanvasRebuildRegistry::RegisterForLayoutRebuild(AsElement(probe));
    CanvasRebuildRegistry::RegisterForGraphicRebuild(AsElement(graphic));

    // The native canvas module raises the will-render event once per frame, before canvases draw.
    harness.StepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"probe:0", "probe:1", "probe:2", "g:3", "g:4"}));
    EXPECT_TRUE(layoutFlagSeen);
}

// Needs no scene, so it is a plain test outside the fixture.
TEST(IndexedList, RemovalMovesTheLastItemIntoTheGapAndKeepsTheMap)
{
    using Item = scripting::Ref<KeyedItem>;
    std::vector<Item> items{Item(new KeyedItem(1)), Item(new KeyedItem(2)), Item(new KeyedItem(3))};
    ui::IndexedList<KeyedItem> list;
    for (const Item& item : items)
        list.AddUnique(item);
    // A different object with the same key: uniqueness goes by Equals and the hash, not by
    // address.
    list.AddUnique(Item(new KeyedItem(2)));
    ASSERT_EQ(list.Count(), 3) << "an equal item is not added twice";

    // From [1, 2, 3] the last item takes the freed place, giving [3, 2]. The order is not kept,
    // and the map has to learn the new index of 3. A second removal finds nothing and returns
    // false.
    EXPECT_TRUE(list.Remove(items[0]));
    EXPECT_FALSE(list.Remove(items[0]));
    EXPECT_EQ(list[0]->key, 3);
    EXPECT_EQ(list.IndexOf(items[2]), 0);
    EXPECT_EQ(list.IndexOf(items[1]), 1);
    EXPECT_FALSE(list.Contains(items[0]));

    // Replacing gives [3, 7]: the key 2 must leave the map and 7 must enter it at index 1.
    list.Set(1, Item(new KeyedItem(7)));
    EXPECT_FALSE(list.Contains(items[1]));
    EXPECT_EQ(list.IndexOf(Item(new KeyedItem(7))), 1);

    // The list goes from [3, 7, 5] to [3, 5, 7]. Sorting moves items, so every index in the map is
    // checked against the item's real place.
    list.AddUnique(Item(new KeyedItem(5)));
    list.Sort([](const Item& a, const Item& b) { return a->key - b->key; });
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.IndexOf(list[i]), i);
    EXPECT_EQ(list[0]->key, 3);
    EXPECT_EQ(list[2]->key, 7);

    // The predicate picks what goes, so 5 alone stays.
    list.RemoveAll([](const Item& item) { return item->key != 5; });
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->key, 5);
    list.RemoveAll([](const Item&) { return true; });
    EXPECT_EQ(list.Count(), 0);

    // Inserting and enumerating are refused whatever the list holds, while RemoveAt fails because
    // the list is empty and index 0 is past its end.
    EXPECT_THROW(list.Insert(0, items[0]), System::NotSupportedException);
    EXPECT_THROW(list.GetEnumerator(), System::NotImplementedException);
    EXPECT_THROW(list.RemoveAt(0), System::ArgumentOutOfRangeException);
}

TEST_F(RebuildRegistry, InstancePoolReusesReleasedInstancesAndRefusesADoubleReleaseAtAnyDepth)
{
    int gets = 0;
    int releases = 0;
    using Pool = ui::InstancePool<PooledThing>;
    // The first callback runs on a get and the second on a release. Both count into locals of this
    // test, which therefore have to live as long as the pool is used.
    scripting::Ref<Pool> pool(new Pool(Pool::Action::FromFunction([&](scripting::Ref<PooledThing>) { ++gets; }),
                                       Pool::Action::FromFunction([&](scripting::Ref<PooledThing>) { ++releases; })));
    auto first = pool->Get();
    auto second = pool->Get();
    EXPECT_EQ(pool->countAll(), 2);
    EXPECT_EQ(pool->countActive(), 2);

    // Released in this order, second ends up on top of the free stack with first beneath it.
    pool->Release(first);
    pool->Release(second);
    // first is free but no longer on top of the free stack.
    harness.Log().ExpectError("released into its pool twice");
    // Looking only at the top of the stack would find second and miss this. The refused release
    // adds no entry and skips the callback, so the count of releases stays at 2.
    pool->Release(first);
    EXPECT_EQ(harness.Log().CountContaining("released into its pool twice"), 1u);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(pool->countInactive(), 2);

    auto again = pool->Get();
    auto another = pool->Get();
    // The free stack hands out the latest release first: second, then first.
    EXPECT_EQ(again.Get(), second.Get());
    EXPECT_EQ(another.Get(), first.Get());
    // The stack is empty by now, so this get creates a third instance. It counts as well, which
    // makes five gets: two at the start, two reused and this one.
    EXPECT_NE(pool->Get().Get(), first.Get()) << "the refused release is not handed out a second time";
    EXPECT_EQ(pool->countAll(), 3);
    EXPECT_EQ(gets, 5);
}

TEST(TempListPool, HandsOutEmptyListsAndReusesThem)
{
    using Pool = ui::TempListPool<int32_t>;
    auto list = Pool::Get();
    list->Add(4);
    list->Add(5);
    Pool::Release(list);
    auto reused = Pool::Get();
    // The same list object comes back, and its two numbers are gone.
    EXPECT_EQ(reused.Get(), list.Get());
    EXPECT_EQ(reused->Count(), 0);
    // Both variables refer to one list, so a single release returns it.
    Pool::Release(reused);
}
} // namespace
} // namespace RebuildRegistryTests
