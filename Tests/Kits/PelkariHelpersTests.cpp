// The sprite GUI's helpers on the headless player: the searches below and above a transform with their
// limits and order, child creation and cloning, the set-if-changed writes, the once-only log, the hash
// builder, rectangles, rounding, Roman numerals and the natural text order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PelkariTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/Kits/Pelkari/PelNaturalComparer.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::GameObject;
using QuarnEngine::Rect;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

class PelkariHelpers : public PelkariSceneTest
{
protected:
    // The base class has to be set up before the scene can start. Every test below then begins in
    // a running scene.
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
    }
    // Passing false to SetParent keeps the child's local values instead of its world position. The
    // returned child can serve as the parent of another call, which builds a chain such as
    // Child("Z", Child("Y", outer)).
    Ref<GameObject> Child(const std::string& name, const Ref<GameObject>& parent)
    {
        Ref<GameObject> object = GameObject::New(name);
        object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
};

TEST_F(PelkariHelpers, SearchesBelowFollowDepthLimitsAndChildOrder)
{
    // top -> a (root) -> a1 (root, deep); top -> b (root)
    Ref<GameObject> top = GameObject::New("Top");
    Ref<GameObject> a = Child("A", top);
    Ref<GameObject> a1 = Child("A1", a);
    Ref<GameObject> b = Child("B", top);
    // Only A1 and B carry the component, and A does not. PelGuiRoot serves in these tests merely
    // as something to search for.
    a1->AddComponent<PelGuiRoot>();
    b->AddComponent<PelGuiRoot>();
    const Ref<Transform> from = top->get_transform();

    // A1 lies one level deeper than B but is found first, because the search finishes A's subtree
    // before it goes on to B.
    EXPECT_EQ(PelObjectUtil::FindChildComponent<PelGuiRoot>(from)->get_gameObject().Get(), a1.Get())
        << "pre-order: the first child's subtree comes before the second child";
    // The limit counts the levels below the direct children, so 0 leaves out A1 and the search
    // passes on to B.
    EXPECT_EQ(PelObjectUtil::FindChildComponent<PelGuiRoot>(from, PelObjectUtil::PelFilter<PelGuiRoot>([](const auto&) { return true; }), 0)
                  ->get_gameObject()
                  .Get(),
              b.Get())
        << "a depth limit of 0 examines the direct children only";
    EXPECT_EQ(PelObjectUtil::FindChildComponent<PelGuiRoot>(from, "B")->get_gameObject().Get(), b.Get());
    EXPECT_FALSE(PelObjectUtil::FindChildComponent<PelGuiRoot>(a1->get_transform())) << "the start itself is never examined";
    const auto all = PelObjectUtil::FindChildComponents<PelGuiRoot>(from);
    ASSERT_EQ(all->Count(), 2);
    EXPECT_EQ((*all)[0]->get_gameObject().Get(), a1.Get());
    int visited = 0;
    PelObjectUtil::ForEachChildComponent<PelGuiRoot>(from, [&visited](const Ref<PelGuiRoot>&) { ++visited; });
    EXPECT_EQ(visited, 2);
    // A default-made filter holds no function. It is called when the search meets A1's component,
    // and the exception comes from that call.
    EXPECT_THROW(PelObjectUtil::FindChildComponent<PelGuiRoot>(from, PelObjectUtil::PelFilter<PelGuiRoot>()), System::NullReferenceException)
        << "a null predicate fails at the first component";
}

