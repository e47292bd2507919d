// The recycling containers (the node-reusing linked list and the per-type shared pool) and the
// change-only setter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Scripts/Engine/RecycledLinkedList.h"
#include "Scripts/Engine/SharedItemPool.h"
#include "Scripts/Engine/ValueSetter.h"

namespace
{
namespace qe = QuarnEngine;

class RecyclingItem final : public scripting::ScriptObject
{
public:
    // In the initializer the inner "name" is the parameter, which hides the member, so the text is
    // moved from the argument into the member.
    explicit RecyclingItem(std::string name) : name(std::move(name)) {}
    std::string name;
};
using RecyclingItemRef = scripting::Ref<RecyclingItem>;
using RecyclingList = qe::RecycledLinkedList<RecyclingItem>;

RecyclingItemRef RecyclingMakeItem(const char* name)
{
    return RecyclingItemRef(new RecyclingItem(name));
}

// The values from head to tail, and checks that the backward walk from the tail agrees.
std::vector<std::string> RecyclingListOrder(const RecyclingList& list)
{
    std::vector<std::string> forward;
    for (auto* node = list.Head(); node != nullptr; node = node->next)
        forward.push_back(node->value->name);
    std::vector<std::string> backward;
    // Each name is put in front, so the walk from the tail also ends up in head to tail order. A
    // link mended in one direction only makes the two lists differ.
    for (auto* node = list.Tail(); node != nullptr; node = node->previous)
        backward.insert(backward.begin(), node->value->name);
    EXPECT_EQ(forward, backward) << "the links in both directions";
    return forward;
}

using RecyclingNames = std::vector<std::string>;

TEST(RecycledLinkedList, AddsAtBothEndsAndRemovesAnywhere)
{
    auto list = scripting::Ref<RecyclingList>(new RecyclingList());
    auto a = list->AddLast(RecyclingMakeItem("a"));
    auto b = list->AddLast(RecyclingMakeItem("b"));
    auto c = list->AddFirst(RecyclingMakeItem("c"));
    EXPECT_EQ(RecyclingListOrder(*list), (RecyclingNames{"c", "a", "b"}));
    EXPECT_EQ(list->Count(), 3);

    // The three removals cover different places: "a" has neighbours on both sides, "c" is the
    // head, and "b" is the last node left, so both ends must become null.
    list->Remove(a);
    EXPECT_EQ(RecyclingListOrder(*list), (RecyclingNames{"c", "b"}));
    EXPECT_EQ(list->Count(), 2);
    list->Remove(c);
    EXPECT_EQ(RecyclingListOrder(*list), RecyclingNames{"b"}) << "the head moves on";
    list->Remove(b);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Head(), nullptr);
    EXPECT_EQ(list->Tail(), nullptr);

    auto d = list->AddFirst(RecyclingMakeItem("d"));
    // The index follows the order in which nodes were made, not the place in the list: a, b and c
    // got 0, 1 and 2, although c was the head. With three slots used, d gets 3.
    EXPECT_EQ(d->index, 3) << "a removed node's slot is not reused before a clear";
    EXPECT_EQ(RecyclingListOrder(*list), RecyclingNames{"d"});
}

TEST(RecycledLinkedList, ClearReusesEveryNodeFromIndexZero)
{
    auto list = scripting::Ref<RecyclingList>(new RecyclingList());
    // Plain pointers, used to see whether the same nodes come back. They stay valid after Clear
    // only because the list keeps its nodes.
    std::vector<RecyclingList::Node*> made;
    for (const char* name : {"a", "b", "c"})
        made.push_back(list->AddLast(RecyclingMakeItem(name)).Get());
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Head(), nullptr);

    auto first = list->AddLast(RecyclingMakeItem("x"));
    // Nodes are reused in the order they were made, whichever end they are added to: y becomes the
    // head but takes the second node.
    auto second = list->AddFirst(RecyclingMakeItem("y"));
    auto third = list->AddLast(RecyclingMakeItem("z"));
    EXPECT_EQ(first.Get(), made[0]);
    EXPECT_EQ(second.Get(), made[1]);
    EXPECT_EQ(third.Get(), made[2]);
    EXPECT_EQ(RecyclingListOrder(*list), (RecyclingNames{"y", "x", "z"})) << "a reused node keeps no stale link";
    // The three kept nodes are in use again, so this one has to be new. NodesMade counts across
    // the clear and therefore says 4, not 7.
    auto fourth = list->AddLast(RecyclingMakeItem("w"));
    EXPECT_EQ(fourth->index, 3);
    EXPECT_EQ(list->NodesMade(), 4);
}

TEST(RecycledLinkedList, NodesOutlivingTheirListHaveNoLinks)
{
    scripting::Ref<RecyclingList::Node> kept;
    {
        auto list = scripting::Ref<RecyclingList>(new RecyclingList());
        list->AddLast(RecyclingMakeItem("a"));
        // The node in the middle is kept, since it has a link on each side. Both must be null once
        // the list is gone, as its neighbours may be gone too, while its value stays usable.
        kept = list->AddLast(RecyclingMakeItem("b"));
        list->AddLast(RecyclingMakeItem("c"));
    }
    EXPECT_EQ(kept->previous, nullptr);
    EXPECT_EQ(kept->next, nullptr);
    EXPECT_EQ(kept->value->name, "b");
}

