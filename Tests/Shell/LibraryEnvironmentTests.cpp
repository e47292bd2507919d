// What a run as root gives the libraries it starts: in another user's home, root's home and folders in
// place of those in the user's hands; whatever the home, what they need of a user's (the X authority, the
// sockets of the Wayland display and the buses) reached as the user and handed over as descriptors; bus
// addresses that run no program, send no file of root's and launch no bus, and a session bus address
// that names none where none is given or handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Platform/Shell/LibraryEnvironment.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/UsersLinks.h"

namespace
{
using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The descriptor a handed-over path names, or -1.
int HandedDescriptor(const std::optional<std::string>& value)
{
    const std::string prefix = "/proc/self/fd/";
    if (!value || value->compare(0, prefix.size(), prefix) != 0)
        return -1;
    return std::atoi(value->c_str() + prefix.size());
}

// The plan's descriptors are the process's for good; a test closes them when it is done.
void CloseHanded(const LibraryEnvironmentPlan& plan)
{
    for (const auto& change : plan.changes)
        if (const int fd = HandedDescriptor(change.second); fd > 2)
            close(fd);
}

std::optional<std::string> ChangeOf(const LibraryEnvironmentPlan& plan, const std::string& name, bool& changed)
{
    changed = false;
    for (const auto& change : plan.changes)
        if (change.first == name)
        {
            changed = true;
            return change.second;
        }
    return std::nullopt;
}

// What the libraries are given for the variable: the plan's change, or the variable as it was given.
std::optional<std::string> GivenToLibraries(const LibraryEnvironmentPlan& plan, const std::map<std::string, std::string>& given,
                                            const std::string& name)
{
    bool changed = false;
    const std::optional<std::string> change = ChangeOf(plan, name, changed);
    if (changed)
        return change;
    const auto found = given.find(name);
    return found != given.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

// The socket a bus address of one unix:path= entry names; empty for any other.
std::string BusPath(const std::optional<std::string>& address)
{
    const std::string key = "unix:path=";
    if (!address || address->compare(0, key.size(), key) != 0)
        return std::string();
    const size_t end = address->find(',');
    return address->substr(key.size(), end == std::string::npos ? end : end - key.size());
}

// A path as an address gives it, its bytes escaped as %XX.
std::string BusAddressPathUnescaped(const std::string& value)
{
    std::string bytes;
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] == '%' && i + 2 < value.size())
        {
            bytes += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            bytes += value[i];
    return bytes;
}

std::string BytesAt(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A listening socket at the path, of the owner's with the mode, made through a descriptor of its folder
// so that a long temporary folder leaves room for the name; -1 where it cannot be made.
int ListenAt(const std::string& path, uid_t owner, mode_t mode)
{
    const size_t slash = path.rfind('/');
    const int folder = open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string shortName = "/proc/self/fd/" + std::to_string(folder) + path.substr(slash);
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool made = folder >= 0 && server >= 0 && shortName.size() < sizeof(address.sun_path);
    if (made)
    {
        std::copy(shortName.begin(), shortName.end(), address.sun_path);
        made = bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && listen(server, 4) == 0 &&
               lchown(path.c_str(), owner, owner) == 0 && chmod(path.c_str(), mode) == 0;
    }
    if (folder >= 0)
        close(folder);
    if (!made && server >= 0)
        close(server);
    return made ? server : -1;
}

// Whether a client reaches the server through the path (a handed-over one; one too long for a socket's
// address reaches none).
bool ConnectsThrough(const std::string& path, int server)
{
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path))
        return false;
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    const bool connected = client >= 0 && connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    const int accepted = connected ? accept4(server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK) : -1;
    if (accepted >= 0)
        close(accepted);
    if (client >= 0)
        close(client);
    return accepted >= 0;
}

class LibraryEnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "only a run as root gives its libraries another home";
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/quarn-libenv-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_Places = std::make_unique<UsersSwapPlaces>(m_Folder + "/places");
        ASSERT_TRUE(m_Places->Ready());
        if (const std::string why = m_Places->UserCannotWorkThere(); !why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        if (!m_Folder.empty())
            std::system(("rm -rf '" + m_Folder + "'").c_str());
    }
    const std::string& Home() const { return m_Places->Home(); }

    std::string m_Folder;
    std::unique_ptr<UsersSwapPlaces> m_Places;
};
} // namespace

