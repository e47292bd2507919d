// The dungeon kit's data: ranges and their draws, the small shared operations, weighted prefab
// tables, tile sets, keys and the key catalog, and dungeon flows with their references.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"
#include "Scripts/Kits/Tessik/RandomProps.h"
#include "Scripts/Kits/Tessik/RuntimeAnalyzer.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"
#include "Scripts/Kits/Tessik/Spans.h"
#include "Scripts/Kits/Tessik/TessikCharacter.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TileSet.h"
#include "Scripts/Kits/Tessik/WeightedPrefab.h"
#include "ComponentMenuTestSupport.h"
#include "TessikTestSupport.h"

namespace tessiktest
{
namespace
{
using scripting::MakeRef;
using scripting::Ref;
using namespace Tessik;

// The exact set comparison checks two things at once: each of the four values turns up, bounds
// included, and nothing outside the span does. The fixed seed makes the 400 draws the same on each
// run, so the test cannot fail by chance.
TEST(TessikSpans, IntegerDrawsReachBothBoundsAndMendAReversedRange)
{
    System::Random random(7);
    IntSpan span(2, 5);
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(span.GetRandom(random));
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4, 5}));

    // A reversed integer span collapses to its Min instead of being swapped: 5 to 3 becomes 5 to
    // 5, and the draw gives 5. The span itself is changed, so a caller that reads the bounds after
    // a draw sees the mended ones.
    IntSpan reversed(5, 3);
    EXPECT_EQ(reversed.GetRandom(random), 5);
    EXPECT_EQ(reversed.Min, 5);
    EXPECT_EQ(reversed.Max, 5);
    // Equal bounds are a valid range of one value. An upper bound handled as exclusive would leave
    // nothing to draw here.
    IntSpan single(2, 2);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(single.GetRandom(random), 2);

    // The top of the integer range is reachable and does not overflow the exclusive bound.
    IntSpan top(INT32_MAX - 1, INT32_MAX);
    std::set<int32_t> topSeen;
    for (int i = 0; i < 100; ++i)
        topSeen.insert(top.GetRandom(random));
    EXPECT_EQ(topSeen, (std::set<int32_t>{INT32_MAX - 1, INT32_MAX}));
}