// Each test uses its own item type, since every type has one pool for the whole program.
template<int Tag>
class PooledItem final : public scripting::ScriptObject
{
public:
    explicit PooledItem(std::string name) : name(std::move(name)) {}
    std::string name;
};

using SharedItemPoolApi = EngineSceneTest;

TEST_F(SharedItemPoolApi, HandsOutTheLastReleasedItemFirst)
{
    using Item = PooledItem<1>;
    using Pool = qe::SharedItemPool<Item>;
    EXPECT_FALSE(Pool::Get()) << "an empty pool";
    scripting::Ref<Item> x(new Item("x"));
    scripting::Ref<Item> y(new Item("y"));
    RecyclingNames released;
    auto onRelease = Pool::ItemCallback::FromFunction([&](scripting::Ref<Item> item) { released.push_back(item->name); });
    Pool::Release(x, onRelease);
    // Released without a callback, so y is in the pool but not in the list of released names.
    Pool::Release(y);
    Pool::Release(nullptr, onRelease);
    EXPECT_EQ(released, RecyclingNames{"x"}) << "a null item is ignored without a call";

    RecyclingNames got;
    auto onGet = Pool::ItemCallback::FromFunction([&](scripting::Ref<Item> item) { got.push_back(item->name); });
    // The pool works as a stack: x went in first and y last, so y comes out first. The third call
    // finds nothing and does not run the callback, which leaves two names in "got".
    EXPECT_EQ(Pool::Get(onGet), y);
    EXPECT_EQ(Pool::Get(onGet), x);
    EXPECT_FALSE(Pool::Get(onGet));
    EXPECT_EQ(got, (RecyclingNames{"y", "x"}));
}

TEST_F(SharedItemPoolApi, MatchTestPicksAnItemOrNone)
{
    using Item = PooledItem<2>;
    using Pool = qe::SharedItemPool<Item>;
    for (const char* name : {"a", "b", "c"})
        Pool::Release(scripting::Ref<Item>(new Item(name)));
    auto named = [](const char* wanted) {
        // The wanted name is captured by value, because the inner lambda is used after the outer
        // one has returned.
        return Pool::MatchTest::FromFunction([wanted](scripting::Ref<Item> item) { return item->name == wanted; });
    };
    EXPECT_FALSE(Pool::Get(named("none")));
    EXPECT_EQ(Pool::Get(named("a"))->name, "a");
    // Three items went in and one came out. The count of 2 also shows that the search for "none"
    // took nothing away.
    EXPECT_EQ(Pool::Count(), 2);
    // Taking "a" from the bottom leaves the order of the others alone, so c, released last, is
    // still first.
    EXPECT_EQ(Pool::Get()->name, "c");
    EXPECT_EQ(Pool::Get()->name, "b");
}

TEST_F(SharedItemPoolApi, AnItemReleasedTwiceIsHeldTwice)
{
    using Item = PooledItem<3>;
    using Pool = qe::SharedItemPool<Item>;
    scripting::Ref<Item> x(new Item("x"));
    scripting::Ref<Item> y(new Item("y"));
    int releases = 0;
    auto onRelease = Pool::ItemCallback::FromFunction([&](scripting::Ref<Item>) { ++releases; });
    Pool::Release(x, onRelease);
    Pool::Release(y, onRelease);
    // The pool does not look for duplicates: the callback runs again and x fills a second place.
    // Two later calls then return the same object, so a caller that must not share an item has to
    // release it once.
    Pool::Release(x, onRelease);
    EXPECT_EQ(releases, 3);
    EXPECT_EQ(Pool::Count(), 3);
    EXPECT_EQ(Pool::Get(), x);
    EXPECT_EQ(Pool::Get(), y);
    EXPECT_EQ(Pool::Get(), x);
    EXPECT_FALSE(Pool::Get());
}

TEST(ValueSetter, StoresOnlyARealChange)
{
    enum class Mode : int32_t
    {
        A,
        B,
    };
    Mode mode = Mode::A;
    // The result tells whether the value was stored, so setting what is already there gives false.
    EXPECT_FALSE(qe::ValueSetter::SetIfChanged(mode, Mode::A));
    EXPECT_TRUE(qe::ValueSetter::SetIfChanged(mode, Mode::B));
    EXPECT_EQ(mode, Mode::B);

    float value = 1.5f;
    EXPECT_FALSE(qe::ValueSetter::SetIfChanged(value, 1.5f));
    EXPECT_TRUE(qe::ValueSetter::SetIfChanged(value, NAN));
    EXPECT_TRUE(std::isnan(value));
    // Plain float comparison says NaN differs from itself, which would report a change on each
    // call. For the same reason the stored value is checked with std::isnan and not with
    // EXPECT_EQ.
    EXPECT_FALSE(qe::ValueSetter::SetIfChanged(value, NAN)) << "NaN equals NaN under a value's own equality";
}
} // namespace
