// The player program run as a user runs it: bad options, unusable settings, signals, the preferences
// from one run to the next (under a file-size limit too), and the fall-backs to offscreen and to the
// silent sound output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Shell/UserDatabase.h"
#include "Tests/Shell/OwnXServer.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/UserReach.h"
#include "Tests/Support/UsersLinks.h"

namespace
{
size_t ProgramOutputCount(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Hands what a client sends to the sink, a block at a time, until it closes or is silent for a second. Makes
// system calls only, for the child of a program with threads.
template <typename Sink>
void TakeUntilSilent(int client, Sink&& sink)
{
    pollfd waiting{client, POLLIN, 0};
    char buffer[4096];
    ssize_t got = 0;
    while (poll(&waiting, 1, 1000) == 1 && (got = read(client, buffer, sizeof(buffer))) > 0)
        sink(buffer, static_cast<size_t>(got));
}

// A server of a user's at a socket of theirs in a folder (made as the user there, its name relative, so
// that a long temporary folder leaves room for it): what every client that connects sends it, gathered in
// a child process that is the user, which answers nothing and lets each client go after a second of
// silence.
class UsersSocketListener
{
public:
    UsersSocketListener(uid_t user, const std::string& folder, const std::string& name)
    {
        int ready[2];
        if (name.size() >= sizeof(sockaddr_un::sun_path) || pipe2(ready, O_CLOEXEC) != 0)
            return;
        if (pipe2(m_Received, O_CLOEXEC) != 0)
        {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.c_str(), name.size());
        m_Child = fork();
        if (m_Child == 0)
        {
            close(ready[0]);
            close(m_Received[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0 || server < 0 ||
                chdir(folder.c_str()) != 0 || bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
                listen(server, 16) != 0)
                _exit(1);
            if (write(ready[1], "y", 1) != 1)
                _exit(1);
            for (;;)
            {
                const int client = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                TakeUntilSilent(client, [this](const char* bytes, size_t size) {
                    if (write(m_Received[1], bytes, size) != static_cast<ssize_t>(size))
                        _exit(1);
                });
                close(client);
            }
        }
        close(ready[1]);
        close(m_Received[1]);
        char answer = 0;
        m_Listening = m_Child > 0 && read(ready[0], &answer, 1) == 1;
        close(ready[0]);
        // The server's own folder, through its working folder: a short name for a client to connect to.
        if (m_Listening)
            m_Path = "/proc/" + std::to_string(m_Child) + "/cwd/" + name;
    }
    ~UsersSocketListener() { Received(); }
    UsersSocketListener(const UsersSocketListener&) = delete;
    UsersSocketListener& operator=(const UsersSocketListener&) = delete;

    bool Listening() const { return m_Listening; }
    const std::string& Path() const { return m_Path; }
    // Ends the server: everything its clients sent.
    std::string Received()
    {
        if (m_Child > 0)
        {
            kill(m_Child, SIGKILL);
            waitpid(m_Child, nullptr, 0);
            m_Child = -1;
        }
        char buffer[4096];
        ssize_t got = 0;
        while (m_Received[0] >= 0 && (got = read(m_Received[0], buffer, sizeof(buffer))) > 0)
            m_Bytes.append(buffer, static_cast<size_t>(got));
        if (m_Received[0] >= 0)
            close(m_Received[0]);
        m_Received[0] = -1;
        return m_Bytes;
    }

private:
    pid_t m_Child = -1;
    int m_Received[2] = {-1, -1};
    bool m_Listening = false;
    std::string m_Path;
    std::string m_Bytes;
};

// A listener on a loopback port of its own: what every client that connects sends it, gathered on a
// thread of its own, which answers nothing and lets each client go after a second of silence, so that a
// client waiting for an answer fails then.
class LoopbackCatcher
{
public:
    LoopbackCatcher()
    {
        m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(at);
        if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0 || listen(m_Listener, 4) != 0 ||
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&at), &length) != 0 || pipe2(m_Stop, O_CLOEXEC) != 0)
            return;
        m_Port = ntohs(at.sin_port);
        m_Thread = std::thread([this] {
            for (;;)
            {
                pollfd waits[2] = {{m_Listener, POLLIN, 0}, {m_Stop[0], POLLIN, 0}};
                if (poll(waits, 2, -1) < 0 || waits[1].revents != 0)
                    return;
                const int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                TakeUntilSilent(client, [this](const char* bytes, size_t size) { m_Bytes.append(bytes, size); });
                close(client);
            }
        });
    }
    ~LoopbackCatcher()
    {
        Received();
        for (const int fd : {m_Listener, m_Stop[0], m_Stop[1]})
            if (fd >= 0)
                close(fd);
    }
    LoopbackCatcher(const LoopbackCatcher&) = delete;
    LoopbackCatcher& operator=(const LoopbackCatcher&) = delete;

    int Port() const { return m_Port; }
    // Ends the listener: everything its clients sent.
    std::string Received()
    {
        if (m_Thread.joinable())
        {
            [[maybe_unused]] const ssize_t told = write(m_Stop[1], "s", 1);
            m_Thread.join();
        }
        return m_Bytes;
    }

private:
    int m_Listener = -1;
    int m_Stop[2] = {-1, -1};
    int m_Port = 0;
    std::string m_Bytes; // the thread's until it is joined
    std::thread m_Thread;
};

// An X server of the test's own that lets in only the clients that show a cookie of its own, made anew
// (its authority file is written in the folder given), and the bytes of an authority file that give the
// cookie for its display, as a user's session keeps them. The name is empty where none could be started.
class CookieXServer
{
public:
    explicit CookieXServer(const std::string& folder) : m_Cookie(NewCookie()), m_Server(ServersAuthority(folder, m_Cookie), m_Cookie)
    {
        if (!m_Server.Name().empty())
            m_Authority = OwnXServer::AuthorityFileBytes(m_Cookie, m_Server.Name().substr(1));
    }
    const std::string& Name() const { return m_Server.Name(); }
    const std::string& Authority() const { return m_Authority; }

private:
    static std::string NewCookie()
    {
        std::string cookie(16, '\0');
        std::ifstream("/dev/urandom", std::ios::binary).read(cookie.data(), static_cast<std::streamsize>(cookie.size()));
        return cookie;
    }
    static std::string ServersAuthority(const std::string& folder, const std::string& cookie)
    {
        const std::string path = folder + "/server-authority";
        std::ofstream(path, std::ios::binary) << OwnXServer::AuthorityFileBytes(cookie, "");
        return path;
    }

    std::string m_Cookie; // before the server, which is started with it
    OwnXServer m_Server;
    std::string m_Authority;
};

class PlayerProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/quarn-player-XXXXXX";
        m_Home = mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + m_Home + "'";
        std::system(command.c_str());
    }
    // The player's environment: its own home folder, no display, no settings but the given ones.
    std::vector<std::string> Environment(const std::vector<std::string>& settings = {}) const
    {
        std::vector<std::string> environment = {"HOME=" + m_Home, "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        for (const char* name : {"QUARN_MAX_FRAMES", "QUARN_SCREEN", "QUARN_ORIENTATION", "QUARN_DEVICE_MODEL",
                                 "QUARN_DEVICE_DPI", "QUARN_DEVICE_NAME", "QUARN_SYSTEM_NAME", "QUARN_SYSTEM_VERSION",
                                 "QUARN_LANGUAGE", "QUARN_REACHABILITY", "QUARN_APPLICATION_ID", "QUARN_DATA_PATH",
                                 "QUARN_CACHES_PATH", "QUARN_BUNDLE_PATH", "QUARN_PREFS_PATH", "QUARN_MALLOC_ONLY",
                                 "QUARN_STACK_TRACES", "QUARN_SURVEY", "QUARN_SURVEY_HOST", "QUARN_SURVEY_SALT",
                                 "QUARN_LOCATION", "QUARN_GAME_SERVICES", "QUARN_GAME_SERVICES_PLAYER"})
            environment.push_back(name);
#ifdef QUARN_SANITIZER
        // The GL driver is unloaded before the player exits, so LeakSanitizer cannot tell its blocks
        // from ours and fails every run; the engine's own leaks are the unit tests' to find.
        const char* options = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (options != nullptr && *options != '\0' ? std::string(options) + ":" : "") +
                              "detect_leaks=0");
#endif
        environment.insert(environment.end(), settings.begin(), settings.end());
        return environment;
    }
    ProgramResult Player(const std::vector<std::string>& arguments, const std::vector<std::string>& settings = {}) const
    {
        return RunProgram(QUARN_PLAYER_PROGRAM, arguments, Environment(settings));
    }
    // A run as root in a home of another user's gives the libraries it starts root's home, where they
    // make their own files: such a run finds root's home empty and leaves it as it was. Why it cannot be
    // run so here, as a reason to skip.
    std::string RootRunInAUsersHomeUnavailable() const
    {
        if (geteuid() != 0)
            return "only a run as root works in another user's home as that user";
        std::vector<std::string> needed{m_Home};
        for (const UserReachNeed& need : ProgramRunNeeds(QUARN_PLAYER_PROGRAM))
            needed.push_back(need.path);
        return HiddenFoldersUnavailable({RootsHomeFolder()}, needed);
    }
    ProgramResult RootPlayerInAUsersHome(const std::vector<std::string>& arguments, const std::vector<std::string>& settings) const
    {
        return RunProgram(QUARN_PLAYER_PROGRAM, arguments, Environment(settings), {RootsHomeFolder()});
    }
    std::string m_Home;
};

// What follows the message of a warning (or a log line) the engine reports: a line with a blank, then
// its source position (an empty file and the line of the call).
const std::string kWarningEnd = "\n \n(Filename:  Line: ";

const char* const kVariables[] = {
    "QUARN_MAX_FRAMES", "QUARN_SCREEN", "QUARN_ORIENTATION", "QUARN_DEVICE_MODEL", "QUARN_DEVICE_DPI",
    "QUARN_DEVICE_NAME", "QUARN_SYSTEM_NAME", "QUARN_SYSTEM_VERSION", "QUARN_LANGUAGE", "QUARN_REACHABILITY",
    "QUARN_APPLICATION_ID", "QUARN_DATA_PATH", "QUARN_CACHES_PATH", "QUARN_BUNDLE_PATH", "QUARN_PREFS_PATH",
    "QUARN_MALLOC_ONLY", "QUARN_STACK_TRACES", "QUARN_SURVEY", "QUARN_SURVEY_HOST", "QUARN_SURVEY_SALT",
    "QUARN_LOCATION", "QUARN_ADS_FOLDER", "QUARN_GAME_SERVICES", "QUARN_GAME_SERVICES_PLAYER",
};
}

