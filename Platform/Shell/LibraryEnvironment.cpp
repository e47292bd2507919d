#include "Platform/Shell/LibraryEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/UserDatabase.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/HexConversion.h"

const char* const kLibraryHomeVariables[6] = {"HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                              "XDG_DATA_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR"};

namespace
{
// The temporary folders a library makes its own folders in (the sound server's client its session
// folder, once it has no runtime folder), and the lists of folders searched for configuration and data.
const char* const kLibraryTemporaryVariables[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
const char* const kLibraryFolderLists[] = {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
// What the display's hand-offs read besides.
const char* const kLibraryDisplayVariables[] = {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY"};

// The bus addresses libdbus reads for SDL (and GIO for the location service), each with its bus's name
// in what is told.
const struct
{
    const char* variable;
    const char* bus;
} kLibraryBusAddresses[] = {
    {"DBUS_SESSION_BUS_ADDRESS", "session bus"}, {"DBUS_SYSTEM_BUS_ADDRESS", "system bus"}, {"DBUS_STARTER_ADDRESS", "starting bus"}};
const char* const kLibrarySessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
// The file SDL reads the input-method bus's address from (its first line that begins IBUS_ADDRESS=), in
// place of the one it finds in the configuration folder.
const char* const kLibraryInputMethodVariable = "IBUS_ADDRESS";
const char* const kLibraryInputMethodBus = "input-method bus";
const char kLibraryInputMethodLine[] = "IBUS_ADDRESS=";

// An authority file holds a few dozen bytes for each display it knows; a bus's nonce file 16; the
// input-method bus's address file a few lines.
constexpr size_t kLibraryAuthorityMaxBytes = size_t(1) << 20;
constexpr size_t kLibraryNonceMaxBytes = 4096;
constexpr size_t kLibraryAddressFileMaxBytes = 65536;

// A bus address that names no bus: a file of root's, which no user can replace, and no socket, so that a
// connect to it is refused at once. With no session bus address at all, libdbus starts a bus of its own
// for the display (dbus-launch, as root, found on PATH where the system has none), which outlives the
// player; with no other address, it takes another bus than the one named (the system's own, the session's).
const char* const kLibraryNoBusAddress = "unix:path=/dev/null";

std::mutex g_GivenLock;
// The variables GiveLibrariesRootsHome changed, as they were given (none: unset).
std::map<std::string, std::optional<std::string>> g_Given;

std::string GivenText(const std::map<std::string, std::string>& given, const char* name)
{
    const auto found = given.find(name);
    return found != given.end() ? found->second : std::string();
}

bool InAUsersHands(const std::string& path) { return !path.empty() && FindOwnFileHands(path).user != 0; }

// A folder's contents are in a user's hands where the folder is theirs, or on the way to it is; the
// folder's own name alone is judged by the folder that holds it.
bool FolderInAUsersHands(const std::string& folder) { return !folder.empty() && InAUsersHands(folder + "/."); }

// A home's contents are in others' hands too where it is a folder of root's that others may write in:
// any of them may make a name there (a library's configuration, its cache's folder) before a library
// looks. The way to it is root's alone, or FolderInAUsersHands would have said so, so the folder looked
// at is the one walked to.
bool HomeInOthersHands(const std::string& folder)
{
    if (FolderInAUsersHands(folder))
        return true;
    struct stat info;
    return !folder.empty() && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Root's home by the user database; empty where it names none, or one in a user's hands.
std::string RootsOwnHome()
{
    DatabaseUser root;
    if (!FindDatabaseUser(uid_t(0), root) || root.home.empty() || root.home[0] != '/')
        return std::string();
    return FolderInAUsersHands(root.home) ? std::string() : root.home;
}

// The path that opens a descriptor kept for the process. It is moved above the standard three: a run
// started with one of those closed would have it taken, and a later redirect of it would end what the
// path names.
std::string HandedPath(int fd)
{
    if (fd <= STDERR_FILENO)
    {
        const int above = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
        close(fd);
        fd = above;
    }
    return fd < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd);
}

// The bytes in a file of the process's own that has no name, sealed so that nothing changes them; the
// path that opens it (/proc/self/fd/N), or empty where none could be made.
std::string HandedBytes(const std::string& bytes, std::string& reason)
{
    // Not closed on exec: a program the player starts (the desktop's opener of a page) takes the same
    // environment, and the descriptor it names with it.
    const int fd = memfd_create("quarn-handed", MFD_ALLOW_SEALING);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return std::string();
    }
    for (size_t at = 0; at < bytes.size();)
    {
        const ssize_t wrote = write(fd, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
        {
            reason = std::strerror(wrote < 0 ? errno : EIO);
            close(fd);
            return std::string();
        }
        at += static_cast<size_t>(wrote);
    }
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    const std::string handed = HandedPath(fd);
    if (handed.empty())
        reason = std::strerror(errno);
    return handed;
}

// A file of a user's that a library reads, read as the user: the user's own runs read no more, and
// nothing of root's is read through a link of theirs. What cannot be read is told (named, then why,
// then the outcome); one that is not there is not. True where it was read.
bool ReadLibraryFileAsTheUser(const std::string& named, const std::string& path, size_t maxBytes, const std::string& outcome,
                              std::vector<std::string>& told, std::string& bytes)
{
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
    {
        told.push_back(named + acting.Refused() + outcome);
        return false;
    }
    const OwnFileResult read = ReadOwnFile(path, maxBytes, bytes);
    if (read.outcome != OwnFileRead::kRead && read.outcome != OwnFileRead::kMissing)
        told.push_back(named + read.reason + acting.DeniedAfterReason(read.error) + outcome);
    return read.outcome == OwnFileRead::kRead;
}

// The authority the X display asks for, read from the user's file as the user and handed over as its
// bytes. A file that is not there hands no authority, as it gives none; one that cannot be read hands
// none and is told.
std::string HandedAuthority(const std::string& path, std::vector<std::string>& told)
{
    const std::string outcome = "; the display is given no authority.";
    std::string bytes;
    ReadLibraryFileAsTheUser("The X authority file '" + path + "' ", path, kLibraryAuthorityMaxBytes, outcome, told, bytes);
    std::string reason;
    std::string handed = HandedBytes(bytes, reason);
    if (handed.empty())
    {
        told.push_back("The X authority read from '" + path + "' could not be handed over (" + reason + ")" + outcome);
        // An empty file of the system's: no authority, and nothing of root's in its place.
        handed = "/dev/null";
    }
    return handed;
}

// A socket of the user's (a display's, a session bus's), reached as the user, and handed over as a
// descriptor of its own (/proc/self/fd/N, which a connect follows to the socket): only where the user
// could connect to it themselves, so that a link of theirs leads a run as root to no socket of root's.
// Empty where it cannot be; one that is not there is not told, as a connect to it would fail unsaid.
std::string HandedSocket(const std::string& what, const std::string& path, const std::string& outcome, std::vector<std::string>& told)
{
    const std::string named = what + " '" + path + "' ";
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
    {
        told.push_back(named + acting.Refused() + outcome);
        return std::string();
    }
    // Not closed on exec, as the authority's bytes are not.
    const int fd = open(path.c_str(), O_PATH);
    if (fd < 0)
    {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            told.push_back(named + "cannot be reached (" + std::strerror(error) + ")" + acting.DeniedAfterReason(error) + outcome);
        return std::string();
    }
    struct stat info;
    std::string refused;
    if (fstat(fd, &info) != 0)
        refused = std::string("cannot be looked at (") + std::strerror(errno) + ")";
    else if (!S_ISSOCK(info.st_mode))
        refused = "is not a socket";
    else if (faccessat(fd, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) != 0)
    {
        const int error = errno;
        refused = std::string("cannot be connected to (") + std::strerror(error) + ")" + acting.DeniedAfterReason(error);
    }
    if (!refused.empty())
    {
        close(fd);
        told.push_back(named + refused + outcome);
        return std::string();
    }
    const std::string handed = HandedPath(fd);
    if (handed.empty())
        told.push_back(named + "could not be handed over (" + std::strerror(errno) + ")" + outcome);
    return handed;
}

// What libdbus does with a path an address's entry names (a key of its method's).
enum class BusPathUse
{
    kNone,   // no path: a host, a port, a guid, an abstract socket's name
    kSocket, // unix:path=, the socket it connects to
    kFile,   // nonce-tcp:noncefile=, a file whose bytes it sends
    kFolder, // unix:dir=, unix:tmpdir=, where a listener makes its socket (a client refuses them)
};

BusPathUse BusAddressPathUse(const std::string& method, const std::string& key)
{
    if (key == "path")
        return method == "unix" ? BusPathUse::kSocket : BusPathUse::kNone;
    if (key == "noncefile")
        return BusPathUse::kFile;
    if (key == "dir" || key == "tmpdir")
        return BusPathUse::kFolder;
    return BusPathUse::kNone;
}

// An address escapes bytes as %XX.
std::string BusAddressUnescaped(const std::string& value)
{
    std::string bytes;
    for (size_t i = 0; i < value.size(); ++i)
    {
        unsigned char byte = 0;
        if (value[i] == '%' && i + 2 < value.size() && HexToBytes(value.c_str() + i + 1, 1, &byte))
        {
            bytes += static_cast<char>(byte);
            i += 2;
        }
        else
            bytes += value[i];
    }
    return bytes;
}

// A path as an address's value: the bytes libdbus leaves as they are, and every other as %XX.
std::string BusAddressEscaped(const std::string& bytes)
{
    std::string value;
    for (const char c : bytes)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("-_/.\\*", c) != nullptr;
        value += plain && c != '\0' ? std::string(1, c) : "%" + BytesToHex(&c, 1);
    }
    return value;
}

// An entry of a bus address with every path it names judged, for a run as root: a socket or nonce file in
// a user's hands is reached as the user and handed over (a socket as a descriptor of its own, a file's
// bytes as a file of the process's own); a nonce file in no user's hands is root's, whose bytes are not
// sent to a bus; a listener's folder in a user's hands is not used. An entry that has libdbus run a
// program (unixexec: whatever it names, as its arguments say what the program runs, and a name alone
// is searched for on PATH past one that cannot run) or launch a bus of its own (autolaunch:, a bus of
// root's that outlives the player) goes whatever it names: no bus a run as root needs starts itself so.
// Empty where the entry is left out, which is told.
std::string HandedBusEntry(const std::string& entry, const std::string& bus, std::vector<std::string>& told)
{
    const std::string named = "The " + bus + "'s ";
    const std::string outcome = "; the " + bus + " is not reached there.";
    const size_t colon = entry.find(':');
    if (colon == std::string::npos)
        return entry;
    const std::string method = entry.substr(0, colon);
    if (method == "unixexec")
    {
        told.push_back(named + "entry '" + entry + "' would run a program, and a run as root runs none for a bus" + outcome);
        return std::string();
    }
    if (method == "autolaunch")
    {
        told.push_back(named + "entry '" + entry + "' would start a bus of root's, which outlives the player" + outcome);
        return std::string();
    }
    std::string result = entry.substr(0, colon + 1);
    bool first = true;
    for (size_t start = colon + 1; start < entry.size();)
    {
        const size_t end = std::min(entry.find(',', start), entry.size());
        std::string pair = entry.substr(start, end - start);
        start = end + 1;
        const size_t equals = pair.find('=');
        const std::string key = equals == std::string::npos ? std::string() : pair.substr(0, equals);
        const std::string path = equals == std::string::npos ? std::string() : BusAddressUnescaped(pair.substr(equals + 1));
        const BusPathUse use = path.empty() ? BusPathUse::kNone : BusAddressPathUse(method, key);
        std::string handed;
        switch (use)
        {
        case BusPathUse::kNone:
            break;
        case BusPathUse::kSocket:
            if (!InAUsersHands(path))
                break;
            handed = HandedSocket(named + "socket", path, outcome, told);
            if (handed.empty())
                return std::string();
            break;
        case BusPathUse::kFile:
        {
            const std::string file = named + "nonce file '" + path + "' ";
            if (!InAUsersHands(path))
            {
                told.push_back(file + "is in no user's hands, and a run as root sends no file of root's to a bus" + outcome);
                return std::string();
            }
            std::string bytes, reason;
            if (!ReadLibraryFileAsTheUser(file, path, kLibraryNonceMaxBytes, outcome, told, bytes))
                return std::string();
            handed = HandedBytes(bytes, reason);
            if (handed.empty())
            {
                told.push_back(file + "could not be handed over (" + reason + ")" + outcome);
                return std::string();
            }
            break;
        }
        case BusPathUse::kFolder:
            if (FolderInAUsersHands(path))
            {
                const OwnFileHands hands = FindOwnFileHands(path + "/.");
                told.push_back(named + "folder '" + path + "' " + OwnFileHandsPlace(hands) + ", and a run as root makes no socket there" + outcome);
                return std::string();
            }
            break;
        }
        result += (first ? "" : ",") + (handed.empty() ? pair : key + "=" + handed);
        first = false;
    }
    return result;
}

// A bus address with every entry judged (HandedBusEntry); the entries left out go, and one with none
// left names no bus.
std::string HandedBusAddress(const std::string& address, const std::string& bus, std::vector<std::string>& told)
{
    std::string result;
    for (size_t start = 0; start <= address.size();)
    {
        const size_t end = std::min(address.find(';', start), address.size());
        const std::string entry = HandedBusEntry(address.substr(start, end - start), bus, told);
        start = end + 1;
        if (!entry.empty())
            result += (result.empty() ? "" : ";") + entry;
    }
    return result.empty() ? kLibraryNoBusAddress : result;
}

// The session bus libdbus finds without an address before it would launch one: the socket "bus" in the
// runtime folder, where it is the process's user's (root's) and the way to it too; else the address that
// names none.
std::string RootsOwnSessionBus(const std::string& runtime)
{
    const std::string path = runtime + "/bus";
    struct stat info;
    if (runtime.empty() || InAUsersHands(path) || stat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != 0)
        return kLibraryNoBusAddress;
    return "unix:path=" + BusAddressEscaped(path);
}

// The file SDL is to read the input-method bus's address from, in place of the one named (path): that
// file read as the user in whose hands it is (root's as root), and its address judged as a bus address
// is; a file of the process's own that holds that address alone, or an empty file of the system's where
// no address is left (none could be read, the file gives none, or every entry went).
std::string HandedInputMethodFile(const std::string& path, std::vector<std::string>& told)
{
    const std::string bus = kLibraryInputMethodBus;
    const std::string outcome = "; the " + bus + " is not reached there.";
    std::string bytes;
    std::string address;
    if (ReadLibraryFileAsTheUser("The " + bus + "'s address file '" + path + "' ", path, kLibraryAddressFileMaxBytes, outcome, told, bytes))
        for (size_t start = 0; start < bytes.size();)
        {
            const size_t end = std::min(bytes.find('\n', start), bytes.size());
            if (bytes.compare(start, sizeof(kLibraryInputMethodLine) - 1, kLibraryInputMethodLine) == 0)
            {
                address = bytes.substr(start + sizeof(kLibraryInputMethodLine) - 1, end - start - (sizeof(kLibraryInputMethodLine) - 1));
                if (!address.empty() && address.back() == '\r')
                    address.pop_back();
                break;
            }
            start = end + 1;
        }
    const std::string handed = address.empty() ? std::string() : HandedBusAddress(address, bus, told);
    if (handed.empty() || handed == kLibraryNoBusAddress)
        return "/dev/null";
    std::string reason;
    const std::string file = HandedBytes(kLibraryInputMethodLine + handed + "\n", reason);
    if (file.empty())
    {
        told.push_back("The " + bus + "'s address read from '" + path + "' could not be handed over (" + reason + ")" + outcome);
        return "/dev/null";
    }
    return file;
}

// Root's home and folders in place of those in a user's hands, once a home variable is. Only then are the
// temporary folders and the lists judged: a run as root in its own home takes them as root's caller gave
// them.
void PlanRootsFolders(const std::map<std::string, std::string>& given, LibraryEnvironmentPlan& plan)
{
    std::vector<const char*> theirs;
    for (const char* name : kLibraryHomeVariables)
        if (HomeInOthersHands(GivenText(given, name)))
            theirs.push_back(name);
    if (theirs.empty())
        return;
    for (const char* name : theirs)
    {
        const std::string home = std::strcmp(name, "HOME") == 0 ? RootsOwnHome() : std::string();
        plan.changes.emplace_back(name, home.empty() ? std::nullopt : std::optional<std::string>(home));
    }
    for (const char* name : kLibraryTemporaryVariables)
        if (FolderInAUsersHands(GivenText(given, name)))
            plan.changes.emplace_back(name, std::nullopt);
    for (const char* name : kLibraryFolderLists)
    {
        const std::string list = GivenText(given, name);
        for (size_t start = 0; start < list.size();)
        {
            const size_t end = std::min(list.find(':', start), list.size());
            if (HomeInOthersHands(list.substr(start, end - start)))
            {
                plan.changes.emplace_back(name, std::nullopt);
                break;
            }
            start = end + 1;
        }
    }
}
} // namespace

bool GivenEnvironmentText(const char* name, std::string& value)
{
    {
        std::lock_guard<std::mutex> lock(g_GivenLock);
        const auto found = g_Given.find(name);
        if (found != g_Given.end())
        {
            if (!found->second)
                return false;
            value = *found->second;
            return true;
        }
    }
    return EnvironmentSettingText(name, value);
}

std::string GivenHomeFolder()
{
    std::string home;
    if (GivenEnvironmentText("HOME", home) && !home.empty())
        return home;
    DatabaseUser user;
    return FindDatabaseUser(getuid(), user) && !user.home.empty() && user.home[0] == '/' ? user.home : std::string();
}

LibraryEnvironmentPlan PlanLibraryEnvironment(const std::map<std::string, std::string>& given)
{
    LibraryEnvironmentPlan plan;
    if (geteuid() != 0)
        return plan;
    PlanRootsFolders(given, plan);

    // Whatever the home, the display and the bus are reached as the user wherever their paths are in a
    // user's hands: a sudo that keeps DISPLAY and XAUTHORITY gives root's home and the user's authority.
    // Xlib reads XAUTHORITY, or the home's .Xauthority without it.
    const std::string home = GivenText(given, "HOME");
    std::string authority = GivenText(given, "XAUTHORITY");
    if (authority.empty() && !home.empty())
        authority = home + "/.Xauthority";
    if (!GivenText(given, "DISPLAY").empty() && InAUsersHands(authority))
        plan.changes.emplace_back("XAUTHORITY", HandedAuthority(authority, plan.told));

    // A display name that is no path is a socket in the runtime folder.
    const std::string wayland = GivenText(given, "WAYLAND_DISPLAY");
    const std::string runtime = GivenText(given, "XDG_RUNTIME_DIR");
    const std::string socket = wayland.empty() || wayland[0] == '/' || runtime.empty() ? wayland : runtime + "/" + wayland;
    if (InAUsersHands(socket))
    {
        const std::string handed =
            HandedSocket("The Wayland display's socket", socket, "; the window does not open on that display.", plan.told);
        plan.changes.emplace_back("WAYLAND_DISPLAY", handed.empty() ? std::nullopt : std::optional<std::string>(handed));
    }

    // Every bus address given is judged. The session bus's, where none is given (or an empty one), is
    // root's own in the runtime folder the libraries are given, or one that names none: never one libdbus
    // would launch (on the display, as root, found on PATH where the system has none, outliving the
    // player), in root's own session too.
    std::string librariesRuntime = runtime;
    for (const auto& change : plan.changes)
        if (change.first == "XDG_RUNTIME_DIR")
            librariesRuntime = change.second.value_or(std::string());
    for (const auto& address : kLibraryBusAddresses)
    {
        const std::string named = GivenText(given, address.variable);
        std::string handed = named;
        if (!named.empty())
            handed = HandedBusAddress(named, address.bus, plan.told);
        else if (std::strcmp(address.variable, kLibrarySessionBusVariable) == 0)
            handed = RootsOwnSessionBus(librariesRuntime);
        if (handed != named)
            plan.changes.emplace_back(address.variable, handed);
    }
    if (const std::string file = GivenText(given, kLibraryInputMethodVariable); !file.empty())
        plan.changes.emplace_back(kLibraryInputMethodVariable, HandedInputMethodFile(file, plan.told));
    return plan;
}

std::vector<std::string> GiveLibrariesRootsHome()
{
    std::map<std::string, std::string> given;
    const auto keep = [&given](const char* name) {
        if (const char* value = std::getenv(name); value != nullptr)
            given[name] = value;
    };
    for (const char* name : kLibraryHomeVariables)
        keep(name);
    for (const char* name : kLibraryTemporaryVariables)
        keep(name);
    for (const char* name : kLibraryFolderLists)
        keep(name);
    for (const char* name : kLibraryDisplayVariables)
        keep(name);
    for (const auto& address : kLibraryBusAddresses)
        keep(address.variable);
    keep(kLibraryInputMethodVariable);
    LibraryEnvironmentPlan plan = PlanLibraryEnvironment(given);
    std::lock_guard<std::mutex> lock(g_GivenLock);
    for (const auto& [name, value] : plan.changes)
    {
        const auto found = given.find(name);
        g_Given.emplace(name, found != given.end() ? std::optional<std::string>(found->second) : std::nullopt);
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    return std::move(plan.told);
}