// A run as root in root's own home with nothing of a user's among what it would hand over, and a session
// bus of root's, changes nothing: root's own authority file, Wayland socket and buses; a temporary folder
// of the user's, judged only once the home is theirs. A user's own run in their home changes nothing
// either, with no bus address or with one that would run a program.
TEST_F(LibraryEnvironmentTest, RootsOwnHomeAndAUsersOwnRunChangeNothing)
{
    ASSERT_TRUE(m_Places->PutRoots("authority", "root's authority"));
    const std::string rootsBus = "unix:path=" + m_Folder + "/bus";
    const std::map<std::string, std::string> cases[] = {
        {{"HOME", m_Folder},
         {"XDG_RUNTIME_DIR", m_Folder},
         {"DISPLAY", ":1"},
         {"XAUTHORITY", m_Places->Roots() + "/authority"},
         {"WAYLAND_DISPLAY", "wayland-0"},
         {"DBUS_SESSION_BUS_ADDRESS", rootsBus},
         {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/dbus/system_bus_socket"}},
        {{"HOME", m_Folder}, {"DISPLAY", ":1"}, {"DBUS_SESSION_BUS_ADDRESS", rootsBus + ";tcp:host=127.0.0.1,port=4"}},
        {{"HOME", m_Folder}, {"TMPDIR", Home()}, {"TMP", m_Places->Own()}, {"DBUS_SESSION_BUS_ADDRESS", rootsBus}},
    };
    for (const auto& given : cases)
    {
        SCOPED_TRACE(&given - cases);
        const LibraryEnvironmentPlan roots = PlanLibraryEnvironment(given);
        EXPECT_EQ(roots.changes, Changes());
        EXPECT_EQ(roots.told, std::vector<std::string>());
    }

    const pid_t child = fork();
    if (child == 0)
    {
        if (setgroups(0, nullptr) != 0 || setresgid(kLinkingUser, kLinkingUser, kLinkingUser) != 0 ||
            setresuid(kLinkingUser, kLinkingUser, kLinkingUser) != 0)
            _exit(2);
        const LibraryEnvironmentPlan users = PlanLibraryEnvironment({{"HOME", Home()}, {"DISPLAY", ":1"}});
        const LibraryEnvironmentPlan running =
            PlanLibraryEnvironment({{"HOME", Home()}, {"DBUS_SESSION_BUS_ADDRESS", "unixexec:path=/bin/true"}});
        _exit(users.changes.empty() && users.told.empty() && running.changes.empty() && running.told.empty() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a user's own run had its environment changed";
}

// Every home variable, temporary folder and folder list that is in the user's hands goes (HOME becomes
// root's home by the user database), and root's own stay, once any home variable is the user's; with no
// bus address, the libraries are given one that names none.
TEST_F(LibraryEnvironmentTest, TheFoldersInTheUsersHandsGiveWayToRootsOwn)
{
    const std::string roots = m_Places->Roots();
    const LibraryEnvironmentPlan plan = PlanLibraryEnvironment({{"HOME", Home()},
                                                                {"XDG_CONFIG_HOME", Home() + "/.config"},
                                                                {"XDG_CACHE_HOME", roots},
                                                                {"XDG_STATE_HOME", Home() + "/own/state"},
                                                                {"XDG_RUNTIME_DIR", m_Places->Own()},
                                                                {"TMPDIR", m_Places->Own()},
                                                                {"TMP", roots},
                                                                {"XDG_DATA_DIRS", "/usr/share:" + Home() + "/own"},
                                                                {"XDG_CONFIG_DIRS", "/etc/xdg"}});
    const std::string rootsHome = RootsHomeFolder();
    const Changes expected{{"HOME", rootsHome.empty() ? std::nullopt : std::optional<std::string>(rootsHome)},
                           {"XDG_CONFIG_HOME", std::nullopt},
                           {"XDG_STATE_HOME", std::nullopt},
                           {"XDG_RUNTIME_DIR", std::nullopt},
                           {"TMPDIR", std::nullopt},
                           {"XDG_DATA_DIRS", std::nullopt},
                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null"}};
    EXPECT_EQ(plan.changes, expected);
    EXPECT_EQ(plan.told, std::vector<std::string>());
}

// A home of root's that others may write in is in their hands as well: any of them may make a library's
// configuration there before it looks, whether every user may write there, its group, or all in a sticky
// folder; a folder list naming it goes too. A temporary folder so open, as the sticky /tmp is, is made
// for that, and stays.
TEST_F(LibraryEnvironmentTest, AHomeOfRootsThatOthersMayWriteInGivesWayToRootsOwn)
{
    const struct
    {
        const char* name;
        mode_t mode;
    } cases[] = {{"every user", 0777}, {"its group", 0775}, {"sticky", 01777}};
    const std::string rootsHome = RootsHomeFolder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string shared = m_Folder + "/shared-" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.mode), 0);
        const LibraryEnvironmentPlan plan =
            PlanLibraryEnvironment({{"HOME", shared}, {"TMPDIR", shared}, {"XDG_DATA_DIRS", "/usr/share:" + shared}});
        const Changes expected{{"HOME", rootsHome.empty() ? std::nullopt : std::optional<std::string>(rootsHome)},
                               {"XDG_DATA_DIRS", std::nullopt},
                               {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null"}};
        EXPECT_EQ(plan.changes, expected);
        EXPECT_EQ(plan.told, std::vector<std::string>());
    }
}

// The display's authority is read as the user and handed over as bytes of the process's own, in the
// user's home and with root's own alike: the user's file, none where the user's home has none, and none
// (told) for a file of root's their link leads to or a named pipe of theirs, which is not opened (a read
// would wait for a writer); an authority file of root's (XAUTHORITY, or root's home's .Xauthority) is
// left to the library.
TEST_F(LibraryEnvironmentTest, TheDisplaysAuthorityIsHandedOverAsTheUsersBytes)
{
    ASSERT_TRUE(m_Places->PutUsers(m_Places->Own() + "/authority", "the user's authority"));
    ASSERT_TRUE(m_Places->PutRoots("authority", "root's authority"));
    ASSERT_TRUE(MakeUsersLink(m_Places->Roots() + "/authority", m_Places->Own() + "/link"));
    const std::string pipe = m_Places->Own() + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(lchown(pipe.c_str(), kLinkingUser, kLinkingUser), 0);
    const struct
    {
        const char* name;
        std::string authority; // XAUTHORITY; unset where empty (the home's .Xauthority, missing in either)
        bool handedInTheirs;
        bool handedWithRoots;
        std::string bytes;
        std::string told; // how it begins
        bool asTheUser;   // the told says as whom the run read there
    } cases[] = {
        {"a file of the user's", m_Places->Own() + "/authority", true, true, "the user's authority", "", false},
        {"none in the home", "", true, false, "", "", false},
        {"a link of theirs to root's", m_Places->Own() + "/link", true, true, "",
         "The X authority file '" + m_Places->Own() + "/link' could not be read (Permission denied)", true},
        {"a named pipe of theirs", pipe, true, true, "", "The X authority file '" + pipe + "' is a named pipe, not a file", false},
        {"root's own", m_Places->Roots() + "/authority", false, false, "", "", false},
    };
    for (const bool theirs : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (theirs ? ", in the user's home" : ", with root's home"));
            std::map<std::string, std::string> given{{"HOME", theirs ? Home() : m_Folder}, {"DISPLAY", ":1"}};
            if (!c.authority.empty())
                given["XAUTHORITY"] = c.authority;
            const LibraryEnvironmentPlan plan = PlanLibraryEnvironment(given);
            bool changed = false;
            const std::optional<std::string> handed = ChangeOf(plan, "XAUTHORITY", changed);
            const bool expected = theirs ? c.handedInTheirs : c.handedWithRoots;
            EXPECT_EQ(changed, expected);
            if (expected)
            {
                ASSERT_GE(HandedDescriptor(handed), 0) << handed.value_or("unset");
                EXPECT_EQ(BytesAt(*handed), c.bytes);
            }
            ASSERT_EQ(plan.told.size(), c.told.empty() ? 0u : 1u);
            if (!c.told.empty())
            {
                EXPECT_EQ(plan.told[0].compare(0, c.told.size(), c.told), 0) << plan.told[0];
                EXPECT_EQ(plan.told[0].find("uid 65534") != std::string::npos, c.asTheUser) << plan.told[0];
                EXPECT_NE(plan.told[0].find("; the display is given no authority."), std::string::npos) << plan.told[0];
            }
            CloseHanded(plan);
        }
}

// The Wayland display's socket and the session bus's, in a folder of the user's, are reached as the user
// and handed over as descriptors a connect follows, in the user's home (the display named in their runtime
// folder) and with root's own alike; one the user could not connect to themselves (their link to a socket
// of root's, in a folder of root's or one that only root may connect to) is not handed over and is told,
// and a socket that is not there is left out unsaid. Then what the libraries are given reaches no socket
// of root's: no display, and a bus address that names no bus.
TEST_F(LibraryEnvironmentTest, TheUsersSocketsAreHandedOverOnlyWhereTheyCouldConnect)
{
    const std::string runtime = m_Places->Own();
    const std::string open = m_Folder + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    const int theirs = ListenAt(runtime + "/theirs", kLinkingUser, 0700);
    const int closed = ListenAt(m_Places->Roots() + "/socket", 0, 0777);
    const int rootOnly = ListenAt(open + "/socket", 0, 0700);
    ASSERT_GE(theirs, 0);
    ASSERT_GE(closed, 0);
    ASSERT_GE(rootOnly, 0);
    ASSERT_TRUE(MakeUsersLink(m_Places->Roots() + "/socket", runtime + "/to-closed"));
    ASSERT_TRUE(MakeUsersLink(open + "/socket", runtime + "/to-root-only"));
    ASSERT_TRUE(m_Places->PutUsers(runtime + "/file", "not a socket"));
    const struct
    {
        const char* name;
        std::string socket;
        int server; // reached through the descriptor handed over; -1: none is
        int roots;  // root's, which the user's link leads to; -1: none
        std::string told;
    } cases[] = {
        {"the user's", "theirs", theirs, -1, ""},
        {"a link to root's in a folder of root's", "to-closed", -1, closed, "cannot be reached (Permission denied)"},
        {"a link to one only root may connect to", "to-root-only", -1, rootOnly, "cannot be connected to (Permission denied)"},
        {"a file", "file", -1, -1, "is not a socket"},
        {"none", "missing", -1, -1, ""},
    };
    for (const bool usersHome : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (usersHome ? ", in the user's home" : ", with root's home"));
            const std::string path = runtime + "/" + c.socket;
            std::map<std::string, std::string> given{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path + ",guid=0123"}};
            if (usersHome)
                given.insert({{"HOME", Home()}, {"XDG_RUNTIME_DIR", runtime}, {"WAYLAND_DISPLAY", c.socket}});
            else
                given.insert({{"HOME", m_Folder}, {"WAYLAND_DISPLAY", path}});
            const LibraryEnvironmentPlan plan = PlanLibraryEnvironment(given);
            const std::optional<std::string> wayland = GivenToLibraries(plan, given, "WAYLAND_DISPLAY");
            const std::optional<std::string> bus = GivenToLibraries(plan, given, "DBUS_SESSION_BUS_ADDRESS");
            if (c.roots >= 0)
            {
                EXPECT_FALSE(wayland && ConnectsThrough(*wayland, c.roots)) << *wayland;
                EXPECT_FALSE(ConnectsThrough(BusPath(bus), c.roots)) << bus.value_or("unset");
            }
            if (c.server >= 0)
            {
                ASSERT_TRUE(wayland && bus);
                EXPECT_TRUE(ConnectsThrough(*wayland, c.server)) << *wayland;
                ASSERT_EQ(bus->compare(0, 10, "unix:path="), 0) << *bus;
                EXPECT_EQ(bus->substr(bus->size() - 10), ",guid=0123") << *bus;
                EXPECT_TRUE(ConnectsThrough(BusPath(bus), c.server)) << *bus;
            }
            else
            {
                EXPECT_FALSE(wayland) << *wayland;
                EXPECT_EQ(bus, std::optional<std::string>("unix:path=/dev/null"));
            }
            ASSERT_EQ(plan.told.size(), c.told.empty() ? 0u : 2u);
            if (!c.told.empty())
            {
                const std::string wayland = "The Wayland display's socket '" + path + "' " + c.told;
                const std::string bus = "The session bus's socket '" + path + "' " + c.told;
                EXPECT_EQ(plan.told[0].compare(0, wayland.size(), wayland), 0) << plan.told[0];
                EXPECT_NE(plan.told[0].find("; the window does not open on that display."), std::string::npos) << plan.told[0];
                EXPECT_EQ(plan.told[1].compare(0, bus.size(), bus), 0) << plan.told[1];
            }
            CloseHanded(plan);
            if (const int fd = HandedDescriptor(BusPath(bus)); fd > 2)
                close(fd);
        }
    // An address's other entries stay as they are, and one whose socket cannot be handed over goes.
    const LibraryEnvironmentPlan mixed = PlanLibraryEnvironment(
        {{"HOME", Home()}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/to-closed;unix:abstract=/x,guid=1;tcp:host=h"}});
    bool changed = false;
    EXPECT_EQ(ChangeOf(mixed, "DBUS_SESSION_BUS_ADDRESS", changed), std::optional<std::string>("unix:abstract=/x,guid=1;tcp:host=h"));
    // A path whose bytes the address escapes (%2F for '/') names the same socket.
    std::string escaped = runtime + "/theirs";
    escaped.replace(escaped.rfind('/'), 1, "%2F");
    const LibraryEnvironmentPlan unescaped = PlanLibraryEnvironment({{"HOME", Home()}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + escaped}});
    const std::optional<std::string> handed = ChangeOf(unescaped, "DBUS_SESSION_BUS_ADDRESS", changed);
    ASSERT_TRUE(handed);
    EXPECT_TRUE(ConnectsThrough(BusPath(handed), theirs)) << *handed;
    CloseHanded(unescaped);
    if (const int fd = HandedDescriptor(BusPath(handed)); fd > 2)
        close(fd);
    close(theirs);
    close(closed);
    close(rootOnly);
}

// A run as root given no session bus address (or an empty one) gives the libraries root's own session
// bus where the runtime folder they are given holds one (a socket of root's named "bus" there, which
// libdbus would take), and otherwise an address that names no bus, so that libdbus launches no bus of
// root's on the display: in the user's home, with root's own home and the user's authority, and in root's
// own session too. Another user's socket in root's runtime folder is not taken, nor one in a runtime folder
// of the user's, which the libraries are not given. An address that names a bus of root's stays.
TEST_F(LibraryEnvironmentTest, WithNoSessionBusTheLibrariesAreGivenRootsOwnOrOneThatNamesNone)
{
    ASSERT_TRUE(m_Places->PutUsers(m_Places->Own() + "/authority", "the user's authority"));
    // With a space, which the address escapes.
    const std::string runtime = m_Folder + "/run time";
    const std::string others = m_Folder + "/others";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(others.c_str(), 0755), 0);
    const int roots = ListenAt(runtime + "/bus", 0, 0600);
    const int another = ListenAt(others + "/bus", kLinkingUser, 0600);
    const int users = ListenAt(m_Places->Own() + "/bus", kLinkingUser, 0600);
    ASSERT_GE(roots, 0);
    ASSERT_GE(another, 0);
    ASSERT_GE(users, 0);
    const std::string none = "unix:path=/dev/null";
    const struct
    {
        const char* name;
        std::map<std::string, std::string> given;
        std::optional<std::string> bus; // none: left as it is; empty: root's own, by its path
    } cases[] = {
        {"the user's home", {{"HOME", Home()}, {"DISPLAY", ":1"}}, none},
        {"root's home and the user's authority", {{"HOME", m_Folder}, {"DISPLAY", ":1"}, {"XAUTHORITY", m_Places->Own() + "/authority"}}, none},
        {"root's own session", {{"HOME", m_Folder}, {"DISPLAY", ":1"}}, none},
        {"an empty address", {{"HOME", m_Folder}, {"DISPLAY", ":1"}, {"DBUS_SESSION_BUS_ADDRESS", ""}}, none},
        {"root's own session with its bus", {{"HOME", m_Folder}, {"DISPLAY", ":1"}, {"XDG_RUNTIME_DIR", runtime}}, ""},
        {"another user's socket in root's runtime folder", {{"HOME", m_Folder}, {"XDG_RUNTIME_DIR", others}}, none},
        {"the user's runtime folder", {{"HOME", m_Folder}, {"XDG_RUNTIME_DIR", m_Places->Own()}}, none},
        {"the user's home and a bus of root's",
         {{"HOME", Home()}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_Folder + "/bus,guid=0123"}},
         std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LibraryEnvironmentPlan plan = PlanLibraryEnvironment(c.given);
        bool changed = false;
        const std::optional<std::string> bus = ChangeOf(plan, "DBUS_SESSION_BUS_ADDRESS", changed);
        EXPECT_EQ(changed, c.bus.has_value());
        if (c.bus && c.bus->empty())
            EXPECT_EQ(BusAddressPathUnescaped(BusPath(bus)), runtime + "/bus") << bus.value_or("unset");
        else
            EXPECT_EQ(bus, c.bus);
        EXPECT_EQ(plan.told, std::vector<std::string>());
        CloseHanded(plan);
    }
    close(roots);
    close(another);
    close(users);
}

// Every bus address the libraries read is judged alike, the session bus's, the system bus's, and the
// input-method bus's, which SDL reads from the file IBUS_ADDRESS names (a file of the user's here, handed
// over as a file that holds the address judged): an entry that has libdbus run a program (unixexec:)
// goes whatever it names (the user's program, root's shell or env running the user's script or a name
// looked for on a PATH through the user's folder, root's own), and so does one that has it launch a bus
// (autolaunch:), in root's own session too; a nonce file (nonce-tcp:noncefile=) in a user's hands is read
// as the user and handed over as its bytes, so that their link to a file of root's sends nothing of
// root's, and one in no user's hands, named directly, is root's and never sent; a folder a listener would
// make its socket in (unix:dir=, unix:tmpdir=) in a user's hands goes. Each entry left out is told once;
// an address's other entries stay, and one with none left names no bus.
TEST_F(LibraryEnvironmentTest, EveryBusAddressRunsNoProgramAndSendsNoFileOfRoots)
{
    const std::string own = m_Places->Own();
    ASSERT_TRUE(m_Places->PutUsers(own + "/bus", "#!/bin/sh\nid -u > \"$0.ran\"\n"));
    ASSERT_EQ(chmod((own + "/bus").c_str(), 0700), 0);
    const std::string rootsNonce = m_Folder + "/nonce";
    {
        std::ofstream(rootsNonce, std::ios::binary) << "root's own nonce";
    }
    ASSERT_EQ(chmod(rootsNonce.c_str(), 0600), 0);
    ASSERT_TRUE(MakeUsersLink(rootsNonce, own + "/to-roots-nonce"));
    ASSERT_TRUE(m_Places->PutUsers(own + "/nonce", "the user's nonce"));
    const std::string tcp = "nonce-tcp:host=127.0.0.1,port=4,noncefile=";
    const std::string asTheUser = ": a run as root works there as uid 65534, whose folder '" + Home() + "' is on the way, and that user may not";
    const std::string runs = "' would run a program, and a run as root runs none for a bus";
    const std::string rootsBus = "unix:path=" + m_Folder + "/bus";
    const struct
    {
        const char* name;
        std::string address;
        std::string path; // PATH
        std::optional<std::string> left; // what is left of the address; none: all of it; empty: nothing
        std::vector<std::string> told;   // each entry left out, after "The <bus>'s " and before "; the <bus> is not reached there."
        std::string nonce; // the bytes of the nonce file handed over, where one is
    } cases[] = {
        {"the user's program", "unixexec:path=" + own + "/bus", "", "", {"entry 'unixexec:path=" + own + "/bus" + runs}, ""},
        {"root's shell running the user's script", "unixexec:path=/bin/sh,argv1=" + own + "/bus", "", "",
         {"entry 'unixexec:path=/bin/sh,argv1=" + own + "/bus" + runs}, ""},
        {"root's env running a name on a PATH through the user's folder", "unixexec:path=/usr/bin/env,argv1=bus", "/usr/bin:" + own, "",
         {"entry 'unixexec:path=/usr/bin/env,argv1=bus" + runs}, ""},
        {"a program by its name, and root's own, beside a bus of root's", "unixexec:path=bus;unixexec:path=/bin/true;" + rootsBus, own, rootsBus,
         {"entry 'unixexec:path=bus" + runs, "entry 'unixexec:path=/bin/true" + runs}, ""},
        {"a bus launched, in root's own session", "autolaunch:;" + rootsBus, "", rootsBus,
         {"entry 'autolaunch:' would start a bus of root's, which outlives the player"}, ""},
        {"the user's link to root's nonce file", tcp + own + "/to-roots-nonce", "", "",
         {"nonce file '" + own + "/to-roots-nonce' could not be read (Permission denied)" + asTheUser}, ""},
        {"root's own nonce file, named directly", tcp + rootsNonce + ";" + rootsBus, "", rootsBus,
         {"nonce file '" + rootsNonce + "' is in no user's hands, and a run as root sends no file of root's to a bus"}, ""},
        {"the user's nonce file", tcp + own + "/nonce,guid=0123", "", "handed", {}, "the user's nonce"},
        {"a listener's folders of the user's", "unix:tmpdir=" + own + ";unix:dir=" + own + ";" + rootsBus, "", rootsBus,
         {"folder '" + own + "' leads into uid 65534's folder '" + Home() + "', and a run as root makes no socket there",
          "folder '" + own + "' leads into uid 65534's folder '" + Home() + "', and a run as root makes no socket there"},
         ""},
        {"a bus of root's and a host", rootsBus + ";tcp:host=127.0.0.1,port=4", "", std::nullopt, {}, ""},
    };
    const struct
    {
        const char* variable;
        std::string bus;
    } buses[] = {{"DBUS_SESSION_BUS_ADDRESS", "session bus"}, {"DBUS_SYSTEM_BUS_ADDRESS", "system bus"}, {"IBUS_ADDRESS", "input-method bus"}};
    for (const auto& b : buses)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + b.bus);
            const bool inputMethod = std::string(b.variable) == "IBUS_ADDRESS";
            const std::string file = own + "/ibus-" + std::to_string(&c - cases);
            std::map<std::string, std::string> given{{"HOME", m_Folder}, {"DBUS_SESSION_BUS_ADDRESS", rootsBus}};
            if (inputMethod)
            {
                ASSERT_TRUE(m_Places->PutUsers(file, "# the daemon's\nIBUS_ADDRESS=" + c.address + "\nIBUS_DAEMON_PID=1\n"));
                given[b.variable] = file;
            }
            else
                given[b.variable] = c.address;
            if (!c.path.empty())
                given["PATH"] = c.path;
            const LibraryEnvironmentPlan plan = PlanLibraryEnvironment(given);
            bool changed = false;
            ChangeOf(plan, b.variable, changed);
            EXPECT_EQ(changed, inputMethod || c.left.has_value());
            std::optional<std::string> bus = GivenToLibraries(plan, given, b.variable);
            if (inputMethod)
            {
                // The address the file handed over holds, or none (an empty file of the system's).
                ASSERT_TRUE(bus);
                const std::string bytes = BytesAt(*bus);
                if (c.left && c.left->empty())
                {
                    EXPECT_EQ(*bus, "/dev/null");
                    bus = "unix:path=/dev/null";
                }
                else
                {
                    ASSERT_GE(HandedDescriptor(bus), 0) << *bus;
                    ASSERT_EQ(bytes.compare(0, 13, "IBUS_ADDRESS="), 0) << bytes;
                    ASSERT_EQ(bytes.back(), '\n') << bytes;
                    bus = bytes.substr(13, bytes.size() - 14);
                }
                if (const int fd = HandedDescriptor(ChangeOf(plan, b.variable, changed)); fd > 2)
                    close(fd);
            }
            if (!c.nonce.empty())
            {
                // The nonce file's name is handed over, the entry's other keys as they were.
                ASSERT_TRUE(bus);
                const std::string key = "noncefile=";
                const size_t at = bus->find(key);
                ASSERT_EQ(bus->compare(0, at, tcp.substr(0, tcp.size() - key.size())), 0) << *bus;
                const std::string handed = bus->substr(at + key.size(), bus->find(',', at) - at - key.size());
                ASSERT_GE(HandedDescriptor(handed), 0) << *bus;
                EXPECT_EQ(BytesAt(handed), c.nonce);
                EXPECT_EQ(bus->substr(bus->size() - 10), ",guid=0123") << *bus;
                if (const int fd = HandedDescriptor(handed); fd > 2)
                    close(fd);
            }
            else
                EXPECT_EQ(bus, c.left ? (c.left->empty() ? std::string("unix:path=/dev/null") : *c.left) : c.address);
            std::vector<std::string> told;
            for (const std::string& why : c.told)
                told.push_back("The " + b.bus + "'s " + why + "; the " + b.bus + " is not reached there.");
            EXPECT_EQ(plan.told, told);
            CloseHanded(plan);
        }
    EXPECT_FALSE(std::filesystem::exists(own + "/bus.ran")) << "the user's program was run";
}