// top -> c1 -> g1, top -> c2, each with a root: the collecting search appends to the caller's list.
TEST_F(PelkariHelpers, CollectingAppendsToTheCallersListInPreOrder)
{
    // All four objects carry the component, but the search starts below Top. Top's own component
    // is in the list only because the test adds it by hand beforehand.
    Ref<GameObject> top = GameObject::New("Top");
    Ref<GameObject> c1 = Child("C1", top);
    Ref<GameObject> g1 = Child("G1", c1);
    Ref<GameObject> c2 = Child("C2", top);
    for (const Ref<GameObject>& object : {top, c1, g1, c2})
        object->AddComponent<PelGuiRoot>();
    const Ref<Transform> from = top->get_transform();
    // Reads up to count() and not to the length of the storage, which can be larger than the
    // number of entries after growth or a Clear.
    const auto names = [](PelBuffer<Ref<PelGuiRoot>>* list) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->count(); ++i)
            out.push_back((*list)[i]->get_name());
        return out;
    };

    // The caller's growable buffer: its storage grows by doubling from a capacity of one.
    PelBuffer<Ref<PelGuiRoot>> storage(1);
    // found points at storage, so whatever the search adds goes into the caller's own buffer. The
    // test owns that buffer and empties it between the searches.
    PelObjectUtil::ComponentBuffer<PelGuiRoot> found = &storage;
    found->Add(top->GetComponent<PelGuiRoot>());
    PelObjectUtil::CollectInChildren<PelGuiRoot>(from, found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Top", "C1", "G1", "C2"})) << "appended after what the list held";
    // Four entries starting from a capacity of one: the storage grows from 1 to 2 to 4.
    EXPECT_EQ(found->array()->Length(), 4) << "the buffer grew by its own doubling";
    found->Clear();
    // G1 hangs below C1, one level past the limit, and is left out although the predicate accepts
    // everything.
    PelObjectUtil::CollectInChildren<PelGuiRoot>(from, [](const Ref<PelGuiRoot>&) { return true; }, 0, found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"C1", "C2"})) << "maximum depth 0: direct children only";
    found->Clear();
    // The predicate decides about the component alone, not about the way down: C1 is refused and
    // G1 below it is still reached.
    PelObjectUtil::CollectInChildren<PelGuiRoot>(from, [](const Ref<PelGuiRoot>& root) { return root->get_name() != "C1"; }, found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"G1", "C2"})) << "a refused child's subtree is still searched";
    found->Clear();
    PelObjectUtil::CollectInChildren<PelGuiRoot>(g1->get_transform(), found);
    EXPECT_EQ(found->count(), 0) << "no children, nothing appended";
    EXPECT_FALSE(PelObjectUtil::FindInChildren<PelGuiRoot>(g1->get_transform()));
    EXPECT_EQ(PelObjectUtil::FindInChildren<PelGuiRoot>(from)->get_name(), "C1");
    // After the move G1 lies below C2. With C1's component gone, the search passes C1 and takes C2
    // before its child G1. DestroyImmediate is used so that the component is already gone when the
    // next line searches.
    g1->get_transform()->SetParent(c2->get_transform(), false);
    QuarnEngine::Object::DestroyImmediate(c1->GetComponent<PelGuiRoot>());
    EXPECT_EQ(PelObjectUtil::FindInChildren<PelGuiRoot>(from)->get_name(), "C2") << "a destroyed component counts as none";
    Ref<GameObject> outer = GameObject::New("Outer");
    // Y has no component, so the search has to go through it to reach Z. That is one level past a
    // depth limit of 0.
    Child("Z", Child("Y", outer))->AddComponent<PelGuiRoot>();
    EXPECT_EQ(PelObjectUtil::FindInChildren<PelGuiRoot>(outer->get_transform())->get_name(), "Z");
    EXPECT_FALSE(PelObjectUtil::FindInChildren<PelGuiRoot>(outer->get_transform(), 0)) << "maximum depth 0 leaves the grandchild out";

    // Failures come at the first candidate; what was appended before stays.
    PelObjectUtil::ComponentBuffer<PelGuiRoot> none = nullptr;
    // The missing list is noticed when the first component is to be added. The start without
    // children on the next line adds nothing and therefore passes with the same missing list.
    EXPECT_THROW(PelObjectUtil::CollectInChildren<PelGuiRoot>(from, none), System::NullReferenceException);
    PelObjectUtil::CollectInChildren<PelGuiRoot>(Child("Empty", top)->get_transform(), none);
    EXPECT_THROW(PelObjectUtil::CollectInChildren<PelGuiRoot>(nullptr, found), System::NullReferenceException);
    // Emptied first, so that the last check sees what this search alone has added. The order is
    // now C1, which has no component, then C2, which is appended, then G1, whose predicate throws.
    // C2 stays in the list.
    found->Clear();
    EXPECT_THROW(PelObjectUtil::CollectInChildren<PelGuiRoot>(from,
                                                              [](const Ref<PelGuiRoot>& root) {
                                                                  if (root->get_name() == "G1")
                                                                      throw System::InvalidOperationException("refused");
                                                                  return true;
                                                              },
                                                              found),
                 System::InvalidOperationException);
    EXPECT_EQ(names(found), (std::vector<std::string>{"C2"}));
}

