// Native implementations of QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard:
// each converts its arguments and forwards to the shell's game-services bridge.
#include "Runtime/Bindings/GameServicesBindings.h"

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"

using namespace gamecenter_bindings;

namespace
{
// Null until SetGameCenterBridge is called, and null again after a call with null. The bindings
// reach it through Bridge() and not directly, so that a missing bridge is reported.
GameCenterBridge* g_GameCenterBridge = nullptr;
// Set once the missing bridge has been logged, so that a script polling a member such as
// Internal_Authenticated every frame does not flood the log.
bool g_MissingBridgeReported = false;

// The installed bridge; without one, reported once and null.
GameCenterBridge* Bridge()
{
    // With no bridge, the first call sets the flag and logs; the second finds the flag set and
    // returns null silently. With a bridge the flag is not even looked at.
    if (g_GameCenterBridge == nullptr && !g_MissingBridgeReported)
    {
        g_MissingBridgeReported = true;
        ErrorString("The game-services bridge is not installed: GameCenterPlatform answers as if no player service were present");
    }
    return g_GameCenterBridge;
}

// Copies the ids into a native vector, so that what the bridge receives does not depend on the
// script array. A null array and an empty one both give an empty vector.
std::vector<std::string> Identifiers(scripting::Array<std::string>* ids)
{
    std::vector<std::string> converted;
    if (ids == nullptr)
        return converted;
    // Order and duplicates are kept: "a", "b", "a" arrives as three entries.
    for (const std::string& id : *ids)
        converted.push_back(id);
    return converted;
}

// This shape repeats in the void bindings below: the pointer is fetched once, tested and used.
// Without a bridge the request is dropped, so a script waiting for its callback gets none.
void GameCenter_Authenticate()
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->Authenticate();
}
// The left side must come first: it is the null test for the call on the right, and the call that
// logs when no bridge is there. The script sees false both for a missing bridge and for a player
// who is not signed in.
bool GameCenter_Authenticated() { return Bridge() != nullptr && Bridge()->IsAuthenticated(); }
// An empty text stands for the missing bridge, not a null string, so the script side gets a value
// of the usual type here and for the user ID.
std::string GameCenter_UserName() { return Bridge() != nullptr ? Bridge()->LocalPlayerAlias() : std::string(); }
std::string GameCenter_UserID() { return Bridge() != nullptr ? Bridge()->LocalPlayerID() : std::string(); }
bool GameCenter_Underage() { return Bridge() != nullptr && Bridge()->LocalPlayerIsUnderage(); }
// Without a bridge the null turns into an empty Ref, which has to be told apart from a real image
// by a null test.
scripting::Ref<scripting::ScriptObject> GameCenter_UserImage() { return Bridge() != nullptr ? Bridge()->LocalPlayerImage() : nullptr; }
void GameCenter_LoadFriends()
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->LoadFriends();
}
void GameCenter_LoadAchievementDescriptions()
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->LoadAchievementDescriptions();
}
void GameCenter_LoadAchievements()
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->LoadAchievements();
}
// The progress goes through as it came, neither clamped nor scaled; its range is a matter between
// the script caller and the bridge.
void GameCenter_ReportProgress(const std::string& identifier, double progress)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->ReportProgress(identifier, progress);
}
// The score stays 64 bits wide all the way, so values above 2,147,483,647 reach the bridge whole.
void GameCenter_ReportScore(int64_t value, const std::string& category)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->ReportScore(value, category);
}
void GameCenter_LoadScores(const std::string& category)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->LoadScores(category);
}
void GameCenter_ShowAchievementsUI()
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->ShowAchievementsUI();
}
void GameCenter_ShowLeaderboardUI()
{
    // The null category selects the view's own defaults by the bridge's contract, for the time
    // scope as well, so the number passed here picks no scope.
    if (GameCenterBridge* bridge = Bridge())
        bridge->ShowLeaderboardUI(nullptr, 2);
}
void GameCenter_LoadUsers(scripting::Array<std::string>* ids)
{
    // A null array still results in a LoadUsers call, with an empty vector; the request is not
    // dropped here.
    if (GameCenterBridge* bridge = Bridge())
        bridge->LoadUsers(Identifiers(ids));
}
void GameCenter_ResetAllAchievements()
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->ResetAllAchievements();
}
void GameCenter_ShowDefaultAchievementBanner(bool show)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->SetShowDefaultAchievementBanner(show);
}
// The bridge gets the address of the caller's string and must copy the text if it needs it after
// the call. An empty category still arrives as a non-null pointer, which is not the same request
// as the null sent by GameCenter_ShowLeaderboardUI.
void GameCenter_ShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->ShowLeaderboardUI(&category, timeScope);
}

// The script object goes along because the bridge keeps its request record in that object's
// handlePtr. The range and both scopes are forwarded unchecked.
void GcLeaderboard_LoadScores(scripting::ScriptObject* self, const std::string& category, int32_t from, int32_t count, int32_t playerScope,
                              int32_t timeScope)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->LeaderboardLoadScores(self, category, from, count, playerScope, timeScope);
}
void GcLeaderboard_LoadScoresWithUsers(scripting::ScriptObject* self, const std::string& category, int32_t timeScope,
                                       scripting::Array<std::string>* ids)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->LeaderboardLoadScoresWithUsers(self, category, timeScope, Identifiers(ids));
}
// With no bridge this reads false, so a script loop that waits for loading to end finishes at once
// instead of hanging.
bool GcLeaderboard_Loading(scripting::ScriptObject* self) { return Bridge() != nullptr && Bridge()->LeaderboardLoading(self); }
// The record behind self belongs to the bridge's side, so this binding does not touch handlePtr
// itself; without a bridge nothing is released.
void GcLeaderboard_Dispose(scripting::ScriptObject* self)
{
    if (GameCenterBridge* bridge = Bridge())
        bridge->LeaderboardDispose(self);
}
} // namespace

