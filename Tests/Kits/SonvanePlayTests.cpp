// The audio manager's start-up and its play road: the group tables built from the manager's children
// (weight copies, duplicates), the refusals (readiness, mute, solo, frame and voice limits), the choice
// of a variation from the random pool (each once before repeats, no repeat across a refill), by name or
// from the retry list, the volume, delays and the warm-up.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using namespace Sonvane;

// Plays sounds through PlaySoundWithResult and judges the outcome by the result it returns: a null
// result is a refusal, otherwise it names the variation and tells whether it played or was
// scheduled. Played turns both outcomes into a string, so a refusal compares equal to "". Groups
// are configured before the manager starts, either through ManagerWith's setup functions or by
// adding them to a manager object and starting it by hand. Between plays the tests stop the group
// when they need its variations free, and step Frames when a limit or a delay depends on elapsed
// frames.
class SonvanePlay : public SonvaneSceneTest
{
protected:
    // The variation a result names, by its object's name; empty without one.
    static std::string Played(const Ref<PlayResult>& result)
    {
        // Both checks are needed, since a result may be null and may also carry no variation.
        if (!result || !result->playingVariation)
            return "";
        return result->playingVariation->get_gameObject()->get_name();
    }
    static std::vector<VariationSpec> Named(std::initializer_list<const char*> names)
    {
        std::vector<VariationSpec> specs;
        // Only the name is given, so length, weight and volume keep the defaults of VariationSpec.
        for (const char* name : names)
            specs.push_back({name});
        return specs;
    }
};

TEST_F(SonvanePlay, WeightsListAVariationOnceForEachUnitAndDuplicateGroupsStayOut)
{
    // Assembled by hand so that the expected error can be registered before StartManager, which
    // builds the group tables and reports the duplicate.
    GameObjectRef managerObject = NewManagerObject();
    // The fields after the name are length and weight: 3 + 0 + 1 gives four entries, listed in the
    // order of the variations.
    AddGroup(managerObject, "Steps", {{"Left", 0.5f, 3}, {"Right", 0.5f, 0}, {"Scuff", 0.5f, 1}});
    AddGroup(managerObject, "Steps", {{"Other"}});
    harness.Log().ExpectError("Two sound groups are named \"Steps\"");
    StartManager(managerObject);
    EXPECT_TRUE(harness.Log().CheckErrors());

    const Ref<VariationSourceInfoList> entries = SonvaneManager::VariationsOfGroup("Steps");
    ASSERT_TRUE(entries);
    std::vector<std::string> names;
    for (const Ref<VariationSourceInfo>& entry : *entries)
    {
        names.push_back(entry->source->get_gameObject()->get_name());
        // Copies hang under the same group object as their original, so they belong to its
        // hierarchy too.
        EXPECT_EQ(entry->source->get_transform()->get_parent()->get_name(), "Steps");
    }
    // Left itself and two copies named like it; Right (weight 0) never.
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "Left", "Left", "Scuff"}));
    // Entry 1 is a copy. Its own weight is 1, not Left's 3, because the three entries already
    // express the weight.
    EXPECT_EQ((*entries)[1]->variation->weight, 1);
    // The entries are separate variations with the same name, not one variation listed again, so
    // each can be busy or free by itself.
    EXPECT_NE((*entries)[0]->variation.Get(), (*entries)[1]->variation.Get());

    // The name plays the first group of that name.
    for (int i = 0; i < 8; ++i)
    {
        // Eight plays go twice through the four entries, and the duplicate group's Other must not
        // turn up. The stop after each play keeps a busy variation from causing a refusal.
        const std::string played = Played(SonvaneManager::PlaySoundWithResult("Steps"));
        EXPECT_TRUE(played == "Left" || played == "Scuff") << played;
        SonvaneManager::StopAllOfSoundGroup("Steps");
    }
}

