/*
 * Connects the script social API to the native Game Center service, in both directions. A request
 * stores its callback in a static slot for its kind and calls an Internal_ method; the answer
 * comes back through the Set, Clear, Trigger and CallbackWrapper methods, which fill shared arrays
 * or convert native records and then invoke the stored callback. Most requests first check that
 * the local user is authenticated and otherwise answer at once with an empty or false result.
 * Leaderboard score requests each get a GcLeaderboard, which writes the native answer into the
 * script leaderboard. All state apart from those request objects is static, so platform instances
 * share it.
 */
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/GameServicesBindings.h"
#include "Runtime/Core/Log.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine::SocialPlatforms
{
// The friends list starts as an empty array rather than null, so it has a length before friends
// are first loaded.
LocalUser::LocalUser() : UserProfile(), m_Friends(ProfileArray::New(0)) {}
} // namespace QuarnEngine::SocialPlatforms

namespace QuarnEngine::SocialPlatforms::GameCenter
{
namespace
{
using namespace gamecenter_bindings;
template<class F>
using GcSlot = QuarnEngine::detail::WrapperSlot<F>;

// Adjacent string literals join at compile time: GC_BOARD_SLOT followed by "Loading()" becomes the
// full signature of the leaderboard's Loading method.
#define GC_PLATFORM_SLOT "QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"
#define GC_BOARD_SLOT "QuarnEngine.SocialPlatforms.GameCenter.GcLeaderboard::"
struct GameCenterWrapperSlots
{
    // Many slots share the function types Call, Flag and Text, so a mix-up between them would
    // still compile. The signature text is what sets them apart.
    GcSlot<Call> authenticate{GC_PLATFORM_SLOT "Internal_Authenticate()"};
    GcSlot<Flag> authenticated{GC_PLATFORM_SLOT "Internal_Authenticated()"};
    GcSlot<Text> userName{GC_PLATFORM_SLOT "Internal_UserName()"};
    GcSlot<Text> userID{GC_PLATFORM_SLOT "Internal_UserID()"};
    GcSlot<Flag> underage{GC_PLATFORM_SLOT "Internal_Underage()"};
    GcSlot<Image> userImage{GC_PLATFORM_SLOT "Internal_UserImage()"};
    GcSlot<Call> loadFriends{GC_PLATFORM_SLOT "Internal_LoadFriends()"};
    GcSlot<Call> loadDescriptions{GC_PLATFORM_SLOT "Internal_LoadAchievementDescriptions()"};
    GcSlot<Call> loadAchievements{GC_PLATFORM_SLOT "Internal_LoadAchievements()"};
    GcSlot<ReportProgress> reportProgress{GC_PLATFORM_SLOT "Internal_ReportProgress(System.String,System.Double)"};
    GcSlot<ReportScore> reportScore{GC_PLATFORM_SLOT "Internal_ReportScore(System.Int64,System.String)"};
    GcSlot<LoadScores> loadScores{GC_PLATFORM_SLOT "Internal_LoadScores(System.String)"};
    GcSlot<Call> showAchievements{GC_PLATFORM_SLOT "Internal_ShowAchievementsUI()"};
    GcSlot<Call> showLeaderboard{GC_PLATFORM_SLOT "Internal_ShowLeaderboardUI()"};
    GcSlot<LoadUsers> loadUsers{GC_PLATFORM_SLOT "Internal_LoadUsers(System.String[])"};
    GcSlot<Call> reset{GC_PLATFORM_SLOT "Internal_ResetAllAchievements()"};
    GcSlot<ShowDefaultAchievementBanner> banner{GC_PLATFORM_SLOT "Internal_ShowDefaultAchievementBanner(System.Boolean)"};
    GcSlot<ShowSpecificLeaderboard> showSpecific{GC_PLATFORM_SLOT "Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"};
    // The four integers are, in order, from, count, user scope and time scope. The compiler cannot
    // catch a swap among them, so the order must match Internal_LoadScores below.
    GcSlot<LeaderboardLoadScores> boardLoad{GC_BOARD_SLOT "Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)"};
    GcSlot<LeaderboardLoadScoresWithUsers> boardLoadUsers{GC_BOARD_SLOT "Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])"};
    GcSlot<LeaderboardLoading> boardLoading{GC_BOARD_SLOT "Loading()"};
    GcSlot<LeaderboardDispose> boardDispose{GC_BOARD_SLOT "Dispose()"};
};
GameCenterWrapperSlots g_GameCenterSlots;

// Gives back the same array, entries included, when the length already fits; otherwise a new one,
// also for a null array. A size of 5 for an array of 5 keeps the old entries until they are
// overwritten, and a size of -1 gives an array of length 0.
template<class T>
scripting::Ref<scripting::Array<T>> ResizedArray(const scripting::Ref<scripting::Array<T>>& array, int32_t size)
{
    if (array != nullptr && array->Length() == size)
        return array;
    return scripting::Array<T>::New(size < 0 ? 0 : size);
}

// Accepts 0 up to length - 1; a null array has no valid index. With a length of 3, index 2 passes
// and index 3 does not.
bool InRange(const scripting::Ref<GameCenterPlatform::ProfileArray>& array, int32_t index)
{
    return array != nullptr && index >= 0 && index < array->Length();
}

// Does nothing when no callback is stored. The slot is not emptied after the call, so a further
// answer of the same kind reaches the same callback again.
template<class D, class... A>
void CallSlot(const scripting::Ref<D>& slot, A&&... arguments)
{
    // Held for the call: the callback may make a new request of its kind.
    if (scripting::Ref<D> held = slot)
        held->Invoke(std::forward<A>(arguments)...);
}
} // namespace

// Static state.
scripting::Ref<GameCenterPlatform::BoolCallback> GameCenterPlatform::s_AuthenticateCallback;
// One slot exists per kind of request, not per request. If LoadUsers is called twice before an
// answer arrives, the second callback replaces the first and receives whatever is reported from
// then on.
scripting::Ref<GameCenterPlatform::BoolCallback> GameCenterPlatform::s_FriendsCallback;
scripting::Ref<GameCenterPlatform::DescriptionsCallback> GameCenterPlatform::s_AchievementDescriptionLoaderCallback;
scripting::Ref<GameCenterPlatform::AchievementsCallback> GameCenterPlatform::s_AchievementLoaderCallback;
scripting::Ref<GameCenterPlatform::BoolCallback> GameCenterPlatform::s_ProgressCallback;
scripting::Ref<GameCenterPlatform::BoolCallback> GameCenterPlatform::s_ScoreCallback;
scripting::Ref<GameCenterPlatform::ScoresCallback> GameCenterPlatform::s_ScoreLoaderCallback;
scripting::Ref<GameCenterPlatform::BoolCallback> GameCenterPlatform::s_LeaderboardCallback;
scripting::Ref<GameCenterPlatform::ProfilesCallback> GameCenterPlatform::s_UsersCallback;
// These three arrays start empty instead of null, so an answer that arrives before any resize
// passes on an empty array.
scripting::Ref<GameCenterPlatform::DescriptionArray> GameCenterPlatform::s_AchievementDescriptions = DescriptionArray::New(0);
scripting::Ref<GameCenterPlatform::ProfileArray> GameCenterPlatform::s_Friends = ProfileArray::New(0);
scripting::Ref<GameCenterPlatform::ProfileArray> GameCenterPlatform::s_Users = ProfileArray::New(0);
scripting::Ref<GameCenterPlatform::BoolCallback> GameCenterPlatform::s_ResetAchievements;
// Made on first need by get_localUser or PopulateLocalUser, then kept and updated in place.
scripting::Ref<LocalUser> GameCenterPlatform::s_LocalUser;
// Holds a reference to each leaderboard request, which keeps the request alive after LoadScores
// returns and lets GetLoading find it.
std::vector<scripting::Ref<GcLeaderboard>> GameCenterPlatform::s_Leaderboards;

void GameCenterPlatform::Internal_Authenticate() { g_GameCenterSlots.authenticate()(); }
bool GameCenterPlatform::Internal_Authenticated() { return g_GameCenterSlots.authenticated()(); }
std::string GameCenterPlatform::Internal_UserName() { return g_GameCenterSlots.userName()(); }
std::string GameCenterPlatform::Internal_UserID() { return g_GameCenterSlots.userID()(); }
bool GameCenterPlatform::Internal_Underage() { return g_GameCenterSlots.underage()(); }
// The native side returns a general script object, which is narrowed to a texture here.
scripting::Ref<Texture2D> GameCenterPlatform::Internal_UserImage() { return scripting::RefCast<Texture2D>(g_GameCenterSlots.userImage()()); }
void GameCenterPlatform::Internal_LoadFriends() { g_GameCenterSlots.loadFriends()(); }
void GameCenterPlatform::Internal_LoadAchievementDescriptions() { g_GameCenterSlots.loadDescriptions()(); }
void GameCenterPlatform::Internal_LoadAchievements() { g_GameCenterSlots.loadAchievements()(); }
void GameCenterPlatform::Internal_ReportProgress(const std::string& id, double progress) { g_GameCenterSlots.reportProgress()(id, progress); }
void GameCenterPlatform::Internal_ReportScore(int64_t score, const std::string& category) { g_GameCenterSlots.reportScore()(score, category); }
void GameCenterPlatform::Internal_LoadScores(const std::string& category) { g_GameCenterSlots.loadScores()(category); }
void GameCenterPlatform::Internal_ShowAchievementsUI() { g_GameCenterSlots.showAchievements()(); }
void GameCenterPlatform::Internal_ShowLeaderboardUI() { g_GameCenterSlots.showLeaderboard()(); }
// Hands over the bare array pointer; the caller's reference is what holds the array during the
// call.
void GameCenterPlatform::Internal_LoadUsers(const scripting::Ref<scripting::Array<std::string>>& ids) { g_GameCenterSlots.loadUsers()(ids.Get()); }
void GameCenterPlatform::Internal_ResetAllAchievements() { g_GameCenterSlots.reset()(); }
void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value) { g_GameCenterSlots.banner()(value); }
void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(const std::string& id, int32_t timeScope)
{
    g_GameCenterSlots.showSpecific()(id, timeScope);
}

