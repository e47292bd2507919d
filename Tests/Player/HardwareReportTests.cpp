// The hardware report: form escaping, the version cut, the flags, the hash, the body, when it is
// sent at all, and that start-up sends it and shutdown lets the request go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Defaults/YesNoPreferences.h"
#include "Platform/Net/URLConnection.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/HardwareReport.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Web/WWW.h"
#include "SettingsTestSupport.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"

namespace
{
// A request that goes nowhere: it records what it was made with and whether it still exists.
struct ReportRecorded
{
    std::string url, body;
    WWWHeaders headers;
    bool sentFlagAlreadyStored = false;
};
std::vector<ReportRecorded> g_ReportRequests;
int g_ReportLiveRequests = 0;

class ReportRecordingRequest : public WWW
{
public:
    ReportRecordingRequest() : WWW(false, 0, 0, 0) { ++g_ReportLiveRequests; }
    ~ReportRecordingRequest() override { --g_ReportLiveRequests; }
    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    int64_t GetSize() override { return 0; }
    int64_t GetPartialSize() override { return 0; }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return 0.0f; }
    float GetUploadProgress() override { return 0.0f; }
    std::string GetUrl() override { return {}; }
    bool IsDataComplete() override { return false; }
    void WaitForStream() override {}
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override { return false; }
};

WWW* ReportRecordingFactory(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers, bool cached,
                            uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc)
{
    EXPECT_FALSE(cached);
    EXPECT_EQ(hashLow | hashHigh | expectedCrc, 0u);
    ReportRecorded recorded;
    recorded.url = url;
    recorded.body.assign(static_cast<const char*>(body), static_cast<size_t>(bodyLength));
    recorded.headers = headers;
    recorded.sentFlagAlreadyStored = GetPreferenceBool("StatsDone", false);
    g_ReportRequests.push_back(recorded);
    return new ReportRecordingRequest();
}

const char* const kReportPlainRun[] = {"quarn", nullptr};
const char* const kReportBatchRun[] = {"quarn", "-BatchMode", nullptr};
const char* const kReportAutomatedRun[] = {"quarn", "-automated", nullptr};

const char* const kReportTestSalt = "0123456789abcdefghijklmnopqr";

HardwareReportFields ReportSampleFields()
{
    HardwareReportFields fields;
    fields.os = "Linux 6.1";
    fields.cpu = "x86_64";
    fields.gfxName = "Mesa llvmpipe";
    fields.gfxVendor = "Mesa";
    fields.gfxVersion = "OpenGL ES 3.2";
    fields.gfxDriver = "23.2.1";
    fields.cpuCount = 4;
    fields.ramMB = 7936;
    fields.vramMB = 512;
    fields.screenWidth = 1136;
    fields.screenHeight = 640;
    fields.flags = -1073739712;
    fields.appId = "com.example/game";
    fields.uuid = "UUID-1";
    fields.model = "iPhone6,1";
    fields.build = "1.2.0";
    return fields;
}
} // namespace