TEST_F(PelkariHelpers, FindOrCloneChildTakesANamedDirectChildOrClonesTheTemplate)
{
    Ref<GameObject> parent = GameObject::New("Parent");
    Ref<GameObject> direct = Child("Slot", parent);
    direct->AddComponent<PelGuiRoot>();
    // Deep hangs below Holder, so Parent has two direct children, Slot and Holder. The child count
    // below relies on that number.
    Ref<GameObject> deeper = Child("Deep", Child("Holder", parent));
    deeper->AddComponent<PelGuiRoot>();
    Ref<PelGuiRoot> templateRoot = GameObject::New("Template")->AddComponent<PelGuiRoot>();
    const Ref<Transform> under = parent->get_transform();

    EXPECT_EQ(PelObjectUtil::FindOrCloneChild<PelGuiRoot>(under, "Slot", templateRoot).Get(), direct->GetComponent<PelGuiRoot>().Get());
    EXPECT_EQ(under->get_childCount(), 2) << "nothing cloned";
    // No direct child is called Deep, so the template is cloned under Parent and the clone takes
    // the name that was asked for, not the template's.
    const Ref<PelGuiRoot> cloned = PelObjectUtil::FindOrCloneChild<PelGuiRoot>(under, "Deep", templateRoot);
    ASSERT_TRUE(cloned) << "a grandchild of the name does not count";
    EXPECT_NE(cloned.Get(), deeper->GetComponent<PelGuiRoot>().Get());
    EXPECT_NE(cloned.Get(), templateRoot.Get());
    EXPECT_EQ(cloned->get_name(), "Deep");
    EXPECT_EQ(cloned->get_transform()->get_parent().Get(), under.Get());
    EXPECT_FALSE(PelObjectUtil::IsInstantiating());

    // The name is matched whole and as written.
    struct Case
    {
        const char* name;
        bool matches;
    };
    // Covers another letter case, a trailing blank and a mere beginning of the name. Each must
    // fail, or a lookup could return a different child than the one named.
    for (const Case& c : {Case{"Slot", true}, Case{"slot", false}, Case{"Slot ", false}, Case{"Slo", false}})
        EXPECT_EQ(PelNameFilter(c.name)(direct->GetComponent<PelGuiRoot>()), c.matches) << "\"" << c.name << "\"";
}

