#include "Platform/Defaults/DefaultsStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/LibraryEnvironment.h"
#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileSaveLock.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/Log.h"

namespace
{
const char kMagic[4] = {'Q', 'D', 'F', '1'};
constexpr uint32_t kMaxEntries = 1u << 20;

void AppendU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads the file format with every size checked against what is left.
class Reader
{
public:
    explicit Reader(const std::string& data) : m_Data(data) {}
    bool U8(uint8_t& v)
    {
        if (m_Pos + 1 > m_Data.size())
            return false;
        v = static_cast<uint8_t>(m_Data[m_Pos++]);
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (m_Pos + 4 > m_Data.size())
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(m_Data[m_Pos + i])) << (8 * i);
        m_Pos += 4;
        return true;
    }
    bool U64(uint64_t& v)
    {
        if (m_Pos + 8 > m_Data.size())
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(m_Data[m_Pos + i])) << (8 * i);
        m_Pos += 8;
        return true;
    }
    bool Text(std::string& v)
    {
        uint32_t length = 0;
        if (!U32(length) || length > m_Data.size() - m_Pos)
            return false;
        v.assign(m_Data, m_Pos, length);
        m_Pos += length;
        return true;
    }
    bool AtEnd() const { return m_Pos == m_Data.size(); }
    size_t Left() const { return m_Data.size() - m_Pos; }

private:
    const std::string& m_Data;
    size_t m_Pos = 4;
};

std::atomic<DefaultsStore::ReadFunction> g_ReadFunction{nullptr};
std::atomic<DefaultsStore::WriteFunction> g_WriteFunction{nullptr};

// False, with the folder and the reason, when a missing folder could not be made.
bool CreateParentFolders(const std::string& path, std::string& reason, int& failure)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        const std::string folder = path.substr(0, slash);
        if (MakeOwnFolder(folder, 0755) || errno == EEXIST)
            continue;
        const int error = errno;
        struct stat info;
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        reason = "the folder '" + folder + "' could not be created (" + std::strerror(error) + ")";
        failure = error;
        return false;
    }
    return true;
}

// Where the shared store keeps its file, and the folder of the user's own it must be in (none where the
// folder is the home's or the file a setting's).
struct StandardPreferences
{
    std::string path;
    std::string ownFolder;
};

StandardPreferences DefaultStandardPreferences()
{
    // The home as the player was given it (a run as root in a user's home gives its libraries another),
    // else the user database's. A user the database gives none keeps a folder of their own, named by
    // their uid, in the shared temporary folder (not TMPDIR, which may differ from run to run): a folder
    // every such user shared would be whichever made it first's.
    StandardPreferences standard;
    std::string xdg;
    if (GivenEnvironmentText("XDG_CONFIG_HOME", xdg) && !xdg.empty())
        standard.path = xdg + "/quarn3d/" + ApplicationIdentifier() + "/prefs.bin";
    else if (const std::string home = GivenHomeFolder(); !home.empty())
        standard.path = home + "/.config/quarn3d/" + ApplicationIdentifier() + "/prefs.bin";
    else
    {
        standard.ownFolder = "/tmp/quarn3d-" + std::to_string(getuid());
        standard.path = standard.ownFolder + "/" + ApplicationIdentifier() + "/prefs.bin";
    }
    std::string forced;
    if (PathSettingFromEnvironment("QUARN_PREFS_PATH", standard.path, forced))
        return {forced, std::string()};
    return standard;
}

// Why the folder a user without a home keeps the preferences in is not theirs to use, as the end of the
// sentence "... cannot be used: "; empty where it is a folder of this user's, or is not there yet. With
// make, one that is not there is made (0700), by this user. The shared temporary folder is sticky: a
// name of this user's there stays theirs.
std::string PreferencesOwnFolderRefusal(const std::string& folder, bool make)
{
    if (make && mkdir(folder.c_str(), 0700) == 0)
        return std::string();
    const int madeError = errno;
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0)
    {
        const int error = make ? madeError : errno;
        return !make && error == ENOENT ? std::string() : "the folder '" + folder + "' could not be made (" + std::strerror(error) + ")";
    }
    const std::string ownOnly = ", and a user without a home keeps the preferences only in a folder of their own";
    if (!S_ISDIR(info.st_mode))
        return "'" + folder + "' is not a folder" + ownOnly;
    if (info.st_uid != geteuid())
        return "the folder '" + folder + "' is uid " + std::to_string(info.st_uid) + "'s" + ownOnly;
    return std::string();
}

