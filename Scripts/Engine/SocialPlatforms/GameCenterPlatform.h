/*
 * Gives scripts their way into Game Center and gives the native side a way to answer. A request
 * method on GameCenterPlatform takes a delegate, and the answer arrives later through one of the
 * static members that native code calls by name. Because callbacks, result lists and the local
 * user are static, every GameCenterPlatform object works on the same state, and a request must be
 * started with that sharing in mind. A leaderboard load also has a GcLeaderboard, which ties one
 * native request to the Leaderboard object the script holds.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

namespace QuarnEngine::SocialPlatforms
{
// The signed-in player: a profile with friends and two flags.
class LocalUser : public UserProfile
{
public:
    using ProfileArray = scripting::Array<scripting::Ref<UserProfile>>;
    LocalUser();
    // Reads a stored flag and asks the native side nothing, so it is only as fresh as the last
    // SetAuthenticated.
    bool get_authenticated() const { return m_Authenticated; }
    bool get_underage() const { return m_Underage; }
    // The reference is to the member itself, so a later SetFriends changes what it shows. Copy the
    // Ref to hold on to the earlier array.
    const scripting::Ref<ProfileArray>& get_friends() const { return m_Friends; }
    // Replaces the whole array rather than merging into it. The Ref is taken by value and moved,
    // so a caller may hand over a temporary cheaply.
    void SetFriends(scripting::Ref<ProfileArray> friends) { m_Friends = std::move(friends); }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }

private:
    scripting::Ref<ProfileArray> m_Friends;
    bool m_Authenticated = false;
    bool m_Underage = false;
};
} // namespace QuarnEngine::SocialPlatforms

namespace QuarnEngine::SocialPlatforms::GameCenter
{
// One leaderboard load: the native request record (handlePtr), then the leaderboard it fills.
class GcLeaderboard : public ScriptingHandleObject
{
public:
    // Stores the board and starts no load. The board is shared with the script, so results written
    // through it show up in the script's own object.
    explicit GcLeaderboard(scripting::Ref<Leaderboard> board) : m_GenericLeaderboard(std::move(board)) {}
    ~GcLeaderboard() override;
    // The object stands for one native request record, and a copy would carry the same handle,
    // leaving two owners for one record.
    GcLeaderboard(const GcLeaderboard&) = delete;
    GcLeaderboard& operator=(const GcLeaderboard&) = delete;

    // Compares identity, not ids: two Leaderboard objects that both have the id "weekly" do not
    // match each other. A null argument matches only when the stored board is null too.
    bool Contains(const Leaderboard* board) const { return m_GenericLeaderboard.Get() == board; }
    // Takes raw records, while a Leaderboard holds Score objects; GcScoreData::ToScore is the
    // conversion between the two.
    void SetScores(scripting::Ref<scripting::Array<GcScoreData>> scores);
    void SetLocalScore(GcScoreData score);
    void SetMaxRange(uint32_t range);
    void SetTitle(std::string title);

    // from and count are the two halves of a Leaderboard's Range, passed apart, and both scopes
    // travel as plain integers.
    void Internal_LoadScores(const std::string& category, int32_t from, int32_t count, int32_t userScope, int32_t timeScope);
    // The players are named one by one here, so there is no range and no user scope to pass.
    void Internal_LoadScoresWithUsers(const std::string& category, int32_t timeScope, const scripting::Ref<scripting::Array<std::string>>& ids);
    bool Loading();
    void Dispose();

    // Shared, not owned alone: the script may hold the same Leaderboard while the load runs.
    scripting::Ref<Leaderboard> m_GenericLeaderboard;
};

// Scripts reach the player service here; the native side answers through the static members it calls by
// name. Each kind of request keeps only its latest callback.
class GameCenterPlatform : public scripting::ScriptObject
{
public:
    using BoolCallback = scripting::Delegate<void(bool)>;
    using DescriptionArray = scripting::Array<scripting::Ref<AchievementDescription>>;
    using AchievementArray = scripting::Array<scripting::Ref<Achievement>>;
    using ScoreArray = scripting::Array<scripting::Ref<Score>>;
    using ProfileArray = scripting::Array<scripting::Ref<UserProfile>>;
    using DescriptionsCallback = scripting::Delegate<void(scripting::Ref<DescriptionArray>)>;
    using AchievementsCallback = scripting::Delegate<void(scripting::Ref<AchievementArray>)>;
    using ScoresCallback = scripting::Delegate<void(scripting::Ref<ScoreArray>)>;
    using ProfilesCallback = scripting::Delegate<void(scripting::Ref<ProfileArray>)>;

    // The static wrappers of the bindings.
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static std::string Internal_UserName();
    static std::string Internal_UserID();
    static bool Internal_Underage();
    static scripting::Ref<Texture2D> Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(const std::string& id, double progress);
    // The score goes out as one 64-bit value, whereas a score coming in has valueLow and valueHigh
    // fields in GcScoreData.
    static void Internal_ReportScore(int64_t score, const std::string& category);
    static void Internal_LoadScores(const std::string& category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(const scripting::Ref<scripting::Array<std::string>>& ids);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(const std::string& id, int32_t timeScope);

    // Requests.
    scripting::Ref<LocalUser> get_localUser();
    void Authenticate(const scripting::Ref<LocalUser>& user, const scripting::Ref<BoolCallback>& callback);
    void LoadFriends(const scripting::Ref<LocalUser>& user, const scripting::Ref<BoolCallback>& callback);
    // The delegate receives only an array and no success flag, unlike LoadFriends, which reports a
    // bool and leaves the profiles to be read from the user.
    void LoadUsers(const scripting::Ref<scripting::Array<std::string>>& ids, const scripting::Ref<ProfilesCallback>& callback);
    void LoadAchievementDescriptions(const scripting::Ref<DescriptionsCallback>& callback);
    void LoadAchievements(const scripting::Ref<AchievementsCallback>& callback);
    void ReportProgress(const std::string& id, double progress, const scripting::Ref<BoolCallback>& callback);
    void ReportScore(int64_t score, const std::string& board, const scripting::Ref<BoolCallback>& callback);
    // The two overloads answer differently: this one hands over an array of scores, the board one
    // reports a bool and leaves the results in the board.
    void LoadScores(const std::string& category, const scripting::Ref<ScoresCallback>& callback);
    // The leaderboard must be a Leaderboard; anything else raises System.InvalidCastException.
    void LoadScores(const scripting::Ref<scripting::ScriptObject>& board, const scripting::Ref<BoolCallback>& callback);
    bool GetLoading(const scripting::Ref<scripting::ScriptObject>& board);
    void ResetAllAchievements(const scripting::Ref<BoolCallback>& callback);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void ShowLeaderboardUI(const std::string& id, int32_t timeScope);
    void ShowDefaultAchievementCompletionBanner(bool value);
    scripting::Ref<Leaderboard> CreateLeaderboard();
    scripting::Ref<Achievement> CreateAchievement();

    // What the native side calls by name. Results arrive as 32-bit values, non-zero for true.
    static void AuthenticateCallbackWrapper(int32_t result);
    // Lists cross over in pieces: a Clear member takes a size, the Set members take one entry with
    // its index, and a wrapper or trigger member takes the closing call.
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void ClearAchievementDescriptions(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t index);
    static void SetUser(GcUserProfileData data, int32_t index);
    // The image has its own call and index, apart from the profile record, so an entry's text and
    // picture can be delivered separately.
    static void SetFriendImage(scripting::Ref<Texture2D> texture, int32_t index);
    static void SetUserImage(scripting::Ref<Texture2D> texture, int32_t index);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    static void SetAchievementDescriptionImage(scripting::Ref<Texture2D> texture, int32_t index);
    // Carries no data, so the array for the callback has to come from static state;
    // s_AchievementDescriptions has the matching type.
    static void TriggerAchievementDescriptionCallback();
    static void FriendsCallbackWrapper(int32_t result);
    // A second name for the same step. Native code may call either one, so a change to
    // FriendsCallbackWrapper covers both.
    static void TriggerFriendsCallbackWrapper(int32_t result) { FriendsCallbackWrapper(result); }
    static void TriggerUsersCallbackWrapper();
    // The records come as one complete array here, with no size or index calls before it.
    static void AchievementCallbackWrapper(scripting::Ref<scripting::Array<GcAchievementData>> result);
    static void ScoreLoaderCallbackWrapper(scripting::Ref<scripting::Array<GcScoreData>> result);
    static void ProgressCallbackWrapper(int32_t success);
    static void ScoreCallbackWrapper(int32_t success);
    static void LeaderboardCallbackWrapper(int32_t success);
    static void TriggerResetAchievementCallback(int32_t success);

    // Static state.
    static scripting::Ref<BoolCallback> s_AuthenticateCallback;
    static scripting::Ref<BoolCallback> s_FriendsCallback;
    static scripting::Ref<DescriptionsCallback> s_AchievementDescriptionLoaderCallback;
    static scripting::Ref<AchievementsCallback> s_AchievementLoaderCallback;
    static scripting::Ref<BoolCallback> s_ProgressCallback;
    static scripting::Ref<BoolCallback> s_ScoreCallback;
    static scripting::Ref<ScoresCallback> s_ScoreLoaderCallback;
    static scripting::Ref<BoolCallback> s_LeaderboardCallback;
    static scripting::Ref<ProfilesCallback> s_UsersCallback;
    static scripting::Ref<DescriptionArray> s_AchievementDescriptions;
    static scripting::Ref<ProfileArray> s_Friends;
    static scripting::Ref<ProfileArray> s_Users;
    static scripting::Ref<BoolCallback> s_ResetAchievements;
    static scripting::Ref<LocalUser> s_LocalUser;
    // A list, unlike the single callback slots, so several leaderboard loads can be tracked
    // together. GcLeaderboard::Contains tells which entry belongs to a given board.
    static std::vector<scripting::Ref<GcLeaderboard>> s_Leaderboards;

private:
    static void PopulateLocalUser();
    static bool VerifyAuthentication();
};
} // namespace QuarnEngine::SocialPlatforms::GameCenter
