#include "Platform/GameServices/LocalGameServices.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileSaveLock.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/Log.h"

namespace
{
constexpr char kLocalStoreMagic[4] = {'Q', 'G', 'S', '1'};
constexpr uint32_t kLocalStoreMaxEntries = 100000;
// The largest store the format holds (both counts at the most, every identifier at the longest) is
// read whole.
static_assert(12 + 2 * uint64_t(kLocalStoreMaxEntries) * (2 + GameServicesProvider::kMaxIdentifierBytes + 16) <= kOwnFileMaxBytes);
const char* const kNotAuthenticated = "The local player is not authenticated.";

void PutLittle(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutText(std::string& out, const std::string& text)
{
    PutLittle(out, text.size(), 2);
    out += text;
}

class LocalStoreReader
{
public:
    explicit LocalStoreReader(const std::string& data) : m_Data(data) {}
    bool Little(uint64_t& value, int bytes)
    {
        if (m_Data.size() - m_At < static_cast<size_t>(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint64_t(static_cast<unsigned char>(m_Data[m_At + i])) << (8 * i);
        m_At += bytes;
        return true;
    }
    bool Text(std::string& text)
    {
        uint64_t length = 0;
        if (!Little(length, 2) || length == 0 || length > GameServicesProvider::kMaxIdentifierBytes || m_Data.size() - m_At < length)
            return false;
        text.assign(m_Data, m_At, length);
        m_At += length;
        return true;
    }
    bool Double(double& value)
    {
        uint64_t bits = 0;
        if (!Little(bits, 8))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return value == value; // not a NaN
    }
    bool AtEnd() const { return m_At == m_Data.size(); }

private:
    const std::string& m_Data;
    size_t m_At = 0;
};

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

bool IdentifierUsable(const std::string& identifier)
{
    return !identifier.empty() && identifier.size() <= GameServicesProvider::kMaxIdentifierBytes;
}

// The store's folder and those above it, as the preferences file's folder may not exist yet.
void MakeParentFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        MakeOwnFolder(path.substr(0, slash), 0700);
}
} // namespace

std::string EncodeLocalGameServicesData(const LocalGameServicesData& data)
{
    std::string out(kLocalStoreMagic, sizeof kLocalStoreMagic);
    PutLittle(out, data.achievements.size(), 4);
    for (const auto& entry : data.achievements)
    {
        PutText(out, entry.first);
        uint64_t bits = 0;
        std::memcpy(&bits, &entry.second.percentComplete, sizeof bits);
        PutLittle(out, bits, 8);
        PutLittle(out, static_cast<uint64_t>(entry.second.lastReportedDate), 8);
    }
    PutLittle(out, data.scores.size(), 4);
    for (const auto& entry : data.scores)
    {
        PutText(out, entry.first);
        PutLittle(out, static_cast<uint64_t>(entry.second.value), 8);
        PutLittle(out, static_cast<uint64_t>(entry.second.date), 8);
    }
    return out;
}

bool DecodeLocalGameServicesData(const std::string& bytes, LocalGameServicesData& data)
{
    LocalGameServicesData read;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kLocalStoreMagic, 4) != 0)
        return false;
    LocalStoreReader reader(bytes);
    uint64_t skip = 0, count = 0;
    if (!reader.Little(skip, 4) || !reader.Little(count, 4) || count > kLocalStoreMaxEntries)
        return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        GameServicesAchievement achievement;
        uint64_t date = 0;
        if (!reader.Text(achievement.identifier) || !reader.Double(achievement.percentComplete) || !reader.Little(date, 8))
            return false;
        achievement.lastReportedDate = static_cast<int64_t>(date);
        achievement.completed = achievement.percentComplete >= 100.0;
        if (!read.achievements.emplace(achievement.identifier, achievement).second)
            return false;
    }
    if (!reader.Little(count, 4) || count > kLocalStoreMaxEntries)
        return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        std::string category;
        uint64_t value = 0, date = 0;
        if (!reader.Text(category) || !reader.Little(value, 8) || !reader.Little(date, 8))
            return false;
        if (!read.scores.emplace(category, LocalGameServicesData::Best{static_cast<int64_t>(value), static_cast<int64_t>(date)}).second)
            return false;
    }
    if (!reader.AtEnd())
        return false;
    data = std::move(read);
    return true;
}

