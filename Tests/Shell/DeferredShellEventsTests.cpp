/*
 * Checks that shell events are remembered as flags and acted on only when dispatched. Setters
 * raise flags, DispatchDeferredShellEvents turns them into calls on the installed actions, and
 * those actions append words to g_Heard, which the tests compare. Flags and actions are global, so
 * the fixture drains and replaces them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/DeferredShellEvents.h"

namespace
{
std::vector<std::string> g_Heard;

// Stands in for the script bridge and the object model.
class DeferredShellEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DispatchDeferredShellEvents(); // nothing left over from other tests
        g_Heard.clear();
        InstallActions();
    }
    void InstallActions()
    {
        DeferredShellEventActions actions;
        actions.displaysUpdated = [] { g_Heard.push_back("displays"); };
        actions.bannerActionFinished = [] { g_Heard.push_back("bannerAction"); };
        actions.bannerLoaded = [] { g_Heard.push_back("bannerLoaded"); };
        actions.interstitialLoaded = [] { g_Heard.push_back("interstitial"); };
        actions.sendMessageToAllActiveGameObjects = [](const char* message, bool argument) {
            g_Heard.push_back(std::string(message) + (argument ? " true" : " false"));
        };
        SetDeferredShellEventActions(actions);
    }
    // The actions write to this file's g_Heard, so empty ones take their place before other tests
    // run.
    void TearDown() override { SetDeferredShellEventActions(DeferredShellEventActions()); }
};
}

// Nine setter calls give six entries: a repeated flag counts once, and the order of raising is
// lost. Become-active is raised first here, yet the pause message with true still comes before the
// one with false.
TEST_F(DeferredShellEventsTest, EachRaisedFlagActsOnceInTableOrder)
{
    // Two resign/become pairs and a display change back and forth between two frames.
    SetDidBecomeActiveEvent();
    SetWillResignActiveEvent();
    SetDisplaysChangedEvent();
    SetWillResignActiveEvent();
    SetDidBecomeActiveEvent();
    SetDisplaysChangedEvent();
    SetInterstitialLoadedEvent();
    SetBannerLoadedEvent();
    SetBannerActionFinishedEvent();
    DispatchDeferredShellEvents();
    const std::vector<std::string> expected = {"displays", "bannerAction", "bannerLoaded", "interstitial",
                                               "OnApplicationPause true", "OnApplicationPause false"};
    EXPECT_EQ(g_Heard, expected);

    g_Heard.clear();
    DispatchDeferredShellEvents();
    EXPECT_TRUE(g_Heard.empty()) << "flags are lowered after dispatch";
}

TEST_F(DeferredShellEventsTest, FlagsRaisedWithoutActionsAreDropped)
{
    SetDeferredShellEventActions(DeferredShellEventActions());
    SetWillResignActiveEvent();
    SetDisplaysChangedEvent();
    // With no actions installed, dispatch must still lower the flags. Otherwise the dispatch after
    // InstallActions would report stale events.
    DispatchDeferredShellEvents();
    InstallActions();
    DispatchDeferredShellEvents();
    EXPECT_TRUE(g_Heard.empty());
}

TEST_F(DeferredShellEventsTest, AnActionRaisingItsFlagIsHeardNextFrame)
{
    DeferredShellEventActions actions = GetDeferredShellEventActions();
    actions.displaysUpdated = [] {
        g_Heard.push_back("displays");
        SetDisplaysChangedEvent();
    };
    SetDeferredShellEventActions(actions);
    SetDisplaysChangedEvent();
    DispatchDeferredShellEvents();
    // One entry shows that dispatch neither loops on the flag raised inside the action nor lowers
    // it afterwards. A late lowering would lose that raise and leave the count at 1 after the next
    // dispatch.
    EXPECT_EQ(g_Heard.size(), 1u);
    DispatchDeferredShellEvents();
    EXPECT_EQ(g_Heard.size(), 2u);
    // The second dispatch raised the flag yet again. Dispatching with empty actions lowers it
    // without calling the action that would raise it once more.
    SetDeferredShellEventActions(DeferredShellEventActions());
    DispatchDeferredShellEvents();
}
