// Footstep sounds: the one chosen kind of contact plays the entries whose layer and tag filters let the
// other object through, at most once per frames or seconds of the retrigger limit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Kits/Sonvane/FootstepSounds.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::FootstepEntry;
using Sonvane::FootstepSounds;
using Sonvane::SonvaneManager;

// Playing counts the variations of Steps that are sounding, so contacts that overlap show up as a
// higher count. The group holds five variations, and the largest count expected here is three.
class SonvaneFootsteps : public SonvaneSceneTest
{
protected:
    void SetUp() override
    {
        // The base setup has to run first, because the manager and the objects below are made in
        // the scene it prepares. The manager then gets a frame before the walker exists.
        SonvaneSceneTest::SetUp();
        ManagerWith({{"Steps", {VariationSpec("A"), VariationSpec("B"), VariationSpec("C"), VariationSpec("D"), VariationSpec("E")}}});
        Frames(1);
        GameObjectRef walkerObject = QuarnEngine::GameObject::New("Walker");
        walker = walkerObject->AddComponent<FootstepSounds>();
        walker->soundPlacement = 0;
        ground = QuarnEngine::GameObject::New("Ground");
    }

    // The entry goes into the walker's list before the caller fills in its filters, variation or
    // volume. This works because the list and the caller hold the same entry, so later changes
    // reach the walker.
    Ref<FootstepEntry> AddEntry()
    {
        Ref<FootstepEntry> entry = scripting::MakeRef<FootstepEntry>();
        entry->soundGroupName = "Steps";
        walker->footstepSounds->Add(entry);
        return entry;
    }

    static size_t Playing() { return PlayingVariations("Steps").size(); }

    Ref<FootstepSounds> walker;
    GameObjectRef ground;
};

