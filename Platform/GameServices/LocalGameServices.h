#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <utility>

#include "Platform/GameServices/GameServicesProvider.h"
#include "Platform/GameServices/GameServicesWorker.h"
#include "Platform/Shell/OwnFileSaveLock.h"

class OwnFileIdentity;

// The achievements and best scores the local provider keeps. The file is little-endian:
//   "QGS1", u32 achievement count, each: u16 identifier length, identifier bytes, f64 percent,
//   i64 date; then u32 score count, each: u16 category length, category bytes, i64 value, i64 date.
// Nothing may follow.
struct LocalGameServicesData
{
    struct Best
    {
        int64_t value = 0;
        int64_t date = 0;
    };
    std::map<std::string, GameServicesAchievement> achievements;
    std::map<std::string, Best> scores;
};

std::string EncodeLocalGameServicesData(const LocalGameServicesData& data);
// False for a damaged or short file; data is then left empty.
bool DecodeLocalGameServicesData(const std::string& bytes, LocalGameServicesData& data);

// A player service on this machine alone: one player, signed in when asked, without friends; the
// achievements and best scores it is told survive in its file. Each reported identifier is described
// by itself with 0 points. Answers run on its one worker thread, in request order.
//
// Several players (processes, or providers) may share one file, through its name or links to it: each
// report locks the file (OwnFileSaveLock), reads it again, makes its one change to what it holds (a
// score replaces the best one only where it is better than the file's) and writes the result whole
// (WriteOwnFile), so that each keeps what the others saved; what it wrote, the others' saves with it,
// is what the provider answers from then on. A lock file that cannot serve is told once and the store
// saved under the lock of its folder in its place; a lock another process holds longer than
// OwnFileSaveLock waits (one stopped mid-save) is told once until it is had again, and the reports
// meanwhile are answered as not saved. The reports still queued as the provider goes (at a quit) wait
// for such a lock no more once a wait for it ran out: the quit is held up about one wait in all. A run
// as root reads and saves a store in another user's hands as that user (OwnFileIdentity.h), and so only
// what they could: a store that user may not read is told once, and every report is answered as not
// saved, with why.
class LocalGameServicesProvider : public GameServicesProvider
{
public:
    // The file is read here, and again at every change, as the player's own files are (ReadOwnFile): a
    // damaged one, or a folder, a pipe, a device or a file over the bound in its place, is reported,
    // kept under "<path>.corrupt" and replaced by an empty store. One that cannot be read, or set
    // aside, is reported here and never written over: every change fails with the reason while it
    // stays so.
    LocalGameServicesProvider(std::string storePath, std::string alias);
    ~LocalGameServicesProvider() override;
    LocalGameServicesProvider(const LocalGameServicesProvider&) = delete;
    LocalGameServicesProvider& operator=(const LocalGameServicesProvider&) = delete;

    bool IsAuthenticated() const override;
    GameServicesPlayer LocalPlayer() const override;
    void Authenticate(std::function<void(bool authenticated)> done) override;
    void LoadFriends(std::function<void(const std::string& error, std::vector<std::string> ids)> done) override;
    void LoadPlayers(std::vector<std::string> ids,
                     std::function<void(const std::string& error, std::vector<GameServicesPlayer> players)> done) override;
    void LoadPlayerPhoto(std::string playerID, std::function<void(const std::string& error, GameServicesPhoto photo)> done) override;
    void LoadAchievementDescriptions(
        std::function<void(const std::string& error, std::vector<GameServicesAchievementDescription> descriptions)> done) override;
    void LoadAchievementDescriptionImage(std::string identifier,
                                         std::function<void(const std::string& error, GameServicesPhoto image)> done) override;
    void LoadAchievements(std::function<void(const std::string& error, std::vector<GameServicesAchievement> achievements)> done) override;
    void ReportAchievement(GameServicesAchievement achievement, std::function<void(const std::string& error)> done) override;
    void ResetAchievements(std::function<void(const std::string& error)> done) override;
    void ReportScore(std::string category, int64_t value, std::function<void(const std::string& error)> done) override;
    void LoadScores(GameServicesLeaderboardQuery query,
                    std::function<void(const std::string& error, GameServicesLeaderboard leaderboard)> done) override;

    // Waits until every request made so far has been answered.
    void Drain() { m_Worker.Drain(); }
    const std::string& GetStorePath() const { return m_StorePath; }

private:
    void Post(std::function<void()> job) { m_Worker.Post(std::move(job)); }
    // Worker thread: under the save lock, reads the file again, makes the change to what it holds and
    // writes the result. The change says whether it changed anything: when not, nothing is written.
    // An error text when the file could not be read or written.
    std::string SaveChange(const std::function<bool(LocalGameServicesData& data)>& change);
    // The part of a save made under the lock; denied tells that it failed for want of the rights of the
    // user a run as root saves as.
    std::string SaveChangeLocked(const std::function<bool(LocalGameServicesData& data)>& change, const OwnFileIdentity& acting,
                                 bool& denied);

    const std::string m_StorePath;
    const GameServicesPlayer m_Player;
    std::atomic<bool> m_Authenticated{false};
    std::atomic<bool> m_Going{false}; // the destructor has begun: the reports still queued are the last
    LocalGameServicesData m_Data; // worker thread only, after construction
    OwnFileLockProblems m_LockProblems; // the constructor, then the worker thread only

    GameServicesWorker m_Worker; // last: goes first, running the answers still posted
};