TEST(TessikSpans, FloatDrawsStayInRangeAndSwapAReversedRange)
{
    System::Random random(11);
    // Unlike IntSpan, a reversed FloatSpan keeps both numbers and exchanges them, so 1 to 0 is
    // drawn as 0 to 1. The bounds are read after the draw, so the checks see the span as the draw
    // leaves it.
    FloatSpan reversed(1.0f, 0.0f);
    const float value = reversed.GetRandom(random);
    EXPECT_EQ(reversed.Min, 0.0f);
    EXPECT_EQ(reversed.Max, 1.0f);
    EXPECT_GE(value, 0.0f);
    EXPECT_LT(value, 1.0f);
    // The lower bound may come up, the upper one may not. Integer spans differ here, as they
    // include both ends.
    FloatSpan wide(-4.0f, 6.0f);
    for (int i = 0; i < 200; ++i)
    {
        const float v = wide.GetRandom(random);
        EXPECT_GE(v, -4.0f);
        EXPECT_LT(v, 6.0f);
    }
    // One seed gives one sequence.
    System::Random a(99);
    // Two separate sources are needed because EXPECT_EQ does not fix which argument is evaluated
    // first. With one shared source the two draws would also be consecutive numbers, not the same
    // one.
    System::Random b(99);
    FloatSpan span(0.0f, 10.0f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(span.GetRandom(a), span.GetRandom(b));
}

// A free name comes back unchanged. On a clash a trailing number is taken as a counter and raised
// until the name is free, so "Door 2" with 2, 3 and 4 taken gives "Door 5". A name without a
// counter goes on from 2.
TEST(TessikUtilNames, UniqueNameNumbersClashesUntilFree)
{
    struct Case
    {
        std::string proposed;
        std::vector<std::string> existing;
        std::string expected;
    };
    // An empty proposal is replaced by kDefaultName first and then goes through the same clash
    // check. In the 2147483647 row the counter is read as a 32-bit number, yet the next one is
    // 2147483648, so counting on needs a type wider than a signed 32-bit integer.
    const Case cases[] = {
        {"Door", {"Wall", "Key"}, "Door"},
        {"Door", {"Door"}, "Door 2"},
        {"Door 2", {"Door 2", "Door 3", "Door 4"}, "Door 5"},
        {"Door", {"Door", "Door 2", "Door 3"}, "Door 4"},
        {"", {}, TessikUtil::kDefaultName},
        {"", {TessikUtil::kDefaultName}, std::string(TessikUtil::kDefaultName) + " 2"},
        // A trailing word that is not a number is not a counter.
        {"Door B", {"Door B"}, "Door B 2"},
        // A number too large for 32 bits is no counter either.
        {"Door 99999999999", {"Door 99999999999"}, "Door 99999999999 2"},
        {"Door 2147483647", {"Door 2147483647"}, "Door 2147483648"},
        // Names compare exactly.
        {"door", {"Door"}, "door"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TessikUtil::UniqueName(c.proposed, c.existing), c.expected) << "proposed \"" << c.proposed << "\"";
}

// A space goes before a capital that starts a word. In a run of capitals only the last one starts
// a word, which keeps "HTTP" whole in "HTTP Server". A digit stays with the word before it, so
// "Room2Door" splits after the 2, and outer spaces are dropped.
TEST(TessikUtilNames, PrettifyNameSplitsWordsAndTrims)
{
    EXPECT_EQ(TessikUtil::PrettifyName("TileSetAsset"), "Tile Set Asset");
    EXPECT_EQ(TessikUtil::PrettifyName("HTTPServer"), "HTTP Server");
    EXPECT_EQ(TessikUtil::PrettifyName("  Room2Door "), "Room2 Door");
    EXPECT_EQ(TessikUtil::PrettifyName("lower"), "lower");
    EXPECT_EQ(TessikUtil::PrettifyName(""), "");
    // A script may hand over any text; a long one is split like a short one.
    std::string longName;
    for (int i = 0; i < 20000; ++i)
        longName += "Ab";
    // The 20000 pairs make 40000 characters, and a space goes before each pair except the first.
    // That gives 40000 + 19999 = 59999, which is 40000 * 3 / 2 - 1.
    EXPECT_EQ(TessikUtil::PrettifyName(longName).size(), longName.size() * 3 / 2 - 1);
}

TEST(TessikUtilValues, ClosestValueTakesTheFirstOnTiesAndRefusesAnEmptyArray)
{
    // Both 1 and 3 lie at distance 1 from 2, so the earlier element wins. Replacing the best value
    // on an equal distance would return 3 instead.
    EXPECT_EQ(TessikUtil::ClosestValue(std::vector<float>{1.0f, 3.0f}, 2.0f), 1.0f);
    EXPECT_EQ(TessikUtil::ClosestValue(std::vector<float>{5.0f, -1.0f, 2.5f}, 2.0f), 2.5f);
    EXPECT_EQ(TessikUtil::ClosestValue(std::vector<float>{-8.0f}, 100.0f), -8.0f);
    // An empty array and a null array reference fail with different exceptions, and callers may
    // tell the two apart. No default value stands in for a missing closest one.
    EXPECT_THROW(TessikUtil::ClosestValue(std::vector<float>{}, 1.0f), System::IndexOutOfRangeException);
    EXPECT_THROW(TessikUtil::ClosestValue(Ref<scripting::Array<float>>(), 1.0f), System::NullReferenceException);
}

TEST(TessikUtilTypes, DerivedTypesAreListedWithDisplayNames)
{
    const scripting::ScriptClass* behaviour = scripting::ClassOf<QuarnEngine::ScriptBehaviour>();
    std::vector<const scripting::ScriptClass*> types;
    std::vector<std::string> names;
    // The call fills two parallel lists, where names[i] belongs to types[i], and returns whether a
    // derived type was found. The last argument asks for a leading entry with a null type and the
    // caption kNoneCaption, for choosing no type at all.
    ASSERT_TRUE(TessikUtil::ListDerivedTypes(behaviour, types, names, true));
    ASSERT_EQ(types.size(), names.size());
    EXPECT_EQ(types[0], nullptr);
    EXPECT_EQ(names[0], TessikUtil::kNoneCaption);
    // Every component of the kit, in the kit's order, named from its class name.
    bool sawCharacter = false;
    // The loop starts at 1 because entry 0 is the null one, which is not derived from anything.
    for (size_t i = 1; i < types.size(); ++i)
    {
        EXPECT_TRUE(TessikUtil::IsDerivedType(types[i], behaviour));
        if (types[i] == scripting::ClassOf<TessikCharacter>())
        {
            sawCharacter = true;
            EXPECT_EQ(names[i], "Tessik Character");
        }
    }
    EXPECT_TRUE(sawCharacter);

    // A base without derived kit types: false, and with the empty entry only that entry.
    const scripting::ScriptClass* character = scripting::ClassOf<TessikCharacter>();
    // Both lists still hold the results of the call above. The exact comparison shows that a call
    // replaces their contents and does not append to them. A false result can still leave one
    // entry in the lists, so their size does not tell whether a type was found.
    EXPECT_FALSE(TessikUtil::ListDerivedTypes(character, types, names, true));
    EXPECT_EQ(types, (std::vector<const scripting::ScriptClass*>{nullptr}));
    EXPECT_FALSE(TessikUtil::ListDerivedTypes(character, types, names, false));
    EXPECT_TRUE(types.empty());

    // Derivation is strict, so a class does not count as derived from itself. A null on either
    // side gives false and does not throw.
    EXPECT_FALSE(TessikUtil::IsDerivedType(character, character));
    EXPECT_FALSE(TessikUtil::IsDerivedType(nullptr, character));
    EXPECT_FALSE(TessikUtil::IsDerivedType(character, nullptr));

    // Each enumeration is a fresh walk; a walk cannot be reset.
    const Ref<DerivedTypeSequence> sequence = TessikUtil::EnumerateDerivedTypes(behaviour);
    // Turning the sequence into a vector twice must give equal lists: the first walk must not use
    // the sequence up.
    EXPECT_EQ(sequence->ToVector(), sequence->ToVector());
    EXPECT_THROW(sequence->GetEnumerator()->Reset(), System::NotSupportedException);
}

// The paths are written out because they cannot be worked out from the class names:
// TessikCharacter sits at "Tessik/Character", and the props and the analyzer each have a submenu
// of their own.
TEST(TessikUtilTypes, EveryComponentOfTheKitSitsInTheComponentMenuUnderItsPath)
{
    kitmenutest::ExpectMenuPaths({
        {scripting::ClassOf<Doorway>(), "Tessik/Doorway"},
        {scripting::ClassOf<TessikCharacter>(), "Tessik/Character"},
        {scripting::ClassOf<Tile>(), "Tessik/Tile"},
        {scripting::ClassOf<RuntimeAnalyzer>(), "Tessik/Analysis/Runtime Analyzer"},
        {scripting::ClassOf<GlobalProp>(), "Tessik/Random Props/Global Prop"},
        {scripting::ClassOf<LocalPropSet>(), "Tessik/Random Props/Local Prop Set"},
        {scripting::ClassOf<RandomPrefab>(), "Tessik/Random Props/Random Prefab"},
        {scripting::ClassOf<RuntimeDungeon>(), "Tessik/Runtime Dungeon"},
    });
}

TEST(TessikUtilTypes, TypeReferencesResolveTheirStoredName)
{
    const scripting::ScriptClass* tileSet = scripting::ClassOf<TileSet>();
    // The reference keeps the type as text and looks it up from there. An unknown or empty name
    // therefore resolves to null without an exception, so callers must check the result of
    // get_Type.
    const Ref<TypeReference> reference = TypeReference::FromType(tileSet);
    EXPECT_FALSE(reference->TypeName.empty());
    EXPECT_EQ(TypeReference::ToType(reference), tileSet);
    // A reference made from the stored name alone resolves to the same type.
    EXPECT_EQ(MakeRef<TypeReference>(reference->TypeName)->get_Type(), tileSet);
    EXPECT_EQ(MakeRef<TypeReference>(std::string("No.Such.Type"))->get_Type(), nullptr);
    EXPECT_EQ(MakeRef<TypeReference>()->get_Type(), nullptr);
    // Setting a null type clears the stored name too. This step has to stay below the checks
    // above, which still need the name of TileSet.
    reference->set_Type(nullptr);
    EXPECT_EQ(reference->TypeName, "");
    EXPECT_THROW(TypeReference::ToType(nullptr), System::NullReferenceException);
}

// Helpers for building weighted tables in a few words and counting what they give. The entries
// hold game objects, which is why this builds on the scene fixture, whose random source the
// tallies draw from.
class TessikTableTest : public TessikSceneTest
{
protected:
    // Each call makes a new game object, so two entries of the same name still hold different
    // prefabs. Tests that need to compare prefabs must keep the entry.
    Ref<WeightedPrefab> Entry(const std::string& name, float main, float branch)
    {
        Ref<WeightedPrefab> entry = MakeRef<WeightedPrefab>(QuarnEngine::GameObject::New(name), main, branch, nullptr);
        return entry;
    }
    // The table holds the very entries passed in, not copies. A test can change an entry
    // afterwards and see the effect in the table's next pick, as the depth curve test does.
    Ref<WeightedPrefabTable> TableOf(std::initializer_list<Ref<WeightedPrefab>> entries)
    {
        Ref<WeightedPrefabTable> table = MakeRef<WeightedPrefabTable>();
        for (const Ref<WeightedPrefab>& entry : entries)
            table->Entries->Add(entry);
        return table;
    }
    // How often each entry's name is picked in n draws.
    std::map<std::string, int> Tally(const Ref<WeightedPrefabTable>& table, bool mainPath, float depth, int n,
                                     const Ref<QuarnEngine::GameObject>& previous = nullptr, bool repeats = true)
    {
        std::map<std::string, int> tally;
        for (int i = 0; i < n; ++i)
        {
            // The false before the depth keeps the picked entry in the table, so all n draws see
            // the same weights. The draws advance the fixture's shared random source, so adding or
            // moving a tally changes the numbers that later ones in the same test get.
            const Ref<WeightedPrefab> pick = table->GetRandom(*random, mainPath, previous, repeats, false, depth);
            // A draw that gives no entry is counted as "none". A comparison with a whole map, such
            // as 200 for "Room" and nothing else, therefore also proves that no draw came back
            // empty.
            ++tally[pick ? pick->Value->get_name() : std::string("none")];
        }
        return tally;
    }
};

TEST_F(TessikTableTest, PicksFollowTheMainPathOrBranchWeights)
{
    // On the main path the weights are 1, 0 and 3, so Hall has a quarter and Room three quarters.
    // On a branch they are 0, 3 and 1, so Cave has three quarters and Hall drops out.
    const Ref<WeightedPrefabTable> table = TableOf({Entry("Hall", 1.0f, 0.0f), Entry("Cave", 0.0f, 3.0f), Entry("Room", 3.0f, 1.0f)});
    const std::map<std::string, int> main = Tally(table, true, 0.5f, 2000);
    EXPECT_EQ(main.count("Cave"), 0u);
    // For 2000 draws at a chance of 0.75 the standard deviation of the share is about 0.0097, so
    // the tolerance of 0.05 is roughly five of them.
    EXPECT_NEAR(main.at("Room") / 2000.0, 0.75, 0.05);
    const std::map<std::string, int> branch = Tally(table, false, 0.5f, 2000);
    EXPECT_EQ(branch.count("Hall"), 0u);
    EXPECT_NEAR(branch.at("Cave") / 2000.0, 0.75, 0.05);
}

TEST_F(TessikTableTest, EmptyAndZeroWeightTablesGiveNoneYetDrawOnce)
{
    System::Random a(5);
    System::Random b(5);
    const Ref<WeightedPrefabTable> empty = MakeRef<WeightedPrefabTable>();
    const Ref<WeightedPrefabTable> zero = TableOf({Entry("Hall", 0.0f, 0.0f)});
    EXPECT_EQ(empty->GetRandom(a, true, nullptr, true, false, 0.0f), nullptr);
    EXPECT_EQ(zero->GetRandom(a, true, nullptr, true, false, 0.0f), nullptr);
    // Each of the two fruitless picks must use up exactly one number, so the twin skips two before
    // the sources are compared. If an empty table returned early without drawing, the rest of a
    // seeded sequence would shift with the contents of the tables.
    b.NextDouble();
    b.NextDouble();
    EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST_F(TessikTableTest, ThePreviousPrefabIsNotRepeatedUnlessItIsTheOnlyOne)
{
    // Hall outweighs Room ten to one, so it would dominate if it were not excluded. With repeats
    // allowed its share is 5 / 5.5, about 182 of 200 draws, well above the 150 asked for below.
    const Ref<WeightedPrefab> hall = Entry("Hall", 5.0f, 5.0f);
    const Ref<WeightedPrefabTable> pair = TableOf({hall, Entry("Room", 0.5f, 0.5f)});
    EXPECT_EQ(Tally(pair, true, 0.0f, 200, hall->Value, false), (std::map<std::string, int>{{"Room", 200}}));
    // With repeats allowed the heavy entry wins most picks again.
    EXPECT_GT(Tally(pair, true, 0.0f, 200, hall->Value, true)["Hall"], 150);
    // With a single entry the ban on repeats gives way: returning the previous prefab again is
    // preferred to returning nothing.
    const Ref<WeightedPrefabTable> single = TableOf({Entry("Only", 2.0f, 2.0f)});
    const Ref<QuarnEngine::GameObject> only = single->Entries->Get(0)->Value;
    EXPECT_EQ(Tally(single, true, 0.0f, 20, only, false), (std::map<std::string, int>{{"Only", 20}}));
}

TEST_F(TessikTableTest, RemovingPicksEmptiesAClonePickByPickWithoutTouchingTheOriginal)
{
    const Ref<WeightedPrefabTable> table =
        TableOf({Entry("A", 1.0f, 1.0f), Entry("B", 2.0f, 1.0f), Entry("Never", 0.0f, 0.0f), Entry("C", 0.5f, 1.0f)});
    const Ref<WeightedPrefabTable> clone = table->Clone();
    std::set<std::string> picked;
    // Three entries have a main path weight above 0, and the second true in the call removes each
    // one as it is picked. A repeated name makes insert report false, so the loop fails if a
    // picked entry stays in the clone.
    for (int i = 0; i < 3; ++i)
    {
        const Ref<WeightedPrefab> pick = clone->GetRandom(*random, true, nullptr, true, true, 0.0f);
        ASSERT_TRUE(pick);
        EXPECT_TRUE(picked.insert(pick->Value->get_name()).second) << pick->Value->get_name();
    }
    // Only the entry of weight 0 is left, so the pick is null although the table is not empty.
    // Code that picks until nothing is left must test the result, not the number of entries.
    EXPECT_EQ(clone->GetRandom(*random, true, nullptr, true, true, 0.0f), nullptr);
    ASSERT_EQ(clone->Entries->Count(), 1);
    EXPECT_EQ(clone->Entries->Get(0)->Value->get_name(), "Never");
    EXPECT_EQ(table->Entries->Count(), 4);
    // Contains looks for the prefab, not the entry object. The clone's entry is a copy, but it
    // holds the same game object, so the original table still reports it.
    EXPECT_TRUE(table->Contains(clone->Entries->Get(0)->Value));
    EXPECT_FALSE(table->Contains(QuarnEngine::GameObject::New("Elsewhere")));
}

TEST_F(TessikTableTest, ClonesCopyWeightsButShareTheDepthCurve)
{
    const Ref<WeightedPrefab> entry = Entry("Hall", 1.0f, 1.0f);
    entry->UseDepthScale = true;
    entry->DepthScale = DepthCurve::MakeLinear(0.0f, 1.0f, 1.0f, 0.0f);
    const Ref<WeightedPrefabTable> table = TableOf({entry});
    const Ref<WeightedPrefabTable> clone = table->Clone();
    const Ref<WeightedPrefab> copy = clone->Entries->Get(0);
    EXPECT_NE(copy.Get(), entry.Get());
    // The weight is changed on the copy and read on the original, which must keep its 1. The entry
    // objects are separate even though the curve they refer to is not.
    copy->MainPathWeight = 9.0f;
    EXPECT_EQ(entry->MainPathWeight, 1.0f);
    EXPECT_EQ(copy->DepthScale.Get(), entry->DepthScale.Get());
    // The curve ends at 0 at depth 1 until this line raises its last key to 1 through the original
    // entry. The copy's branch weight of 1 then stays 1 * 1 = 1 there. With a curve of its own the
    // copy would give 0.
    entry->DepthScale->keys->Get(1)->value = 1.0f;
    EXPECT_FLOAT_EQ(copy->GetWeight(false, 1.0f), 1.0f);

    // Combining keeps the order of the tables and of the entries within them, and copies the
    // entries. Changing a weight in the combined table leaves the source tables as they were.
    const Ref<WeightedPrefabTable> combined = WeightedPrefabTable::Combine({table, TableOf({Entry("Cave", 2.0f, 2.0f)})});
    ASSERT_EQ(combined->Entries->Count(), 2);
    EXPECT_EQ(combined->Entries->Get(0)->Value->get_name(), "Hall");
    EXPECT_EQ(combined->Entries->Get(1)->Value->get_name(), "Cave");
    EXPECT_NE(combined->Entries->Get(0).Get(), entry.Get());
}

TEST_F(TessikTableTest, ADepthCurveScalesTheWeightOnlyWhenSwitchedOn)
{
    const Ref<WeightedPrefab> fading = Entry("Fading", 1.0f, 1.0f);
    // The curve falls from 1 at depth 0 to 0 at depth 1. While the switch is off it has no effect:
    // at depth 1 both entries weigh 1, so about 200 of the 400 picks are expected and 120 leaves
    // wide room.
    fading->DepthScale = DepthCurve::MakeLinear(0.0f, 1.0f, 1.0f, 0.0f);
    const Ref<WeightedPrefabTable> table = TableOf({fading, Entry("Steady", 1.0f, 1.0f)});
    EXPECT_GT(Tally(table, true, 1.0f, 400)["Fading"], 120);
    fading->UseDepthScale = true;
    // The weight is the path weight times the curve's value, here 1 * 0.5. At depth 1 the product
    // is 0, which shuts the entry out of the next tally entirely, and at depth 0 it is back to
    // full weight.
    EXPECT_FLOAT_EQ(fading->GetWeight(true, 0.5f), 0.5f);
    EXPECT_EQ(Tally(table, true, 1.0f, 400).count("Fading"), 0u);
    EXPECT_GT(Tally(table, true, 0.0f, 400)["Fading"], 120);
    // A new entry's curve is flat at 1, and a stored entry without a curve scales nothing.
    EXPECT_FLOAT_EQ(MakeRef<WeightedPrefab>()->DepthScale->Evaluate(0.3f), 1.0f);
    // A one-tile path's depth is 0 / 0; it reads as the start, as do damaged stored keys.
    fading->DepthScale->keys->Add(MakeRef<DepthCurveKey>(std::nanf(""), 5.0f, 0.0f, 0.0f));
    fading->DepthScale->keys->Add(nullptr);
    // The table now holds a key whose time is not a number, with value 5, and a null key. Neither
    // may take part: an undefined depth gives the start value 1, and depth 2, past the last good
    // key, holds that key's 0.
    EXPECT_FLOAT_EQ(fading->GetWeight(true, std::nanf("")), 1.0f);
    EXPECT_FLOAT_EQ(fading->GetWeight(true, 2.0f), 0.0f);
    // The switch is still on here, so this covers an entry that asks for scaling but has no curve.
    // Its plain weight of 1 comes back.
    fading->DepthScale = nullptr;
    EXPECT_FLOAT_EQ(fading->GetWeight(true, 1.0f), 1.0f);
}

TEST_F(TessikTableTest, PickCombinedWalksEveryTableInOrder)
{
    // On a branch Zero and Hall both weigh 0, so Cave must win all 300 draws even though it sits
    // in the second table. A pick that stopped at the first table would find nothing.
    const Ref<WeightedPrefabTable> first = TableOf({Entry("Zero", 0.0f, 0.0f)});
    const Ref<WeightedPrefabTable> second = TableOf({Entry("Cave", 1.0f, 1.0f), Entry("Hall", 1.0f, 0.0f)});
    std::map<std::string, int> tally;
    for (int i = 0; i < 300; ++i)
        ++tally[WeightedPrefabTable::PickCombined(*random, false, 0.0f, {first, second})->get_name()];
    EXPECT_EQ(tally, (std::map<std::string, int>{{"Cave", 300}}));
    // When the weights of all the tables add up to 0 the result is null. PickCombined returns the
    // prefab itself, not the entry, so there is no weight to look at afterwards.
    EXPECT_EQ(WeightedPrefabTable::PickCombined(*random, true, 0.0f, {first}), nullptr);
}

// Scripts reach the tables through reflection: the entry constructors, a pick with a random source of
// theirs, and the combined table and pick over an array of tables, each drawing as the native form does.
TEST_F(TessikTableTest, ScriptsBuildEntriesAndPickFromTables)
{
    const scripting::ScriptClass* entryClass = scripting::ClassOf<WeightedPrefab>();
    const scripting::ScriptClass* tableClass = scripting::ClassOf<WeightedPrefabTable>();
    const Ref<QuarnEngine::GameObject> hall = QuarnEngine::GameObject::New("Hall");
    const Ref<QuarnEngine::GameObject> cave = QuarnEngine::GameObject::New("Cave");

    // The constructors share one name and are told apart by their number of parameters. They are
    // invoked without a target object and hand back the new one.
    const scripting::ScriptMethod* byValue = entryClass->FindMethod(".ctor", 1);
    const scripting::ScriptMethod* byWeights = entryClass->FindMethod(".ctor", 4);
    ASSERT_NE(byValue, nullptr);
    ASSERT_NE(byWeights, nullptr);
    // The static_cast does not check the type of the returned object. The assertion that follows
    // guards against a null one before its fields are read.
    const Ref<WeightedPrefab> plain(static_cast<WeightedPrefab*>(byValue->Invoke(nullptr, {scripting::Value(hall)}).GetObject()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Value.Get(), hall.Get());
    EXPECT_EQ(plain->MainPathWeight, 1.0f);
    EXPECT_EQ(plain->BranchPathWeight, 1.0f);
    const Ref<WeightedPrefab> weighted(static_cast<WeightedPrefab*>(
        byWeights->Invoke(nullptr, {scripting::Value(cave), scripting::Value(0.0f), scripting::Value(3.0f), scripting::Value()}).GetObject()));
    ASSERT_TRUE(weighted);
    EXPECT_EQ(weighted->MainPathWeight, 0.0f);
    EXPECT_EQ(weighted->BranchPathWeight, 3.0f);

    const Ref<WeightedPrefabTable> first = TableOf({plain});
    const Ref<WeightedPrefabTable> second = TableOf({weighted, Entry("Room", 2.0f, 1.0f)});
    const Ref<WeightedPrefabTable::TableArray> tables = WeightedPrefabTable::TableArray::New(2);
    (*tables)[0] = first;
    (*tables)[1] = second;

    const scripting::ScriptMethod* combine = tableClass->FindMethod("Combine");
    ASSERT_NE(combine, nullptr);
    const Ref<WeightedPrefabTable> combined(static_cast<WeightedPrefabTable*>(combine->Invoke(nullptr, {scripting::Value(tables)}).GetObject()));
    ASSERT_TRUE(combined);
    ASSERT_EQ(combined->Entries->Count(), 3);
    EXPECT_EQ(combined->Entries->Get(1)->Value.Get(), cave.Get());
    // Combining through reflection copies the entry as the native form does, while the prefab
    // inside stays the same object.
    EXPECT_NE(combined->Entries->Get(1).Get(), weighted.Get());

    // Both picks against the native forms with twin sources of one seed.
    const scripting::ScriptMethod* getRandom = tableClass->FindMethod("GetRandom");
    const scripting::ScriptMethod* pickCombined = tableClass->FindMethod("PickCombined");
    ASSERT_NE(getRandom, nullptr);
    ASSERT_NE(pickCombined, nullptr);
    // The scripted source is a managed object because it is passed inside a Value, while the
    // native twin can live on the stack. Both start from seed 77 and must be used in step.
    const Ref<System::Random> scripted = MakeRef<System::Random>(77);
    System::Random twin(77);
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE(i);
        // Alternating the path exercises both weights of each entry.
        const bool main = i % 2 == 0;
        // The scripted pick comes first and the native one repeats it on the same table, so
        // removal has to be false: a removed entry would be missing for the second pick. Each
        // round makes the same two picks with both sources, and one extra draw on either side
        // would throw off the rounds after it.
        const scripting::Value pick =
            getRandom->Invoke(combined.Get(), {scripting::Value(scripted), scripting::Value(main), scripting::Value(hall), scripting::Value(false),
                                               scripting::Value(false), scripting::Value(0.5f)});
        EXPECT_EQ(pick.GetObject(), combined->GetRandom(twin, main, hall, false, false, 0.5f).Get());
        const scripting::Value prefab =
            pickCombined->Invoke(nullptr, {scripting::Value(scripted), scripting::Value(main), scripting::Value(0.5f), scripting::Value(tables)});
        EXPECT_EQ(prefab.GetObject(), WeightedPrefabTable::PickCombined(twin, main, 0.5f, {first, second}).Get());
    }
    // A null random source and a null table array both surface as the null reference exception
    // that scripts expect.
    EXPECT_THROW(pickCombined->Invoke(nullptr, {scripting::Value(), scripting::Value(true), scripting::Value(0.0f), scripting::Value(tables)}),
                 System::NullReferenceException);
    EXPECT_THROW(combine->Invoke(nullptr, {scripting::Value()}), System::NullReferenceException);
}

TEST_F(TessikTableTest, NewTileSetsAndRulesHoldTheirDefaults)
{
    const Ref<TileSet> tileSet = TileSet::Create();
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(tileSet));
    EXPECT_EQ(tileSet->Tiles->Entries->Count(), 0);
    EXPECT_EQ(tileSet->LockPrefabSets->Count(), 0);
    // A new rule names no tile set, spans the full depth from 0 to 1 on both kinds of path, and
    // permits the main path but not branches. A change to these defaults affects any rule that
    // relies on them.
    const Ref<TileInjectionRule> rule = MakeRef<TileInjectionRule>();
    EXPECT_FALSE(rule->TileSet);
    EXPECT_EQ(rule->PathDepthRange->Min, 0.0f);
    EXPECT_EQ(rule->PathDepthRange->Max, 1.0f);
    EXPECT_EQ(rule->BranchDepthRange->Min, 0.0f);
    EXPECT_EQ(rule->BranchDepthRange->Max, 1.0f);
    EXPECT_TRUE(rule->AllowOnMainPath);
    EXPECT_FALSE(rule->AllowOnBranches);
    EXPECT_FALSE(rule->Required);
    EXPECT_EQ(MakeRef<LockPrefabSet>()->Socket, 0);
    QuarnEngine::Object::DestroyImmediate(tileSet);
}

using TessikKeyCatalogTest = TessikSceneTest;

TEST_F(TessikKeyCatalogTest, CreatedKeysTakeFreshIdsAndUniqueNames)
{
    const Ref<KeyCatalog> catalog = KeyCatalog::Create();
    // Before the first key is made the catalog has no key view at all, so callers of get_Keys must
    // expect null and not an empty list.
    EXPECT_FALSE(catalog->get_Keys());
    EXPECT_EQ(catalog->NextFreeId(), 0);
    const Ref<KeyDefinition> a = catalog->CreateKey();
    const Ref<KeyDefinition> b = catalog->CreateKey();
    const Ref<KeyDefinition> c = catalog->CreateKey();
    EXPECT_EQ(a->Id, 0);
    EXPECT_EQ(b->Id, 1);
    EXPECT_EQ(c->Id, 2);
    // The first key gets the plain default name. The later ones must differ from it and from each
    // other, or looking a key up by name would be ambiguous.
    EXPECT_EQ((std::set<std::string>{a->Name, b->Name, c->Name}).size(), 3u);
    EXPECT_EQ(a->Name, KeyCatalog::kDefaultKeyName);
    EXPECT_EQ(a->Colour.a, 1.0f);
    EXPECT_EQ(a->SpawnCount->Min, 1);
    EXPECT_EQ(a->SpawnCount->Max, 1);
    ASSERT_TRUE(catalog->get_Keys());
    EXPECT_EQ(catalog->get_Keys()->Count(), 3);

    // The argument is a position, which here happens to equal the id. With ids 0 and 2 left, the
    // next key gets 3: the new id is one above the largest, and the gap at 1 is not filled again.
    catalog->DeleteKeyAt(1);
    EXPECT_EQ(catalog->GetKeyById(1), nullptr);
    EXPECT_EQ(catalog->CreateKey()->Id, 3);
    EXPECT_EQ(catalog->GetKeyById(2).Get(), c.Get());
    EXPECT_EQ(catalog->GetKeyByName(c->Name).Get(), c.Get());
    EXPECT_EQ(catalog->GetKeyByName("Missing"), nullptr);
    EXPECT_THROW(catalog->DeleteKeyAt(7), System::ArgumentOutOfRangeException);
    QuarnEngine::Object::DestroyImmediate(catalog);
}

TEST_F(TessikKeyCatalogTest, IdsFollowTheLargestAndRenamesStayUnique)
{
    const Ref<KeyCatalog> catalog = KeyCatalog::Create();
    catalog->GetKeyList()->Add(MakeRef<KeyDefinition>(5));
    catalog->GetKeyList()->Add(MakeRef<KeyDefinition>(2));
    catalog->GetKeyList()->Get(0)->Name = "Red";
    catalog->GetKeyList()->Get(1)->Name = "Blue";
    // The next id comes from the largest id, 5, and not from the last key or the number of keys,
    // so the order of the list does not matter.
    EXPECT_EQ(catalog->NextFreeId(), 6);
    // The view is live: a rename shows in it without a rebuild.
    catalog->DeleteKeyAt(1);
    catalog->GetKeyList()->Add(MakeRef<KeyDefinition>(2));
    catalog->GetKeyList()->Get(1)->Name = "Blue";
    // Renaming a key to the name it already has reports false and does not count as a clash with
    // itself. Asking for a name held by another key succeeds with a number added, so after a true
    // result the caller must read the actual name back.
    EXPECT_FALSE(catalog->RenameKeyAt(0, "Red"));
    EXPECT_TRUE(catalog->RenameKeyAt(0, "Blue"));
    EXPECT_EQ(catalog->GetKeyList()->Get(0)->Name, "Blue 2");
    EXPECT_EQ(catalog->get_Keys()->Get(0)->Name, "Blue 2");
    EXPECT_THROW(catalog->RenameKeyAt(2, "Green"), System::ArgumentOutOfRangeException);
    // The largest id leaves no next one: a clear error, not a wrapped id that clashes.
    catalog->GetKeyList()->Get(1)->Id = INT32_MAX;
    EXPECT_THROW(catalog->NextFreeId(), System::OverflowException);
    EXPECT_THROW(catalog->CreateKey(), System::OverflowException);
    // The failed CreateKey must leave the list as it was, so the id has to be settled before a key
    // is added.
    EXPECT_EQ(catalog->GetKeyList()->Count(), 2);
    QuarnEngine::Object::DestroyImmediate(catalog);
}

using TessikFlowTest = TessikSceneTest;

TEST_F(TessikFlowTest, TheDefaultGraphHasAStartAGoalAndOneLine)
{
    const Ref<DungeonFlow> flow = DungeonFlow::Create();
    EXPECT_EQ(flow->Length->Min, 5);
    EXPECT_EQ(flow->Length->Max, 10);
    // A new flow has a length range but needs this call to get its start, its goal and the line
    // between them.
    flow->ResetToDefaultGraph();
    ASSERT_EQ(flow->Nodes->Count(), 2);
    ASSERT_EQ(flow->Lines->Count(), 1);
    EXPECT_EQ(flow->Nodes->Get(0)->NodeType, NodeType::Start);
    EXPECT_EQ(flow->Nodes->Get(0)->Position, 0.0f);
    EXPECT_EQ(flow->Nodes->Get(1)->NodeType, NodeType::Goal);
    EXPECT_EQ(flow->Nodes->Get(1)->Position, 1.0f);
    EXPECT_EQ(flow->Nodes->Get(1)->Flow.Get(), flow.Get());
    EXPECT_EQ(flow->Lines->Get(0)->Length, 1.0f);
    // Positions below 0 and above 1 are held to the ends, so -3 and 7 find the same line as 0 and
    // 1.
    for (float p : {-3.0f, 0.0f, 0.5f, 1.0f, 7.0f})
        EXPECT_EQ(flow->GetLineAtPercentage(p).Get(), flow->Lines->Get(0).Get()) << p;
    // A second reset starts over.
    flow->ResetToDefaultGraph();
    EXPECT_EQ(flow->Nodes->Count(), 2);
    QuarnEngine::Object::DestroyImmediate(flow);
}

TEST_F(TessikFlowTest, LinesCoverHalfOpenStretchesAndGapsAreReported)
{
    const Ref<DungeonFlow> flow = DungeonFlow::Create();
    const auto addLine = [&flow](float position, float length) {
        Ref<FlowLine> line = MakeRef<FlowLine>(flow);
        line->Position = position;
        line->Length = length;
        flow->Lines->Add(line);
        return line;
    };
    const Ref<FlowLine> first = addLine(0.0f, 0.5f);
    const Ref<FlowLine> second = addLine(0.5f, 0.5f);
    // A line includes its start and excludes its end. Position 0.5 therefore belongs to the second
    // line alone, and 0.4999 still to the first.
    EXPECT_EQ(flow->GetLineAtPercentage(0.5f).Get(), second.Get());
    EXPECT_EQ(flow->GetLineAtPercentage(0.4999f).Get(), first.Get());
    // The first line now ends at 0.25 and the second still starts at 0.5, so 0.3 falls into the
    // gap. The result is null together with exactly one logged error, which the test announces
    // before making the call.
    first->Length = 0.25f;
    harness.Log().ExpectError("no line at position 0.3");
    EXPECT_EQ(flow->GetLineAtPercentage(0.3f), nullptr);
    EXPECT_EQ(harness.Log().CountContaining("no line at position"), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
    // A flow without lines fails clearly at the ends instead of reading past its list.
    flow->Lines->Clear();
    EXPECT_THROW(flow->GetLineAtPercentage(0.0f), System::ArgumentOutOfRangeException);
    EXPECT_THROW(flow->GetLineAtPercentage(1.0f), System::ArgumentOutOfRangeException);
    QuarnEngine::Object::DestroyImmediate(flow);
}

TEST_F(TessikFlowTest, UsedArchetypesAndTileSetsKeepDuplicatesInOrder)
{
    const Ref<DungeonFlow> flow = DungeonFlow::Create();
    const Ref<TileSet> start = TileSet::Create();
    const Ref<TileSet> rooms = TileSet::Create();
    const Ref<TileSet> caps = TileSet::Create();
    const Ref<PathArchetype> archetype = PathArchetype::Create();
    archetype->TileSets->Add(rooms);
    archetype->BranchCapTileSets->Add(caps);
    const Ref<FlowNode> node = MakeRef<FlowNode>(flow);
    node->TileSets->Add(start);
    flow->Nodes->Add(node);
    for (int i = 0; i < 2; ++i)
    {
        Ref<FlowLine> line = MakeRef<FlowLine>(flow);
        line->Archetypes->Add(archetype);
        flow->Lines->Add(line);
    }
    const Ref<PathArchetypeArray> archetypes = flow->GetUsedArchetypes();
    ASSERT_EQ(archetypes->Length(), 2);
    EXPECT_EQ((*archetypes)[1].Get(), archetype.Get());
    const Ref<TileSetArray> used = flow->GetUsedTileSets();
    // The node's tile sets come first, then for each line its archetype's tile sets followed by
    // the branch caps. The two lines share one archetype, which gives 1 + 2 * 2 = 5 entries. A
    // caller that needs each tile set once must remove the repeats itself.
    const std::vector<TileSet*> expected = {start.Get(), rooms.Get(), caps.Get(), rooms.Get(), caps.Get()};
    ASSERT_EQ(used->Length(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((*used)[i].Get(), expected[static_cast<size_t>(i)]) << i;

    // Branch caps are usable once one cap tile set holds a tile.
    EXPECT_FALSE(archetype->HasUsableBranchCaps());
    caps->Tiles->Entries->Add(MakeRef<WeightedPrefab>(QuarnEngine::GameObject::New("Cap")));
    EXPECT_TRUE(archetype->HasUsableBranchCaps());
    EXPECT_FALSE(PathArchetype::Create()->HasUsableBranchCaps());
    // The assets have different types, so each is converted to a reference to the common base
    // class to fit into one list.
    for (const Ref<QuarnEngine::Object>& asset : {Ref<QuarnEngine::Object>(flow), Ref<QuarnEngine::Object>(start), Ref<QuarnEngine::Object>(rooms),
                                                  Ref<QuarnEngine::Object>(caps), Ref<QuarnEngine::Object>(archetype)})
        QuarnEngine::Object::DestroyImmediate(asset);
}

TEST_F(TessikFlowTest, ReferencesHoldAnIndexIntoTheFlowsLists)
{
    const Ref<DungeonFlow> flow = DungeonFlow::Create();
    flow->ResetToDefaultGraph();
    const Ref<FlowNode> goal = flow->Nodes->Get(1);
    const Ref<FlowNodeReference> reference = MakeRef<FlowNodeReference>(flow, goal);
    EXPECT_EQ(reference->get_Index(), 1);
    EXPECT_EQ(reference->get_Node().Get(), goal.Get());
    EXPECT_EQ(reference->get_Flow().Get(), flow.Get());
    // This node was never added to the flow, so no position is found and the index becomes -1. The
    // setter accepts that without complaint, and the failure shows when get_Node uses the index.
    reference->set_Node(MakeRef<FlowNode>(flow));
    EXPECT_EQ(reference->get_Index(), -1);
    EXPECT_THROW(reference->get_Node(), System::ArgumentOutOfRangeException);
    const Ref<FlowLineReference> line = MakeRef<FlowLineReference>(flow, flow->Lines->Get(0));
    EXPECT_EQ(line->get_Index(), 0);
    // An index does not follow a reordering of the list.
    flow->Nodes->Insert(0, MakeRef<FlowNode>(flow));
    // The insert moved the start to 1 and the goal to 2, so an index of 1 stored earlier would now
    // lead to the start. Setting the node again searches the list as it stands, so references have
    // to be set anew after the list is reordered.
    reference->set_Node(goal);
    EXPECT_EQ(reference->get_Index(), 2);
    QuarnEngine::Object::DestroyImmediate(flow);
}
} // namespace
} // namespace tessiktest