TEST_F(PelkariHelpers, SearchesAboveNeverSeeTheStartAndStopAtTheirLimit)
{
    // Parent has no component at first, so a limit of 0 finds nothing and Grand is reached from a
    // limit of 1. The component on Self must never be returned.
    Ref<GameObject> grand = GameObject::New("Grand");
    Ref<GameObject> parent = Child("Parent", grand);
    Ref<GameObject> self = Child("Self", parent);
    grand->AddComponent<PelGuiRoot>();
    self->AddComponent<PelGuiRoot>();
    const Ref<Transform> start = self->get_transform();
    struct Case
    {
        int32_t limit;
        bool found;
    };
    // The limit counts the steps above the parent: -1 examines nothing, 0 the parent and 1 the
    // grandparent too.
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{PelObjectUtil::kNoLimit, true}})
        EXPECT_EQ(static_cast<bool>(PelObjectUtil::FindParentComponent<PelGuiRoot>(start, c.limit)), c.found) << "limit " << c.limit;
    parent->AddComponent<PelGuiRoot>();
    EXPECT_EQ(PelObjectUtil::FindParentComponent<PelGuiRoot>(start, 0)->get_gameObject().Get(), parent.Get()) << "limit 0 examines the parent";
}

TEST_F(PelkariHelpers, ChildrenAreMadeResetAndNamedAndClonesResetTheInstantiatingFlag)
{
    Ref<GameObject> parent = GameObject::New("Parent");
    // The parent is moved and scaled so that a child made without a reset would show it. The new
    // child must have local position 0 and local scale 1 whatever its parent's values are.
    parent->get_transform()->set_position(Vector3(5, 0, 0));
    parent->get_transform()->set_localScale(Vector3(2, 2, 2));
    Ref<GameObject> plain = PelObjectUtil::CreateChild(parent->get_transform(), "Plain");
    EXPECT_EQ(plain->get_name(), "Plain");
    EXPECT_TRUE(Vector3::OperatorEqual(plain->get_transform()->get_localPosition(), Vector3()));
    EXPECT_TRUE(Vector3::OperatorEqual(plain->get_transform()->get_localScale(), Vector3(1, 1, 1)));

    // The last argument makes the object inactive. The search on the line after next still finds
    // it, so an inactive child is not created a second time.
    Ref<PelGuiRoot> made = PelObjectUtil::CreateChild<PelGuiRoot>(parent->get_transform(), "Made", true);
    EXPECT_FALSE(made->get_gameObject()->get_activeSelf()) << "made inactive from the start";
    EXPECT_EQ(PelObjectUtil::FindOrCreateChild<PelGuiRoot>(parent->get_transform(), "Made").Get(), made.Get());
    Ref<PelGuiRoot> fresh = PelObjectUtil::FindOrCreateChild<PelGuiRoot>(parent->get_transform(), "Fresh");
    EXPECT_EQ(fresh->get_transform()->get_parent().Get(), parent->get_transform().Get());
    Ref<PelGuiRoot> deep = PelObjectUtil::CreateChild<PelGuiRoot>(fresh->get_transform(), "Deep", false);
    // Deep exists, but below Fresh. The lookup stays with the direct children, finds none of that
    // name and makes a new one under Parent.
    Ref<PelGuiRoot> shallow = PelObjectUtil::FindOrCreateChild<PelGuiRoot>(parent->get_transform(), "Deep");
    EXPECT_NE(shallow.Get(), deep.Get()) << "a grandchild of the name is not the parent's child";
    EXPECT_EQ(shallow->get_transform()->get_parent().Get(), parent->get_transform().Get());
    // A null parent means the top level of the scene, both for creating an object and for finding
    // it again.
    Ref<PelGuiRoot> top = PelObjectUtil::FindOrCreateChild<PelGuiRoot>(nullptr, "TopLevel");
    EXPECT_FALSE(top->get_transform()->get_parent());
    EXPECT_EQ(PelObjectUtil::FindOrCreateChild<PelGuiRoot>(nullptr, "TopLevel").Get(), top.Get()) << "found again at the top level";

    // The conversion to a component reference selects the overload that takes a component as the
    // parent.
    Ref<PelGuiRoot> under = PelObjectUtil::CreateChild<PelGuiRoot>(Ref<QuarnEngine::Component>(made), "Under");
    ASSERT_TRUE(under);
    EXPECT_EQ(under->get_gameObject()->get_name(), "Under");
    EXPECT_EQ(under->get_transform()->get_parent().Get(), made->get_transform().Get()) << "under the component's own object";
    EXPECT_TRUE(Vector3::OperatorEqual(under->get_transform()->get_localPosition(), Vector3()));
    EXPECT_TRUE(Vector3::OperatorEqual(under->get_transform()->get_localScale(), Vector3(1, 1, 1)));
    EXPECT_FALSE(PelObjectUtil::IsInstantiating()) << "the creating flag is cleared once the object is made";
    // The exception must not leave the creating flag set, since code that asks IsInstantiating
    // afterwards would take every later moment for a creation in progress.
    EXPECT_THROW(PelObjectUtil::CreateChild<PelGuiRoot>(Ref<QuarnEngine::Component>(), "Orphan"), System::NullReferenceException);
    EXPECT_FALSE(PelObjectUtil::IsInstantiating()) << "cleared also when the creation fails";

    // A clone takes the same flag as a new object. The failing clone from a null template below
    // has to clear it as well.
    Ref<GameObject> clone = PelObjectUtil::CreateChildFrom(parent->get_transform(), "Clone", plain);
    EXPECT_EQ(clone->get_name(), "Clone");
    EXPECT_EQ(clone->get_transform()->get_parent().Get(), parent->get_transform().Get());
    EXPECT_FALSE(PelObjectUtil::IsInstantiating());
    EXPECT_ANY_THROW(PelObjectUtil::CreateChildFrom(parent->get_transform(), "Broken", nullptr));
    EXPECT_FALSE(PelObjectUtil::IsInstantiating()) << "reset also when the clone fails";
}