bool ParseFile(const std::string& data, std::map<std::string, DefaultsStore::Value>& values)
{
    using Value = DefaultsStore::Value;
    if (data.size() < 8 || std::memcmp(data.data(), kMagic, 4) != 0)
        return false;
    Reader reader(data);
    uint32_t count = 0;
    bool valid = reader.U32(count) && count <= kMaxEntries && count <= reader.Left() / 6;
    for (uint32_t i = 0; valid && i < count; ++i)
    {
        std::string key;
        uint8_t kind = 0;
        Value value;
        valid = reader.Text(key) && reader.U8(kind);
        if (!valid)
            break;
        if (kind == Value::kString)
        {
            value.kind = Value::kString;
            valid = reader.Text(value.text);
        }
        else if (kind == Value::kNumber)
        {
            uint8_t code = 0;
            uint64_t bits = 0;
            valid = reader.U8(code) && reader.U64(bits);
            value.typeCode = static_cast<char>(code);
            if (value.IsFloatCode())
                std::memcpy(&value.real, &bits, sizeof(bits));
            else
                value.integer = static_cast<int64_t>(bits);
        }
        else
            valid = false;
        if (valid)
            values[key] = std::move(value);
    }
    return valid && reader.AtEnd();
}

std::string Serialize(const std::map<std::string, DefaultsStore::Value>& values)
{
    std::string data(kMagic, 4);
    AppendU32(data, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values)
    {
        AppendU32(data, static_cast<uint32_t>(key.size()));
        data += key;
        data.push_back(static_cast<char>(value.kind));
        if (value.kind == DefaultsStore::Value::kString)
        {
            AppendU32(data, static_cast<uint32_t>(value.text.size()));
            data += value.text;
        }
        else
        {
            data.push_back(value.typeCode);
            uint64_t bits = static_cast<uint64_t>(value.integer);
            if (value.IsFloatCode())
                std::memcpy(&bits, &value.real, sizeof(bits));
            AppendU64(data, bits);
        }
    }
    return data;
}

std::mutex g_StandardLock;
std::unique_ptr<DefaultsStore> g_Standard;
}

bool DefaultsStore::Value::IsIntegerCode() const
{
    return kind == kNumber && std::strchr("cCiIsSlLqQ", typeCode) != nullptr && typeCode != '\0';
}

bool DefaultsStore::Value::IsFloatCode() const
{
    return kind == kNumber && (typeCode == 'f' || typeCode == 'd');
}

int32_t DefaultsStore::Value::IntValue() const
{
    if (!IsFloatCode())
        return static_cast<int32_t>(integer);
    // A stored number may be anything: toward zero, NaN to 0, beyond the range its nearest end.
    if (std::isnan(real))
        return 0;
    if (real >= 2147483647.0)
        return INT32_MAX;
    if (real <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(real);
}

bool DefaultsStore::Value::SameAs(const Value& other) const
{
    if (kind != other.kind)
        return false;
    if (kind == kString)
        return text == other.text;
    if (typeCode != other.typeCode)
        return false;
    // Bit for bit: a stored NaN is the same NaN.
    return IsFloatCode() ? std::memcmp(&real, &other.real, sizeof(real)) == 0 : integer == other.integer;
}

float DefaultsStore::Value::FloatValue() const
{
    return IsFloatCode() ? static_cast<float>(real) : static_cast<float>(integer);
}

DefaultsStore::DefaultsStore(std::string path) : m_Path(std::move(path)) {}

DefaultsStore::~DefaultsStore()
{
    Synchronize();
}

DefaultsStore& DefaultsStore::Standard()
{
    std::lock_guard<std::mutex> lock(g_StandardLock);
    if (!g_Standard)
    {
        const StandardPreferences standard = DefaultStandardPreferences();
        g_Standard = std::make_unique<DefaultsStore>(standard.path);
        g_Standard->m_OwnFolder = standard.ownFolder;
    }
    return *g_Standard;
}

void DefaultsStore::SetStandardPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_StandardLock);
    g_Standard = std::make_unique<DefaultsStore>(path);
}

