#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/GameServices/GameServicesProvider.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Bindings/GameServicesBindings.h"
#include "Runtime/Threads/Mutex.h"

namespace scripting
{
class ScriptClass;
}

// The script classes the bridge calls and fills: GameCenterPlatform, whose static methods it calls by
// name, and the four flat records, filled field by field in declaration order.
struct GameCenterScriptClasses
{
    const scripting::ScriptClass* platform = nullptr;
    const scripting::ScriptClass* userProfileData = nullptr;
    const scripting::ScriptClass* achievementDescriptionData = nullptr;
    const scripting::ScriptClass* achievementData = nullptr;
    const scripting::ScriptClass* scoreData = nullptr;
};
// The QuarnEngine.SocialPlatforms.GameCenter classes unless others are set (null goes back to them).
const GameCenterScriptClasses& GetGameCenterScriptClasses();
void SetGameCenterScriptClasses(const GameCenterScriptClasses* classes);

// The provider answers on its own thread; everything the bridge does with an answer (script calls,
// the achievement cache, the request counters) happens on the main thread. An answer is posted here
// and run at the next delivery, unlocked; the completion notices it queues wait in a first-in
// first-out list of which each frame delivers one, the lock held while its script method runs.
class GameCenterCallbackQueue
{
public:
    // The stored argument of a notice called without one.
    static constexpr int32_t kNoArgument = -1000;

    // Any thread. The method name is a static text.
    void Queue(const char* method, int32_t argument = kNoArgument);
    // Any thread: work for the main thread, run in posting order at the next delivery.
    void Post(std::function<void()> work);
    // Main thread: the posted work in order (with the work it posts), then at most one notice.
    void Deliver();
    // Main thread: the posted work alone (Deliver's first step).
    void RunPostedWork();

    size_t PendingNotices() const;
    // The names of the waiting notices, front first.
    std::vector<std::string> PendingNoticeNames() const;
    size_t PendingWork() const;
    // Drops what waits.
    void Clear();

private:
    struct Entry
    {
        const char* method;
        int32_t argument;
    };
    mutable Mutex m_Lock;
    std::deque<Entry> m_Notices;
    std::deque<std::function<void()>> m_Work;
};
GameCenterCallbackQueue& GetGameCenterCallbackQueue();
// The player loop's end-of-frame step.
void DeliverGameCenterCallback();

// The script calls: a static method of GameCenterPlatform by name, with none, a 32-bit value, an
// object, a record, or an object or record and a 32-bit index. Exceptions are logged.
void CallGameCenterCallback(const char* method);
void CallGameCenterCallback(const char* method, int32_t value);
void CallGameCenterCallback(const char* method, scripting::ScriptObject* object);
void CallGameCenterCallback(const char* method, scripting::ScriptObject* object, int32_t index);
void CallGameCenterCallbackWithRecord(const char* method, scripting::Value& record);
void CallGameCenterCallbackWithRecord(const char* method, scripting::Value& record, int32_t index);

// The version test against the device's system version (QUARN_SYSTEM_VERSION): true unless the
// system's version orders numerically before the text.
bool SystemVersionAtLeast(const char* version);

// The records as the script side receives them.
scripting::Value GcUserProfileRecord(const GameServicesPlayer& player, scripting::ScriptObject* image);
scripting::Value GcAchievementDescriptionRecord(const GameServicesAchievementDescription& description);
scripting::Value GcAchievementRecord(const GameServicesAchievement& achievement);
// The value travels as its low and high 32-bit words.
scripting::Value GcScoreRecord(const GameServicesScore& score);
// A script array of the record class.
scripting::Ref<scripting::ScriptObject> GcRecordArray(const scripting::ScriptClass* recordClass, const std::vector<scripting::Value>& records);