TEST_F(PelkariHelpers, SetIfChangedSkipsNearlyEqualValuesOnlyOutsidePlay)
{
    Ref<GameObject> object = GameObject::New("Scaled");
    const Ref<Transform> transform = object->get_transform();
    transform->set_localScale(Vector3(1, 1, 1));
    // Nearly equal: a change smaller than a millionth of the value.
    const Vector3 nearly(1.0000001f, 1.0f, 1.0f);
    PelObjectUtil::SetLocalScaleIfChanged(transform, nearly);
    // An exact comparison, since the point is whether this tiny difference was written at all. A
    // tolerant one would pass in both cases.
    EXPECT_EQ(transform->get_localScale().x, nearly.x) << "while playing the value is always written";
    harness.SetIsPlaying(false);
    // The first half has written the nearly equal value, so the scale is put back to exactly 1
    // before the write outside play is tried.
    transform->set_localScale(Vector3(1, 1, 1));
    PelObjectUtil::SetLocalScaleIfChanged(transform, nearly);
    EXPECT_EQ(transform->get_localScale().x, 1.0f) << "outside play a nearly equal value is left";
    // This overload takes one number for all three axes. A change from 1 to 2 is far from nearly
    // equal, so it is written outside play too.
    PelObjectUtil::SetLocalScaleIfChanged(transform, 2.0f);
    EXPECT_EQ(transform->get_localScale().y, 2.0f);
    // Play is switched on again so that the fixture is torn down in the state in which it was set
    // up.
    harness.SetIsPlaying(true);
}

TEST_F(PelkariHelpers, OnceOnlyMessagesAreSharedByTheThreeLevels)
{
    const std::string text = "Pelkari once-only message";
    // Each call wraps the text in a new value, so the message is recognised by its content. The
    // warning finds it already recorded by the log call and prints nothing, which leaves one line
    // in all.
    PelLog::LogOnce(scripting::Value(text));
    PelLog::LogOnce(scripting::Value(text));
    PelLog::WarningOnce(scripting::Value(text));
    EXPECT_EQ(harness.Log().Count(text), 1u);
    harness.Log().ExpectError(PelLog::kInternalErrorPrefix);
    // Internal errors are not once-only: the same text is printed at both calls.
    PelLog::InternalError("twice");
    PelLog::InternalError("twice");
    EXPECT_EQ(harness.Log().Count(std::string(PelLog::kInternalErrorPrefix) + "twice"), 2u);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_THROW(PelLog::Assert(false, "wrong"), PelAssertionException);
    EXPECT_NO_THROW(PelLog::Assert(true, "right"));
}