// The file IBUS_ADDRESS names is read as the user in whose hands it is, or as root where it is root's,
// for its first line that gives an address: the user's link to a file of root's is not read (told), and
// a file that is not there, or gives no address, hands over none.
TEST_F(LibraryEnvironmentTest, TheInputMethodBusAddressFileIsReadAsItsUser)
{
    const std::string own = m_Places->Own();
    const std::string rootsBus = "unix:path=" + m_Folder + "/bus";
    ASSERT_TRUE(m_Places->PutRoots("ibus", "IBUS_ADDRESS=" + rootsBus + ",guid=1\r\nIBUS_ADDRESS=tcp:host=h\n"));
    ASSERT_TRUE(MakeUsersLink(m_Places->Roots() + "/ibus", own + "/to-roots"));
    ASSERT_TRUE(m_Places->PutUsers(own + "/none", "IBUS_DAEMON_PID=1\n"));
    const struct
    {
        const char* name;
        std::string file;
        std::string address; // the address handed over; none where empty
        std::string told;
    } cases[] = {
        {"root's own file", m_Places->Roots() + "/ibus", rootsBus + ",guid=1", ""},
        {"the user's link to root's file", own + "/to-roots", "",
         "The input-method bus's address file '" + own + "/to-roots' could not be read (Permission denied): a run as root works there as uid 65534, "
         "whose folder '" + Home() + "' is on the way, and that user may not; the input-method bus is not reached there."},
        {"a file that is not there", own + "/missing", "", ""},
        {"a file that gives no address", own + "/none", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LibraryEnvironmentPlan plan = PlanLibraryEnvironment({{"HOME", m_Folder}, {"DBUS_SESSION_BUS_ADDRESS", rootsBus}, {"IBUS_ADDRESS", c.file}});
        bool changed = false;
        const std::optional<std::string> handed = ChangeOf(plan, "IBUS_ADDRESS", changed);
        ASSERT_TRUE(handed);
        if (c.address.empty())
            EXPECT_EQ(*handed, "/dev/null");
        else
        {
            EXPECT_GE(HandedDescriptor(handed), 0) << *handed;
            EXPECT_EQ(BytesAt(*handed), "IBUS_ADDRESS=" + c.address + "\n");
        }
        EXPECT_EQ(plan.told, c.told.empty() ? std::vector<std::string>() : std::vector<std::string>{c.told});
        CloseHanded(plan);
    }
}