std::string DefaultsStore::StandardPath()
{
    std::lock_guard<std::mutex> lock(g_StandardLock);
    return g_Standard ? g_Standard->GetPath() : DefaultStandardPreferences().path;
}

void DefaultsStore::SetReadFunction(ReadFunction function) { g_ReadFunction.store(function); }
void DefaultsStore::SetWriteFunction(WriteFunction function) { g_WriteFunction.store(function); }

// Warnings are reported after the lock is released: a log listener may well use the store.
DefaultsStore::ReportingLock::ReportingLock(DefaultsStore& store) : m_Store(store)
{
    m_Store.m_Lock.lock();
}

DefaultsStore::ReportingLock::~ReportingLock()
{
    std::vector<std::string> pending;
    pending.swap(m_Store.m_Pending);
    m_Store.m_Lock.unlock();
    for (const std::string& message : pending)
        WarningString(message);
}

void DefaultsStore::WarnOnce(const std::string& message)
{
    // Flushes come at every pause and again at quit: the same failure is told once.
    if (message == m_LastWarning)
        return;
    m_LastWarning = message;
    m_Pending.push_back(message);
}

bool DefaultsStore::Load()
{
    ReportingLock lock(*this);
    LoadLocked();
    return m_State == kLoaded;
}

void DefaultsStore::LoadLocked()
{
    if (m_State != kNotLoaded)
        return;
    // No file can stand there, in a folder made yet or not: nothing is read, made or saved.
    if (OwnFileNameTooLong(m_Path))
    {
        TellNameTooLong();
        return;
    }
    if (OwnFolderRefusedLocked(false))
        return;
    // A run as root reads, cleans up and saves in a user's folder as that user, and so only what that
    // user could.
    const OwnFileIdentity acting(m_Path);
    if (IdentityRefusedLocked(acting))
    {
        m_State = kUnreadable;
        return;
    }
    // A write killed before its rename leaves its temporary (prefs.bin.quarn-save.<pid>.<n>) behind,
    // beside the file or, when the file is a link, beside its target; only the store's own are removed,
    // and only under the save lock, so that no live save loses its temporary.
    RemoveStaleSaveTemporaries(m_Path);
    ReadFileLocked(false, acting);
}

