// What a run as root gives the libraries it starts: in another user's home, root's home and folders in
// place of those in the user's hands; whatever the home, what they need of a user's (the X authority, the
// sockets of the Wayland display and the session bus) reached as the user and handed over as descriptors,
// and an address that names no bus where none is handed over.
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

// A run as root in root's own home with nothing of a user's among what it would hand over changes
// nothing: root's own authority file, Wayland socket and bus; a display with no bus address, whose bus
// libdbus may start for root as root's caller chose; a temporary folder of the user's, judged only once
// the home is theirs. A user's own run in their home changes nothing either.
TEST_F(LibraryEnvironmentTest, RootsOwnHomeAndAUsersOwnRunChangeNothing)
{
    ASSERT_TRUE(m_Places->PutRoots("authority", "root's authority"));
    const std::map<std::string, std::string> cases[] = {
        {{"HOME", m_Folder},
         {"XDG_RUNTIME_DIR", m_Folder},
         {"DISPLAY", ":1"},
         {"XAUTHORITY", m_Places->Roots() + "/authority"},
         {"WAYLAND_DISPLAY", "wayland-0"},
         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_Folder + "/bus"}},
        {{"HOME", m_Folder}, {"DISPLAY", ":1"}},
        {{"HOME", m_Folder}, {"TMPDIR", Home()}, {"TMP", m_Places->Own()}},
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
        _exit(users.changes.empty() && users.told.empty() ? 0 : 1);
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

// A run that gives the libraries anything in place of a user's, with no session bus to hand over, gives
// them an address that names no bus, so that libdbus starts no bus of its own as root on the user's
// display: in the user's home, and with root's own home where the user's authority is handed over. One
// whose every entry cannot be handed over names none too (above); one that names a bus of root's stays.
TEST_F(LibraryEnvironmentTest, WithNoBusToHandOverTheLibrariesAreGivenAnAddressThatNamesNone)
{
    ASSERT_TRUE(m_Places->PutUsers(m_Places->Own() + "/authority", "the user's authority"));
    const struct
    {
        const char* name;
        std::map<std::string, std::string> given;
        std::optional<std::string> bus; // none: left as it is
    } cases[] = {
        {"the user's home", {{"HOME", Home()}, {"DISPLAY", ":1"}}, "unix:path=/dev/null"},
        {"root's home and the user's authority",
         {{"HOME", m_Folder}, {"DISPLAY", ":1"}, {"XAUTHORITY", m_Places->Own() + "/authority"}},
         "unix:path=/dev/null"},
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
        EXPECT_EQ(bus, c.bus);
        EXPECT_EQ(plan.told, std::vector<std::string>());
        CloseHanded(plan);
    }
}

// Every path a session bus address names is judged as the sockets are, whatever its entry's kind: a
// program libdbus would run (unixexec:path=, by its path or by its name in each folder of PATH up to the
// one that holds it) in a user's hands, or a file of a user's, is never run as root, and its entry goes,
// told once; a nonce file (nonce-tcp:noncefile=) in a user's hands is read as the user and handed over as
// its bytes, so that their link to a file of root's sends nothing of root's, and that entry goes; a
// folder a listener would make its socket in (unix:dir=, unix:tmpdir=) in a user's hands goes. Root's own
// program and nonce file stay as they are named, and an address's other entries stay.
TEST_F(LibraryEnvironmentTest, EveryPathABusAddressNamesIsJudgedByWhoseHandsItIsIn)
{
    const std::string own = m_Places->Own();
    ASSERT_TRUE(m_Places->PutUsers(own + "/bus", "#!/bin/sh\nid -u > \"$0.ran\"\n"));
    ASSERT_EQ(chmod((own + "/bus").c_str(), 0700), 0);
    const std::string usersFile = m_Folder + "/users-program";
    ASSERT_TRUE(m_Places->PutUsers(usersFile, "#!/bin/sh\n"));
    ASSERT_EQ(chmod(usersFile.c_str(), 0755), 0);
    const std::string rootsNonce = m_Folder + "/nonce";
    {
        std::ofstream(rootsNonce, std::ios::binary) << "root's own nonce";
    }
    ASSERT_EQ(chmod(rootsNonce.c_str(), 0600), 0);
    ASSERT_TRUE(MakeUsersLink(rootsNonce, own + "/to-roots-nonce"));
    ASSERT_TRUE(m_Places->PutUsers(own + "/nonce", "the user's nonce"));
    const std::string tcp = "nonce-tcp:host=127.0.0.1,port=4,noncefile=";
    const std::string asTheUser = ": a run as root works there as uid 65534, whose folder '" + Home() + "' is on the way, and that user may not";
    const std::string inTheirs = "leads into uid 65534's folder '" + Home() + "'";
    const std::string notReached = "; the session bus is not reached there.";
    const struct
    {
        const char* name;
        std::string address;
        std::string path; // PATH, where the address names a program by its name
        std::optional<std::string> handed; // what the libraries are given; none: the address as it is
        std::string told; // each entry left out tells it
        size_t tells;
        std::string nonce; // the bytes of the nonce file handed over, where one is
    } cases[] = {
        {"the user's program", "unixexec:path=" + own + "/bus", "", "unix:path=/dev/null",
         "The session bus's program '" + own + "/bus' " + inTheirs + ", and a run as root runs no program there" + notReached, 1, ""},
        {"a program by its name, looked for in the user's folder first", "unixexec:path=bus,argv1=--x", own + ":/usr/bin", "unix:path=/dev/null",
         "The session bus's program 'bus' is looked for at '" + own + "/bus', which " + inTheirs + ", and a run as root runs no program there" +
             notReached,
         1, ""},
        {"a program of the user's in a folder of root's", "unixexec:path=" + usersFile, "", "unix:path=/dev/null",
         "The session bus's program '" + usersFile + "' is uid 65534's file, and a run as root runs no program of another user's" + notReached, 1, ""},
        {"root's own program, and by its name", "unixexec:path=/bin/true;unixexec:path=true", "/usr/bin:/bin", std::nullopt, "", 0, ""},
        {"the user's link to root's nonce file", tcp + own + "/to-roots-nonce", "", "unix:path=/dev/null",
         "The session bus's nonce file '" + own + "/to-roots-nonce' could not be read (Permission denied)" + asTheUser + notReached, 1, ""},
        {"the user's nonce file", tcp + own + "/nonce,guid=0123", "", "", "", 0, "the user's nonce"},
        {"root's own nonce file", tcp + rootsNonce, "", std::nullopt, "", 0, ""},
        {"a listener's folders of the user's", "unix:tmpdir=" + own + ";unix:dir=" + own + ";unix:path=" + m_Folder + "/bus", "",
         "unix:path=" + m_Folder + "/bus",
         "The session bus's folder '" + own + "' " + inTheirs + ", and a run as root makes no socket there" + notReached, 2, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> given{{"HOME", m_Folder}, {"DBUS_SESSION_BUS_ADDRESS", c.address}};
        if (!c.path.empty())
            given["PATH"] = c.path;
        const LibraryEnvironmentPlan plan = PlanLibraryEnvironment(given);
        bool changed = false;
        const std::optional<std::string> bus = ChangeOf(plan, "DBUS_SESSION_BUS_ADDRESS", changed);
        EXPECT_EQ(changed, c.handed.has_value()) << bus.value_or("unset");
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
        else if (c.handed)
            EXPECT_EQ(bus, c.handed);
        ASSERT_EQ(plan.told.size(), c.tells);
        for (const std::string& line : plan.told)
            EXPECT_EQ(line, c.told);
        CloseHanded(plan);
    }
    EXPECT_FALSE(std::filesystem::exists(own + "/bus.ran")) << "the user's program was run";

    // A bus libdbus would launch goes where the run stands in the user's session (their home in their
    // hands), not in root's own.
    for (const bool theirs : {true, false})
    {
        SCOPED_TRACE(theirs ? "in the user's session" : "in root's own");
        const LibraryEnvironmentPlan plan =
            PlanLibraryEnvironment({{"HOME", theirs ? Home() : m_Folder}, {"DBUS_SESSION_BUS_ADDRESS", "autolaunch:;unix:path=" + m_Folder + "/bus"}});
        bool changed = false;
        const std::optional<std::string> bus = ChangeOf(plan, "DBUS_SESSION_BUS_ADDRESS", changed);
        EXPECT_EQ(changed, theirs);
        if (theirs)
        {
            EXPECT_EQ(bus, "unix:path=" + m_Folder + "/bus");
            EXPECT_EQ(std::count_if(plan.told.begin(), plan.told.end(),
                                    [](const std::string& line) { return line.find("'autolaunch:' would start a bus of root's") != std::string::npos; }),
                      1);
        }
        CloseHanded(plan);
    }
}