namespace
{
// Each of the lock's problems is told once for the provider (OwnFileLockProblems); beside a save that the
// user a run as root works as may not make at all (deniedSave), as that save's answer tells.
void TellGameServicesLockProblem(const OwnFileSaveLock& saving, OwnFileLockProblems& told, bool deniedSave = false)
{
    const OwnFileLockTell tell = told.Next(saving, deniedSave);
    const std::string lockFile = "The game-services store's lock file " + saving.LockPath() + " ";
    if (tell.unusable)
        WarningString(lockFile + saving.UnusableText("the store is saved", ""));
    if (tell.unassured)
        WarningString(lockFile + saving.Unassured());
    if (tell.heldElsewhere)
        WarningString(lockFile + saving.HeldElsewhere() + "; no report is saved while it is held");
}

enum class StoreRead
{
    kRead,       // data holds the file: empty when there is none, or when a damaged one was set aside
    kUnreadable, // the file could not be read; why says so
    kKept,       // a damaged file could not be set aside; why says what it is and why it stays
};

// Reads the store at path as the player's own files are read (ReadOwnFile). A damaged one, or a
// folder, a pipe, a device or a file over the bound in its place, is told, kept under "<path>.corrupt"
// and read as an empty store. One that can be neither read nor set aside is to be left as it is.
// Damage is set aside only under the save lock, after a second look: a player sharing the file may be
// putting a whole one in its place at that moment, and its save is no damage. denied tells that it
// failed for want of the rights of the user a run as root reads as.
StoreRead ReadStoreFile(const std::string& path, LocalGameServicesData& data, std::string& why, bool underSaveLock, OwnFileLockProblems& toldLock,
                        const OwnFileIdentity& acting, bool& denied)
{
    data = LocalGameServicesData();
    std::string contents;
    const OwnFileResult read = ReadOwnFile(path, kOwnFileMaxBytes, contents);
    if (read.outcome == OwnFileRead::kMissing || (read.outcome == OwnFileRead::kRead && DecodeLocalGameServicesData(contents, data)))
        return StoreRead::kRead;
    if (read.outcome == OwnFileRead::kFailed)
    {
        const std::string phrase = acting.DeniedAfterReason(read.error);
        denied = !phrase.empty();
        why = read.reason + phrase;
        return StoreRead::kUnreadable;
    }
    const std::string damage = read.outcome == OwnFileRead::kRead ? "is damaged" : read.reason;
    if (!underSaveLock)
    {
        OwnFileSaveLock saving(path);
        TellGameServicesLockProblem(saving, toldLock);
        // Held elsewhere all the while: the file stays as it is, and each report reads it again under
        // the lock.
        if (saving.TimedOut())
        {
            why = damage + ", and another process holds its lock";
            return StoreRead::kUnreadable;
        }
        return ReadStoreFile(path, data, why, true, toldLock, acting, denied);
    }
    std::string aside;
    if (SetAsideDamagedFile(path, aside))
    {
        WarningString("The game-services store " + path + " " + damage + "; it was kept as " + aside + " and an empty store is used");
        return StoreRead::kRead;
    }
    const int error = errno;
    const std::string phrase = acting.DeniedAfterReason(error);
    denied = !phrase.empty();
    why = damage + ", and could not be set aside (" + std::strerror(error) + ")" + phrase;
    return StoreRead::kKept;
}
} // namespace

LocalGameServicesProvider::LocalGameServicesProvider(std::string storePath, std::string alias)
    : m_StorePath(std::move(storePath)), m_Player{alias, "L:" + alias, false, false}
{
    // A run as root reads, cleans up and saves in a user's folder as that user, and so only what that
    // user could; where it may not take their identity, nothing there is read or saved, and each report
    // is answered so.
    const OwnFileIdentity acting(m_StorePath);
    if (!acting.Refused().empty())
    {
        WarningString("The game-services store " + m_StorePath + " " + acting.Refused() + "; no report is saved");
        return;
    }
    // A save killed before its rename leaves its temporary beside the file it writes; only the holder of
    // the save lock removes it, so that no live save loses its temporary.
    RemoveStaleSaveTemporaries(m_StorePath);
    std::string why;
    bool denied = false;
    switch (ReadStoreFile(m_StorePath, m_Data, why, false, m_LockProblems, acting, denied))
    {
        case StoreRead::kRead: break;
        case StoreRead::kUnreadable:
            WarningString("The game-services store " + m_StorePath + " " + why + "; an empty store is used and the file is not saved over");
            break;
        case StoreRead::kKept:
            WarningString("The game-services store " + m_StorePath + " " + why + "; an empty store is used and the file is left as it is");
            break;
    }
}

// The worker goes next, still running the reports posted before; each is then the last this provider
// makes, as at a quit.
LocalGameServicesProvider::~LocalGameServicesProvider() { m_Going = true; }