// Copies the native account's state into the shared user. The object is reused, so code that kept
// a reference from an earlier get_localUser sees the new values as well.
void GameCenterPlatform::PopulateLocalUser()
{
    if (s_LocalUser == nullptr)
        s_LocalUser = scripting::MakeRef<LocalUser>();
    s_LocalUser->SetAuthenticated(Internal_Authenticated());
    s_LocalUser->SetUserName(Internal_UserName());
    s_LocalUser->SetUserID(Internal_UserID());
    s_LocalUser->SetUnderage(Internal_Underage());
    s_LocalUser->SetImage(Internal_UserImage());
}

// The gate used by the guarded requests and by GetLoading. It goes through get_localUser so that a
// user who has signed in but has not been filled in yet is populated before the flag is read.
bool GameCenterPlatform::VerifyAuthentication()
{
    // The temporary has no user of its own: get_localUser works on static state, so every instance
    // gives the same answer.
    GameCenterPlatform platform;
    if (platform.get_localUser()->get_authenticated())
        return true;
    LogString("Not authenticated with Game Center.");
    return false;
}

scripting::Ref<LocalUser> GameCenterPlatform::get_localUser()
{
    if (s_LocalUser == nullptr)
        s_LocalUser = scripting::MakeRef<LocalUser>();
    // Fills the user in only while it still carries the default id. Once a real id is set, later
    // calls return the stored values without fetching name, image and the rest again.
    if (Internal_Authenticated() && s_LocalUser->get_id() == kDefaultSocialID)
        PopulateLocalUser();
    return s_LocalUser;
}