TEST_F(PelkariHelpers, TheHashFoldsItemsTimesThirteen)
{
    PelHash hash;
    // A new hash starts at 37. A step multiplies by 13 and then combines the item by exclusive or,
    // so a null item, which counts as 0, gives 37 x 13 = 481.
    EXPECT_EQ(hash.Value(), 37);
    hash.Add(scripting::Value());
    EXPECT_EQ(hash.Value(), 481);
    EXPECT_EQ(PelHash::CombineArray(99, scripting::Array<scripting::Value>::New(0)), 99) << "an empty array leaves the hash";
    // A missing array is folded in like a null item, 99 x 13 = 1287, while an empty one above does
    // no step at all. The two therefore give different hashes.
    EXPECT_EQ(PelHash::CombineArray(99, nullptr), 99 * 13);
    EXPECT_EQ(PelHash::Combine(37, true), 481 ^ 1);
    // The number itself is the item's hash: 481 ^ 5 = 484.
    EXPECT_EQ(PelHash::Combine(37, int32_t(5)), 481 ^ 5);
    Ref<GameObject> object = GameObject::New("Hashed");
    EXPECT_EQ(PelHash::Combine(37, scripting::Value(object)), 481 ^ object->GetObjectId()) << "an engine object by its instance ID";
    // A vector's signs count apart from its size: (1, 2) and (-1, 2) differ, (0, 2) and (-0, 2) do not.
    EXPECT_NE(PelHash::Combine(37, Vector2(1, 2)), PelHash::Combine(37, Vector2(-1, 2)));
    EXPECT_EQ(PelHash::Combine(37, Vector2(0.0f, 2)), PelHash::Combine(37, Vector2(-0.0f, 2)));
    EXPECT_NE(PelHash::Combine(37, 0.1f, 0.2f, 0.3f, 0.4f), PelHash::Combine(37, 0.1f, 0.2f, 0.3f, -0.4f)) << "a sign counts apart from the size";
    auto list = scripting::List<int32_t>::New();
    list->Add(3);
    list->Add(4);
    // SequenceHash follows another rule than Combine: it starts at 11, multiplies by 37 and adds.
    // For 3 and 4 that is 11 x 37 + 3 = 410, then 410 x 37 + 4 = 15174. The order of the elements
    // counts.
    EXPECT_EQ(PelHash::SequenceHash(list), (11 * 37 + 3) * 37 + 4);
    auto names = scripting::List<std::string>::New();
    names->Add("");
    EXPECT_NO_THROW(PelHash::SequenceHash(names));
    auto numbers = scripting::Array<int32_t>::New(2);
    (*numbers)[0] = 3;
    (*numbers)[1] = 4;
    EXPECT_EQ(PelHash::SequenceHash(numbers), (11 * 37 + 3) * 37 + 4) << "an array hashes as the list of its elements";
    auto holes = scripting::Array<scripting::Value>::New(1);
    // The new array's single element was never set and is null. SequenceHash throws for it,
    // whereas Combine accepts a null item.
    EXPECT_THROW(PelHash::SequenceHash(holes), System::NullReferenceException) << "a null element";
    // A null array throws here too, unlike in CombineArray, which folds it in. The two cannot be
    // exchanged where an array may be missing.
    EXPECT_THROW(PelHash::SequenceHash(scripting::Ref<scripting::Array<int32_t>>()), System::NullReferenceException) << "a null array";
}