std::string LocalGameServicesProvider::SaveChange(const std::function<bool(LocalGameServicesData& data)>& change)
{
    // No file can be saved there (the preferences' path leaves no room for the store's names): nothing is
    // made for it.
    if (OwnFileNameTooLong(m_StorePath))
        return "The game-services store " + m_StorePath + " cannot be saved: its name is too long (" + std::strerror(ENAMETOOLONG) + ")";
    // The whole save, from its first look at the file to the folder's flush, as whoever it is made as: a
    // run as root saves in a user's folder as that user.
    const OwnFileIdentity acting(m_StorePath);
    if (!acting.Refused().empty())
        return "The game-services store " + m_StorePath + " is not saved: it " + acting.Refused();
    MakeParentFolders(m_StorePath);
    // Locked from the read to the rename: the file read is the file replaced, and a player sharing it
    // (through the same name or another link to it) saves before or after, never in between. Once the
    // provider is going, a lock that another process held through a whole wait is tried once for each
    // report still queued: the quit is held up about one wait in all, however many are left.
    OwnFileSaveLock saving(m_StorePath, m_Going.load() ? OwnFileLockWait::kWaitUnlessRanOut : OwnFileLockWait::kWait);
    // Another process holds it, maybe stopped mid-save: a report saved now would be lost when that one
    // goes on and renames its own, read before, over it. The report is answered as not saved.
    if (saving.TimedOut())
    {
        TellGameServicesLockProblem(saving, m_LockProblems);
        return "The game-services store " + m_StorePath + " is not saved: its lock file " + saving.LockPath() +
               " is held by another process";
    }
    bool denied = false;
    std::string failed = SaveChangeLocked(change, acting, denied);
    TellGameServicesLockProblem(saving, m_LockProblems, denied);
    return failed;
}

std::string LocalGameServicesProvider::SaveChangeLocked(const std::function<bool(LocalGameServicesData& data)>& change,
                                                        const OwnFileIdentity& acting, bool& denied)
{
    LocalGameServicesData data;
    std::string why;
    if (ReadStoreFile(m_StorePath, data, why, true, m_LockProblems, acting, denied) != StoreRead::kRead)
        return "The game-services store " + m_StorePath + " is not saved over: it " + why;
    // What the file holds now, with the others' saves, is what this store holds from here on; the
    // change joins it once it is written.
    m_Data = data;
    if (!change(data))
        return std::string();
    // A store the next start would refuse to read is not written: the file keeps what it had.
    if (data.achievements.size() > kLocalStoreMaxEntries || data.scores.size() > kLocalStoreMaxEntries)
        return "The game-services store " + m_StorePath + " keeps at most " + std::to_string(kLocalStoreMaxEntries) +
               " achievements and as many leaderboards";
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kLinkTarget; // a store that is a link stays one
    options.sync = OwnFileSync::kFileAndFolder;
    options.mode = 0600;
    const OwnFileWriteResult written = WriteOwnFile(m_StorePath, EncodeLocalGameServicesData(data), options);
    if (written.outcome != OwnFileWrite::kWritten)
    {
        const std::string phrase = acting.DeniedAfterReason(written.error);
        denied = !phrase.empty();
        return "Could not write the game-services store " + m_StorePath + ": " + written.reason + phrase;
    }
    if (const std::string told = OwnFileNotKeptToTell(written); !told.empty())
        WarningString("The game-services store " + told);
    m_Data = std::move(data);
    return std::string();
}

bool LocalGameServicesProvider::IsAuthenticated() const { return m_Authenticated.load(); }

GameServicesPlayer LocalGameServicesProvider::LocalPlayer() const { return m_Player; }

void LocalGameServicesProvider::Authenticate(std::function<void(bool)> done)
{
    Post([this, done = std::move(done)] {
        m_Authenticated = true;
        done(true);
    });
}

void LocalGameServicesProvider::LoadFriends(std::function<void(const std::string&, std::vector<std::string>)> done)
{
    Post([this, done = std::move(done)] { done(IsAuthenticated() ? "" : kNotAuthenticated, {}); });
}

void LocalGameServicesProvider::LoadPlayers(std::vector<std::string> ids,
                                            std::function<void(const std::string&, std::vector<GameServicesPlayer>)> done)
{
    Post([this, ids = std::move(ids), done = std::move(done)] {
        // The only player known here is the local one.
        std::vector<GameServicesPlayer> players;
        for (const std::string& id : ids)
            if (id == m_Player.playerID)
                players.push_back(m_Player);
        done("", std::move(players));
    });
}

