// The audio kit's helpers over real sources and a running manager: how far a source has played and
// whether it is paused, the picker name lists, the cutoff range, the shuffle, and the real-time wait.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/GroupOrganizer.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::AudioHelpers;
using Sonvane::SonvaneManager;

using SonvaneHelperScene = SonvaneSceneTest;

// A one-second clip: nothing played, a quarter played and playing, paused there, and stopped again.
TEST_F(SonvaneHelperScene, PlayedPercentAndPauseFollowTheSource)
{
    GameObjectRef object = QuarnEngine::GameObject::New("Speaker");
    SourceRef source = object->AddComponent<QuarnEngine::AudioSource>();
    source->set_playOnAwake(false);
    source->set_spatialBlend(0.0f);
    EXPECT_EQ(AudioHelpers::PlayedPercent(source), 0.0f) << "no clip";
    EXPECT_FALSE(AudioHelpers::IsSourcePaused(source));
    source->set_clip(Clip(1.0f));
    EXPECT_EQ(AudioHelpers::PlayedPercent(source), 0.0f);
    EXPECT_FALSE(AudioHelpers::IsSourcePaused(source)) << "stopped at time 0 is not paused";

    // A quarter of a second of frames.
    source->Play();
    Frames(12);
    const float played = AudioHelpers::PlayedPercent(source);
    EXPECT_GT(played, 15.0f);
    EXPECT_LT(played, 35.0f);
    EXPECT_FALSE(AudioHelpers::IsSourcePaused(source)) << "playing is not paused";
    source->Pause();
    Frames(5);
    EXPECT_NEAR(AudioHelpers::PlayedPercent(source), played, 2.5f) << "a paused source keeps its place";
    EXPECT_TRUE(AudioHelpers::IsSourcePaused(source));
    source->Stop();
    EXPECT_EQ(AudioHelpers::PlayedPercent(source), 0.0f);
    EXPECT_FALSE(AudioHelpers::IsSourcePaused(source));
}

// Picker lists start with the choose text and the reserved none name; group names come sorted, bus and
// custom event names in list order. Cutoffs are read from the manager's occlusion range.
TEST_F(SonvaneHelperScene, PickerListsAndCutoffsComeFromTheManager)
{
    // Without a manager the cutoffs have no setting to read.
    EXPECT_THROW(AudioHelpers::MinCutoffFrequency(), System::NullReferenceException);
    EXPECT_THROW(AudioHelpers::MaxCutoffFrequency(), System::NullReferenceException);
    Ref<SonvaneManager> manager = ManagerWith({{"Zap", {VariationSpec("Z")}}, {"boom", {VariationSpec("B")}}, {"Hit", {VariationSpec("H")}}},
                                              [](SonvaneManager& m) {
                                                  m.occlusionMinCutoff = 1000.0f;
                                                  m.occlusionMaxCutoff = 5000.0f;
                                              });
    Frames(1);
    ASSERT_TRUE(SonvaneManager::CreateBus("Music", true));
    ASSERT_TRUE(SonvaneManager::CreateBus("Effects", true));
    const std::vector<std::string> groups = manager->GroupNames()->Items();
    // The script runtime's text order, not the bytes': "boom" before "Hit".
    EXPECT_EQ(groups, (std::vector<std::string>{Sonvane::Texts::kChooseName, Sonvane::Texts::kNoneName, "boom", "Hit", "Zap"}));
    const std::vector<std::string> buses = manager->BusNames()->Items();
    EXPECT_EQ(buses, (std::vector<std::string>{Sonvane::Texts::kChooseName, Sonvane::Texts::kNoneName, "Music", "Effects"}));
    const std::vector<std::string> playlists = manager->PlaylistNames()->Items();
    ASSERT_GE(playlists.size(), 2u);
    EXPECT_EQ(playlists[1], Sonvane::Texts::kNoPlaylistName);

    EXPECT_FLOAT_EQ(AudioHelpers::MinCutoffFrequency(), 1000.0f);
    EXPECT_FLOAT_EQ(AudioHelpers::CutoffRange(), 4000.0f);
    EXPECT_FLOAT_EQ(AudioHelpers::GetCutoffForFraction(0.25f), 2000.0f);
    EXPECT_FLOAT_EQ(AudioHelpers::GetCutoffForFraction(1.0f), 5000.0f);
}

// The organizer is configuration only: in play mode its wake-up reports it, and it keeps its group and
// event records, each an object with the editor's choice, as it was given them.
TEST_F(SonvaneHelperScene, TheOrganizerOnlyHoldsItsRecordsAndReportsItselfInPlayMode)
{
    const GameObjectRef organizerObject = QuarnEngine::GameObject::New("Organizer");
    const GameObjectRef group = QuarnEngine::GameObject::New("Some Group");
    harness.Log().ExpectError("The group organizer is an editor tool");
    const Ref<Sonvane::GroupOrganizer> organizer = organizerObject->AddComponent<Sonvane::GroupOrganizer>();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(organizer->maxItems, 10);
    organizer->sourceGroups->Add(scripting::MakeRef<Sonvane::OrganizerGroupItem>(group, 2));
    organizer->destinationEvents->Add(scripting::MakeRef<Sonvane::OrganizerEventItem>(group, 3));
    EXPECT_EQ((*organizer->sourceGroups)[0]->item.Get(), group.Get());
    EXPECT_EQ((*organizer->sourceGroups)[0]->selection, 2);
    EXPECT_EQ((*organizer->destinationEvents)[0]->selection, 3);
    EXPECT_NE(scripting::ClassOf<Sonvane::OrganizerGroupItem>(), scripting::ClassOf<Sonvane::OrganizerEventItem>());
    harness.Log().Clear();
}

// Every order of three items comes out of the shuffle (drawn by the engine's random numbers, so on the
// player); one item stays as it is; nothing is lost.
TEST_F(SonvaneHelperScene, TheShuffleMakesEveryOrderAndLosesNothing)
{
    std::set<std::vector<int>> seen;
    for (int round = 0; round < 300; ++round)
    {
        std::vector<int> items{1, 2, 3};
        AudioHelpers::ShuffleList(items);
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
        seen.insert(items);
    }
    EXPECT_EQ(seen.size(), 6u);
    std::vector<int> one{7};
    AudioHelpers::ShuffleList(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> none;
    AudioHelpers::ShuffleList(none);
    EXPECT_TRUE(none.empty());
}

TEST(SonvaneTexts, TrimmingKeepsInnerSpaces)
{
    const std::pair<const char*, const char*> cases[] = {{"  Laser Shot \t", "Laser Shot"}, {"", ""}, {"   ", ""}, {"Boom", "Boom"}};
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(AudioHelpers::TrimmedOrEmpty(text), trimmed) << '"' << text << '"';
}

// The real-time wait ends after its real seconds even with the game's time stopped.
TEST_F(SonvaneHelperScene, TheRealTimeWaitIgnoresTheTimeScale)
{
    ManagerWith({{"Zap", {VariationSpec("Z")}}});
    Frames(1);
    QuarnEngine::Time::set_timeScale(0.0f);
    const Ref<scripting::IEnumerator> wait = AudioHelpers::WaitRealSeconds(0.1f);
    ASSERT_TRUE(wait);
    int steps = 0;
    while (wait->MoveNext() && steps < 100)
    {
        ++steps;
        Frames(1);
    }
    QuarnEngine::Time::set_timeScale(1.0f);
    // 0.1 s of frames of 0.02 s, give or take the first and last frame.
    EXPECT_GE(steps, 4);
    EXPECT_LE(steps, 7);
}
} // namespace
} // namespace sonvanetest
