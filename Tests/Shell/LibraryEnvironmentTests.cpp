// What a run as root in another user's home gives the libraries it starts: root's home and folders in
// place of those in the user's hands, and what they need of the user's (the X authority, the sockets of
// the Wayland display and the session bus) reached as the user and handed over as descriptors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

// Whether a client reaches the server through the path (a handed-over one).
bool ConnectsThrough(const std::string& path, int server)
{
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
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

// Root's own home, with every other variable it might hand over set, changes nothing, nor does a temporary
// folder of the user's alone; and a user's own run in their home changes nothing either.
TEST_F(LibraryEnvironmentTest, RootsOwnHomeAndAUsersOwnRunChangeNothing)
{
    ASSERT_TRUE(m_Places->PutUsers(Home() + "/.Xauthority", "theirs"));
    const LibraryEnvironmentPlan roots =
        PlanLibraryEnvironment({{"HOME", m_Folder},
                                {"XDG_RUNTIME_DIR", m_Folder},
                                {"TMPDIR", Home()},
                                {"DISPLAY", ":1"},
                                {"XAUTHORITY", Home() + "/.Xauthority"},
                                {"WAYLAND_DISPLAY", Home() + "/wayland-0"},
                                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + Home() + "/bus"}});
    EXPECT_EQ(roots.changes, Changes());
    EXPECT_EQ(roots.told, std::vector<std::string>());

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
// root's home by the user database), and root's own stay, once any home variable is the user's.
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
                           {"XDG_DATA_DIRS", std::nullopt}};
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
                               {"XDG_DATA_DIRS", std::nullopt}};
        EXPECT_EQ(plan.changes, expected);
        EXPECT_EQ(plan.told, std::vector<std::string>());
    }
}

// The display's authority is read as the user and handed over as bytes of the process's own: the user's
// file, none where there is none, and none (told) for a file of root's their link leads to; an authority
// file of root's that root's own XAUTHORITY names is left to the library.
TEST_F(LibraryEnvironmentTest, TheDisplaysAuthorityIsHandedOverAsTheUsersBytes)
{
    ASSERT_TRUE(m_Places->PutUsers(m_Places->Own() + "/authority", "the user's authority"));
    ASSERT_TRUE(m_Places->PutRoots("authority", "root's authority"));
    ASSERT_TRUE(MakeUsersLink(m_Places->Roots() + "/authority", m_Places->Own() + "/link"));
    const struct
    {
        const char* name;
        std::string authority; // XAUTHORITY; unset where empty (the home's .Xauthority, missing)
        bool handed;
        std::string bytes;
        std::string told;
    } cases[] = {
        {"a file of the user's", m_Places->Own() + "/authority", true, "the user's authority", ""},
        {"none in the home", "", true, "", ""},
        {"a link of theirs to root's", m_Places->Own() + "/link", true, "",
         "The X authority file '" + m_Places->Own() + "/link' could not be read (Permission denied)"},
        {"root's own", m_Places->Roots() + "/authority", false, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> given{{"HOME", Home()}, {"DISPLAY", ":1"}};
        if (!c.authority.empty())
            given["XAUTHORITY"] = c.authority;
        const LibraryEnvironmentPlan plan = PlanLibraryEnvironment(given);
        bool changed = false;
        const std::optional<std::string> handed = ChangeOf(plan, "XAUTHORITY", changed);
        EXPECT_EQ(changed, c.handed);
        if (c.handed)
        {
            ASSERT_GE(HandedDescriptor(handed), 0) << handed.value_or("unset");
            EXPECT_EQ(BytesAt(*handed), c.bytes);
        }
        ASSERT_EQ(plan.told.size(), c.told.empty() ? 0u : 1u);
        if (!c.told.empty())
        {
            EXPECT_EQ(plan.told[0].compare(0, c.told.size(), c.told), 0) << plan.told[0];
            EXPECT_NE(plan.told[0].find("uid 65534"), std::string::npos) << plan.told[0];
            EXPECT_NE(plan.told[0].find("; the display is given no authority."), std::string::npos) << plan.told[0];
        }
        CloseHanded(plan);
    }
}

// The Wayland display's socket in the user's runtime folder, and the session bus's, are reached as the
// user and handed over as descriptors a connect follows; one the user could not connect to themselves
// (their link to a socket of root's, in a folder of root's or one that only root may write to) is not
// handed over and is told, and a socket that is not there is left out unsaid.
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
        std::string told;
    } cases[] = {
        {"the user's", "theirs", theirs, ""},
        {"a link to root's in a folder of root's", "to-closed", -1, "cannot be reached (Permission denied)"},
        {"a link to one only root may connect to", "to-root-only", -1, "cannot be connected to (Permission denied)"},
        {"a file", "file", -1, "is not a socket"},
        {"none", "missing", -1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = runtime + "/" + c.socket;
        const LibraryEnvironmentPlan plan = PlanLibraryEnvironment({{"HOME", Home()},
                                                                    {"XDG_RUNTIME_DIR", runtime},
                                                                    {"WAYLAND_DISPLAY", c.socket},
                                                                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path + ",guid=0123"}});
        bool changed = false;
        const std::optional<std::string> wayland = ChangeOf(plan, "WAYLAND_DISPLAY", changed);
        EXPECT_TRUE(changed);
        const std::optional<std::string> bus = ChangeOf(plan, "DBUS_SESSION_BUS_ADDRESS", changed);
        EXPECT_TRUE(changed);
        if (c.server >= 0)
        {
            ASSERT_TRUE(wayland && bus);
            EXPECT_TRUE(ConnectsThrough(*wayland, c.server)) << *wayland;
            EXPECT_EQ(bus->compare(0, 10, "unix:path="), 0) << *bus;
            EXPECT_EQ(bus->substr(bus->size() - 10), ",guid=0123") << *bus;
            EXPECT_TRUE(ConnectsThrough(bus->substr(10, bus->size() - 20), c.server)) << *bus;
        }
        else
        {
            EXPECT_FALSE(wayland) << *wayland;
            EXPECT_FALSE(bus) << *bus;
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
        if (c.server >= 0 && bus)
            close(HandedDescriptor(std::optional<std::string>(bus->substr(10, bus->size() - 20))));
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
    EXPECT_TRUE(ConnectsThrough(handed->substr(10), theirs)) << *handed;
    CloseHanded(unescaped);
    close(theirs);
    close(closed);
    close(rootOnly);
}
