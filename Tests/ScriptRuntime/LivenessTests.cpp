/*
 * Checks which script objects a liveness walk reports when it starts from one object or from
 * static fields. The walk hands its finds in batches to Collect, which gathers them in a Found
 * that the test owns and reads once the walk has ended. The tests build small object graphs by
 * hand and undo the links that would outlast them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Liveness.h"
#include "Tests/ScriptRuntime/SampleClasses.h"

using namespace scripting;
using namespace sample;

namespace
{
// The set removes repeats, so it tells what was reached but not how often; batches keeps the size
// of each callback call.
struct Found
{
    std::set<const ScriptObject*> objects;
    std::vector<int> batches;
};

// Matches the callback type of the walk. userData must be the Found passed at the start, as the
// cast is unchecked, and that Found must outlive the walk.
void Collect(ScriptObject** objects, int count, void* userData)
{
    auto* found = static_cast<Found*>(userData);
    found->batches.push_back(count);
    for (int i = 0; i < count; ++i)
        found->objects.insert(objects[i]);
}
} // namespace

TEST(Liveness, FindsObjectsReachableOnlyThroughAListField)
{
    auto root = MakeRef<Animal>();
    auto pal = MakeRef<Dog>();
    auto palOfPal = MakeRef<Animal>();
    auto stranger = MakeRef<Animal>();
    root->friends = List<Ref<Animal>>::New();
    root->friends->Add(pal);
    pal->friends = List<Ref<Animal>>::New();
    pal->friends->Add(palOfPal);
    palOfPal->friends = List<Ref<Animal>>::New();
    palOfPal->friends->Add(root); // a cycle ends the walk, not the program

    Found found;
    {
        // Three animals with a batch limit of 2 need more than one callback. The inner block
        // destroys the walk before found is read.
        LivenessWalk walk(ClassOf<Animal>(), 2, &Collect, &found);
        walk.WalkFrom(root.Get());
    }
    EXPECT_EQ(found.objects, (std::set<const ScriptObject*>{root.Get(), pal.Get(), palOfPal.Get()}));
    EXPECT_EQ(found.objects.count(stranger.Get()), 0u);
    EXPECT_TRUE(std::all_of(found.batches.begin(), found.batches.end(), [](int n) { return n <= 2; }));

    // The filter: only dogs are reported, but the walk still passes through the others.
    Found dogs;
    LivenessWalk* walk = BeginLivenessCalculation(ClassOf<Dog>(), 100, &Collect, &dogs);
    // The same walk through the function calls: begin, walk from roots, end, with the results read
    // only after the end.
    CalculateLivenessFromRoot(walk, root.Get());
    EndLivenessCalculation(walk);
    EXPECT_EQ(dogs.objects, (std::set<const ScriptObject*>{pal.Get()}));
    // Opens the ring root, pal, palOfPal again, so that the animals do not hold one another once
    // the local references are gone.
    palOfPal->friends->Clear();
}

TEST(Liveness, WalksFromStaticsThroughDelegatesAndValues)
{
    auto held = MakeRef<Animal>();
    auto target = MakeRef<Dog>();
    held->friends = List<Ref<Animal>>::New();
    Animal::s_Favourite = held;
    auto handler = Delegate<int32_t(int32_t)>::Bind<&Animal::Feed>(target.Get());
    auto box = Dictionary<std::string, Value>::New();
    box->Add("handler", Value(handler));
    auto carrier = MakeRef<Animal>();
    carrier->friends = List<Ref<Animal>>::New();
    // carrier hangs on held alone, so finding it shows that the walk goes on from a static field's
    // object into its list.
    held->friends->Add(carrier);

    Found found;
    {
        // With a null class nothing is filtered out, so the delegate itself is reported too. That
        // is why the checks below ask for single objects and not for an exact set.
        LivenessWalk walk(nullptr, 1000, &Collect, &found);
        walk.WalkStatics();
        walk.WalkFrom(box.Get());
    }
    EXPECT_EQ(found.objects.count(held.Get()), 1u);
    EXPECT_EQ(found.objects.count(carrier.Get()), 1u);
    EXPECT_EQ(found.objects.count(handler.Get()), 1u);
    EXPECT_EQ(found.objects.count(target.Get()), 1u) << "a delegate's target is reachable";
    // A static outlives the test; left set, it would keep held reachable for later tests.
    Animal::s_Favourite = nullptr;
}