// The user argument is not read, since the platform has a single shared local user. There is no
// authentication check, because this is the request that brings authentication about.
void GameCenterPlatform::Authenticate(const scripting::Ref<LocalUser>&, const scripting::Ref<BoolCallback>& callback)
{
    // Stored before the native call, so that an answer given during that call already finds its
    // callback. The other requests keep the same order.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::LoadFriends(const scripting::Ref<LocalUser>&, const scripting::Ref<BoolCallback>& callback)
{
    // Unlike the guarded requests, this one goes to the native side whether or not the user is
    // authenticated.
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

// A guarded request with a null callback raises System.NullReferenceException when it fails.
#define GC_GUARD(callback, empty)                                                                                                          \
    if (!VerifyAuthentication())                                                                                                           \
    {                                                                                                                                      \
        if ((callback) == nullptr)                                                                                                         \
            throw System::NullReferenceException("Object reference not set to an instance of an object");                                 \
        (callback)->Invoke(empty);                                                                                                         \
        return;                                                                                                                            \
    }

void GameCenterPlatform::LoadUsers(const scripting::Ref<scripting::Array<std::string>>& ids, const scripting::Ref<ProfilesCallback>& callback)
{
    // On failure the guard calls the callback before LoadUsers returns and then leaves the method,
    // so the stored callback of an earlier request stays in place. The empty array is built only
    // on that path.
    GC_GUARD(callback, ProfileArray::New(0));
    s_UsersCallback = callback;
    Internal_LoadUsers(ids);
}

void GameCenterPlatform::LoadAchievementDescriptions(const scripting::Ref<DescriptionsCallback>& callback)
{
    GC_GUARD(callback, DescriptionArray::New(0));
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::LoadAchievements(const scripting::Ref<AchievementsCallback>& callback)
{
    GC_GUARD(callback, AchievementArray::New(0));
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportProgress(const std::string& id, double progress, const scripting::Ref<BoolCallback>& callback)
{
    // For a request with a yes-or-no answer, the guard reports failure as false. A null callback
    // is accepted as long as the user is authenticated; the answer is then dropped by CallSlot.
    GC_GUARD(callback, false);
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::ReportScore(int64_t score, const std::string& board, const scripting::Ref<BoolCallback>& callback)
{
    GC_GUARD(callback, false);
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

void GameCenterPlatform::LoadScores(const std::string& category, const scripting::Ref<ScoresCallback>& callback)
{
    GC_GUARD(callback, ScoreArray::New(0));
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

// Loads scores into the given board itself, so the callback carries only success or failure. The
// scores, title and range arrive separately through the GcLeaderboard made here.
void GameCenterPlatform::LoadScores(const scripting::Ref<scripting::ScriptObject>& board, const scripting::Ref<BoolCallback>& callback)
{
    GC_GUARD(callback, false);
    s_LeaderboardCallback = callback;
    // The board arrives as a general script object. Only this module's own Leaderboard type can be
    // loaded, so null or another type raises an exception before a request is made.
    scripting::Ref<Leaderboard> leaderboard = scripting::RefCast<Leaderboard>(board);
    if (leaderboard == nullptr)
        throw System::InvalidCastException("Specified cast is not valid.");
    auto request = scripting::MakeRef<GcLeaderboard>(leaderboard);
    s_Leaderboards.push_back(request);
    // A non-empty user filter picks the other native call, which takes only the id, the time scope
    // and the user ids; range and user scope are then not sent. Without a filter, a range from 1
    // with count 10 is passed as 1 and 10.
    const scripting::Ref<scripting::Array<std::string>>& filter = leaderboard->GetUserFilter();
    if (filter != nullptr && filter->Length() > 0)
        request->Internal_LoadScoresWithUsers(leaderboard->get_id(), leaderboard->get_timeScope(), filter);
    else
        request->Internal_LoadScores(leaderboard->get_id(), leaderboard->get_range().from, leaderboard->get_range().count,
                                     leaderboard->get_userScope(), leaderboard->get_timeScope());
}

// False covers several cases: not authenticated, no request made for this board, or a request that
// has finished. The first request that contains the board gives the answer.
bool GameCenterPlatform::GetLoading(const scripting::Ref<scripting::ScriptObject>& board)
{
    if (!VerifyAuthentication())
        return false;
    for (const scripting::Ref<GcLeaderboard>& request : s_Leaderboards)
        if (request->Contains(dynamic_cast<const Leaderboard*>(board.Get())))
            return request->Loading();
    return false;
}

// Also unguarded: the callback is stored and the native reset starts without an authentication
// check.
void GameCenterPlatform::ResetAllAchievements(const scripting::Ref<BoolCallback>& callback)
{
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowAchievementsUI() { Internal_ShowAchievementsUI(); }
void GameCenterPlatform::ShowLeaderboardUI() { Internal_ShowLeaderboardUI(); }
void GameCenterPlatform::ShowLeaderboardUI(const std::string& id, int32_t timeScope) { Internal_ShowSpecificLeaderboardUI(id, timeScope); }
void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }
scripting::Ref<Leaderboard> GameCenterPlatform::CreateLeaderboard() { return scripting::MakeRef<Leaderboard>(); }
scripting::Ref<Achievement> GameCenterPlatform::CreateAchievement() { return scripting::MakeRef<Achievement>(); }

// Only exactly 1 counts as success here and in FriendsCallbackWrapper, while the wrappers further
// down accept any non-zero value. A result of 2 is therefore false here but true in
// ProgressCallbackWrapper.
void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // With no callback stored, the user is not refreshed here; get_localUser fills it in later if
    // it still has the default id.
    if (s_AuthenticateCallback == nullptr)
        return;
    // Refreshed before the callback runs, so the callback reads the new name, id and
    // authentication state.
    PopulateLocalUser();
    CallSlot(s_AuthenticateCallback, result == 1);
}

// Sets the length for the SetFriends calls that follow. It has to come first, because the setters
// never grow the array and turn away an index beyond its end.
void GameCenterPlatform::ClearFriends(int32_t size) { s_Friends = ResizedArray(s_Friends, size); }
void GameCenterPlatform::ClearUsers(int32_t size) { s_Users = ResizedArray(s_Users, size); }
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size) { s_AchievementDescriptions = ResizedArray(s_AchievementDescriptions, size); }

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
{
    // A bad index is logged and the record dropped, so the other entries of the same answer still
    // get through.
    if (!InRange(s_Friends, index))
        return LogString("Friend index out of range: " + std::to_string(index));
    (*s_Friends)[index] = data.ToUserProfile();
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
{
    if (!InRange(s_Users, index))
        return LogString("User index out of range: " + std::to_string(index));
    (*s_Users)[index] = data.ToUserProfile();
}

void GameCenterPlatform::SetFriendImage(scripting::Ref<Texture2D> texture, int32_t index)
{
    // An image can only be attached to a profile that SetFriends has already stored, so an empty
    // entry is refused just like a bad index. The second message adds the current length, with 0
    // standing for a null array.
    if (!InRange(s_Friends, index) || (*s_Friends)[index] == nullptr)
    {
        ErrorString("Failed to set friend image, index out of range: " + std::to_string(index));
        ErrorString("Friend count: " + std::to_string(s_Friends != nullptr ? s_Friends->Length() : 0));
        return;
    }
    (*s_Friends)[index]->SetImage(std::move(texture));
}

void GameCenterPlatform::SetUserImage(scripting::Ref<Texture2D> texture, int32_t index)
{
    if (!InRange(s_Users, index) || (*s_Users)[index] == nullptr)
    {
        ErrorString("Failed to set user image, index out of range: " + std::to_string(index));
        ErrorString("User count: " + std::to_string(s_Users != nullptr ? s_Users->Length() : 0));
        return;
    }
    (*s_Users)[index]->SetImage(std::move(texture));
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    // Stricter than the friend and user setters: a bad index raises an exception instead of being
    // logged.
    if (s_AchievementDescriptions == nullptr || index < 0 || index >= s_AchievementDescriptions->Length())
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    (*s_AchievementDescriptions)[index] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(scripting::Ref<Texture2D> texture, int32_t index)
{
    // The image setter only reports the error and returns, for a bad index as well as for an entry
    // without a description yet.
    if (s_AchievementDescriptions == nullptr || index < 0 || index >= s_AchievementDescriptions->Length() ||
        (*s_AchievementDescriptions)[index] == nullptr)
        return ErrorString("Achievement description index out of range: " + std::to_string(index));
    (*s_AchievementDescriptions)[index]->SetImage(std::move(texture));
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    // Without a callback there is nobody to tell, so the empty-list message is skipped as well.
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_AchievementDescriptions == nullptr)
        return;
    // An empty list is logged but still delivered, so the requester always gets an answer.
    if (s_AchievementDescriptions->Length() == 0)
        LogString("No achievement descriptions returned");
    CallSlot(s_AchievementDescriptionLoaderCallback, s_AchievementDescriptions);
}

void GameCenterPlatform::FriendsCallbackWrapper(int32_t result)
{
    // The friends array is handed to the local user before the callback runs, so the callback can
    // read the friends from the user. This happens even when the result reports failure.
    if (s_LocalUser != nullptr)
        s_LocalUser->SetFriends(s_Friends);
    CallSlot(s_FriendsCallback, result == 1);
}

// Passes the shared array itself, not a copy. A later SetUser writes into that same array as long
// as ClearUsers has not replaced it.
void GameCenterPlatform::TriggerUsersCallbackWrapper() { CallSlot(s_UsersCallback, s_Users); }

void GameCenterPlatform::AchievementCallbackWrapper(scripting::Ref<scripting::Array<GcAchievementData>> result)
{
    // Checked first to avoid converting records that nobody waits for.
    if (s_AchievementLoaderCallback == nullptr)
        return;
    // A null result counts as zero records, so the callback receives an empty array and never
    // null.
    const int32_t count = result != nullptr ? result->Length() : 0;
    if (count == 0)
        LogString("No achievements returned");
    auto achievements = AchievementArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*achievements)[i] = (*result)[i].ToAchievement();
    CallSlot(s_AchievementLoaderCallback, achievements);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(scripting::Ref<scripting::Array<GcScoreData>> result)
{
    if (s_ScoreLoaderCallback == nullptr)
        return;
    // Null is treated as empty, as for achievements, but an empty score list is not logged.
    const int32_t count = result != nullptr ? result->Length() : 0;
    auto scores = ScoreArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*scores)[i] = (*result)[i].ToScore();
    CallSlot(s_ScoreLoaderCallback, scores);
}

// These four answers carry no data besides the flag, so they only turn it into a bool and pass it
// to the callback of their kind.
void GameCenterPlatform::ProgressCallbackWrapper(int32_t success) { CallSlot(s_ProgressCallback, success != 0); }
void GameCenterPlatform::ScoreCallbackWrapper(int32_t success) { CallSlot(s_ScoreCallback, success != 0); }
void GameCenterPlatform::LeaderboardCallbackWrapper(int32_t success) { CallSlot(s_LeaderboardCallback, success != 0); }
void GameCenterPlatform::TriggerResetAchievementCallback(int32_t success) { CallSlot(s_ResetAchievements, success != 0); }

GcLeaderboard::~GcLeaderboard()
{
    // Gives up the native side if Dispose has not been called before. After an explicit Dispose
    // the handle is null and this does nothing more.
    detail::ReleaseFromDestructor([this] { Dispose(); });
}

void GcLeaderboard::SetScores(scripting::Ref<scripting::Array<GcScoreData>> scores)
{
    // Without a script leaderboard to write into, the native data is dropped. The three setters
    // below follow the same rule.
    if (m_GenericLeaderboard == nullptr)
        return;
    const int32_t count = scores != nullptr ? scores->Length() : 0;
    // Converts into a fresh array and hands it over complete, so the leaderboard never shows a
    // half-filled list. Null scores become an empty array.
    auto converted = Leaderboard::ScoreArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*converted)[i] = (*scores)[i].ToScore();
    m_GenericLeaderboard->SetScores(converted);
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(score.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t range)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(range);
}

void GcLeaderboard::SetTitle(std::string title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(std::move(title));
}

void GcLeaderboard::Internal_LoadScores(const std::string& category, int32_t from, int32_t count, int32_t userScope, int32_t timeScope)
{
    // The request object itself goes first, ahead of the arguments listed in the signature, so the
    // native side knows which request the call belongs to.
    g_GameCenterSlots.boardLoad()(this, category, from, count, userScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(const std::string& category, int32_t timeScope,
                                                 const scripting::Ref<scripting::Array<std::string>>& ids)
{
    g_GameCenterSlots.boardLoadUsers()(this, category, timeScope, ids.Get());
}

bool GcLeaderboard::Loading() { return g_GameCenterSlots.boardLoading()(this); }

void GcLeaderboard::Dispose()
{
    // A null handle means there is nothing native to release. Clearing it afterwards makes a
    // second Dispose, including the one from the destructor, skip the native call.
    if (handlePtr != nullptr)
        g_GameCenterSlots.boardDispose()(this);
    handlePtr = nullptr;
}
} // namespace QuarnEngine::SocialPlatforms::GameCenter

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::LocalUser, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms", "LocalUser")
{
    using QuarnEngine::SocialPlatforms::LocalUser;
    // The name, id and image setters used by PopulateLocalUser are not listed here; only the
    // members specific to the local user are.
    c.Base<QuarnEngine::SocialPlatforms::UserProfile>();
    c.Property<&LocalUser::get_authenticated>("authenticated");
    c.Property<&LocalUser::get_underage>("underage");
    c.Property<&LocalUser::get_friends>("friends");
    c.Method<&LocalUser::SetFriends>("SetFriends");
    c.Method<&LocalUser::SetAuthenticated>("SetAuthenticated");
    c.Method<&LocalUser::SetUnderage>("SetUnderage");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::GameCenter::GcLeaderboard, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter",
                      "GcLeaderboard")
{
    using QuarnEngine::SocialPlatforms::GameCenter::GcLeaderboard;
    // The setters that receive native answers are private to scripts, while Loading and Dispose
    // are open to them.
    c.Method<&GcLeaderboard::SetScores>("SetScores", scripting::kMethodPrivate);
    c.Method<&GcLeaderboard::SetLocalScore>("SetLocalScore", scripting::kMethodPrivate);
    c.Method<&GcLeaderboard::SetMaxRange>("SetMaxRange", scripting::kMethodPrivate);
    c.Method<&GcLeaderboard::SetTitle>("SetTitle", scripting::kMethodPrivate);
    c.Method<&GcLeaderboard::Loading>("Loading");
    c.Method<&GcLeaderboard::Dispose>("Dispose");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::GameCenter::GameCenterPlatform, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter",
                      "GameCenterPlatform")
{
    using QuarnEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
    // Marks the methods through which the native side delivers its answers, keeping them out of
    // the public script API. The two Create methods at the end are registered without it.
    constexpr uint32_t kNative = scripting::kMethodPrivate;
    // The string is the name scripts and the runtime see. It does not follow a renamed C++ method,
    // so the two must be kept in step by hand.
    c.Method<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::ClearFriends>("ClearFriends", kNative);
    c.Method<&GameCenterPlatform::ClearUsers>("ClearUsers", kNative);
    c.Method<&GameCenterPlatform::ClearAchievementDescriptions>("ClearAchievementDescriptions", kNative);
    c.Method<&GameCenterPlatform::SetFriends>("SetFriends", kNative);
    c.Method<&GameCenterPlatform::SetUser>("SetUser", kNative);
    c.Method<&GameCenterPlatform::SetFriendImage>("SetFriendImage", kNative);
    c.Method<&GameCenterPlatform::SetUserImage>("SetUserImage", kNative);
    c.Method<&GameCenterPlatform::SetAchievementDescription>("SetAchievementDescription", kNative);
    c.Method<&GameCenterPlatform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage", kNative);
    c.Method<&GameCenterPlatform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback", kNative);
    c.Method<&GameCenterPlatform::FriendsCallbackWrapper>("FriendsCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::AchievementCallbackWrapper>("AchievementCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper", kNative);
    c.Method<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback", kNative);
    c.Method<&GameCenterPlatform::CreateLeaderboard>("CreateLeaderboard");
    c.Method<&GameCenterPlatform::CreateAchievement>("CreateAchievement");
}