// Contacts at frame offsets from the first; how many play under each limit.
TEST_F(SonvaneFootsteps, TheRetriggerLimitLetsContactsThroughByFramesOrSeconds)
{
    struct Case
    {
        // The offsets in contactFrames must not decrease, as the loop only steps forward. Equal
        // offsets are contacts within one frame.
        const char* name;
        int32_t mode;
        int32_t frames;
        float seconds;
        std::vector<int> contactFrames;
        size_t plays;
    };
    // With a limit of five frames and contacts at 0, 2 and 5, the first plays, the second is held
    // back and the third plays, so a gap of exactly five is enough. The contact held back does not
    // restart the wait, or frame 5 would be only three frames into a new one.
    const std::vector<Case> cases = {
        {"no limit", 0, 0, 0.0f, {0, 0, 1}, 3},
        {"five frames", 1, 5, 0.0f, {0, 2, 5}, 2},
        {"five frames, one frame short", 1, 5, 0.0f, {0, 4}, 1},
        // Frames of 0.02 s: 0.04 s is inside the 0.1 s limit, 0.12 s past it.
        {"a tenth of a second", 2, 0, 0.1f, {0, 2, 6}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sounds left from the previous case would be counted in this one, so they are stopped and
        // given a frame to end.
        SonvaneManager::StopAllOfSoundGroup("Steps");
        Frames(1);
        // A new walker for each case has no earlier play on record, so its first contact is not
        // held back by the case before.
        GameObjectRef walkerObject = QuarnEngine::GameObject::New(std::string("Walker ") + c.name);
        Ref<FootstepSounds> steps = walkerObject->AddComponent<FootstepSounds>();
        steps->soundPlacement = 1;
        steps->repeatLimitMode = c.mode;
        steps->framesBetweenPlays = c.frames;
        steps->limitPerSeconds = c.seconds;
        Ref<FootstepEntry> entry = scripting::MakeRef<FootstepEntry>();
        entry->soundGroupName = "Steps";
        steps->footstepSounds->Add(entry);
        int at = 0;
        for (int frame : c.contactFrames)
        {
            // Offsets 0, 0, 1 step no frame before the second contact and one before the third.
            if (frame > at)
                Frames(frame - at);
            at = frame;
            steps->PlaySoundsIfAllowed(ground);
        }
        // The count sees only what is still sounding, so the first play must outlast the whole
        // case: for offsets 0, 2, 6 that is seven frames, or 0.14 s.
        Frames(1);
        EXPECT_EQ(Playing(), c.plays);
    }
}

// Each entry's filters: the layer must be listed, the tag must be listed, both when both are on.
TEST_F(SonvaneFootsteps, LayerAndTagFiltersChooseTheEntriesThatPlay)
{
    struct Case
    {
        const char* name;
        bool useLayers;
        std::vector<int32_t> layers;
        bool useTags;
        std::vector<std::string> tags;
        int32_t otherLayer;
        std::string otherTag;
        bool plays;
    };
    // A filter that is on with an empty list lets nothing through, while one that is off ignores
    // its list.
    const std::vector<Case> cases = {
        {"no filters", false, {}, false, {}, 5, "Untagged", true},
        {"layer listed", true, {3, 8}, false, {}, 8, "Untagged", true},
        {"layer not listed", true, {3, 8}, false, {}, 0, "Untagged", false},
        {"no layers listed", true, {}, false, {}, 0, "Untagged", false},
        {"tag listed", false, {}, true, {"Player"}, 0, "Player", true},
        {"tag not listed", false, {}, true, {"Player"}, 0, "Untagged", false},
        {"layer and tag", true, {8}, true, {"Player"}, 8, "Player", true},
        {"layer but not tag", true, {8}, true, {"Player"}, 8, "Untagged", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SonvaneManager::StopAllOfSoundGroup("Steps");
        Frames(1);
        // The walker is shared by all the cases, so an entry left from an earlier one could play
        // beside the new one and spoil the count.
        walker->footstepSounds->Clear();
        Ref<FootstepEntry> entry = AddEntry();
        entry->useLayerFilter = c.useLayers;
        // Emptying the list first means that only the case's layers count, whatever a new entry
        // starts with.
        entry->matchingLayers->Clear();
        for (int32_t layer : c.layers)
            entry->matchingLayers->Add(layer);
        entry->useTagFilter = c.useTags;
        entry->matchingTags->Clear();
        for (const std::string& tag : c.tags)
            entry->matchingTags->Add(tag);
        ground->set_layer(c.otherLayer);
        ground->set_tag(c.otherTag);
        walker->PlaySoundsIfAllowed(ground);
        Frames(1);
        EXPECT_EQ(Playing(), c.plays ? 1u : 0u);
    }
}

// Only the chosen kind of contact plays; a named variation plays that one, at the entry's volume.
TEST_F(SonvaneFootsteps, OnlyTheChosenContactPlaysAndANamedVariationIsThatOne)
{
    // The handler is called directly with this collider, so no physics contact has to be
    // simulated.
    ground->AddComponent<QuarnEngine::BoxCollider>();
    const Ref<QuarnEngine::Collider> collider = ground->GetComponent<QuarnEngine::Collider>();
    ASSERT_TRUE(collider);
    Ref<FootstepEntry> entry = AddEntry();
    entry->variationType = 0;
    entry->variationName = "C";
    entry->volume = 0.5f;

    // The same handler is called three times and only footstepEvent decides the outcome.
    walker->footstepEvent = static_cast<int32_t>(Sonvane::FootstepTrigger::Collision);
    walker->OnTriggerEnter(collider);
    Frames(1);
    EXPECT_EQ(Playing(), 0u) << "a trigger contact while collisions are chosen";

    walker->footstepEvent = static_cast<int32_t>(Sonvane::FootstepTrigger::Trigger);
    walker->OnTriggerEnter(collider);
    Frames(1);
    EXPECT_EQ(PlayingVariations("Steps"), std::vector<std::string>{"C"});
    EXPECT_NEAR(SourceNamed("Steps", "C")->get_volume(), 0.5f, 1e-4f);

    walker->footstepEvent = static_cast<int32_t>(Sonvane::FootstepTrigger::None);
    // C is still sounding from the step above and would make the count 1 even if this contact
    // played nothing.
    SonvaneManager::StopAllOfSoundGroup("Steps");
    walker->OnTriggerEnter(collider);
    Frames(1);
    EXPECT_EQ(Playing(), 0u) << "no contact kind chosen";
}
} // namespace
} // namespace sonvanetest