TEST_F(SonvanePlay, AManagerWithoutGroupsStartsAndFiresItsStartupEventQuietly)
{
    Ref<SonvaneManager> manager = StartManager(NewManagerObject());
    // Readiness is checked before a frame has run: starting and warming up are finished when
    // StartManager returns, even with nothing to warm up.
    EXPECT_TRUE(manager->get_isReady());
    EXPECT_FALSE(SonvaneManager::IsWarmingUp());
    Frames(2);
    EXPECT_EQ(manager->get_updateCount(), 2);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(SonvanePlay, AOneVariationGroupPlaysItWhateverVariationIsNamed)
{
    ManagerWith({{"Bell", Named({"Ding"})}});
    // With a single variation the requested name does not matter, so the unknown "Dong" still
    // gives Ding. A group of two refuses an unknown name, as the Gun test shows.
    const Ref<PlayResult> result = SonvaneManager::PlaySoundWithResult("Bell", 1.0f, std::nullopt, 0.0f, "Dong");
    EXPECT_EQ(Played(result), "Ding");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->played);
    // Without a delay the sound starts during the call, so the result says played and not
    // scheduled.
    EXPECT_FALSE(result->scheduled);
}

TEST_F(SonvanePlay, RequestsAreRefusedWhileMutedOrSoloedElsewhereAndWithoutAManager)
{
    // No manager at all: nothing, silently.
    EXPECT_FALSE(SonvaneManager::PlaySoundWithResult("Drum"));
    // Playing without a manager gives a null result and must not log an error.
    EXPECT_TRUE(harness.Log().CheckErrors());

    ManagerWith({{"Drum", Named({"Hit"})}, {"Horn", Named({"Toot"})}});
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        bool drumPlays;
    };
    // Soloing Drum is the counterpart to soloing Horn: a solo shuts out the other groups, never
    // the soloed one.
    const Case cases[] = {
        {"every group muted", [] { SonvaneManager::SetAllGroupsMuted(true); }, false},
        {"the group muted", [] { SonvaneManager::MuteGroup("Drum"); }, false},
        {"another group soloed", [] { SonvaneManager::SoloGroup("Horn"); }, false},
        {"the group soloed", [] { SonvaneManager::SoloGroup("Drum"); }, true},
    };
    for (const Case& c : cases)
    {
        c.arrange();
        EXPECT_EQ(static_cast<bool>(SonvaneManager::PlaySoundWithResult("Drum")), c.drumPlays) << c.what;
        // Each case undoes every arrangement, whichever one it made, so the order of the table
        // does not matter. Unmuting all groups also lifts the mute set on Drum alone.
        SonvaneManager::StopAllSoundEffects();
        SonvaneManager::SetAllGroupsMuted(false);
        SonvaneManager::UnsoloGroup("Horn");
        SonvaneManager::UnsoloGroup("Drum");
    }
    // Nothing is left over from the cases: an ordinary request plays again.
    EXPECT_TRUE(SonvaneManager::PlaySoundWithResult("Drum"));
}

TEST_F(SonvanePlay, AFrameLimitRefusesASecondPlayInTheSameFrameAndAVoiceLimitRefusalStillCounts)
{
    ManagerWith({{"Click", Named({"A", "B", "C"})}}, nullptr, [](const std::string&, SoundGroup& group) {
        // In this mode the limit counts frames. With a distance of 1 a play in frame N refuses
        // another in N and allows one in N + 1.
        group.playLimitMode = 1;
        group.framesBetweenPlays = 1;
    });
    Frames(1);
    EXPECT_TRUE(SonvaneManager::PlaySoundWithResult("Click"));
    EXPECT_FALSE(SonvaneManager::PlaySoundWithResult("Click")) << "same frame";
    Frames(1);
    EXPECT_TRUE(SonvaneManager::PlaySoundWithResult("Click")) << "next frame";

    // The voice limit refuses after the group's last play was recorded.
    Ref<SoundGroup> group = SonvaneManager::FindGroup("Click");
    // The frame limit is switched off, so the refusal below can come only from the voice limit.
    group->playLimitMode = 0;
    group->voiceLimitOn = true;
    group->groupVoiceLimit = 2;
    Frames(1);
    // The two plays above must still be sounding, since they are what fills the limit of 2.
    EXPECT_EQ(PlayingVariations("Click").size(), 2u);
    const int32_t before = SonvaneManager::FindGroupRuntimeInfo("Click")->lastPlayedFrame;
    // The clock has to move on a frame first; otherwise the newly recorded frame could not be
    // greater than the old one.
    Frames(1);
    EXPECT_FALSE(SonvaneManager::PlaySoundWithResult("Click"));
    EXPECT_GT(SonvaneManager::FindGroupRuntimeInfo("Click")->lastPlayedFrame, before);
}