void LocalGameServicesProvider::LoadPlayerPhoto(std::string, std::function<void(const std::string&, GameServicesPhoto)> done)
{
    Post([done = std::move(done)] { done("The player has no photo.", {}); });
}

void LocalGameServicesProvider::LoadAchievementDescriptions(
    std::function<void(const std::string&, std::vector<GameServicesAchievementDescription>)> done)
{
    Post([this, done = std::move(done)] {
        if (!IsAuthenticated())
            return done(kNotAuthenticated, {});
        std::vector<GameServicesAchievementDescription> descriptions;
        for (const auto& entry : m_Data.achievements)
            descriptions.push_back({entry.first, entry.first, entry.first, entry.first, false, 0});
        done("", std::move(descriptions));
    });
}

void LocalGameServicesProvider::LoadAchievementDescriptionImage(std::string,
                                                                std::function<void(const std::string&, GameServicesPhoto)> done)
{
    Post([done = std::move(done)] { done("The achievement has no image.", {}); });
}

void LocalGameServicesProvider::LoadAchievements(std::function<void(const std::string&, std::vector<GameServicesAchievement>)> done)
{
    Post([this, done = std::move(done)] {
        if (!IsAuthenticated())
            return done(kNotAuthenticated, {});
        std::vector<GameServicesAchievement> achievements;
        for (const auto& entry : m_Data.achievements)
            achievements.push_back(entry.second);
        done("", std::move(achievements));
    });
}

void LocalGameServicesProvider::ReportAchievement(GameServicesAchievement achievement, std::function<void(const std::string&)> done)
{
    Post([this, achievement = std::move(achievement), done = std::move(done)]() mutable {
        if (!IsAuthenticated())
            return done(kNotAuthenticated);
        if (!IdentifierUsable(achievement.identifier))
            return done("The achievement identifier is empty or longer than 256 bytes.");
        if (!(achievement.percentComplete == achievement.percentComplete))
            return done("The achievement progress is not a number.");
        achievement.lastReportedDate = NowSeconds();
        achievement.completed = achievement.percentComplete >= 100.0;
        achievement.hidden = false;
        done(SaveChange([&](LocalGameServicesData& data) {
            data.achievements[achievement.identifier] = achievement;
            return true;
        }));
    });
}

void LocalGameServicesProvider::ResetAchievements(std::function<void(const std::string&)> done)
{
    Post([this, done = std::move(done)] {
        if (!IsAuthenticated())
            return done(kNotAuthenticated);
        done(SaveChange([](LocalGameServicesData& data) {
            const bool had = !data.achievements.empty();
            data.achievements.clear();
            return had;
        }));
    });
}

void LocalGameServicesProvider::ReportScore(std::string category, int64_t value, std::function<void(const std::string&)> done)
{
    Post([this, category = std::move(category), value, done = std::move(done)] {
        if (!IsAuthenticated())
            return done(kNotAuthenticated);
        if (!IdentifierUsable(category))
            return done("The leaderboard category is empty or longer than 256 bytes.");
        done(SaveChange([&](LocalGameServicesData& data) {
            // Only a better score than the file's best replaces it; a lower one is no error.
            auto found = data.scores.find(category);
            if (found != data.scores.end() && found->second.value >= value)
                return false;
            data.scores[category] = LocalGameServicesData::Best{value, NowSeconds()};
            return true;
        }));
    });
}

void LocalGameServicesProvider::LoadScores(GameServicesLeaderboardQuery query,
                                           std::function<void(const std::string&, GameServicesLeaderboard)> done)
{
    Post([this, query = std::move(query), done = std::move(done)] {
        if (!IsAuthenticated())
            return done(kNotAuthenticated, {});
        GameServicesLeaderboard board;
        board.title = query.category;
        auto found = m_Data.scores.find(query.category);
        if (found == m_Data.scores.end())
            return done("", std::move(board));
        GameServicesScore score{query.category, found->second.value, found->second.date, std::to_string(found->second.value),
                                m_Player.playerID, 1};
        board.hasLocalPlayerScore = true;
        board.localPlayerScore = score;
        board.maxRange = 1;
        bool listed = false;
        if (!query.playerIDs.empty())
        {
            for (const std::string& id : query.playerIDs)
                listed = listed || id == m_Player.playerID;
        }
        else
            listed = query.rangeStart <= 1 && query.rangeLength >= 1 && int64_t(query.rangeStart) + query.rangeLength > 1;
        if (listed)
            board.scores.push_back(score);
        done("", std::move(board));
    });
}