// Reads the file and lays the values set since (while it could not be read) over what it holds;
// underSaveLock when the caller holds the save lock (OwnFileSaveLock, not m_Lock, which every call holds).
void DefaultsStore::ReadFileLocked(bool underSaveLock, const OwnFileIdentity& acting)
{
    std::string data;
    std::map<std::string, Value> values;
    const OwnFileResult read = ReadOwnFile(m_Path, kOwnFileMaxBytes, data, g_ReadFunction.load());
    if (read.outcome == OwnFileRead::kFailed && read.error == ENAMETOOLONG)
    {
        // No file can stand there (a link leads to such a name): there is nothing to keep, and nothing
        // can be saved.
        TellNameTooLong();
        return;
    }
    if (read.outcome == OwnFileRead::kFailed)
    {
        m_ReadError = std::strerror(read.error);
        // A run as root that the user's own rights keep out (a link of theirs to a file of root's) tells
        // it once, and its saves are not told again: they fail for the one reason.
        const std::string denied = acting.DeniedAfterReason(read.error);
        m_ReadDenied = !denied.empty();
        if (m_ReadDenied && !m_DeniedTold)
            m_Pending.push_back("Player preferences file '" + m_Path + "' could not be read (" + m_ReadError + ")" + denied +
                                "; preferences are not saved.");
        else if (!m_ReadDenied && m_State == kNotLoaded)
            WarnOnce("Player preferences file '" + m_Path + "' could not be read (" + m_ReadError +
                     "); it is kept as it is and not saved over until it can be read.");
        m_DeniedTold = m_DeniedTold || m_ReadDenied;
        m_State = kUnreadable;
        return;
    }
    // A folder, a pipe, a device or a file over the bound stands where the file should: damage of the
    // file, set aside as a file that does not parse is.
    const bool refused = read.outcome == OwnFileRead::kNotAFile || read.outcome == OwnFileRead::kTooLarge;
    if (refused || (read.outcome == OwnFileRead::kRead && !ParseFile(data, values)))
    {
        const std::string damage = refused ? read.reason : "is damaged";
        // Set aside only under the save lock, after a second look: a player sharing the file may be
        // putting a whole one in its place at that moment, and its save is no damage.
        if (!underSaveLock)
        {
            OwnFileSaveLock saving(m_Path);
            TellLockProblem(saving, m_Pending.size(), false);
            // Held elsewhere all the while: the file stays as it is, and the first save that has the
            // lock looks at it again.
            if (saving.TimedOut())
            {
                m_ReadError = "it " + damage + ", and another process holds its lock";
                m_State = kUnreadable;
                return;
            }
            ReadFileLocked(true, acting);
            return;
        }
        values.clear();
        std::string aside;
        if (!SetAsideDamagedFile(m_Path, aside))
        {
            const int error = errno;
            const std::string why = std::strerror(error) + acting.DeniedAfterReason(error);
            m_ReadError = "it " + damage + ", and it could not be moved aside: " + why;
            if (m_State == kNotLoaded)
                WarnOnce("Player preferences file '" + m_Path + "' " + damage + ", and it could not be moved aside: " + why +
                         "; it is kept as it is and not saved over.");
            m_State = kUnreadable;
            return;
        }
        m_Pending.push_back("Player preferences file '" + m_Path + "' " + damage + "; moved to '" + aside + "' and starting empty.");
    }
    // Only what this process changed goes over the file: keys another player saved meanwhile stay,
    // unless this store removed every key since its last save.
    if (m_RemovedAll)
        values.clear();
    for (const std::string& key : m_Removed)
        values.erase(key);
    for (const std::string& key : m_Changed)
        if (auto found = m_Values.find(key); found != m_Values.end())
            values[key] = found->second;
    m_Values = std::move(values);
    m_State = kLoaded;
}

void DefaultsStore::TellNameTooLong()
{
    m_ReadError = std::strerror(ENAMETOOLONG);
    TellUnusable("its name is too long (" + m_ReadError + ")");
}

void DefaultsStore::TellUnusable(const std::string& why)
{
    if (!m_Unusable)
        WarnOnce("Player preferences file '" + m_Path + "' cannot be used: " + why + "; preferences are not saved.");
    m_Unusable = true;
    m_State = kUnreadable;
}

// Whether the folder of the user's own the file must be in (a user without a home's) is not theirs, which
// is told, and nothing is read, made or saved; made where it is not there yet, with make.
bool DefaultsStore::OwnFolderRefusedLocked(bool make)
{
    if (m_OwnFolder.empty())
        return false;
    const std::string why = PreferencesOwnFolderRefusal(m_OwnFolder, make);
    if (why.empty())
        return false;
    m_ReadError = why;
    TellUnusable(why);
    return true;
}

// Whether a run as root may not take the identity of the user in whose hands the path is, so that
// nothing is read, made or saved there, told once each time it comes to be so. Looked at again at every
// save: the system may allow it later.
bool DefaultsStore::IdentityRefusedLocked(const OwnFileIdentity& acting)
{
    const std::string& refused = acting.Refused();
    if (!refused.empty() && !m_IdentityRefused)
        m_Pending.push_back("Player preferences file '" + m_Path + "' " + refused + "; preferences are not saved.");
    m_IdentityRefused = !refused.empty();
    return m_IdentityRefused;
}