TEST_F(SonvanePlay, ARandomPoolPlaysEachVariationOnceBeforeAnyRepeatsAndNeverRepeatsAcrossARefill)
{
    // A fixed seed makes the drawn order the same in every run, so a failure can be repeated.
    QuarnEngine::Random::set_seed(7);
    ManagerWith({{"Coin", Named({"A", "B", "C", "D"})}});
    std::string lastOfCycle;
    for (int cycle = 0; cycle < 12; ++cycle)
    {
        std::vector<std::string> cycleNames;
        for (int i = 0; i < 4; ++i)
        {
            cycleNames.push_back(Played(SonvaneManager::PlaySoundWithResult("Coin")));
            // Each sound is stopped at once, so the choice depends on the pool alone and not on
            // which variations are still busy.
            SonvaneManager::StopAllOfSoundGroup("Coin");
        }
        // The sorted copy proves that all four were played once; cycleNames keeps the played order
        // for the check across the refill.
        std::vector<std::string> sorted = cycleNames;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "C", "D"})) << "cycle " << cycle;
        // The first cycle has none before it. Later, if a cycle ended with C, the next may begin
        // with A, B or D.
        if (cycle > 0)
        {
            EXPECT_NE(cycleNames.front(), lastOfCycle) << "cycle " << cycle << " starts with the variation the last one ended with";
        }
        lastOfCycle = cycleNames.back();
    }
}

TEST_F(SonvanePlay, ATopToBottomGroupRestartsFromItsFirstVariationAfterBeingIdle)
{
    ManagerWith({{"Count", Named({"One", "Two", "Three"})}}, nullptr, [](const std::string&, SoundGroup& group) {
        // Order 1 takes the variations from top to bottom, so the expected names are exact and
        // need no seed.
        group.variationOrder = 1;
        group.refillAfterIdle = true;
        group.idleSeconds = 0.1f;
    });
    Frames(1);
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Count")), "One");
    SonvaneManager::StopAllOfSoundGroup("Count");
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Count")), "Two");
    SonvaneManager::StopAllOfSoundGroup("Count");
    // Two frames of 0.02 s are 0.04 s, short of the 0.1 s idle time, so the list goes on where it
    // was. The eight frames further down are 0.16 s.
    Frames(2);
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Count")), "Three") << "not idle long enough";
    SonvaneManager::StopAllOfSoundGroup("Count");
    Frames(8);
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Count")), "One");
}

TEST_F(SonvanePlay, ABusyChoiceFallsBackToTheRetryListAndANamedBusyVariationIsRefused)
{
    // The fixed order decides which variation the pool offers, so both can be made busy one after
    // the other.
    ManagerWith({{"Gun", Named({"First", "Second"})}}, nullptr, [](const std::string&, SoundGroup& group) { group.variationOrder = 1; });
    Frames(1);
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Gun")), "First");
    Frames(1);
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Gun")), "Second");
    Frames(1);
    // The refilled pool offers First, which sounds and has played less than the retrigger percentage;
    // the retry list's Second sounds too: nothing plays.
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Gun")), "");
    // Once First is free again the pool's choice plays.
    VariationNamed("Gun", "First")->Stop();
    // Second is still sounding, so this play succeeds only because First was freed.
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Gun")), "First");
    SonvaneManager::StopAllOfSoundGroup("Gun");
    Frames(1);

    // Named plays: a free variation of the name plays, a busy one does not.
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Gun", 1.0f, std::nullopt, 0.0f, "Second")), "Second");
    Frames(1);
    // A named request does not switch to another variation: First is free here, yet busy Second
    // and unknown Third both give nothing.
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Gun", 1.0f, std::nullopt, 0.0f, "Second")), "");
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Gun", 1.0f, std::nullopt, 0.0f, "Third")), "");
}