TEST_F(PelkariHelpers, RectanglesRoundingAndRomanNumerals)
{
    EXPECT_FALSE(PelMath::RectsOverlap(Rect(0, 0, 10, 10), Rect(10, 0, 10, 10))) << "a shared edge is no overlap";
    // The rectangles are given as x, y, width and height, so these two share the square from 9 to
    // 10 on both axes.
    EXPECT_TRUE(PelMath::RectsOverlap(Rect(0, 0, 10, 10), Rect(9, 9, 10, 10)));
    const Vector2 onEdge = PelMath::ClampToRect(Rect(0, 0, 10, 10), Vector2(10, 5));
    EXPECT_EQ(onEdge.x, 10.0f) << "outside the half-open rectangle, and clamping keeps it";
    // Each axis is clamped on its own, and 12 is brought down to the upper edge at 10.
    EXPECT_EQ(PelMath::ClampToRect(Rect(0, 0, 10, 10), Vector2(-3, 12)).y, 10.0f);
    // The union runs from x 0 to 6 and from y -1 to 2, which gives a width of 6 and a height of 3.
    const Rect both = PelMath::RectUnion(Rect(0, 0, 2, 2), Rect(5, -1, 1, 1));
    EXPECT_TRUE(Rect::OperatorEqual(both, Rect(0, -1, 6, 3)));
    const Vector3 rounded = PelMath::Round(Vector3(2.5f, -2.5f, 0.49f));
    EXPECT_TRUE(Vector3::OperatorEqual(rounded, Vector3(3, -3, 0))) << "halves away from zero";
    // A rounding that went through int32 would spoil these values, since the type ends a little
    // above 2.1e9.
    const Vector3 far = PelMath::Round(Vector3(3e9f, -1e12f, 1e20f));
    EXPECT_EQ(far.x, 3e9f) << "whole numbers beyond the int32 range stay as they are";
    EXPECT_EQ(far.y, -1e12f);
    EXPECT_EQ(far.z, 1e20f);

    struct Roman
    {
        int32_t value;
        const char* text;
    };
    for (const Roman r : {Roman{0, ""}, Roman{4, "IV"}, Roman{1994, "MCMXCIV"}, Roman{3999, "MMMCMXCIX"}})
        EXPECT_EQ(PelMath::ToRoman(r.value), r.text) << r.value;
    // 3999 is the largest number that can be written. Larger ones and negative ones fail with
    // different exceptions, so a caller that handles one kind does not handle the other.
    EXPECT_THROW(PelMath::ToRoman(4000), System::IndexOutOfRangeException);
    EXPECT_THROW(PelMath::ToRoman(10000), System::IndexOutOfRangeException);
    EXPECT_THROW(PelMath::ToRoman(-1), System::FormatException);
}

TEST_F(PelkariHelpers, TheNaturalOrderCountsDigitRunsAsNumbers)
{
    PelNaturalComparer natural(true);
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // The text without a number sorts after the one with it: "item" comes after "item2". Blanks
    // and leading zeros do not count, so a result of 0 does not mean that the two texts are
    // identical.
    const Case cases[] = {
        {"item2", "item10", -1}, {"item10", "item2", 1}, {"item", "item2", 1}, {"item 2", "item2", 0}, {"Level a", "level b", -1},
        {"same", "same", 0},     {"x9", "x09", 0},
    };
    for (const Case& c : cases)
    {
        const int32_t result = natural.Compare(c.a, c.b);
        // Compare promises a sign and not a particular size, so the result is reduced to -1, 0 or
        // 1 before it is checked.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
    // The constructor's argument chooses the direction. With false the sign turns round, and
    // "item2" comes after "item10".
    PelNaturalComparer reversed(false);
    EXPECT_GT(reversed.Compare("item2", "item10"), 0);
    // The object form does not compare plain numbers but throws for them.
    EXPECT_THROW(natural.CompareObjects(scripting::Value(1), scripting::Value(2)), System::NotImplementedException);
}
} // namespace
} // namespace pelkaritest