// Each of the lock's problems is told once (OwnFileLockProblems), before what was told since at; beside
// a save that the user a run as root works as may not make at all (deniedSave), as that save tells.
void DefaultsStore::TellLockProblem(const OwnFileSaveLock& saving, size_t at, bool deniedSave)
{
    const OwnFileLockTell tell = m_LockProblems.Next(saving, deniedSave);
    const std::string lockFile = "Player preferences lock file '" + saving.LockPath() + "' ";
    std::vector<std::string> lines;
    if (tell.unusable)
        lines.push_back(lockFile + saving.UnusableText("preferences are saved", "'") + ".");
    if (tell.unassured)
        lines.push_back(lockFile + saving.Unassured() + ".");
    if (tell.heldElsewhere)
        lines.push_back(lockFile + saving.HeldElsewhere() + "; preferences are not saved while it is held, and the changes wait for the next save.");
    m_Pending.insert(m_Pending.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_Pending.size())), lines.begin(), lines.end());
}

bool DefaultsStore::Get(const std::string& key, Value& out)
{
    ReportingLock lock(*this);
    LoadLocked();
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    out = it->second;
    return true;
}

void DefaultsStore::SetLocked(const std::string& key, Value value)
{
    LoadLocked();
    m_Removed.erase(key);
    m_Changed.insert(key);
    m_Values[key] = std::move(value);
    m_Dirty = true;
}

void DefaultsStore::SetInteger(const std::string& key, int64_t v, char typeCode)
{
    Value value;
    value.typeCode = typeCode;
    value.integer = v;
    ReportingLock lock(*this);
    SetLocked(key, std::move(value));
}

void DefaultsStore::SetFloat(const std::string& key, float v)
{
    Value value;
    value.typeCode = 'f';
    value.real = v;
    ReportingLock lock(*this);
    SetLocked(key, std::move(value));
}

void DefaultsStore::SetDouble(const std::string& key, double v)
{
    Value value;
    value.typeCode = 'd';
    value.real = v;
    ReportingLock lock(*this);
    SetLocked(key, std::move(value));
}

void DefaultsStore::SetString(const std::string& key, const std::string& v)
{
    Value value;
    value.kind = Value::kString;
    value.text = v;
    ReportingLock lock(*this);
    SetLocked(key, std::move(value));
}

bool DefaultsStore::Has(const std::string& key)
{
    ReportingLock lock(*this);
    LoadLocked();
    return m_Values.count(key) != 0;
}

void DefaultsStore::Remove(const std::string& key)
{
    ReportingLock lock(*this);
    LoadLocked();
    // The file may hold the key though this store does not (another player saved it since this store
    // read the file, or the file is unreadable now): the save reads the file again and removes it there.
    m_Removed.insert(key);
    m_Changed.erase(key);
    m_Values.erase(key);
    m_Dirty = true;
}

void DefaultsStore::RemoveAll()
{
    ReportingLock lock(*this);
    LoadLocked();
    // Every key the file holds at the save goes, those that other players saved since this store read
    // it included; only keys set after this are saved.
    m_RemovedAll = true;
    m_Removed.clear();
    m_Changed.clear();
    m_Values.clear();
    m_Dirty = true;
}

