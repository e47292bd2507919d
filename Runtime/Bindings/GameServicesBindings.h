#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

// What the bindings of QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard
// forward to: the shell's game-services bridge, which the shell installs at start-up. Main thread.
class GameCenterBridge
{
public:
    virtual ~GameCenterBridge() = default;

    virtual void Authenticate() = 0;
    virtual bool IsAuthenticated() = 0;
    virtual std::string LocalPlayerAlias() = 0;
    virtual std::string LocalPlayerID() = 0;
    virtual bool LocalPlayerIsUnderage() = 0;
    // The script object of the local player's image texture.
    virtual scripting::Ref<scripting::ScriptObject> LocalPlayerImage() = 0;
    virtual void LoadFriends() = 0;
    virtual void LoadUsers(std::vector<std::string> ids) = 0;
    virtual void LoadAchievementDescriptions() = 0;
    virtual void LoadAchievements() = 0;
    virtual void ReportProgress(const std::string& identifier, double progress) = 0;
    virtual void ReportScore(int64_t value, const std::string& category) = 0;
    virtual void LoadScores(const std::string& category) = 0;
    virtual void ShowAchievementsUI() = 0;
    // Without a category, the view's own default category and time scope.
    virtual void ShowLeaderboardUI(const std::string* category, int64_t timeScope) = 0;
    virtual void ResetAllAchievements() = 0;
    virtual void SetShowDefaultAchievementBanner(bool show) = 0;

    // The GcLeaderboard requests; self is the script object, whose handlePtr holds the request record.
    virtual void LeaderboardLoadScores(scripting::ScriptObject* self, const std::string& category, int32_t from, int32_t count,
                                       int32_t playerScope, int32_t timeScope) = 0;
    virtual void LeaderboardLoadScoresWithUsers(scripting::ScriptObject* self, const std::string& category, int32_t timeScope,
                                                std::vector<std::string> ids) = 0;
    virtual bool LeaderboardLoading(scripting::ScriptObject* self) = 0;
    virtual void LeaderboardDispose(scripting::ScriptObject* self) = 0;
};

// Not owned; null uninstalls.
void SetGameCenterBridge(GameCenterBridge* bridge);
GameCenterBridge* GetGameCenterBridge();

// Signatures of the native implementations behind GameCenterPlatform's and GcLeaderboard's wrappers.
// Without an installed bridge every binding reports that once and answers as if no player service
// were present (false, empty texts, no image, no callback).
namespace gamecenter_bindings
{
using Call = void (*)();
using Flag = bool (*)();
using Text = std::string (*)();
using Image = scripting::Ref<scripting::ScriptObject> (*)();
using ReportProgress = void (*)(const std::string& identifier, double progress);
using ReportScore = void (*)(int64_t value, const std::string& category);
using LoadScores = void (*)(const std::string& category);
// A null array loads nobody.
using LoadUsers = void (*)(scripting::Array<std::string>* ids);
using ShowDefaultAchievementBanner = void (*)(bool show);
using ShowSpecificLeaderboard = void (*)(const std::string& category, int32_t timeScope);
using LeaderboardLoadScores = void (*)(scripting::ScriptObject* self, const std::string& category, int32_t from, int32_t count,
                                       int32_t playerScope, int32_t timeScope);
using LeaderboardLoadScoresWithUsers = void (*)(scripting::ScriptObject* self, const std::string& category, int32_t timeScope,
                                                scripting::Array<std::string>* ids);
using LeaderboardLoading = bool (*)(scripting::ScriptObject* self);
using LeaderboardDispose = void (*)(scripting::ScriptObject* self);
} // namespace gamecenter_bindings