TEST(HardwareReport, FormValuesEscapeByteByByte)
{
    const struct
    {
        std::string in, out;
    } cases[] = {
        {"Linux 6.1", "Linux+6.1"},
        {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {"com.example/game", "com.example%2fgame"},
        {std::string("a\x01z\x7f", 4), "a%01z%7f"},
        {"\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9"},
        {"A-Z_a.z~0,9()*$[]{}|^`", "A-Z_a.z~0,9()*$[]{}|^`"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlEscapeFormValue(c.in), c.out) << c.in;
}

TEST(HardwareReport, DriverTextIsCutWithTheCharacterBeforeIt)
{
    const struct
    {
        const char *version, *driver, *expected;
    } cases[] = {
        {"OpenGL ES 3.0 build 1.4", "build 1.4", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0 (build 1.4) extra", "build 1.4", "OpenGL ES 3.0 ) extra"},
        {"build 1.4 OpenGL ES 3.0", "build 1.4", "build 1.4 OpenGL ES 3.0"},
        {"Xbuild 1.4", "build 1.4", "Xbuild 1.4"},
        {"OpenGL ES 3.0", "build 1.4", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutDriverFromVersion(c.version, c.driver), c.expected) << c.version;
}

TEST(HardwareReport, FlagsCarryTheFixedBitsAndTheTwoNativeFlags)
{
    const struct
    {
        bool depth, shadow;
        int32_t expected;
    } cases[] = {
        {false, false, -1073739712},
        {true, false, -1073739712 + 0x1000000},
        {false, true, -1073739712 + 0x2000000},
        {true, true, -1073739712 + 0x3000000},
    };
    for (const auto& c : cases)
    {
        GraphicsCaps caps;
        caps.hasDepthTextures = c.depth;
        caps.hasNativeShadowMap = c.shadow;
        EXPECT_EQ(HardwareReportFlags(caps), c.expected) << c.depth << c.shadow;
    }
}

TEST(HardwareReport, HashIsTheDigestOfSaltAndTheIdentifyingTexts)
{
    // printf '%s' "0123456789abcdefghijklmnopqrUUID-1Linux 6.1x86_64Mesa llvmpipeMesaOpenGL ES 3.2" | md5sum
    EXPECT_EQ(HardwareReportHash(ReportSampleFields(), kReportTestSalt), "1ea641a0624d9c6c52ccd6ef03eb80fe");
    HardwareReportFields other = ReportSampleFields();
    other.gfxDriver = "something else"; // not part of the hash
    other.appId = "elsewhere";
    EXPECT_EQ(HardwareReportHash(other, kReportTestSalt), "1ea641a0624d9c6c52ccd6ef03eb80fe");
}

TEST(HardwareReport, BodyListsTheFieldsInOrderAndTheProjectOnlyWhenThereIsOne)
{
    HardwareReportFields fields = ReportSampleFields();
    const std::string common =
        "os=Linux+6.1&cpu=x86_64&gfxname=Mesa+llvmpipe&gfxvendor=Mesa&gfxversion=OpenGL+ES+3.2&gfxdriver=23.2.1"
        "&cpucount=4&ram=7936&vram=512&screen=1136+x+640&platform=8&flags=-1073739712"
        "&hash=1ea641a0624d9c6c52ccd6ef03eb80fe&appId=com.example%2fgame&uuid=UUID-1&model=iPhone6,1&quarn=5.1.2p3&build=1.2.0";
    EXPECT_EQ(BuildHardwareReportBody(fields, kReportTestSalt), common);
    fields.projectId = "b1c2-d3";
    EXPECT_EQ(BuildHardwareReportBody(fields, kReportTestSalt), common + "&projectId=b1c2-d3");
    // A build version with a space or an ampersand stays one field.
    fields.build = "1.0 beta&x";
    EXPECT_NE(BuildHardwareReportBody(fields, kReportTestSalt).find("&build=1.0+beta%26x&projectId="), std::string::npos);
}

TEST(HardwareReport, SettingsComeFromTheEnvironmentWithBuiltInDefaults)
{
    // A setting's unusable value is told once a process: each run of the test gives values of its own,
    // and an empty value, which cannot differ, is told in the first run only.
    static int runs = 0;
    const std::string run = std::to_string(++runs);
    const bool firstRun = runs == 1;
    // The report is off unless the user turns it on; anything but 0 and 1 is told and means off.
    const std::string yes = "yes" + run;
    const struct
    {
        const char* value;
        bool enabled;
        std::string told;
    } switches[] = {
        {nullptr, false, ""},
        {"0", false, ""},
        {"1", true, ""},
        {yes.c_str(), false, "QUARN_SURVEY=\"" + yes + "\" is not 0 or 1; using 0 (no hardware report)"},
        {"", false, firstRun ? "QUARN_SURVEY=\"\" is empty; using 0 (no hardware report)" : ""},
    };
    for (const auto& c : switches)
    {
        LogCapture log;
        ScopedEnvironmentVariable survey(kHardwareReportSwitchVariable, c.value);
        EXPECT_EQ(HardwareReportEnabled(), c.enabled) << (c.value ? c.value : "(unset)");
        if (c.told.empty())
            EXPECT_EQ(log.printed, "") << (c.value ? c.value : "(unset)");
        else
            EXPECT_NE(log.printed.find(c.told), std::string::npos) << log.printed;
    }

    std::string builtInURL, builtInSalt;
    {
        ScopedEnvironmentVariable host(kHardwareReportHostVariable, nullptr);
        ScopedEnvironmentVariable salt(kHardwareReportSaltVariable, nullptr);
        builtInURL = HardwareReportURL();
        builtInSalt = HardwareReportSalt();
        EXPECT_EQ(builtInURL.rfind("https://", 0), 0u);
        EXPECT_EQ(builtInURL.substr(builtInURL.size() - 12), "/HWStats.cgi");
        EXPECT_EQ(builtInSalt.size(), 28u);
    }
    {
        ScopedEnvironmentVariable host(kHardwareReportHostVariable, "http://127.0.0.1:8080/");
        ScopedEnvironmentVariable salt(kHardwareReportSaltVariable, "another salt");
        EXPECT_EQ(HardwareReportURL(), "http://127.0.0.1:8080/HWStats.cgi");
        EXPECT_EQ(HardwareReportSalt(), "another salt");
    }
    // A host the user named but that cannot be used gives no address at all: the report would
    // otherwise go where the user did not mean it to. A port is one only from 1 to 65535, as the
    // request layer reads it. The value is scheme, host and port: a path, a query or a fragment (even
    // an empty one, or a path the request layer would fold away) and a user name are each told by name.
    // Whatever the reason, the message shows the scheme, the host and the port and nothing else: a token
    // in a path, a path parameter, a query or a fragment, percent-encoded or not, or in place of the port,
    // or in a host that is no host name, shows as "***"; a user name as "***" as a password does, one with
    // ":" percent-encoded (which the request layer splits into a user name and a password) too; a value
    // with no scheme and slashes shows as "***" alone. Each value is told though several show alike.
    const std::string notAnAddress = "is not an http or https address without spaces";
    const std::string notAPort = "has a port that is not a number from 1 to 65535";
    const std::string onlyHostAndPort = ", but the setting takes only scheme, host and port";
    const std::string hasPath = "has a path" + onlyHostAndPort;
    const std::string hasQuery = "has a query" + onlyHostAndPort;
    const std::string hasFragment = "has a fragment" + onlyHostAndPort;
    const std::string hasUser = "carries a user name" + onlyHostAndPort;
    const std::string hasUserAndPassword = "carries a user name and a password" + onlyHostAndPort;
    const std::string password = "s3cret";
    const std::string user = "us3r" + run;
    const std::string token = "tok3n" + run;
    const std::string site = "stats" + run + ".example";
    const struct
    {
        std::string host;
        std::string problem;
        std::string shown = {}; // when the message shows the value otherwise
    } badHosts[] = {
        {"", "is empty"},
        // Not an address the request layer reads, or not an http or https one.
        {"ftp://host:21/" + token, notAnAddress, "ftp://host:21/***"},
        {"https://:" + run, notAnAddress},
        {"http://a\tb/" + token, notAnAddress, "http://***/***"},
        {"http://a b:9/?" + token, notAnAddress, "http://***:9/***"},
        {"http://127.0.0.1;" + token + ":8080", notAnAddress, "http://***:8080"},
        {"http://127.0.0.1%2F" + token + ":8080", notAnAddress, "http://***:8080"},
        {"stats.example/" + token, notAnAddress, "***"},
        {token + ".example:8080", notAnAddress, "***"},
        {"http:" + token + "@stats.example", notAnAddress, "***"},
        // A port that is no number from 1 to 65535: one of up to five digits shows, anything else hides.
        {"http://127.0.0.1:99999/" + token, notAPort, "http://127.0.0.1:99999/***"},
        {"http://127.0.0.1:80x/" + run, notAPort, "http://127.0.0.1:***/***"},
        {"http://127.0.0.1:-1/" + run, notAPort, "http://127.0.0.1:-1/***"},
        {"https://127.0.0.1:0/" + run, notAPort, "https://127.0.0.1:0/***"},
        {"http://127.0.0.1:8080;token=" + token, notAPort, "http://127.0.0.1:***"},
        {"http://127.0.0.1:8080%3Ftoken%3D" + token, notAPort, "http://127.0.0.1:***"},
        {"http://127.0.0.1:9 " + token, notAPort, "http://127.0.0.1:***"},
        {"http://127.0.0.1:" + run + "00000", notAPort, "http://127.0.0.1:***"},
        {"http://[::1]:99999/" + token, notAPort, "http://[::1]:99999/***"},
        {"http://[fe80::1%25" + token + "]:99999", notAPort, "http://***:99999"},
        {"http://[::1]" + token, notAPort, "http://[::1]***"},
        // More than scheme, host and port.
        {"http://127.0.0.1:9/" + token, hasPath, "http://127.0.0.1:9/***"},
        {"http://127.0.0.1:9/;token=" + token, hasPath, "http://127.0.0.1:9/***"},
        {"http://127.0.0.1:9/%3Ftoken%3D" + token, hasPath, "http://127.0.0.1:9/***"},
        {"https://stats.example/reports" + run + "//", hasPath, "https://stats.example/***"},
        {"http://" + site + "/.", hasPath, "http://" + site + "/***"},
        {"http://" + site + "/a?x", hasPath, "http://" + site + "/***"},
        {"http://127.0.0.1:8080/?token=" + token, hasQuery, "http://127.0.0.1:8080/***"},
        {"http://127.0.0.1:9?x=" + token, hasQuery, "http://127.0.0.1:9?***"},
        {"http://127.0.0.1:9?token%3D" + token, hasQuery, "http://127.0.0.1:9?***"},
        {"http://" + site + "/?", hasQuery, "http://" + site + "/***"},
        {"http://127.0.0.1:9#" + token, hasFragment, "http://127.0.0.1:9#***"},
        {"http://127.0.0.1:9/#%74oken=" + token, hasFragment, "http://127.0.0.1:9/***"},
        {"http://" + site + "#", hasFragment, "http://" + site + "#***"},
        // User information, alone or with anything else wrong.
        {"http://" + user + "@" + site + ":9", hasUser, "http://***@" + site + ":9"},
        {"http://" + user + "%3A" + password + "@" + site + ":10", hasUser, "http://***@" + site + ":10"},
        {"http:/" + user + "@" + site, hasUser, "http:/***@" + site},
        // The authority ends at the first '/', '?' or '#': an '@' after it is no end of user information,
        // and what follows it is hidden, as it may repeat the user information.
        {"http://" + user + "@" + site + "/a:b@mirror" + run, hasUser, "http://***@" + site + "/***"},
        {"http://" + user + ":" + password + "@" + site + ":9/?" + user + ":" + password + "@mirror" + run,
         hasUserAndPassword, "http://***:***@" + site + ":9/***"},
        {"http://" + user + ":" + password + "@" + site + ":9?" + user + ":" + password + "@mirror" + run,
         hasUserAndPassword, "http://***:***@" + site + ":9?***"},
        {"http://" + user + "%3A" + password + "@" + site + "#" + user + "@mirror" + run, hasUser, "http://***@" + site + "#***"},
        {"http://" + user + ":" + password + "@" + site + ":99999/?a@mirror" + run, notAPort,
         "http://***:***@" + site + ":99999/***"},
        // An '@' only after the authority (a password with a '/' ends the authority before its '@', where
        // the request layer finds no port; a query may hold one) leaves nothing showable after the scheme.
        {"http://" + user + ":pa/" + password + "@slash" + site, notAPort, "http://***"},
        {"http://127.0.0.1:9/?" + token + "@mirror", hasQuery, "http://***"},
        {"http://" + user + ":" + password + "@" + site + ":9", hasUserAndPassword, "http://***:***@" + site + ":9"},
        {"https://" + user + ":" + password + "@" + site + "/", hasUserAndPassword, "https://***:***@" + site + "/"},
        {"http://" + user + "@" + site + ":99999", notAPort, "http://***@" + site + ":99999"},
        {"http://" + user + ":" + password + "@" + site + ":80x", notAPort, "http://***:***@" + site + ":***"},
        {"ftp://" + user + ":" + password + "@" + site, notAnAddress, "ftp://***:***@" + site},
        {user + ":" + password + "@" + site, notAnAddress, "***"},
        {user + "@" + site + "/a://b@mirror" + run, notAnAddress, "***"},
        {"http://" + user + ":p@" + password + "@" + site, notAnAddress, "http://***:***@" + site},
    };
    for (const auto& bad : badHosts)
    {
        SCOPED_TRACE(bad.host);
        LogCapture log;
        ScopedEnvironmentVariable host(kHardwareReportHostVariable, bad.host.c_str());
        EXPECT_EQ(HardwareReportURL(), "");
        if (!bad.host.empty() || firstRun)
            EXPECT_EQ(log.messages, std::vector<std::string>{"QUARN_SURVEY_HOST=\"" + (bad.shown.empty() ? bad.host : bad.shown) +
                                                             "\" " + bad.problem + "; no hardware report is sent"});
        EXPECT_EQ(log.printed.find(builtInURL.substr(0, builtInURL.size() - 12)), std::string::npos) << log.printed;
        for (const char* secret : {"s3cret", "us3r", "tok3n"})
            EXPECT_EQ(log.printed.find(secret), std::string::npos) << log.printed;
        // The host named is the one the request layer would reach.
        URLParts parts;
        if (ParseURL(bad.host, parts) && (parts.hasUser || parts.hasPassword))
            EXPECT_NE(log.printed.find("@" + parts.host + (parts.hasPort ? ":" + parts.port : "")), std::string::npos) << log.printed;
    }
    // The last usable port, an address of the IPv6 loopback, and trailing slashes, which are no path.
    const std::pair<const char*, const char*> goodHosts[] = {
        {"http://127.0.0.1:65535", "http://127.0.0.1:65535/HWStats.cgi"},
        {"https://stats.example//", "https://stats.example/HWStats.cgi"},
        {"http://[::1]:8080", "http://[::1]:8080/HWStats.cgi"},
    };
    for (const auto& [value, url] : goodHosts)
    {
        LogCapture log;
        ScopedEnvironmentVariable host(kHardwareReportHostVariable, value);
        EXPECT_EQ(HardwareReportURL(), url);
        EXPECT_EQ(log.printed, "") << value;
    }
    // An empty salt is told, never the built-in one it falls back to, and once however often the salt
    // is read (start-up reads it before the report is made as well).
    LogCapture log;
    ScopedEnvironmentVariable salt(kHardwareReportSaltVariable, "");
    EXPECT_EQ(HardwareReportSalt(), builtInSalt);
    EXPECT_EQ(HardwareReportSalt(), builtInSalt);
    EXPECT_EQ(log.messages, firstRun ? std::vector<std::string>{"QUARN_SURVEY_SALT=\"\" is empty; using the built-in salt"}
                                     : std::vector<std::string>{});
    EXPECT_EQ(log.printed.find(builtInSalt), std::string::npos);
    for (const auto& message : log.messages)
        EXPECT_EQ(message.find(builtInSalt), std::string::npos);
}

namespace
{
// The report with player settings in slot 0, the recording request class and fresh preferences.
class HardwareReportSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        m_Settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->bundleIdentifier = "com.example.game";
        SetGlobalManager(kPlayerSettingsSlot, m_Settings);
        PrefsDeleteKey("StatsDone");
        g_ReportRequests.clear();
        m_PreviousFactory = GetWWWFactory();
        SetWWWFactory(&ReportRecordingFactory);
        m_PreviousCount = GetCommandLineArgumentCount();
        m_PreviousArguments = GetCommandLineArguments();
        SetCommandLine(kReportPlainRun);
    }
    void TearDown() override
    {
        ReleaseHardwareReport();
        SetWWWFactory(m_PreviousFactory);
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        if (m_Settings != nullptr)
            DestroyObjectNow(m_Settings);
        PrefsDeleteKey("StatsDone");
        SetupCommandLine(m_PreviousCount, m_PreviousArguments);
        GetPlayerLoopHooks() = PlayerLoopHooks();
    }
    // The command line keeps the array itself: only arrays that live as long as the process.
    static void SetCommandLine(const char* const* arguments)
    {
        int count = 0;
        while (arguments[count] != nullptr)
            ++count;
        SetupCommandLine(count, arguments);
    }

    PlayerSettings* m_Settings = nullptr;
    WWWFactory m_PreviousFactory = nullptr;
    int m_PreviousCount = 0;
    const char* const* m_PreviousArguments = nullptr;
    ScopedEnvironmentVariable m_Switch{kHardwareReportSwitchVariable, "1"};
    ScopedEnvironmentVariable m_Host{kHardwareReportHostVariable, "http://127.0.0.1:9"};
    ScopedEnvironmentVariable m_Salt{kHardwareReportSaltVariable, kReportTestSalt};
};
} // namespace

TEST_F(HardwareReportSendTest, SendsOnceWithTheFlagStoredFirst)
{
    GetPlayerLoopHooks().screenSize = [](int* width, int* height) { *width = 1136, *height = 640; };
    WWW* holder = nullptr;
    SendHardwareReport(holder);
    ASSERT_EQ(g_ReportRequests.size(), 1u);
    ASSERT_NE(holder, nullptr);
    const ReportRecorded& sent = g_ReportRequests[0];
    EXPECT_TRUE(sent.sentFlagAlreadyStored);
    EXPECT_EQ(PrefsGetString("StatsDone"), "yes");
    EXPECT_EQ(sent.url, "http://127.0.0.1:9/HWStats.cgi");
    EXPECT_EQ(sent.headers.at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.headers.at("X-Quarn-Version"), "5.1.2p3");
    const HardwareReportFields fields = GatherHardwareReportFields();
    EXPECT_EQ(sent.body, BuildHardwareReportBody(fields, kReportTestSalt));
    EXPECT_NE(sent.body.find("&screen=1136+x+640&"), std::string::npos) << sent.body;
    EXPECT_NE(sent.body.find("&appId=com.example.game&"), std::string::npos) << sent.body;
    EXPECT_NE(sent.body.find("&build=0.0.0"), std::string::npos) << "no build settings loaded: " << sent.body;

    SendHardwareReport(holder);
    EXPECT_EQ(g_ReportRequests.size(), 1u) << "a second start finds the flag";
    holder->DropReference();
    EXPECT_EQ(g_ReportLiveRequests, 0);
}

TEST_F(HardwareReportSendTest, RefusesUnlessTurnedOnOutsideInteractiveRunsWithoutAnalyticsAndOnceSent)
{
    const struct
    {
        const char* name;
        const char* survey; // QUARN_SURVEY; null: unset
        const char* const* commandLine;
        bool submit;
        const char* stored;
    } cases[] = {
        {"not turned on", nullptr, kReportPlainRun, true, nullptr},
        {"turned off", "0", kReportPlainRun, true, nullptr},
        {"an unusable switch", "yes", kReportPlainRun, true, nullptr},
        {"batch mode", "1", kReportBatchRun, true, nullptr},
        {"automated", "1", kReportAutomatedRun, true, nullptr},
        {"analytics off", "1", kReportPlainRun, false, nullptr},
        {"already sent", "1", kReportPlainRun, true, "yes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnvironmentVariable survey(kHardwareReportSwitchVariable, c.survey);
        PrefsDeleteKey("StatsDone");
        if (c.stored != nullptr)
            PrefsSetString("StatsDone", c.stored);
        SetCommandLine(c.commandLine);
        m_Settings->submitAnalytics = c.submit;
        WWW* holder = nullptr;
        SendHardwareReport(holder);
        EXPECT_EQ(holder, nullptr);
        EXPECT_TRUE(g_ReportRequests.empty());
        EXPECT_EQ(PrefsHasKey("StatsDone"), c.stored != nullptr) << "a refused report leaves the flag as it was";
    }
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    SetCommandLine(kReportPlainRun);
    PrefsDeleteKey("StatsDone");
    WWW* holder = nullptr;
    SendHardwareReport(holder);
    EXPECT_TRUE(g_ReportRequests.empty()) << "no player settings: nothing says analytics may be sent";
}

// A host that cannot be used, a port that is no port included, sends nothing anywhere and is not
// announced, and stores nothing either: once the user mends the host, the next start sends the report.
// It is told once however often the report is tried. A path, a query, a fragment or a user name makes
// the value unusable too, and the message shows only the scheme, host and port, a token anywhere else
// kept out of sight as the user name and the password are. (Values of its own each run: a value is told
// once a process.)
TEST_F(HardwareReportSendTest, AnUnusableHostIsToldAndNothingIsSentOrStored)
{
    static int runs = 0;
    const std::string run = std::to_string(++runs);
    const std::string notAnAddress = "is not an http or https address without spaces";
    const std::string notAPort = "has a port that is not a number from 1 to 65535";
    const std::string onlyHostAndPort = ", but the setting takes only scheme, host and port";
    const struct
    {
        std::string host;
        std::string problem;
        std::string shown = {}; // when the message shows the value otherwise
    } badHosts[] = {
        {"ftp://x/TOKEN" + run, notAnAddress, "ftp://x/***"},
        {"http://a b/" + run, notAnAddress, "http://***/***"},
        {"http://:" + run, notAnAddress},
        {"localhost:9/TOKEN" + run, notAnAddress, "***"},
        {"http://localhost:99999/TOKEN" + run, notAPort, "http://localhost:99999/***"},
        {"http://localhost:80x/" + run, notAPort, "http://localhost:***/***"},
        {"http://localhost:-1/" + run, notAPort, "http://localhost:-1/***"},
        {"http://localhost:9;TOKEN" + run, notAPort, "http://localhost:***"},
        {"http://localhost:9/TOKEN" + run, "has a path" + onlyHostAndPort, "http://localhost:9/***"},
        {"http://localhost:9/;token=TOKEN" + run, "has a path" + onlyHostAndPort, "http://localhost:9/***"},
        {"http://localhost:9/?token=TOKEN" + run, "has a query" + onlyHostAndPort, "http://localhost:9/***"},
        {"http://localhost:9#TOKEN" + run, "has a fragment" + onlyHostAndPort, "http://localhost:9#***"},
        {"http://TOKEN" + run + "@report" + run + ".example:9", "carries a user name" + onlyHostAndPort,
         "http://***@report" + run + ".example:9"},
        {"http://TOKEN" + run + "%3As3cret@report" + run + ".example:10", "carries a user name" + onlyHostAndPort,
         "http://***@report" + run + ".example:10"},
        {"http://TOKEN" + run + ":s3cret@report" + run + ".example:9", "carries a user name and a password" + onlyHostAndPort,
         "http://***:***@report" + run + ".example:9"},
        {"http://TOKEN" + run + ":s3cret@report" + run + ".example:9/?TOKEN" + run + ":s3cret@x",
         "carries a user name and a password" + onlyHostAndPort, "http://***:***@report" + run + ".example:9/***"},
        {"http://TOKEN" + run + "@report" + run + ".example:9#TOKEN@x", "carries a user name" + onlyHostAndPort,
         "http://***@report" + run + ".example:9#***"},
    };
    for (const auto& bad : badHosts)
    {
        SCOPED_TRACE(bad.host);
        ScopedEnvironmentVariable host(kHardwareReportHostVariable, bad.host.c_str());
        LogCapture log;
        WWW* holder = nullptr;
        SendHardwareReport(holder);
        SendHardwareReport(holder);
        EXPECT_EQ(holder, nullptr);
        EXPECT_TRUE(g_ReportRequests.empty());
        EXPECT_FALSE(PrefsHasKey("StatsDone"));
        EXPECT_EQ(log.printed.find("Sending the hardware report"), std::string::npos) << log.printed;
        EXPECT_EQ(log.messages, std::vector<std::string>{"QUARN_SURVEY_HOST=\"" + (bad.shown.empty() ? bad.host : bad.shown) +
                                                         "\" " + bad.problem + "; no hardware report is sent"});
        EXPECT_EQ(log.printed.find("s3cret"), std::string::npos) << log.printed;
        EXPECT_EQ(log.printed.find("TOKEN"), std::string::npos) << log.printed;
        if (holder != nullptr)
            holder->DropReference();
    }
    WWW* holder = nullptr;
    SendHardwareReport(holder);
    ASSERT_EQ(g_ReportRequests.size(), 1u);
    EXPECT_EQ(g_ReportRequests[0].url, "http://127.0.0.1:9/HWStats.cgi");
    EXPECT_EQ(PrefsGetString("StatsDone"), "yes");
    holder->DropReference();
}

TEST_F(HardwareReportSendTest, ReleasingDropsTheHeldRequestOnce)
{
    SendHardwareReport(GetHardwareReportHolder());
    ASSERT_EQ(g_ReportLiveRequests, 1);
    ReleaseHardwareReport();
    EXPECT_EQ(g_ReportLiveRequests, 0);
    EXPECT_EQ(GetHardwareReportHolder(), nullptr);
    ReleaseHardwareReport();
    EXPECT_EQ(g_ReportLiveRequests, 0);
}