// A new 76 x 76 ARGB32 texture without pixels written, as its script object.
scripting::Ref<scripting::ScriptObject> NewPlaceholderImage();
// A new texture with the image's PNG (or JPEG) bytes decoded into it at their own size, as its
// script object; bytes that cannot be read (none included) leave the image loader's error image.
scripting::Ref<scripting::ScriptObject> TextureFromUIImage(const std::vector<uint8_t>& png);
// A photo's texture: the placeholder for an error without an image, else the image's texture (also
// when an error came with it).
scripting::Ref<scripting::ScriptObject> TextureFromPhotoResult(const std::string& error, const GameServicesPhoto& photo);

// One per process, made on first use: whether a provider answers and the system is at least 4.1.
struct GameCenterState
{
    bool available = false;
    GameServicesProvider* provider = nullptr;
    scripting::Ref<scripting::ScriptObject> userImage;
};
GameCenterState& GetGameCenterState();

// The request record of a GcLeaderboard script object (its handlePtr).
struct GameCenterLeaderboard
{
    GameServicesLeaderboardQuery leaderboard;
    bool loading = false;
    scripting::ScriptObject* scriptObject = nullptr; // not owned
    // Answers that arrive after the record went find it gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class PlayerWrapper
{
public:
    static void processUsers(const std::vector<GameServicesPlayer>& players, bool condition);
    static void loadFriends();
    static void loadUsers(const std::vector<std::string>& ids, bool condition);
    static void triggerCallback(bool condition);
};

class AchievementWrapper
{
public:
    static void loadAchievementDescriptions();
    static void loadAchievements();
    static void reportProgress(double progress, const std::string& identifier);
    static void reportProgressWithCache(double progress, const std::string& identifier);

    void showAchievementsUI();
    void achievementViewControllerDidFinish();
    bool m_AchievementsView = false;
};

class LeaderboardWrapper
{
public:
    void showLeaderboardUI(const std::string* category, int64_t timeScope);
    void leaderboardViewControllerDidFinish();
    bool m_LeaderboardController = false;
    std::optional<std::string> m_Category;
    int64_t m_TimeScope = 0;
};

// The achievement cache: absent until the first successful load. Main thread.
std::map<std::string, GameServicesAchievement>* GetAchievementCache();
// The shown views' wrappers (null when no view is shown).
AchievementWrapper* GetShownAchievementWrapper();
LeaderboardWrapper* GetShownLeaderboardWrapper();

// The bridge the bindings forward to.
class ShellGameCenterBridge : public GameCenterBridge
{
public:
    void Authenticate() override;
    bool IsAuthenticated() override;
    std::string LocalPlayerAlias() override;
    std::string LocalPlayerID() override;
    bool LocalPlayerIsUnderage() override;
    scripting::Ref<scripting::ScriptObject> LocalPlayerImage() override;
    void LoadFriends() override;
    void LoadUsers(std::vector<std::string> ids) override;
    void LoadAchievementDescriptions() override;
    void LoadAchievements() override;
    void ReportProgress(const std::string& identifier, double progress) override;
    void ReportScore(int64_t value, const std::string& category) override;
    void LoadScores(const std::string& category) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI(const std::string* category, int64_t timeScope) override;
    void ResetAllAchievements() override;
    void SetShowDefaultAchievementBanner(bool show) override;
    void LeaderboardLoadScores(scripting::ScriptObject* self, const std::string& category, int32_t from, int32_t count,
                               int32_t playerScope, int32_t timeScope) override;
    void LeaderboardLoadScoresWithUsers(scripting::ScriptObject* self, const std::string& category, int32_t timeScope,
                                        std::vector<std::string> ids) override;
    bool LeaderboardLoading(scripting::ScriptObject* self) override;
    void LeaderboardDispose(scripting::ScriptObject* self) override;
};

// Installs the bridge for the bindings and the frame's delivery step. The engine's start-up runs it.
void InstallGameCenterBridge();
// Forgets the state, the cache, the views and what waits, so that the next use starts over with the
// provider then chosen.
void ResetGameCenterBridge();