TEST_F(SonvanePlay, TheVolumeMultipliesBusGroupBaseMasterAndTheCallersPercentage)
{
    // The spec's last field is the variation's base volume, 0.8.
    ManagerWith({{"Wind", {{"Gust", 0.5f, 1, 0.8f}}}},
                [](SonvaneManager& manager) {
                    manager.masterVolume = 0.5f;
                    Ref<SoundBus> bus = scripting::MakeRef<SoundBus>("Ambience");
                    bus->volume = 0.5f;
                    manager.buses->Add(bus);
                },
                [](const std::string&, SoundGroup& group) {
                    group.groupVolume = 0.5f;
                    group.busNumber = 2;
                });
    SonvaneManager::PlaySound("Wind", 0.5f);
    // In the order of the test's name: 0.5 * 0.5 * 0.8 * 0.5 * 0.5 = 0.05. Bus number 2 is the
    // first bus in the list, Ambience.
    EXPECT_FLOAT_EQ(SourceNamed("Wind", "Gust")->get_volume(), 0.5f * 0.5f * 0.8f * 0.5f * 0.5f);

    // A random volume added to the base before the factors, and replaced by the base again once the
    // group volume is re-applied.
    Ref<SoundGroupVariation> gust = VariationNamed("Wind", "Gust");
    gust->randomVolumeOn = true;
    gust->randomVolumeKind = 1;
    // Equal limits leave the random draw a single value, 0.4, which makes the result exact.
    gust->volumeSpreadMin = 0.4f;
    gust->volumeSpreadMax = 0.4f;
    SonvaneManager::StopAllOfSoundGroup("Wind");
    SonvaneManager::PlaySound("Wind");
    // The drawn 0.4 stands where the base 0.8 stood, and the caller's percentage is now 1: 0.5 *
    // 0.5 * 0.4 * 0.5 = 0.05.
    EXPECT_FLOAT_EQ(SourceNamed("Wind", "Gust")->get_volume(), 0.5f * 0.5f * 0.4f * 0.5f);
    // The group volume is 0.5 already, but setting it still works out the source's volume afresh,
    // now from the base: 0.5 * 0.8 * 1 * 0.5 * 0.5 = 0.1.
    SonvaneManager::SetGroupVolume("Wind", 0.5f);
    EXPECT_FLOAT_EQ(SourceNamed("Wind", "Gust")->get_volume(), 0.5f * 0.8f * 1.0f * 0.5f * 0.5f);
}

TEST_F(SonvanePlay, ADelayedPlayIsScheduledAndStartsItsClipOnlyAfterTheDelay)
{
    ManagerWith({{"Thunder", Named({"Rumble"})}});
    // The fourth argument is the delay in seconds. The request is accepted, so there is a result,
    // but it is marked scheduled because no sound has started.
    const Ref<PlayResult> result = SonvaneManager::PlaySoundWithResult("Thunder", 1.0f, std::nullopt, 0.1f);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->scheduled);
    EXPECT_FALSE(result->played);
    // Three frames are 0.06 s, before the 0.1 s delay ends; four more make 0.14 s, after it. The
    // margins on both sides keep the test from hanging on one exact frame.
    Frames(3);
    EXPECT_TRUE(PlayingVariations("Thunder").empty());
    Frames(4);
    EXPECT_EQ(PlayingVariations("Thunder"), std::vector<std::string>{"Rumble"});
}

TEST_F(SonvanePlay, TheWarmUpKeepsThePoolAndSkipsLinkedGroupsThatFollowAPlay)
{
    QuarnEngine::Random::set_seed(3);
    GameObjectRef managerObject = NewManagerObject();
    AddGroup(managerObject, "Door", Named({"Open", "Shut"}), [](SoundGroup& group) {
        // A top-to-bottom order makes the pool's state visible: had the warm-up used up an entry,
        // the first real play would give Shut instead of Open.
        group.variationOrder = 1;
        group.linkedGroupMode = 2;
        group.linkedGroupNames->Add("Creak");
    });
    // The linked group needs to exist under the same manager, because Door refers to it by name.
    AddGroup(managerObject, "Creak", Named({"Squeak"}));
    StartManager(managerObject);
    // The warm-up played Door silently and stopped it; the pool was left alone and Creak stayed quiet.
    EXPECT_TRUE(PlayingVariations("Door").empty());
    EXPECT_TRUE(PlayingVariations("Creak").empty());
    EXPECT_EQ(Played(SonvaneManager::PlaySoundWithResult("Door")), "Open");
    // After a frame Creak is sounding, so the link does work for a real play and its silence above
    // belongs to the warm-up.
    Frames(1);
    EXPECT_EQ(PlayingVariations("Creak"), std::vector<std::string>{"Squeak"});
}
} // namespace
} // namespace sonvanetest
