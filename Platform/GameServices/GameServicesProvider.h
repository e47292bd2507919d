#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The player service the shell's game-services bridge talks to. Requests are made on the main thread;
// every answer arrives later, on a thread of the provider's own, as a platform's completion handlers
// do. An empty error text means success.

struct GameServicesPlayer
{
    std::string alias;
    std::string playerID;
    bool isFriend = false;
    bool underage = false;
};

struct GameServicesAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
};

struct GameServicesAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0; // whole seconds since 1970
    // Whether completing it shows the service's banner (the local provider has none to show).
    bool showsCompletionBanner = false;
};

struct GameServicesScore
{
    std::string category;
    int64_t value = 0;
    int64_t date = 0; // whole seconds since 1970
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

// What a leaderboard load asks for. With player IDs, the range and player scope are not used.
struct GameServicesLeaderboardQuery
{
    std::string category;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    int32_t rangeStart = 1;
    int32_t rangeLength = 10;
    std::vector<std::string> playerIDs;
};

struct GameServicesLeaderboard
{
    std::vector<GameServicesScore> scores;
    bool hasLocalPlayerScore = false;
    GameServicesScore localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;
};

// A player photo as PNG bytes; empty with an error when there is none.
struct GameServicesPhoto
{
    std::vector<uint8_t> png;
};

class GameServicesProvider
{
public:
    // Identifiers and categories longer than this are refused with an error, never stored.
    static constexpr size_t kMaxIdentifierBytes = 256;

    virtual ~GameServicesProvider() = default;

    // Any thread.
    virtual bool IsAuthenticated() const = 0;
    virtual GameServicesPlayer LocalPlayer() const = 0;

    virtual void Authenticate(std::function<void(bool authenticated)> done) = 0;
    // The friends' player IDs.
    virtual void LoadFriends(std::function<void(const std::string& error, std::vector<std::string> ids)> done) = 0;
    virtual void LoadPlayers(std::vector<std::string> ids,
                             std::function<void(const std::string& error, std::vector<GameServicesPlayer> players)> done) = 0;
    virtual void LoadPlayerPhoto(std::string playerID, std::function<void(const std::string& error, GameServicesPhoto photo)> done) = 0;
    virtual void LoadAchievementDescriptions(
        std::function<void(const std::string& error, std::vector<GameServicesAchievementDescription> descriptions)> done) = 0;
    virtual void LoadAchievementDescriptionImage(std::string identifier,
                                                 std::function<void(const std::string& error, GameServicesPhoto image)> done) = 0;
    virtual void LoadAchievements(std::function<void(const std::string& error, std::vector<GameServicesAchievement> achievements)> done) = 0;
    virtual void ReportAchievement(GameServicesAchievement achievement, std::function<void(const std::string& error)> done) = 0;
    virtual void ResetAchievements(std::function<void(const std::string& error)> done) = 0;
    virtual void ReportScore(std::string category, int64_t value, std::function<void(const std::string& error)> done) = 0;
    virtual void LoadScores(GameServicesLeaderboardQuery query,
                            std::function<void(const std::string& error, GameServicesLeaderboard leaderboard)> done) = 0;
};

// The provider chosen by QUARN_GAME_SERVICES: unset, empty or "none" gives none (null: the bridge's
// missing-service path); "local" a LocalGameServicesProvider over "game-services.bin" beside the
// preferences file, whose player alias is QUARN_GAME_SERVICES_PLAYER or else the login name. Another
// value is reported and gives none. Made on first use; main thread.
GameServicesProvider* GetGameServicesProvider();
// Replaces the chosen provider (not owned; null is none) until ResetGameServicesProvider, which makes
// the next GetGameServicesProvider choose from the environment again.
void SetGameServicesProvider(GameServicesProvider* provider);
void ResetGameServicesProvider();
// Tells an unusable QUARN_GAME_SERVICES, and with "local" an unusable QUARN_GAME_SERVICES_PLAYER, as
// choosing the provider does, without choosing it: the player calls it while it starts, so that they
// are told before any script signs in (the choice then tells them no second time).
void ReportGameServicesSettings();

// The store's path: "game-services.bin" in the preferences file's folder.
std::string GameServicesStorePath();