std::vector<std::string> DefaultsStore::Keys()
{
    ReportingLock lock(*this);
    LoadLocked();
    std::vector<std::string> keys;
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

bool DefaultsStore::Synchronize()
{
    ReportingLock lock(*this);
    return SynchronizeLocked();
}

bool DefaultsStore::SynchronizeAtEnd()
{
    ReportingLock lock(*this);
    if (SynchronizeLocked())
        return true;
    m_Dirty = false;
    // A file that cannot be read leaves every change to be told; where no file can stand, it holds none.
    std::map<std::string, Value> held;
    bool damaged = false;
    const bool readable = m_Unusable || m_IdentityRefused || ReadFileUnlocked(held, damaged);
    if (readable && DropChangesHeldLocked(held, false))
        return true;
    m_Pending.push_back("Player preferences not saved to '" + m_Path + "' before the end; this run's changes are lost: " +
                        UnsavedChangesLocked() + ".");
    return false;
}

// The file as it stands now, read without the save lock: a save renames a whole file into place, so
// this is the whole of one save's file. False when it cannot be read. A damaged file, or anything but
// a file, holds nothing, and damaged tells so; a missing one holds nothing either.
bool DefaultsStore::ReadFileUnlocked(std::map<std::string, Value>& held, bool& damaged) const
{
    held.clear();
    std::string data;
    const OwnFileResult read = ReadOwnFile(m_Path, kOwnFileMaxBytes, data, g_ReadFunction.load());
    damaged = read.outcome == OwnFileRead::kNotAFile || read.outcome == OwnFileRead::kTooLarge ||
              (read.outcome == OwnFileRead::kRead && !ParseFile(data, held));
    if (damaged)
        held.clear();
    return read.outcome != OwnFileRead::kFailed;
}

// A key set to the value the file holds, or removed where the file has none, is no change, nor is every
// key removed where the file holds only keys set again: such changes are dropped, held standing for
// the file (with allOrNothing, only when every change is such a one). True when no change is left.
bool DefaultsStore::DropChangesHeldLocked(const std::map<std::string, Value>& held, bool allOrNothing)
{
    const auto setHeld = [&](const std::string& key) {
        const auto inFile = held.find(key);
        const auto set = m_Values.find(key);
        return inFile != held.end() && set != m_Values.end() && inFile->second.SameAs(set->second);
    };
    const auto removalHeld = [&](const std::string& key) { return held.count(key) == 0; };
    const bool removedAllHeld =
        m_RemovedAll && std::all_of(held.begin(), held.end(), [&](const auto& entry) { return m_Changed.count(entry.first) != 0; });
    if (allOrNothing && !((!m_RemovedAll || removedAllHeld) && std::all_of(m_Changed.begin(), m_Changed.end(), setHeld) &&
                          std::all_of(m_Removed.begin(), m_Removed.end(), removalHeld)))
        return false;
    if (removedAllHeld)
        m_RemovedAll = false;
    std::erase_if(m_Changed, setHeld);
    std::erase_if(m_Removed, removalHeld);
    return m_Changed.empty() && m_Removed.empty() && !m_RemovedAll;
}

// The keys a save would lay over the file, as a list to tell: "'a' and 'b' set, 'c' removed".
std::string DefaultsStore::UnsavedChangesLocked() const
{
    constexpr size_t kNamed = 8;
    auto list = [](const std::set<std::string>& keys) {
        std::string named;
        size_t count = 0;
        for (const std::string& key : keys)
        {
            if (count == kNamed)
                break;
            named += (count == 0 ? "" : count + 1 == keys.size() ? " and " : ", ") + ("'" + key + "'");
            ++count;
        }
        if (keys.size() > kNamed)
            named += " and " + std::to_string(keys.size() - kNamed) + " more";
        return named;
    };
    std::string changes = m_RemovedAll ? "every key removed" : std::string();
    if (!m_Removed.empty())
        changes += (changes.empty() ? "" : ", ") + list(m_Removed) + " removed";
    if (!m_Changed.empty())
        changes += (changes.empty() ? "" : ", ") + list(m_Changed) + " set";
    return changes;
}

bool DefaultsStore::SynchronizeLocked()
{
    if (!m_Dirty)
        return true;
    // Already told: no file can be used at the path.
    if (m_Unusable || OwnFolderRefusedLocked(true))
        return false;
    // The whole save, from the first look at the file to the folder's flush, as whoever it is made as:
    // a run as root saves in a user's folder as that user. Before the file is read to compare, or a
    // folder made on the way to it.
    const OwnFileIdentity acting(m_Path);
    if (IdentityRefusedLocked(acting))
        return false;
    if (NothingToSaveLocked())
    {
        MarkSavedLocked();
        return true;
    }
    std::string reason;
    int failure = 0;
    if (!CreateParentFolders(m_Path, reason, failure))
    {
        WarnOnce("Player preferences could not be saved to '" + m_Path + "': " + reason + acting.DeniedAfterReason(failure));
        return false;
    }
    // Locked from the read to the rename: the file read is the file replaced. The lock stands beside
    // the file that is written, so players given other links to it take the same lock.
    OwnFileSaveLock saving(m_Path);
    const size_t toldAt = m_Pending.size();
    // Another process holds it, maybe stopped mid-save: a save made now would be lost when that one
    // goes on and renames its own, read before, over it. The changes wait for a save that has the lock.
    if (saving.TimedOut())
    {
        TellLockProblem(saving, toldAt, false);
        return false;
    }
    bool denied = false;
    const bool saved = SaveUnderLockLocked(acting, denied);
    TellLockProblem(saving, toldAt, denied);
    return saved;
}

// Reads the file again, lays this store's changes over it and writes the result; the caller holds the
// save lock. denied tells that the save failed for want of the rights of the user a run as root saves as.
bool DefaultsStore::SaveUnderLockLocked(const OwnFileIdentity& acting, bool& denied)
{
    ReadFileLocked(true, acting);
    if (m_State != kLoaded)
    {
        // A denial is told once, by the read that met it.
        denied = m_ReadDenied;
        if (!denied)
            WarnOnce("Player preferences not saved to '" + m_Path + "': the file there could not be read (" + m_ReadError +
                     "), and saving would replace it.");
        return false;
    }
    const std::string data = Serialize(m_Values);
    // A file the next read would refuse is not written: the one there stays as it is.
    if (data.size() > kOwnFileMaxBytes)
    {
        WarnOnce("Player preferences could not be saved to '" + m_Path + "': they come to " + std::to_string(data.size()) +
                 " bytes, more than the " + std::to_string(kOwnFileMaxBytes) + " a preferences file may hold.");
        return false;
    }
    std::string reason;
    int failure = 0;
    if (!WriteFileLocked(data, reason, failure))
    {
        const std::string phrase = acting.DeniedAfterReason(failure);
        denied = !phrase.empty();
        WarnOnce("Player preferences could not be saved to '" + m_Path + "': " + reason + phrase);
        return false;
    }
    MarkSavedLocked();
    return true;
}

// Whether the changes are all what the file holds already (the game sets its profile at every start,
// to the value the file has), so that a save takes no lock, waits for none, and makes and writes
// nothing. The file read is one save's whole file, and this save counts as made at that read: a save
// of another process's after it is a later one, and keeps what it saved. One change that the file
// lacks makes the save a whole one, every change laid over the file as it is under the lock. A store
// that has not read the file, and a file that is damaged or cannot be read, leave that to the save.
bool DefaultsStore::NothingToSaveLocked()
{
    if (m_State != kLoaded)
        return false;
    std::map<std::string, Value> held;
    bool damaged = false;
    return ReadFileUnlocked(held, damaged) && !damaged && DropChangesHeldLocked(held, true);
}

void DefaultsStore::MarkSavedLocked()
{
    m_LastWarning.clear();
    m_DeniedTold = false;
    m_Changed.clear();
    m_Removed.clear();
    m_RemovedAll = false;
    m_Dirty = false;
}

bool DefaultsStore::WriteFileLocked(const std::string& data, std::string& reason, int& failure)
{
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kLinkTarget; // a link stays: its target is what is replaced
    options.sync = OwnFileSync::kFileAndFolder;
    options.mode = 0644; // a new file; one replaced keeps its own mode
    options.writeBytes = g_WriteFunction.load();
    const OwnFileWriteResult written = WriteOwnFile(m_Path, data, options);
    if (written.outcome == OwnFileWrite::kWritten)
    {
        if (const std::string told = OwnFileNotKeptToTell(written); !told.empty())
            m_Pending.push_back("Player preferences file " + told + ".");
        return true;
    }
    reason = written.reason;
    failure = written.error;
    return false;
}