TEST_F(PlayerProgramTest, BadOptionsAreRefusedWithTheUsageAndHelpSucceeds)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"-bogus"}, 2, "quarn: unknown option -bogus"},
        {{"-frames", "1", "stray"}, 2, "quarn: unexpected argument stray"},
        {{"-frames"}, 2, "quarn: -frames needs a frame count"},
        {{"-frames", "ten"}, 2, "quarn: -frames needs a frame count, not ten"},
        {{"-frames", "t\x1b[31men\x07"}, 2, "quarn: -frames needs a frame count, not t\\x1b[31men\\x07\n"},
        {{"-acceleration", "1,2"}, 2, "quarn: -acceleration needs three numbers as x,y,z, not 1,2"},
        {{"-pref", "color"}, 2, "quarn: -pref needs KEY=VALUE, not color"},
        {{"-h"}, 0, "usage: quarn"},
        {{"--help"}, 0, "usage: quarn"},
    };
    for (const Case& c : cases)
    {
        ProgramResult result = Player(c.arguments);
        const std::string& out = result.output;
        EXPECT_EQ(result.status, c.status) << c.arguments[0] << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.arguments[0] << "\n" << out;
        // The usage follows every refusal; nothing starts.
        EXPECT_NE(out.find("usage: quarn"), std::string::npos) << c.arguments[0];
        EXPECT_EQ(out.find("applicationDidFinishLaunching"), std::string::npos) << c.arguments[0];
        EXPECT_EQ(out.find_first_of("\x1b\x07"), std::string::npos) << out;
    }
    ProgramResult help = Player({"--help"});
    for (const char* option : {"-frames N", "-acceleration x,y,z", "-pref KEY=VALUE", "-batchmode", "-automated", "-nographics", "--help"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // What the hardware report sends, and where, is in the usage.
    for (const char* part : {"HWStats.cgi", "unique id", "screen size", "0, the default, sends nothing"})
        EXPECT_NE(help.output.find(part), std::string::npos) << part;
    for (const char* variable : kVariables)
        EXPECT_EQ(ProgramOutputCount(help.output, std::string("  ") + variable + " "), 1u) << variable;
}

TEST_F(PlayerProgramTest, EachUnusableSettingIsToldOnceWithTheValueUsed)
{
    std::ofstream(m_Home + "/a-file").close();
    const std::string longName(300, 'n');
    // The statistics service for the one run whose report goes: the salt is read again as it is made.
    LoopbackHttpServer statistics([](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Reply{{LoopbackHttpServer::Response(200, "OK", "thanks")}, false};
    });
    const std::string usableHost = "QUARN_SURVEY_HOST=http://127.0.0.1:" + std::to_string(statistics.Port());
    const std::string notAPort = "has a port that is not a number from 1 to 65535; no hardware report is sent";
    const std::string onlyHostAndPort = ", but the setting takes only scheme, host and port; no hardware report is sent";
    struct Case
    {
        std::string setting;
        std::string message;
        std::vector<std::string> with = {}; // what makes the player read the setting at all
        bool reportSent = false;
    };
    const std::vector<Case> cases = {
        {"QUARN_MAX_FRAMES=many", "QUARN_MAX_FRAMES=\"many\" is not a frame count; using the default: no limit in a window, 120 "
                                  "frames offscreen"},
        {"QUARN_SCREEN=abc", "QUARN_SCREEN=\"abc\" is not <width>x<height>"},
        {"QUARN_SCREEN=", "QUARN_SCREEN=\"\" is empty; using 568x320@2"},
        {"QUARN_SCREEN=9000x9000@1", "makes a window wider or taller than 8192 pixels; using 568x320@2"},
        {"QUARN_SCREEN=0x320", "has no area; using 568x320@2"},
        {"QUARN_SCREEN=568x320@1e-9", "QUARN_SCREEN=\"568x320@1e-9\" makes a window less than 1 pixel wide or tall; using 568x320@2"},
        {"QUARN_SCREEN=1x320@0.5", "makes a window less than 1 pixel wide or tall; using 568x320@2"},
        {"QUARN_SCREEN=568x320@0", "QUARN_SCREEN=\"568x320@0\" is not"},
        {"QUARN_ORIENTATION=9", "QUARN_ORIENTATION=\"9\" is not a number from 1 to 6; using 3"},
        {"QUARN_DEVICE_MODEL=toaster", "QUARN_DEVICE_MODEL=\"toaster\" is not a device model this player knows"},
        {"QUARN_DEVICE_MODEL=iPhone99,1", "QUARN_DEVICE_MODEL=\"iPhone99,1\" is not a device model this player knows (such as "
                                          "iPhone6,1 or iPad4,1); using iPhone6,1"},
        {"QUARN_DEVICE_DPI=-3", "QUARN_DEVICE_DPI=\"-3\" is not a density above 0 and at most 10000; using the model's 326"},
        {"QUARN_DEVICE_DPI=lots", "QUARN_DEVICE_DPI=\"lots\" is not a density"},
        {"QUARN_DEVICE_NAME=", "QUARN_DEVICE_NAME=\"\" is empty; using"},
        {"QUARN_SYSTEM_NAME=" + longName, "QUARN_SYSTEM_NAME=\"" + std::string(60, 'n') + "...\" is longer than 255 bytes"},
        {"QUARN_SYSTEM_VERSION=1\t2", "QUARN_SYSTEM_VERSION=\"1\t2\" holds control characters"},
        {"QUARN_SYSTEM_VERSION=banana", "QUARN_SYSTEM_VERSION=\"banana\" is not a version such as 7.0 or 8.1.2; using \""},
        {"QUARN_SYSTEM_VERSION=7.", "QUARN_SYSTEM_VERSION=\"7.\" is not a version such as 7.0 or 8.1.2"},
        {"QUARN_LANGUAGE=!!", "QUARN_LANGUAGE=\"!!\" is not a language code"},
        {"QUARN_REACHABILITY=7", "QUARN_REACHABILITY=\"7\" is not 0, 1 or 2"},
        {"QUARN_APPLICATION_ID=..", "QUARN_APPLICATION_ID=\"..\" does not name a folder; using Quarn"},
        {"QUARN_APPLICATION_ID=a/b", "QUARN_APPLICATION_ID=\"a/b\" holds '/'; using a_b"},
        {"QUARN_DATA_PATH=", "QUARN_DATA_PATH=\"\" is empty; using " + m_Home + "/.local/share/quarn3d/Quarn"},
        {"QUARN_DATA_PATH=/dev/null/x", "QUARN_DATA_PATH=\"/dev/null/x\" is not a folder that can be made (Not a directory); using " +
                                           m_Home + "/.local/share/quarn3d/Quarn"},
        {"QUARN_CACHES_PATH=" + m_Home + "/a-file/caches", "is not a folder that can be made"},
        // A path that can never be a folder, short enough to be shown whole.
        {"QUARN_BUNDLE_PATH=/dev/null/missing", "QUARN_BUNDLE_PATH=\"/dev/null/missing\" is not a folder"},
        {"QUARN_PREFS_PATH=", "QUARN_PREFS_PATH=\"\" is empty; using " + m_Home + "/.config/quarn3d/Quarn/prefs.bin"},
        {"QUARN_MALLOC_ONLY=banana", "QUARN_MALLOC_ONLY=\"banana\" is not 0 or 1; using 1"},
        {"QUARN_STACK_TRACES=log=always", "QUARN_STACK_TRACES=\"log=always\" is not a list of TYPE=none or TYPE=script"},
        {"QUARN_SURVEY=yes", "QUARN_SURVEY=\"yes\" is not 0 or 1; using 0 (no hardware report)"},
        {"QUARN_SURVEY_HOST=ftp://x", "QUARN_SURVEY_HOST=\"ftp://x\" is not an http or https address without spaces; no hardware "
                                      "report is sent",
         {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://a b", "QUARN_SURVEY_HOST=\"http://***\" is not an http or https address", {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://", "QUARN_SURVEY_HOST=\"http://\" is not an http or https address", {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=127.0.0.1:8080/TOKEN", "QUARN_SURVEY_HOST=\"***\" is not an http or https address", {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=", "QUARN_SURVEY_HOST=\"\" is empty; no hardware report is sent", {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:99999", "QUARN_SURVEY_HOST=\"http://127.0.0.1:99999\" " + notAPort, {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:80x", "QUARN_SURVEY_HOST=\"http://127.0.0.1:***\" " + notAPort, {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:-1", "QUARN_SURVEY_HOST=\"http://127.0.0.1:-1\" " + notAPort, {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:8080;token=TOKEN", "QUARN_SURVEY_HOST=\"http://127.0.0.1:***\" " + notAPort,
         {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:8080/?token=TOKEN",
         "QUARN_SURVEY_HOST=\"http://127.0.0.1:8080/***\" has a query" + onlyHostAndPort, {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:9?token%3DTOKEN", "QUARN_SURVEY_HOST=\"http://127.0.0.1:9?***\" has a query" + onlyHostAndPort,
         {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:9#TOKEN", "QUARN_SURVEY_HOST=\"http://127.0.0.1:9#***\" has a fragment" + onlyHostAndPort,
         {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:9/TOKEN", "QUARN_SURVEY_HOST=\"http://127.0.0.1:9/***\" has a path" + onlyHostAndPort,
         {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://127.0.0.1:9/;token=TOKEN",
         "QUARN_SURVEY_HOST=\"http://127.0.0.1:9/***\" has a path" + onlyHostAndPort, {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://TOKEN:s3cr3t@127.0.0.1:9",
         "QUARN_SURVEY_HOST=\"http://***:***@127.0.0.1:9\" carries a user name and a password" + onlyHostAndPort, {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://TOKEN@127.0.0.1:9", "QUARN_SURVEY_HOST=\"http://***@127.0.0.1:9\" carries a user name" + onlyHostAndPort,
         {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_HOST=http://u%3As3cr3t@127.0.0.1:9",
         "QUARN_SURVEY_HOST=\"http://***@127.0.0.1:9\" carries a user name" + onlyHostAndPort, {"QUARN_SURVEY=1"}},
        {"QUARN_SURVEY_SALT=", "QUARN_SURVEY_SALT=\"\" is empty; using the built-in salt", {"QUARN_SURVEY=1", usableHost}, true},
        // The services a script starts are looked at when the player starts, not first when a script
        // starts them: a demo run never does.
        {"QUARN_GAME_SERVICES=cloud", "QUARN_GAME_SERVICES=\"cloud\" is not none or local; using none"},
        {"QUARN_GAME_SERVICES_PLAYER=", "QUARN_GAME_SERVICES_PLAYER=\"\" is not a name of 1 to 64 printable bytes; using ",
         {"QUARN_GAME_SERVICES=local"}},
        {"QUARN_LOCATION=100,0", "QUARN_LOCATION=\"100,0\" is not \"lat,lon[,alt[,accuracy]]\" (latitude -90 to 90, longitude "
                                 "-180 to 180, accuracy above 0); using the desktop positioning service"},
    };
    // The runs are independent: they go side by side, a few at a time.
    constexpr size_t kBatch = 6;
    for (size_t first = 0; first < cases.size(); first += kBatch)
    {
        std::vector<std::unique_ptr<RunningProgram>> running;
        for (size_t i = first; i < cases.size() && i < first + kBatch; ++i)
        {
            std::vector<std::string> settings = cases[i].with;
            settings.push_back(cases[i].setting);
            running.push_back(std::make_unique<RunningProgram>(QUARN_PLAYER_PROGRAM, std::vector<std::string>{"-frames", "1"},
                                                               Environment(settings)));
        }
        for (size_t i = first; i < cases.size() && i < first + kBatch; ++i)
        {
            const Case& c = cases[i];
            ProgramResult result = running[i - first]->Finish();
            const std::string name = c.setting.substr(0, c.setting.find('='));
            EXPECT_EQ(result.status, 0) << c.setting << "\n" << result.output;
            const size_t told = result.output.find(c.message);
            EXPECT_NE(told, std::string::npos) << c.setting << "\n" << result.output;
            EXPECT_LT(told, result.output.find("\nScreen ")) << "told before the settings line: " << c.setting << "\n" << result.output;
            // On one line, the source position at its end, as every setting is told.
            const std::string toldLine = result.output.substr(told, result.output.find('\n', told) - told);
            EXPECT_NE(toldLine.find(" (Filename:  Line: "), std::string::npos) << c.setting << "\n" << result.output;
            // A user name, a password or a token in a setting shows nowhere.
            for (const char* secret : {"TOKEN", "s3cr3t"})
                EXPECT_EQ(result.output.find(secret), std::string::npos) << c.setting << "\n" << result.output;
            EXPECT_EQ(ProgramOutputCount(result.output, name + "=\""), 1u) << c.setting << "\n" << result.output;
            EXPECT_EQ(result.output.find("Sending the hardware report") != std::string::npos, c.reportSent) << c.setting << "\n"
                                                                                                             << result.output;
            EXPECT_NE(result.output.find("Ran 1 frames"), std::string::npos) << c.setting << "\n" << result.output;
        }
    }
}

TEST_F(PlayerProgramTest, AGoodRunPrintsItsSettingsAndNoStrayLines)
{
    ProgramResult result = Player({"-frames", "2"}, {"QUARN_SCREEN=480x320@1", "QUARN_LANGUAGE=fr-CA"});
    const std::string& out = result.output;
    EXPECT_EQ(result.status, 0) << out;
    EXPECT_NE(out.find("Screen 480x320@1 (480x320 pixels), orientation 3, device iPhone6,1, language fr-CA; bundle "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(", preferences " + m_Home + "/.config/quarn3d/Quarn/prefs.bin\n"), std::string::npos) << out;
    EXPECT_NE(out.find("-> applicationWillTerminate()\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Ran 2 frames on offscreen\n"), std::string::npos) << out;
    // The first level's demo controller sets the 3D gravity through the player's own physics module, so
    // nothing reports through the log.
    EXPECT_EQ(out.find("Wobblix demo controller"), std::string::npos) << out;
    // The log entries are the start's line and the selection screen's two page dots, each telling it
    // has no panel yet as it is made (its start step then finds one): a message, a line with a blank,
    // its source position and an empty line, which are the only such lines.
    EXPECT_EQ(ProgramOutputCount(out, "(Filename: "), 3u) << out;
    EXPECT_NE(out.find("Engine core started" + kWarningEnd), std::string::npos) << out;
    EXPECT_EQ(ProgramOutputCount(out, "The sprite has no panel to register with\n"), 2u) << out;
    EXPECT_EQ(ProgramOutputCount(out, "\n\n"), 3u) << out;
    EXPECT_EQ(ProgramOutputCount(out, "\n \n"), 3u) << out;
    // One line break opens the output (the start asks where the output goes after it), and only one.
    EXPECT_EQ(out.rfind("\nEngine core started", 0), 0u) << out;
    EXPECT_EQ(out.find("=\""), std::string::npos) << "no warnings expected\n" << out;
    // Start-up finds every script class and method it looks up.
    for (const char* missing : {"Unable to find type", "Unable to find method", "couldn't be found"})
        EXPECT_EQ(out.find(missing), std::string::npos) << missing << "\n" << out;
}

// Without graphics the screen still has the size of the window the player would show, which the GUI
// lays out against (a screen of no size put the selection screen's icons and their colliders at
// poses that are not numbers), and the null device takes every shader as supported.
TEST_F(PlayerProgramTest, WithoutGraphicsTheScreenKeepsItsSizeAndEveryShaderLoads)
{
    const struct
    {
        const char* screen;
        const char* resolution;
    } cases[] = {{"568x320@2", "Requesting Resolution: 1136x640\n"}, {"480x360@2", "Requesting Resolution: 960x720\n"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.screen);
        const ProgramResult result = Player({"-frames", "5", "-nographics"}, {std::string("QUARN_SCREEN=") + c.screen});
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 0) << out;
        EXPECT_NE(out.find(c.resolution), std::string::npos) << out;
        EXPECT_NE(out.find("Ran 5 frames on offscreen\n"), std::string::npos) << out;
        for (const char* stray : {"the pose is not valid", "Shader Unsupported", "no GUI root", "Renderer:"})
            EXPECT_EQ(out.find(stray), std::string::npos) << stray << "\n" << out;
        EXPECT_EQ(ProgramOutputCount(out, "(Filename: "), 3u) << "no log entry but the start's and the two page dots'\n" << out;
    }
}

// A home the player cannot make its folders in: files standing where they go, which holds for root too,
// and, for a user who is not root, a home without write permission. The caches' and the application's
// folders are made at start, and each that cannot be is told once with its path and the system's reason;
// the preferences' folder is told as the save fails, and the player plays on.
TEST_F(PlayerProgramTest, FoldersThatCannotBeMadeAreToldOnceWithTheReason)
{
    const struct
    {
        const char* name;
        std::function<bool(const std::string& home)> arrange;
        const char* reason;
        bool byMode = false; // root writes in a folder whatever its mode says
    } homes[] = {
        {"files where the folders go",
         [](const std::string& home) {
             for (const char* name : {"/.cache", "/.local", "/.config"})
                 if (!(std::ofstream(home + name) << "x"))
                     return false;
             return true;
         },
         "Not a directory"},
        {"a home of mode 0555", [](const std::string& home) { return chmod(home.c_str(), 0555) == 0; }, "Permission denied", true},
    };
    for (const auto& c : homes)
    {
        SCOPED_TRACE(c.name);
        if (c.byMode && geteuid() == 0)
            continue;
        const std::string home = m_Home + "/" + std::to_string(&c - homes);
        ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
        ASSERT_TRUE(c.arrange(home));
        ProgramResult result = Player({"-frames", "1"}, {"HOME=" + home});
        chmod(home.c_str(), 0755);
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 0) << out;
        for (const char* folder : {"caches folder '%/.cache", "application folder '%/.local/share"})
        {
            std::string line = std::string("The ") + folder + "/quarn3d/Quarn' could not be created (" + c.reason + ")" + kWarningEnd;
            line.replace(line.find('%'), 1, home);
            EXPECT_EQ(ProgramOutputCount(out, line), 1u) << line << out;
        }
        EXPECT_EQ(out.find("QuarnShaderCache"), std::string::npos) << "the folder's line is the only one about it\n" << out;
        EXPECT_NE(out.find("Player preferences could not be saved to '" + home + "/.config/quarn3d/Quarn/prefs.bin'"), std::string::npos)
            << out;
        EXPECT_NE(out.find("Ran 1 frames"), std::string::npos) << out;
    }
}

// Whatever stands where the preferences file goes, other than a file of the bound at most, is damage
// of the file: set aside as it is, and the player plays on with empty preferences and saves them.
TEST_F(PlayerProgramTest, AnythingButAPreferencesFileInItsPlaceIsSetAsideAndThePlayerPlaysOn)
{
    const std::string folder = m_Home + "/.config/quarn3d/Quarn";
    const std::string path = folder + "/prefs.bin";
    const struct
    {
        const char* name;
        std::function<bool()> arrange;
        const char* told;
    } cases[] = {
        {"a folder", [&] { return mkdir(path.c_str(), 0755) == 0; }, "is a folder, not a file"},
        {"a named pipe", [&] { return mkfifo(path.c_str(), 0644) == 0; }, "is a named pipe, not a file"},
        {"a link to /dev/zero", [&] { return symlink("/dev/zero", path.c_str()) == 0; }, "is a device, not a file"},
        {"a sparse file of 8 GiB", [&] { return std::ofstream(path).good() && truncate(path.c_str(), off_t(8) << 30) == 0; },
         "holds 8589934592 bytes, more than the 67108864 it may hold"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_Home + "/.config");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(c.arrange());
        // Ended after two minutes, so that a player that blocks fails the test instead of holding it up.
        const ProgramResult result =
            RunProgram("/usr/bin/timeout", {"-s", "KILL", "120", QUARN_PLAYER_PROGRAM, "-frames", "3", "-pref", "color=red"}, Environment());
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 0) << out;
        EXPECT_EQ(ProgramOutputCount(out, "Player preferences file '" + path + "' " + c.told + "; moved to '" + path +
                                              ".corrupt' and starting empty." + kWarningEnd),
                  1u)
            << out;
        EXPECT_NE(out.find("Preference 'color' was unset, now 'red'"), std::string::npos) << out;
        EXPECT_NE(out.find("Ran 3 frames"), std::string::npos) << out;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << "saved in its place";
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt")));
    }
}

TEST_F(PlayerProgramTest, APreferenceSetInOneRunIsReadInTheNext)
{
    ProgramResult first = Player({"-frames", "1", "-pref", "color=red"});
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("Preference 'color' was unset, now 'red'"), std::string::npos) << first.output;
    ProgramResult second = Player({"-frames", "1", "-pref", "color=blue"});
    EXPECT_NE(second.output.find("Preference 'color' was 'red', now 'blue'"), std::string::npos) << second.output;
}

// A preferences lock that another process holds for good (a player stopped mid-save) holds the quit only
// up to the bound: the player tells it, saves nothing beside the holder and ends as usual, telling as
// lost only what the run changed (the demo sets its profile at every start, to the value the file holds).
// A run that changed nothing is not held at all, and tells nothing.
TEST_F(PlayerProgramTest, APreferencesLockHeldElsewhereHoldsTheQuitOnlyAWhile)
{
    const auto firstStart = std::chrono::steady_clock::now();
    const ProgramResult first = Player({"-frames", "5", "-pref", "K=v"});
    const auto firstTook = std::chrono::steady_clock::now() - firstStart;
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string folder = m_Home + "/.config/quarn3d/Quarn";
    const std::string lock = folder + "/prefs.bin.lock";
    const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    const auto unchangedStart = std::chrono::steady_clock::now();
    const ProgramResult unchanged =
        RunProgram("/usr/bin/timeout", {"-s", "KILL", "60", QUARN_PLAYER_PROGRAM, "-frames", "5", "-pref", "K=v"}, Environment());
    const auto unchangedTook = std::chrono::steady_clock::now() - unchangedStart;
    EXPECT_EQ(unchanged.status, 0) << unchanged.output;
    EXPECT_EQ(unchanged.output.find("is still held by another process"), std::string::npos) << unchanged.output;
    EXPECT_EQ(unchanged.output.find("before the end"), std::string::npos) << unchanged.output;
    // A wait for the lock takes 10 seconds; a run's own time may vary by a few.
    EXPECT_LT(unchangedTook, firstTook + std::chrono::seconds(6)) << "a run with nothing to save waited for the lock";

    // Where an X server of the test's own can be had, the run with a change has a window, and it leaves
    // the screen once the last frame is drawn, while the quit still waits: hidden, not yet closed.
    const OwnXServer x;
    const bool windowed = !x.Name().empty();
    const auto start = std::chrono::steady_clock::now();
    // Killed after a minute: a player that waits for good fails here rather than holding the test.
    RunningProgram player("/usr/bin/timeout", {"-s", "KILL", "60", QUARN_PLAYER_PROGRAM, "-frames", "5", "-pref", "K=w"},
                          Environment(windowed ? std::vector<std::string>{"DISPLAY=" + x.Name()} : std::vector<std::string>{}));
    if (windowed)
    {
        EXPECT_TRUE(player.ReadUntil("-> applicationWillResignActive()"));
        int window = x.PlayerWindow();
        for (const auto seen = std::chrono::steady_clock::now();
             window != 0 && std::chrono::steady_clock::now() - seen < std::chrono::seconds(3); window = x.PlayerWindow())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(window, 0) << (window > 0 ? "the window stayed on the screen while the quit waited" : "the window was closed or never made");
    }
    const ProgramResult result = player.Finish();
    const auto took = std::chrono::steady_clock::now() - start;
    close(held);
    EXPECT_EQ(result.status, 0) << result.output;
    if (windowed)
        EXPECT_NE(result.output.find("Ran 5 frames on x11"), std::string::npos) << result.output;
    EXPECT_LT(took, std::chrono::seconds(30)) << "the quit waited for the lock";
    EXPECT_EQ(ProgramOutputCount(result.output, "Player preferences lock file '" + lock +
                                                    "' is still held by another process after 10 seconds; preferences are not "
                                                    "saved while it is held, and the changes wait for the next save."),
              1u)
        << result.output;
    EXPECT_EQ(ProgramOutputCount(result.output, "Player preferences not saved to '" + folder +
                                                    "/prefs.bin' before the end; this run's changes are lost: 'K' set." + kWarningEnd),
              1u)
        << result.output;
    const ProgramResult next = Player({"-frames", "1", "-pref", "K=x"});
    EXPECT_NE(next.output.find("Preference 'K' was 'v', now 'x'"), std::string::npos) << next.output;
}

// A preferences file named longer than a file may be cannot exist, nor one whose path leaves no room
// for the names a save makes beside it: told once as a name too long, not as a file that cannot be read
// and is kept.
TEST_F(PlayerProgramTest, APreferencesFileNameTooLongIsToldAsSuch)
{
    // Folders of 200-byte names, and a file whose name makes the path 4,094 bytes long.
    std::string deep = m_Home + "/not-made";
    while (4094 - deep.size() > 202)
        deep += "/" + std::string(200, 'f');
    deep += "/" + std::string(4094 - deep.size() - 1, 'p');
    // Beside the player's home, and in folders not made yet, which are not made for it.
    for (const std::string& path : {m_Home + "/" + std::string(256, 'p'), m_Home + "/not-made/" + std::string(256, 'p'), deep})
    {
        SCOPED_TRACE(path.size());
        const ProgramResult result = Player({"-frames", "1", "-pref", "K=v"}, {"QUARN_PREFS_PATH=" + path});
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(ProgramOutputCount(result.output, "Player preferences file '" + path +
                                                        "' cannot be used: its name is too long (File name too long); preferences "
                                                        "are not saved."),
                  1u)
            << result.output;
        EXPECT_EQ(ProgramOutputCount(result.output, "Player preferences not saved to '" + path +
                                                        "' before the end; this run's changes are lost: "),
                  1u)
            << result.output;
        EXPECT_EQ(result.output.find("could not be read"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("Ran 1 frames"), std::string::npos) << result.output;
    }
    EXPECT_FALSE(std::filesystem::exists(m_Home + "/not-made")) << "a folder was made for a file that cannot be";
}

// A first run as root in a home of another user's leaves everything it makes there (the preferences'
// and the caches' folders, the preferences and their lock file, the shader cache) that user's, so that
// the user's own next runs save.
TEST_F(PlayerProgramTest, AFirstRunAsRootInAUsersHomeLeavesWhatItMakesTheUsers)
{
    constexpr uid_t kUser = 65534;
    const std::string setpriv = "/usr/bin/setpriv";
    if (geteuid() != 0 || access(setpriv.c_str(), X_OK) != 0)
        GTEST_SKIP() << "only root starts a run of another user's here, with setpriv";
    if (const std::string unavailable = RootRunInAUsersHomeUnavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    ASSERT_EQ(chmod(m_Home.c_str(), 0755), 0);
    const std::string home = m_Home + "/user";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(chown(home.c_str(), kUser, kUser), 0);
    // The user's player reads its bundle's data beside it.
    const std::string program = QUARN_PLAYER_PROGRAM;
    std::vector<UserReachNeed> needs = ProgramRunNeeds(program);
    needs.push_back({UserNeed::kRead, program.substr(0, program.rfind('/')) + "/Data/mainData"});
    needs.push_back({UserNeed::kWriteIn, home});
    const std::string unreachable = UserCannotReach(kUser, kUser, needs);
    if (!unreachable.empty())
        GTEST_SKIP() << unreachable;
    const ProgramResult root = RootPlayerInAUsersHome({"-frames", "3", "-pref", "K=1"}, {"HOME=" + home});
    ASSERT_EQ(root.status, 0) << root.output;
    std::vector<std::string> notTheUsers;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    {
        struct stat info;
        if (lstat(entry.path().c_str(), &info) != 0 || info.st_uid != kUser || info.st_gid != kUser)
            notTheUsers.push_back(entry.path().string());
    }
    EXPECT_EQ(notTheUsers, std::vector<std::string>());
    EXPECT_TRUE(std::filesystem::exists(home + "/.config/quarn3d/Quarn/prefs.bin"));
    const auto asUser = [&](const std::string& preference) {
        return RunProgram(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", QUARN_PLAYER_PROGRAM, "-frames", "1", "-pref", preference},
                          Environment({"HOME=" + home}));
    };
    const ProgramResult user = asUser("L=2");
    EXPECT_EQ(user.status, 0) << user.output;
    EXPECT_NE(user.output.find("Preference 'L' was unset, now '2'"), std::string::npos) << user.output;
    EXPECT_EQ(user.output.find("could not"), std::string::npos) << user.output;
    const ProgramResult next = asUser("L=3");
    EXPECT_NE(next.output.find("Preference 'L' was '2', now '3'"), std::string::npos) << next.output;
}

// A run as root in a home of another user's whose preferences file is a link the user made reads and
// saves through it as the user, and so only what the user could: through a link to a name in a folder of
// root's, to another user's preferences or to a file of root's, it makes and changes nothing there, tells
// once what the user may not do, and plays on; through a link to a file of the user's own, or to a new
// name in a folder of theirs, it saves there, and what it saves is the user's.
TEST_F(PlayerProgramTest, ARunAsRootSavesThroughAUsersLinkOnlyWhatTheUserCould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could write where a user's link leads and the user could not";
    if (const std::string unavailable = RootRunInAUsersHomeUnavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    {
        DefaultsStore seed(m_Home + "/seed.bin");
        seed.SetInteger("own", 1);
        ASSERT_TRUE(seed.Synchronize());
    }
    std::ifstream seeded(m_Home + "/seed.bin", std::ios::binary);
    const UsersLinks links(m_Home + "/links", std::string(std::istreambuf_iterator<char>(seeded), {}));
    ASSERT_TRUE(links.Ready());
    if (const std::string unreachable = links.UserCannotReachIt(); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    const std::string before = links.NotTheUsers();
    const std::string asTheUser = links.AsTheUser();
    for (const UsersLinkTarget& target : links.Targets())
    {
        SCOPED_TRACE(target.name);
        const std::string home = std::to_string(&target - links.Targets().data());
        const std::string prefs = home + "/.config/quarn3d/Quarn/prefs.bin";
        ASSERT_TRUE(links.Link(prefs, target));
        const ProgramResult root = RootPlayerInAUsersHome({"-frames", "1", "-pref", "K=1"}, {"HOME=" + links.Home() + "/" + home});
        EXPECT_EQ(root.status, 0) << root.output;
        EXPECT_NE(root.output.find("Ran 1 frames"), std::string::npos) << root.output;
        const std::string path = links.Home() + "/" + prefs;
        const std::string told = target.readDenied ? "Player preferences file '" + path + "' " + target.denied + asTheUser + "; preferences are not saved."
                                                   : "Player preferences could not be saved to '" + path + "': " + target.denied + asTheUser;
        EXPECT_EQ(ProgramOutputCount(root.output, told), target.followed ? 0u : 1u) << root.output;
        if (!target.followed)
            continue;
        EXPECT_EQ(root.output.find("could not"), std::string::npos) << root.output;
        DefaultsStore saved(target.path);
        EXPECT_TRUE(saved.Has("K")) << "saved where the link leads";
        struct stat info;
        ASSERT_EQ(stat(target.path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kLinkingUser);
    }
    EXPECT_EQ(links.NotTheUsers(), before) << "a run as root made or changed something outside the user's folders";
}

// A run as root in a home of another user's gives the libraries it starts root's own home, so that none
// reads its configuration there or makes or writes anything there, following the user's links as root:
// the sound server's client, told by the user's client.conf to send the first 256 bytes of a file of
// root's to a server of theirs as its cookie, sends them nothing of root's; the GL driver, whose shader
// cache the user's links lead into a folder of root's or onto a file of root's, leaves both as they
// were. The player's own folders stay the user's home's: the run's preference is saved there, as the
// user's, and the sound plays on the silent output, said once.
TEST_F(PlayerProgramTest, ARunAsRootInAUsersHomeKeepsTheLibrariesOutOfIt)
{
    if (const std::string unavailable = RootRunInAUsersHomeUnavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string secret = "RootsOwnSecret" + std::string(286, 'r');
    const struct
    {
        const char* name;
        // Puts the user's files and links in the home (the socket's path given), root's in root's folder.
        std::function<void(const UsersSwapPlaces&, const std::string& socket)> put;
    } cases[] = {
        {"the sound client's configuration naming a cookie file of root's",
         [&](const UsersSwapPlaces& places, const std::string& socket) {
             ASSERT_TRUE(places.PutRoots("cookie", secret));
             ASSERT_TRUE(places.MakeUsersFolder(".config"));
             ASSERT_TRUE(places.MakeUsersFolder(".config/pulse"));
             ASSERT_TRUE(places.PutUsers(places.Home() + "/.config/pulse/client.conf",
                                         "default-server = unix:" + socket + "\ncookie-file = " + places.Roots() + "/cookie\n"));
         }},
        {"the GL driver's cache folder a link to a folder of root's",
         [](const UsersSwapPlaces& places, const std::string&) {
             ASSERT_EQ(mkdir((places.Roots() + "/folder").c_str(), 0700), 0);
             ASSERT_TRUE(places.MakeUsersFolder(".cache"));
             ASSERT_TRUE(MakeUsersLink(places.Roots() + "/folder", places.Home() + "/.cache/mesa_shader_cache"));
         }},
        {"the GL driver's cache index a link to a file of root's",
         [](const UsersSwapPlaces& places, const std::string&) {
             ASSERT_TRUE(places.PutRoots("index", "22 bytes of root's own"));
             ASSERT_TRUE(places.MakeUsersFolder(".cache"));
             ASSERT_TRUE(places.MakeUsersFolder(".cache/mesa_shader_cache"));
             ASSERT_TRUE(MakeUsersLink(places.Roots() + "/index", places.Home() + "/.cache/mesa_shader_cache/index"));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UsersSwapPlaces places(m_Home + "/libraries" + std::to_string(&c - cases));
        ASSERT_TRUE(places.Ready());
        if (const std::string why = places.UserCannotWorkThere(); !why.empty())
            GTEST_SKIP() << why;
        UsersSocketListener server(kLinkingUser, places.Home(), "server");
        ASSERT_TRUE(server.Listening());
        c.put(places, server.Path());
        if (HasFatalFailure())
            return;
        const std::string before = places.RootsState();
        const std::string value = std::to_string(&c - cases);
        // The GL driver caches where the home's cache folder says, as it does without the tests' own.
        const ProgramResult root = RootPlayerInAUsersHome({"-frames", "3", "-pref", "K=" + value},
                                                          {"HOME=" + places.Home(), "XDG_CACHE_HOME=" + places.Home() + "/.cache",
                                                           "MESA_SHADER_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE"});
        EXPECT_EQ(root.status, 0) << root.output;
        EXPECT_NE(root.output.find("Ran 3 frames on offscreen"), std::string::npos) << root.output;
        EXPECT_EQ(ProgramOutputCount(root.output, "No sound output device was found: sound plays on the silent output\n"), 1u) << root.output;
        EXPECT_EQ(root.output.find("Home directory not accessible"), std::string::npos) << root.output;
        EXPECT_EQ(server.Received().find("RootsOwnSecret"), std::string::npos) << "the user's server got root's bytes";
        EXPECT_EQ(places.RootsState(), before) << "a library changed, made or set aside something in root's folder";
        const std::string prefs = places.Home() + "/.config/quarn3d/Quarn/prefs.bin";
        DefaultsStore saved(prefs);
        DefaultsStore::Value kept;
        EXPECT_TRUE(saved.Get("K", kept) && kept.text == value) << "the preference was not saved in the user's home";
        struct stat info;
        ASSERT_EQ(stat(prefs.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kLinkingUser);
    }
}

// A run as root in a home of another user's opens its window on the display that asks for the authority
// in the home's .Xauthority, or in the file of the user's that XAUTHORITY names, as it did: the user's
// authority is read as the user and handed to the display's library as its bytes. The home's .Xauthority
// a link to a file of root's is not read: the display is given no authority, which is told, and refuses
// the window.
TEST_F(PlayerProgramTest, ARunAsRootInAUsersHomeOpensItsWindowWithTheUsersAuthority)
{
    if (const std::string unavailable = RootRunInAUsersHomeUnavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const CookieXServer x(m_Home);
    if (x.Name().empty())
        GTEST_SKIP() << "no X server of the test's own (Xvfb) could be started";
    const std::string& authority = x.Authority();
    const struct
    {
        const char* name;
        std::function<void(const UsersSwapPlaces&)> put;
        std::string authorityIn; // XAUTHORITY, under the home; unset where empty
        bool opens;
    } cases[] = {
        {"the home's .Xauthority", [&](const UsersSwapPlaces& places) { ASSERT_TRUE(places.PutUsers(places.Home() + "/.Xauthority", authority)); },
         "", true},
        {"a file of the user's that XAUTHORITY names",
         [&](const UsersSwapPlaces& places) { ASSERT_TRUE(places.PutUsers(places.Own() + "/authority", authority)); }, "own/authority", true},
        {"the home's .Xauthority a link to root's",
         [&](const UsersSwapPlaces& places) {
             ASSERT_TRUE(places.PutRoots("authority", authority));
             ASSERT_TRUE(MakeUsersLink(places.Roots() + "/authority", places.Home() + "/.Xauthority"));
         },
         "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UsersSwapPlaces places(m_Home + "/display" + std::to_string(&c - cases));
        ASSERT_TRUE(places.Ready());
        if (const std::string why = places.UserCannotWorkThere(); !why.empty())
            GTEST_SKIP() << why;
        c.put(places);
        if (HasFatalFailure())
            return;
        std::vector<std::string> settings{"HOME=" + places.Home(), "DISPLAY=" + x.Name()};
        settings.push_back(c.authorityIn.empty() ? std::string("XAUTHORITY") : "XAUTHORITY=" + places.Home() + "/" + c.authorityIn);
        const ProgramResult root = RootPlayerInAUsersHome({"-frames", "3"}, settings);
        EXPECT_EQ(root.status, 0) << root.output;
        EXPECT_NE(root.output.find(c.opens ? "Ran 3 frames on x11" : "Ran 3 frames on offscreen"), std::string::npos) << root.output;
        const std::string told = "The X authority file '" + places.Home() + "/.Xauthority' could not be read (Permission denied)";
        EXPECT_EQ(ProgramOutputCount(root.output, told), c.opens ? 0u : 1u) << root.output;
        EXPECT_EQ(ProgramOutputCount(root.output, "; the display is given no authority." + kWarningEnd), c.opens ? 0u : 1u) << root.output;
    }
}

// A run as root with root's own home and the display and bus of a user's session (what a sudo that resets
// HOME and keeps those variables gives) reaches what they name as the user, as a run in the user's home
// does. The window opens with the user's own authority file; the user's link to root's authority file,
// on a display that takes only root's cookie, is not read, and the display, given no authority, refuses
// the window; a named pipe of theirs there is not opened, and the run ends by itself; the user's link,
// named as the session bus's socket, to a socket of root's leads the run to no connection there; a
// program of theirs named as the bus (unixexec:) is not run. Each refusal is told once, with what it names
// in the user's folder.
TEST_F(PlayerProgramTest, ARunAsRootWithRootsHomeReachesTheUsersDisplayAndBusAsTheUser)
{
    if (const std::string unavailable = RootRunInAUsersHomeUnavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const CookieXServer x(m_Home);
    if (x.Name().empty())
        GTEST_SKIP() << "no X server of the test's own (Xvfb) could be started";
    const std::string& authority = x.Authority();
    const auto putUsersAuthority = [&](const UsersSwapPlaces& places) { ASSERT_TRUE(places.PutUsers(places.Own() + "/authority", authority)); };
    enum class Bus
    {
        kNone,
        kUsersLinkToRootsSocket,
        kUsersProgram, // which notes its run beside it
    };
    const struct
    {
        const char* name;
        std::function<void(const UsersSwapPlaces&)> put;
        std::string authorityIn; // XAUTHORITY, in the user's folder
        Bus bus;
        bool opens;
        std::string what; // what is told once: its subject up to the name in the user's folder, that name, and why
        std::string toldName;
        std::string why;
    } cases[] = {
        {"the user's own authority file", putUsersAuthority, "authority", Bus::kNone, true, "", "", ""},
        {"the user's link to root's authority file",
         [&](const UsersSwapPlaces& places) {
             ASSERT_TRUE(places.PutRoots("authority", authority));
             ASSERT_TRUE(MakeUsersLink(places.Roots() + "/authority", places.Own() + "/link"));
         },
         "link", Bus::kNone, false, "The X authority file '", "link", "could not be read (Permission denied)"},
        {"a named pipe of the user's",
         [](const UsersSwapPlaces& places) {
             const std::string pipe = places.Own() + "/pipe";
             ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
             ASSERT_EQ(lchown(pipe.c_str(), kLinkingUser, kLinkingUser), 0);
         },
         "pipe", Bus::kNone, false, "The X authority file '", "pipe", "is a named pipe, not a file; the display is given no authority." + kWarningEnd},
        {"the user's link to root's socket as the bus", putUsersAuthority, "authority", Bus::kUsersLinkToRootsSocket, true,
         "The session bus's socket '", "bus", "cannot be reached (Permission denied)"},
        {"the user's program as the bus", putUsersAuthority, "authority", Bus::kUsersProgram, true, "The session bus's entry 'unixexec:path=",
         "bus", "would run a program, and a run as root runs none for a bus"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UsersSwapPlaces places(m_Home + "/roots-home" + std::to_string(&c - cases));
        ASSERT_TRUE(places.Ready());
        if (const std::string why = places.UserCannotWorkThere(); !why.empty())
            GTEST_SKIP() << why;
        c.put(places);
        if (HasFatalFailure())
            return;
        std::vector<std::string> settings{"HOME=" + RootsHomeFolder(), "DISPLAY=" + x.Name(), "XAUTHORITY=" + places.Own() + "/" + c.authorityIn,
                                          "DBUS_SESSION_BUS_ADDRESS"};
        std::unique_ptr<UsersSocketListener> roots;
        if (c.bus == Bus::kUsersLinkToRootsSocket)
        {
            roots = std::make_unique<UsersSocketListener>(0, places.Roots(), "bus");
            ASSERT_TRUE(roots->Listening());
            ASSERT_TRUE(MakeUsersLink(places.Roots() + "/bus", places.Own() + "/bus"));
            settings.back() = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + places.Own() + "/bus";
        }
        if (c.bus == Bus::kUsersProgram)
        {
            ASSERT_TRUE(places.PutUsers(places.Own() + "/bus", "#!/bin/sh\nid -u > \"$0.ran\"\n"));
            ASSERT_EQ(chmod((places.Own() + "/bus").c_str(), 0700), 0);
            settings.back() = "DBUS_SESSION_BUS_ADDRESS=unixexec:path=" + places.Own() + "/bus";
        }
        // Killed after a minute: a read of the pipe would wait for a writer for good.
        const ProgramResult root = RunProgram("/usr/bin/timeout", {"-s", "KILL", "60", QUARN_PLAYER_PROGRAM, "-frames", "3"},
                                              Environment(settings), {RootsHomeFolder()});
        EXPECT_EQ(root.status, 0) << root.output;
        EXPECT_NE(root.output.find(c.opens ? "Ran 3 frames on x11" : "Ran 3 frames on offscreen"), std::string::npos) << root.output;
        if (!c.what.empty())
            EXPECT_EQ(ProgramOutputCount(root.output, c.what + places.Own() + "/" + c.toldName + "' " + c.why), 1u) << root.output;
        EXPECT_EQ(ProgramOutputCount(root.output, "; the display is given no authority." + kWarningEnd), c.opens ? 0u : 1u) << root.output;
        if (c.bus != Bus::kNone)
            EXPECT_EQ(ProgramOutputCount(root.output, "; the session bus is not reached there." + kWarningEnd), 1u) << root.output;
        if (roots)
            EXPECT_EQ(roots->Received(), "") << "root's socket was connected to through the user's link";
        EXPECT_FALSE(std::filesystem::exists(places.Own() + "/bus.ran")) << "the user's program was run as the bus";
    }
}

// A run as root on a display starts no program of a library's for a bus and sends no file of root's to
// one, traced with strace: the run executes the player alone, and opens no such file. Given no session bus,
// SDL's start of its bus connection has libdbus launch no bus of root's (dbus-launch) on the display, in
// the user's home, with root's own home and the user's authority file, and in root's own session with a
// user's folder first on PATH that holds a dbus-launch (the system having none); with a session bus of
// root's answering, neither the system bus nor the input-method bus (the file IBUS_ADDRESS names) runs a
// program of root's on the user's script; a nonce file of root's named as the session bus's is never
// read, nor sent to the listener. Each entry left out is told once, and the window opens.
TEST_F(PlayerProgramTest, ARunAsRootStartsNoProgramForABusAndSendsItNoFileOfRoots)
{
    if (const std::string unavailable = RootRunInAUsersHomeUnavailable(); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    const std::string strace = "/usr/bin/strace";
    const std::string daemon = "/usr/bin/dbus-daemon";
    ASSERT_EQ(access(strace.c_str(), X_OK), 0) << "no strace (setup.sh installs it)";
    ASSERT_EQ(access(daemon.c_str(), X_OK), 0) << "no dbus-daemon (setup.sh installs it)";
    const ProgramResult probe = RunProgram(strace, {"-f", "-qq", "-o", m_Home + "/probe.trace", "/bin/true"});
    if (probe.status != 0 && probe.output.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace a program here: " << probe.output;
    ASSERT_EQ(probe.status, 0) << probe.output;
    const CookieXServer x(m_Home);
    if (x.Name().empty())
        GTEST_SKIP() << "no X server of the test's own (Xvfb) could be started";
    const UsersSwapPlaces places(m_Home + "/places");
    ASSERT_TRUE(places.Ready());
    if (const std::string why = places.UserCannotWorkThere(); !why.empty())
        GTEST_SKIP() << why;
    const std::string& own = places.Own();
    ASSERT_TRUE(places.PutUsers(places.Home() + "/.Xauthority", x.Authority()));
    ASSERT_TRUE(places.PutUsers(own + "/authority", x.Authority()));
    ASSERT_TRUE(places.PutRoots("authority", x.Authority()));
    ASSERT_TRUE(places.PutRoots("secret", "root's secret bytes"));
    for (const char* program : {"dbus-launch", "script"})
    {
        ASSERT_TRUE(places.PutUsers(own + "/" + program, "#!/bin/sh\nid -u > \"$0.ran\"\n"));
        ASSERT_EQ(chmod((own + "/" + program).c_str(), 0755), 0);
    }
    const std::string runsScript = "unixexec:path=/bin/sh,argv1=" + own + "/script";
    ASSERT_TRUE(places.PutUsers(own + "/ibus", "IBUS_ADDRESS=" + runsScript + "\n"));
    // A session bus of root's, at an abstract socket (no file, whatever the length of the test's folder).
    const std::string rootsBus = "unix:abstract=/quarn-test-bus-" + std::to_string(getpid());
    RunningProgram bus(daemon, {"--session", "--nofork", "--nopidfile", "--address=" + rootsBus, "--print-address"}, {});
    ASSERT_TRUE(bus.ReadUntil(rootsBus + ",guid=")) << bus.Finish().output;
    LoopbackCatcher listener;
    ASSERT_GT(listener.Port(), 0) << std::strerror(errno);
    const std::string nonce = "nonce-tcp:host=127.0.0.1,port=" + std::to_string(listener.Port()) + ",noncefile=" + places.Roots() + "/secret";
    const std::string runs = "' would run a program, and a run as root runs none for a bus; the ";
    const std::string rootsHome = "HOME=" + RootsHomeFolder();
    const struct
    {
        const char* name;
        std::vector<std::string> settings;
        std::string told;
    } cases[] = {
        {"in the user's home", {"HOME=" + places.Home(), "XAUTHORITY"}, ""},
        {"with root's home and the user's authority", {rootsHome, "XAUTHORITY=" + own + "/authority"}, ""},
        {"in root's own session, a user's folder first on PATH", {rootsHome, "XAUTHORITY=" + places.Roots() + "/authority", "PATH=" + own + ":/usr/bin:/bin"}, ""},
        {"the system bus a program of root's on the user's script",
         {rootsHome, "XAUTHORITY=" + own + "/authority", "DBUS_SESSION_BUS_ADDRESS=" + rootsBus, "DBUS_SYSTEM_BUS_ADDRESS=" + runsScript},
         "The system bus's entry '" + runsScript + runs + "system bus is not reached there."},
        {"the input-method bus's file naming a program of root's on the user's script",
         {rootsHome, "XAUTHORITY=" + own + "/authority", "DBUS_SESSION_BUS_ADDRESS=" + rootsBus, "IBUS_ADDRESS=" + own + "/ibus"},
         "The input-method bus's entry '" + runsScript + runs + "input-method bus is not reached there."},
        {"the session bus's nonce file of root's",
         {rootsHome, "XAUTHORITY=" + own + "/authority", "DBUS_SESSION_BUS_ADDRESS=" + nonce},
         "The session bus's nonce file '" + places.Roots() + "/secret' is in no user's hands, and a run as root sends no file of root's to a bus; "
         "the session bus is not reached there."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> settings{"DISPLAY=" + x.Name(), "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "DBUS_STARTER_ADDRESS",
                                          "IBUS_ADDRESS"};
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        const std::string trace = places.Roots() + "/calls.trace";
        // Only the calls traced stop the run (--seccomp-bpf), so that it takes hardly longer.
        const ProgramResult root = RunProgram(strace,
                                              {"-f", "-qq", "--seccomp-bpf", "-e", "trace=execve,open,openat", "-e", "signal=none", "-s", "4096", "-o",
                                               trace, QUARN_PLAYER_PROGRAM, "-frames", "3"},
                                              Environment(settings), {RootsHomeFolder()});
        EXPECT_EQ(root.status, 0) << root.output;
        EXPECT_NE(root.output.find("Ran 3 frames on x11"), std::string::npos) << root.output;
        if (!c.told.empty())
            EXPECT_EQ(ProgramOutputCount(root.output, c.told + kWarningEnd), 1u) << root.output;
        std::ifstream traced(trace);
        std::vector<std::string> executed;
        std::string secretOpened;
        for (std::string line; std::getline(traced, line);)
        {
            if (line.find("execve(") != std::string::npos)
                executed.push_back(line);
            if (line.find("\"" + places.Roots() + "/secret\"") != std::string::npos)
                secretOpened = line;
        }
        unlink(trace.c_str());
        ASSERT_FALSE(executed.empty()) << "strace traced no program";
        EXPECT_NE(executed[0].find(std::string("execve(\"") + QUARN_PLAYER_PROGRAM + "\""), std::string::npos) << executed[0];
        EXPECT_EQ(executed.size(), 1u) << "programs were executed besides the player:\n"
                                       << std::accumulate(executed.begin() + 1, executed.end(), std::string(),
                                                          [](std::string all, const std::string& line) { return all + line + "\n"; });
        EXPECT_EQ(secretOpened, "") << "a file of root's was opened for a bus";
    }
    EXPECT_EQ(listener.Received(), "") << "the nonce's listener was sent bytes";
    for (const char* program : {"dbus-launch", "script"})
        EXPECT_FALSE(std::filesystem::exists(own + "/" + program + ".ran")) << program << " was run";
}

// A user who may write in a folder of root's races runs of the player as root there for the name of the
// folder that holds the preferences (QUARN_PREFS_PATH), as fast as it goes: exchanging root's folder for
// one of their own in a folder every user, or their group, may write in, or making it where it is not
// there yet in a sticky one. They take nothing of root's: none of root's preferences lands in a file the
// user can read, root's folder stays as it was, and nothing the runs make in the user's folder is root's.
TEST_F(PlayerProgramTest, AUserRacingForANameInAFolderOthersMayWriteInTakesNothingOfRootsFromARunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could reach root's files through a name the user replaces";
    ASSERT_EQ(chmod(m_Home.c_str(), 0755), 0);
    const auto seeded = [&](const std::string& name, const std::string& key, const std::string& value) {
        DefaultsStore seed(m_Home + "/" + name);
        seed.SetString(key, value);
        seed.Synchronize();
        std::ifstream file(m_Home + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const UsersRaceRound round{.top = m_Home + "/race",
                               .store = "prefs.bin",
                               .roots = seeded("roots-seed.bin", "RootSecret", "RootSecret of root's own"),
                               .own = seeded("own-seed.bin", "own", "1"),
                               .secret = "RootSecret",
                               .secretWhere = "root's preferences are where the user reads them",
                               .runs = 2};
    RunWhileTheUserRacesForAName(round, [&](const std::string& path, int run) {
        const ProgramResult root = Player({"-frames", "1", "-pref", "K=" + std::to_string(run)}, {"QUARN_PREFS_PATH=" + path});
        EXPECT_EQ(root.status, 0) << root.output;
        std::vector<std::string> lines;
        std::istringstream told(root.output);
        for (std::string line; std::getline(told, line);)
            lines.push_back(line);
        EXPECT_EQ(UsersDeniedUntoldAsWhom(lines), std::vector<std::string>());
    });
}

// A run as root whose preferences lie in a folder of root's that an access list lets one user write in
// works there as that user: the user's link at the preferences folder's name to a folder of root's they
// may not write in gets nothing made there, and one to a folder holding root's preferences, which they
// may not read, gets no value of root's read or shown; each is told as whom the run worked. In a folder
// that only root and root's group (with no member but root) may write in, root's run saves as root.
TEST_F(PlayerProgramTest, ARunAsRootInAFolderOfRootsDoesNoMoreThanThoseWhoMayWriteThere)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could go where a user's link leads and the user could not";
    ASSERT_EQ(chmod(m_Home.c_str(), 0755), 0);
    const std::string closed = m_Home + "/closed", secret = m_Home + "/secret", named = m_Home + "/named";
    ASSERT_EQ(mkdir(closed.c_str(), 0770), 0);
    ASSERT_EQ(mkdir(secret.c_str(), 0755), 0);
    {
        DefaultsStore seed(secret + "/prefs.bin");
        seed.SetString("RootSecret", "root's own value");
        ASSERT_TRUE(seed.Synchronize());
    }
    ASSERT_EQ(chmod((secret + "/prefs.bin").c_str(), 0640), 0);
    ASSERT_EQ(mkdir(named.c_str(), 0755), 0);
    if (!PutUsersAccessList(named, UsersListLettingOneUserWrite(kLinkedOtherUser)))
        GTEST_SKIP() << "the temporary folder's file system keeps no access lists: " << std::strerror(errno);
    for (const auto& [link, to] : {std::pair{"to-closed", closed}, {"to-secret", secret}})
    {
        ASSERT_EQ(symlink(to.c_str(), (named + "/" + link).c_str()), 0);
        ASSERT_EQ(lchown((named + "/" + link).c_str(), kLinkedOtherUser, kLinkedOtherUser), 0);
    }
    const std::string asTheWriter = ": a run as root works there as uid " + std::to_string(kLinkedOtherUser) +
                                    ", the one user besides root who may write in folder '" + named + "', and that user may not";
    for (const char* link : {"to-closed", "to-secret"})
    {
        SCOPED_TRACE(link);
        const std::string prefs = named + "/" + link + "/prefs.bin";
        const ProgramResult root = Player({"-frames", "1", "-pref", "RootSecret=run's"}, {"QUARN_PREFS_PATH=" + prefs});
        EXPECT_EQ(root.status, 0) << root.output;
        EXPECT_EQ(root.output.find("root's own value"), std::string::npos) << root.output;
        EXPECT_EQ(ProgramOutputCount(root.output, "Player preferences file '" + prefs + "' could not be read (Permission denied)" + asTheWriter +
                                                      "; preferences are not saved."),
                  1u)
            << root.output;
    }
    EXPECT_TRUE(std::filesystem::is_empty(closed)) << "made in root's folder the user may not write in";
    DefaultsStore roots(secret + "/prefs.bin");
    DefaultsStore::Value kept;
    EXPECT_TRUE(roots.Get("RootSecret", kept) && kept.text == "root's own value") << "root's preferences were changed";

    const std::string grouped = m_Home + "/roots-group";
    ASSERT_EQ(mkdir(grouped.c_str(), 0700), 0);
    ASSERT_EQ(chmod(grouped.c_str(), 0775), 0);
    const std::vector<uid_t> rootsGroup = DatabaseGroupMembers(0);
    if (std::any_of(rootsGroup.begin(), rootsGroup.end(), [](uid_t member) { return member != 0; }))
        GTEST_SKIP() << "the user database puts another user in root's group here";
    const ProgramResult root = Player({"-frames", "1", "-pref", "K=1"}, {"QUARN_PREFS_PATH=" + grouped + "/cfg/prefs.bin"});
    EXPECT_EQ(root.status, 0) << root.output;
    EXPECT_EQ(root.output.find("could not"), std::string::npos) << root.output;
    for (const std::string& made : {grouped + "/cfg", grouped + "/cfg/prefs.bin"})
    {
        struct stat info;
        ASSERT_EQ(lstat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_uid, 0u) << made;
        EXPECT_EQ(info.st_gid, 0u) << made;
    }
}

// A run without HOME or the XDG folders (a service, a cron job, env -i) keeps its preferences, application
// folder and caches folder under the home the user database gives its user, and saves there. A user the
// database gives no home (root given none, a uid it has no entry for, a user whose home is not an absolute
// path) has no application or caches folder, and keeps the preferences in a folder of their own in /tmp,
// named by their uid and made 0700 by them: two such users each keep theirs, and a user finding the name
// another user's folder is told so in each run and saves nothing there. Run as root in a mount namespace
// of its own (unshare), with root's home and /tmp hidden under folders of the run's own, and a user
// database of the run's own.
TEST_F(PlayerProgramTest, ARunWithoutAHomeTakesTheOneTheUserDatabaseGives)
{
    const std::string unshareProgram = "/usr/bin/unshare";
    if (geteuid() != 0 || access(unshareProgram.c_str(), X_OK) != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "only root runs the player here with root's home and /tmp hidden, with unshare, and as other users with setpriv";
    const std::string rootsHome = RootsHomeFolder();
    const std::string program = QUARN_PLAYER_PROGRAM;
    std::vector<UserReachNeed> needs = ProgramRunNeeds(program);
    std::vector<std::string> needed;
    for (const UserReachNeed& need : needs)
        needed.push_back(need.path);
    if (const std::string unavailable = HiddenFoldersUnavailable({rootsHome, "/tmp"}, needed); !unavailable.empty())
        GTEST_SKIP() << unavailable;
    // A uid the user database has no entry for, and the overflow user, given a home that is no absolute path.
    uid_t unknown = 4242;
    for (DatabaseUser entry; FindDatabaseUser(unknown, entry);)
        ++unknown;
    constexpr uid_t kNobody = 65534;
    // The user database as the system's, but for root's home (the sixth field), kept or emptied, and the
    // overflow user's, made relative.
    const auto writePasswd = [&](const std::string& path, bool rootHasHome) {
        std::ifstream machines("/etc/passwd");
        std::ofstream written(path);
        for (std::string line; std::getline(machines, line);)
        {
            const bool root = line.rfind("root:", 0) == 0;
            const bool nobody = line.find(":" + std::to_string(kNobody) + ":") != std::string::npos;
            size_t at = 0;
            for (int field = 0; field < 5 && at != std::string::npos; ++field)
                at = line.find(':', at + 1);
            const size_t end = at == std::string::npos ? at : line.find(':', at + 1);
            if (end != std::string::npos && ((root && !rootHasHome) || nobody))
                line = line.substr(0, at + 1) + (root ? "" : "nonexistent") + line.substr(end);
            written << line << "\n";
        }
    };
    writePasswd(m_Home + "/passwd-home", true);
    writePasswd(m_Home + "/passwd-none", false);
    const std::string own = "/tmp/quarn3d-" + std::to_string(unknown);
    const std::string ownPrefs = own + "/Quarn/prefs.bin";
    const std::string nobodysPrefs = "/tmp/quarn3d-" + std::to_string(kNobody) + "/Quarn/prefs.bin";
    const std::string refused = "Player preferences file '" + ownPrefs + "' cannot be used: the folder '" + own + "' is uid " +
                                std::to_string(kNobody) + "'s, and a user without a home keeps the preferences only in a folder of their own; " +
                                "preferences are not saved.";
    struct Run
    {
        uid_t user;
        const char* value; // of K
    };
    const struct
    {
        const char* name;
        bool rootHasHome;
        bool asOthers;      // runs as other users than root
        std::string before; // run first, as root
        std::vector<Run> runs;
        std::vector<std::pair<std::string, size_t>> told; // each line with its count
    } cases[] = {
        {"the user database's home", true, false, "", {{0, "1"}, {0, "2"}},
         {{"data " + rootsHome + "/.local/share/quarn3d/Quarn, caches " + rootsHome + "/.cache/quarn3d/Quarn, preferences " + rootsHome +
               "/.config/quarn3d/Quarn/prefs.bin\n",
           2},
          {"Preference 'K' was '1', now '2'", 1}}},
        {"root, given no home", false, false, "", {{0, "1"}, {0, "2"}},
         {{"data , caches , preferences /tmp/quarn3d-0/Quarn/prefs.bin\n", 2},
          {"Preference 'K' was '1', now '2'", 1},
          {"folder /tmp/quarn3d-0 700 0 holds Quarn \n", 1}}},
        {"two users without a home", true, true, "", {{unknown, "a"}, {kNobody, "b"}, {unknown, "c"}, {kNobody, "d"}},
         {{"data , caches , preferences " + ownPrefs + "\n", 2},
          {"data , caches , preferences " + nobodysPrefs + "\n", 2},
          {"Preference 'K' was 'a', now 'c'", 1},
          {"Preference 'K' was 'b', now 'd'", 1},
          {"folder " + own + " 700 " + std::to_string(unknown) + " holds Quarn \n", 1},
          {"folder /tmp/quarn3d-" + std::to_string(kNobody) + " 700 " + std::to_string(kNobody) + " holds Quarn \n", 1}}},
        {"another user holding the name", true, true, "mkdir -m 0777 " + own + " && chown " + std::to_string(kNobody) + " " + own,
         {{unknown, "a"}, {unknown, "b"}},
         {{refused + kWarningEnd, 2}, {"Preference 'K' was unset, now 'b'", 1}, {"folder " + own + " 777 " + std::to_string(kNobody) + " holds \n", 1}}},
    };
    // Another user's player reads its bundle's data beside it.
    needs.push_back({UserNeed::kRead, program.substr(0, program.rfind('/')) + "/Data/mainData"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.asOthers)
            for (const uid_t user : {unknown, kNobody})
                if (const std::string unreachable = UserCannotReach(user, user, needs); !unreachable.empty())
                    GTEST_SKIP() << unreachable;
        // The runs in the one namespace: each reads what its user's last one saved. Then what stands in /tmp.
        std::string script = "mount --bind \"$1\" /etc/passwd || exit 125; "
                             "mount -t tmpfs -o mode=0700 tmpfs \"$3\" && mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 125; " +
                             c.before + (c.before.empty() ? "" : " || exit 125; ");
        for (const Run& run : c.runs)
            script += (run.user == 0 ? std::string()
                                     : "/usr/bin/setpriv --reuid=" + std::to_string(run.user) + " --regid=" + std::to_string(run.user) +
                                           " --clear-groups ") +
                      "\"$2\" -frames 1 -pref K=" + run.value + " || exit $?; ";
        script += "for f in /tmp/quarn3d-*; do echo \"folder $f $(stat -c '%a %u' \"$f\") holds $(ls -A \"$f\" | tr '\\n' ' ')\"; done";
        const ProgramResult run = RunProgram(unshareProgram,
                                             {"--mount", "--propagation", "private", "--", "/bin/sh", "-c", script, "sh",
                                              m_Home + (c.rootHasHome ? "/passwd-home" : "/passwd-none"), program, rootsHome},
                                             Environment({"HOME", "MESA_SHADER_CACHE_DIR"}));
        if (run.status == 125)
            GTEST_SKIP() << "the run's folders could not be hidden here: " << run.output;
        EXPECT_EQ(run.status, 0) << run.output;
        for (const auto& [line, count] : c.told)
            EXPECT_EQ(ProgramOutputCount(run.output, line), count) << line << "\n" << run.output;
        EXPECT_EQ(run.output.find("could not"), std::string::npos) << run.output;
    }
}

TEST_F(PlayerProgramTest, QuitSignalsRunTheLifeCycleAndSaveThePreferences)
{
    const struct
    {
        int signal;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto& s : signals)
    {
        // No frame limit: only the signal ends the run.
        RunningProgram player(QUARN_PLAYER_PROGRAM, {"-frames", "0", "-pref", std::string("ended=") + s.name}, Environment());
        ASSERT_TRUE(player.ReadUntil("-> applicationDidBecomeActive()")) << s.name;
        player.Signal(s.signal);
        ProgramResult result = player.Finish();
        EXPECT_EQ(result.status, 0) << s.name << "\n" << result.output;
        EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << s.name << "\n" << result.output;
    }
    ProgramResult next = Player({"-frames", "1", "-pref", "ended=none"});
    EXPECT_NE(next.output.find("Preference 'ended' was 'SIGINT'"), std::string::npos) << next.output;
}

TEST_F(PlayerProgramTest, ADisplayThatCannotBeOpenedFallsBackToOffscreenAndEndsByItself)
{
    ProgramResult result = Player({}, {"DISPLAY=:9999"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("DISPLAY=:9999 could not be opened"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("; running offscreen" + kWarningEnd), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Ran 120 frames on offscreen"), std::string::npos) << result.output;
}

TEST_F(PlayerProgramTest, WithoutASoundDeviceTheAudioPlaysOnTheSilentOutputAndSaysSoOnce)
{
    const std::string notice = "No sound output device was found: sound plays on the silent output\n";
    ProgramResult missing = Player({"-frames", "5"}, {"SDL_AUDIODRIVER=none-such"});
    EXPECT_EQ(missing.status, 0) << missing.output;
    EXPECT_EQ(ProgramOutputCount(missing.output, notice), 1u) << missing.output;
    EXPECT_NE(missing.output.find("Ran 5 frames on offscreen\n"), std::string::npos) << missing.output;

    // SDL's own silent driver is a device: the audio mixes for it and nothing is said.
    ProgramResult dummy = Player({"-frames", "5"}, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(dummy.status, 0) << dummy.output;
    EXPECT_EQ(ProgramOutputCount(dummy.output, notice), 0u) << dummy.output;
    EXPECT_NE(dummy.output.find("Ran 5 frames on offscreen\n"), std::string::npos) << dummy.output;
}

TEST_F(PlayerProgramTest, ThePlayerStartsFromTheDataFolderBesideItAndStopsWithoutOne)
{
    // The build writes the player's data folder beside it: every global manager is in it, and the
    // first scene loads.
    ProgramResult beside = Player({"-frames", "2"});
    EXPECT_EQ(beside.status, 0) << beside.output;
    EXPECT_NE(beside.output.find("Initialize engine version: 5.1.2p3 (65486b59c7a9)\n"), std::string::npos) << beside.output;
    EXPECT_EQ(beside.output.find("Loading manager failed"), std::string::npos) << beside.output;
    EXPECT_NE(beside.output.find("Ran 2 frames"), std::string::npos) << beside.output;

    // A bundle without "Data/mainData" stops before any graphics.
    ProgramResult empty = Player({"-frames", "2"}, {"QUARN_BUNDLE_PATH=" + m_Home});
    EXPECT_EQ(empty.status, 1) << empty.output;
    EXPECT_NE(empty.output.find("No mainData file was found, quitting player!\n   engine intialization failed\n"), std::string::npos)
        << empty.output;
    EXPECT_EQ(empty.output.find("Renderer:"), std::string::npos) << empty.output;
    EXPECT_EQ(empty.output.find("Ran "), std::string::npos) << empty.output;

    // A plain file where the data folder stands is no folder, not a data folder without mainData.
    std::ofstream(m_Home + "/Data") << "not a folder";
    ProgramResult file = Player({"-frames", "2"}, {"QUARN_BUNDLE_PATH=" + m_Home});
    EXPECT_EQ(file.status, 1) << file.output;
    EXPECT_EQ(ProgramOutputCount(file.output, "The player's data folder '" + m_Home + "/Data' is not a folder\n"
                                              "   engine intialization failed\n"),
              1u)
        << file.output;
    for (const char* stray : {"No mainData", "Renderer:", "Ran "})
        EXPECT_EQ(file.output.find(stray), std::string::npos) << stray << "\n" << file.output;
}

// A frame limit that is no frame count leaves the default, and the warning says which: an offscreen
// run still ends by itself after 120 frames.
TEST_F(PlayerProgramTest, AnUnusableFrameLimitLeavesTheOffscreenDefaultAndSaysSo)
{
    for (const char* value : {"abc", "-5"})
    {
        ProgramResult result = Player({}, {std::string("QUARN_MAX_FRAMES=") + value});
        EXPECT_EQ(result.status, 0) << value << "\n" << result.output;
        EXPECT_NE(result.output.find(std::string("QUARN_MAX_FRAMES=\"") + value +
                                     "\" is not a frame count; using the default: no limit in a window, 120 frames offscreen"),
                  std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("Ran 120 frames on offscreen\n"), std::string::npos) << value << "\n" << result.output;
    }
}

// A system older than 7.0 has no OpenGL ES 3: the player starts on OpenGL ES 2, which the data's build
// asks for after it.
TEST_F(PlayerProgramTest, AnOlderSystemStartsOnOpenGLES2)
{
    ProgramResult result = Player({"-frames", "3"}, {"QUARN_SYSTEM_VERSION=6.0"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("=\""), std::string::npos) << "6.0 is a usable version\n" << result.output;
    EXPECT_NE(result.output.find("Ran 3 frames on offscreen\n"), std::string::npos) << result.output;
}

// The hardware report with fresh preferences and a local listener as the statistics service: nothing
// arrives (and nothing is stored) unless QUARN_SURVEY=1 with a host that can be used; then one report
// arrives, naming the screen the player draws at, and a later run sends nothing more.
TEST_F(PlayerProgramTest, TheHardwareReportLeavesOnlyWhenTheUserTurnedItOn)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Reply{{LoopbackHttpServer::Response(200, "OK", "thanks")}, false};
    });
    const std::string host = "QUARN_SURVEY_HOST=http://127.0.0.1:" + std::to_string(server.Port());
    const std::string screen = "QUARN_SCREEN=480x300@2";
    for (const char* off : {"QUARN_SURVEY", "QUARN_SURVEY=0", "QUARN_SURVEY=on"})
    {
        ProgramResult result = Player({"-frames", "30"}, {host, screen, off});
        EXPECT_EQ(result.status, 0) << off << "\n" << result.output;
        EXPECT_EQ(result.output.find("hardware report to"), std::string::npos) << off << "\n" << result.output;
        EXPECT_TRUE(server.Requests().empty()) << off;
    }
    // A port that is no port sends nothing, and stores nothing: the run with the host mended sends. So
    // does an address of the listener with more than scheme, host and port, of which only the scheme,
    // host and port show.
    const std::string listener = "127.0.0.1:" + std::to_string(server.Port());
    const std::string onlyHostAndPort = ", but the setting takes only scheme, host and port";
    const struct
    {
        std::string value, shown, problem;
    } unusable[] = {
        {"http://127.0.0.1:99999", "http://127.0.0.1:99999", "has a port that is not a number from 1 to 65535"},
        {"http://127.0.0.1:80x", "http://127.0.0.1:***", "has a port that is not a number from 1 to 65535"},
        {"http://127.0.0.1:-1", "http://127.0.0.1:-1", "has a port that is not a number from 1 to 65535"},
        {"http://" + listener + "/TOKEN", "http://" + listener + "/***", "has a path" + onlyHostAndPort},
        {"http://" + listener + "?x=TOKEN", "http://" + listener + "?***", "has a query" + onlyHostAndPort},
        {"http://" + listener + "#TOKEN", "http://" + listener + "#***", "has a fragment" + onlyHostAndPort},
        {"http://TOKEN@" + listener, "http://***@" + listener, "carries a user name" + onlyHostAndPort},
        {"http://TOKEN:s3cret@" + listener, "http://***:***@" + listener, "carries a user name and a password" + onlyHostAndPort},
    };
    for (const auto& bad : unusable)
    {
        ProgramResult result = Player({"-frames", "30"}, {"QUARN_SURVEY_HOST=" + bad.value, screen, "QUARN_SURVEY=1"});
        EXPECT_EQ(result.status, 0) << bad.value << "\n" << result.output;
        EXPECT_NE(result.output.find("QUARN_SURVEY_HOST=\"" + bad.shown + "\" " + bad.problem + "; no hardware report is sent"),
                  std::string::npos)
            << result.output;
        for (const char* secret : {"TOKEN", "s3cret"})
            EXPECT_EQ(result.output.find(secret), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("hardware report to"), std::string::npos) << bad.value << "\n" << result.output;
        EXPECT_TRUE(server.Requests().empty()) << bad.value;
    }
    // The report is made while the graphics start and sent while the frames run.
    ProgramResult on = Player({"-frames", "120"}, {host, screen, "QUARN_SURVEY=1"});
    EXPECT_EQ(on.status, 0) << on.output;
    EXPECT_NE(on.output.find("Sending the hardware report to http://127.0.0.1:" + std::to_string(server.Port()) +
                             "/HWStats.cgi (QUARN_SURVEY=1)\n"),
              std::string::npos)
        << on.output;
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << on.output;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/HWStats.cgi");
    EXPECT_NE(requests[0].body.find("&screen=960+x+600&"), std::string::npos) << requests[0].body;

    ProgramResult later = Player({"-frames", "30"}, {host, screen, "QUARN_SURVEY=1"});
    EXPECT_EQ(later.status, 0) << later.output;
    EXPECT_EQ(server.Requests().size(), 1u) << "the first report stored \"StatsDone\"";
}

// Under a limit of nothing on the size of the files the player may write (ulimit -f 0), with standard
// output a file, every line printed there is a write past the limit, the first one (before the engine
// starts) included: each fails, as a save past the limit does, and none ends the player.
TEST_F(PlayerProgramTest, AFileSizeLimitOfNothingOnStandardOutputEndsNoRun)
{
    const std::string output = m_Home + "/output";
    // The shell sets the limit and gives its place to the player, whose standard error stays a pipe.
    const ProgramResult result =
        RunProgram("/bin/sh", {"-c", "ulimit -f 0 && exec \"$0\" \"$@\" >\"$PLAYER_OUTPUT\"", QUARN_PLAYER_PROGRAM, "-frames", "5"},
                   Environment({"PLAYER_OUTPUT=" + output}));
    EXPECT_EQ(result.signal, 0) << strsignal(result.signal) << "\n" << result.output;
    EXPECT_EQ(result.status, 0) << result.output;
    struct stat info;
    ASSERT_EQ(stat(output.c_str(), &info), 0) << std::strerror(errno);
    EXPECT_EQ(info.st_size, 0);
    for (const char* fault : {"AddressSanitizer", "runtime error", "ulimit"})
        EXPECT_EQ(result.output.find(fault), std::string::npos) << result.output;
}

// A limit on the size of the files the player may write (ulimit -f) fails a save past it as a full disk
// does: told once, the file there kept, and the player plays on to its end.
TEST_F(PlayerProgramTest, ASavePastTheFileSizeLimitIsToldOnceAndThePlayerPlaysOn)
{
    const std::string path = m_Home + "/prefs.bin";
    {
        DefaultsStore store(path);
        store.SetString("large", std::string(100 * 1024, 'l'));
        ASSERT_TRUE(store.Synchronize());
    }
    const auto bytes = [&path] {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes();
    // As "ulimit -f 50" sets it for the player, and for it alone.
    RunningProgram player(QUARN_PLAYER_PROGRAM, {"-frames", "5", "-pref", "color=red"}, Environment({"QUARN_PREFS_PATH=" + path}),
                          [](pid_t pid) {
                              const rlimit limit = {50 * 1024, 50 * 1024};
                              EXPECT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0) << std::strerror(errno);
                          });
    const ProgramResult result = player.Finish();
    const std::string& out = result.output;
    EXPECT_EQ(result.status, 0) << "signal " << result.signal << "\n" << out;
    EXPECT_EQ(ProgramOutputCount(out, "Player preferences could not be saved to '" + path + "'"), 1u) << out;
    EXPECT_NE(out.find("Player preferences could not be saved to '" + path + "': '" + path + "' could not be written (File too large)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Ran 5 frames"), std::string::npos) << out;
    EXPECT_EQ(bytes(), before) << "the file there is kept";
}