// The bridge must outlive its installation, or be uninstalled with null before it is destroyed,
// since the raw pointer is used by later calls.
void SetGameCenterBridge(GameCenterBridge* bridge)
{
    g_GameCenterBridge = bridge;
    // Rearms the report: after an uninstall, the next binding call logs the missing bridge once
    // more.
    g_MissingBridgeReported = false;
}
// Reads the pointer without going through Bridge(), so asking whether a bridge is installed logs
// nothing.
GameCenterBridge* GetGameCenterBridge() { return g_GameCenterBridge; }

// Both prefixes must stay string literals ending in "::", because the registrations below join
// them to the member name by literal concatenation.
#define QUARN_GAMECENTER_PLATFORM "QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define QUARN_GAMECENTER_LEADERBOARD "QuarnEngine.SocialPlatforms.GameCenter.GcLeaderboard::"

QUARN_INTERNAL_CALLS_OF(QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform)
{
    RegisterBinding<Call>(QUARN_GAMECENTER_PLATFORM "Internal_Authenticate", &GameCenter_Authenticate);
    RegisterBinding<Flag>(QUARN_GAMECENTER_PLATFORM "Internal_Authenticated", &GameCenter_Authenticated);
    RegisterBinding<Text>(QUARN_GAMECENTER_PLATFORM "Internal_UserName", &GameCenter_UserName);
    RegisterBinding<Text>(QUARN_GAMECENTER_PLATFORM "Internal_UserID", &GameCenter_UserID);
    RegisterBinding<Flag>(QUARN_GAMECENTER_PLATFORM "Internal_Underage", &GameCenter_Underage);
    RegisterBinding<Image>(QUARN_GAMECENTER_PLATFORM "Internal_UserImage", &GameCenter_UserImage);
    RegisterBinding<Call>(QUARN_GAMECENTER_PLATFORM "Internal_LoadFriends", &GameCenter_LoadFriends);
    RegisterBinding<Call>(QUARN_GAMECENTER_PLATFORM "Internal_LoadAchievementDescriptions", &GameCenter_LoadAchievementDescriptions);
    RegisterBinding<Call>(QUARN_GAMECENTER_PLATFORM "Internal_LoadAchievements", &GameCenter_LoadAchievements);
    RegisterBinding<gamecenter_bindings::ReportProgress>(QUARN_GAMECENTER_PLATFORM "Internal_ReportProgress", &GameCenter_ReportProgress);
    RegisterBinding<gamecenter_bindings::ReportScore>(QUARN_GAMECENTER_PLATFORM "Internal_ReportScore", &GameCenter_ReportScore);
    RegisterBinding<gamecenter_bindings::LoadScores>(QUARN_GAMECENTER_PLATFORM "Internal_LoadScores", &GameCenter_LoadScores);
    RegisterBinding<Call>(QUARN_GAMECENTER_PLATFORM "Internal_ShowAchievementsUI", &GameCenter_ShowAchievementsUI);
    RegisterBinding<Call>(QUARN_GAMECENTER_PLATFORM "Internal_ShowLeaderboardUI", &GameCenter_ShowLeaderboardUI);
    RegisterBinding<gamecenter_bindings::LoadUsers>(QUARN_GAMECENTER_PLATFORM "Internal_LoadUsers", &GameCenter_LoadUsers);
    RegisterBinding<Call>(QUARN_GAMECENTER_PLATFORM "Internal_ResetAllAchievements", &GameCenter_ResetAllAchievements);
    RegisterBinding<ShowDefaultAchievementBanner>(QUARN_GAMECENTER_PLATFORM "Internal_ShowDefaultAchievementBanner",
                                                  &GameCenter_ShowDefaultAchievementBanner);
    RegisterBinding<ShowSpecificLeaderboard>(QUARN_GAMECENTER_PLATFORM "Internal_ShowSpecificLeaderboardUI", &GameCenter_ShowSpecificLeaderboardUI);
}

// Loading and Dispose are registered without the Internal_ prefix that the two load members carry;
// the names have to match the script declarations, so do not even them out.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_SocialPlatforms_GameCenter_GcLeaderboard)
{
    RegisterBinding<gamecenter_bindings::LeaderboardLoadScores>(QUARN_GAMECENTER_LEADERBOARD "Internal_LoadScores", &GcLeaderboard_LoadScores);
    RegisterBinding<gamecenter_bindings::LeaderboardLoadScoresWithUsers>(QUARN_GAMECENTER_LEADERBOARD "Internal_LoadScoresWithUsers",
                                                                         &GcLeaderboard_LoadScoresWithUsers);
    RegisterBinding<gamecenter_bindings::LeaderboardLoading>(QUARN_GAMECENTER_LEADERBOARD "Loading", &GcLeaderboard_Loading);
    RegisterBinding<gamecenter_bindings::LeaderboardDispose>(QUARN_GAMECENTER_LEADERBOARD "Dispose", &GcLeaderboard_Dispose);
}
