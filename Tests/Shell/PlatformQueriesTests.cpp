/*
 * These tests drive the shell's platform queries in-process and compare the answers with fixed
 * values. Most install what a query reads (a device identity, screen settings, or callbacks for
 * movies, controllers and the keyboard), call the query, then put the old state back or clear the
 * callbacks, because that state outlives a single test. The reachability tests need no such
 * set-up: they pass route tables and flags as arguments. The font test asks fontconfig for a
 * family that is really installed and skips where there is none.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/Reachability.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/SystemFonts.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
class PlatformQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Saved = GetDeviceIdentity(); }
    void TearDown() override { SetDeviceIdentity(m_Saved); }
    // Starts from the saved identity, so fields other than the model and the language keep the
    // values they had before the test.
    void Use(const char* model, const char* language)
    {
        DeviceIdentity identity = m_Saved;
        identity.model = model;
        identity.language = language;
        SetDeviceIdentity(identity);
    }
    DeviceIdentity m_Saved;
};

// The movie callback captures nothing, so what it receives is left in these globals for the test
// to read.
std::string g_MoviePath;
float g_MovieColor[4];
int g_MovieModes[2];
int g_KeyboardHides = 0;
}

TEST_F(PlatformQueriesTest, LanguageCodesMapThroughTheTable)
{
    // A longer code is not simply cut to a shorter one: "zh-Hans" gives 40 but "zh-Hans-CN" gives
    // 6, and "zh-TW" gives 6 while "zh-HK" gives 41. Codes with no entry, a single letter and the
    // empty string all end at 42.
    const std::pair<const char*, int> cases[] = {
        {"en-GB", 10}, {"en", 10},     {"zh-Hans-CN", 6}, {"zh-Hans", 40}, {"zh-Hant", 41}, {"zh-HK", 41},
        {"zh-TW", 6},  {"hr", 31},     {"sr", 31},        {"iw", 17},      {"nb-NO", 26},   {"vi", 39},
        {"af", 0},     {"xx", 42},     {"x", 42},         {"", 42},
    };
    for (const auto& [code, value] : cases)
        EXPECT_EQ(LanguageValueForCode(code), value) << code;
    EXPECT_EQ(LanguageValueForCode(nullptr), kSystemLanguageUnknown);

    Use("iPhone6,1", "zh-Hans-CN");
    EXPECT_EQ(GetSystemLanguage(), 6);
    Use("iPhone6,1", "");
    EXPECT_EQ(GetSystemLanguage(), 42);
}

TEST_F(PlatformQueriesTest, OnlyAPhoneVibrates)
{
    Use("iPhone7,2", "en");
    EXPECT_TRUE(IsIPhone());
    Use("iPod5,1", "en");
    EXPECT_FALSE(IsIPhone());
    Use("iPad4,7", "en");
    EXPECT_FALSE(IsIPhone());

    // The count runs on for the whole process, so only the difference is tested. The identity is
    // still the iPad's here, and the call is counted all the same.
    int before = GetVibrationCount();
    Vibrate();
    EXPECT_EQ(GetVibrationCount(), before + 1);
}

TEST_F(PlatformQueriesTest, FileFlagsTouchOnlyTheBackupMark)
{
    TemporaryFolder folder("flags");
    const std::string path = folder / "file";
    ASSERT_TRUE(std::ofstream(path) << "x");
    struct Case
    {
        uint32_t mask, values;
        bool marked;
    };
    // Bits 1 and 8 both stand for the backup mark, and one of them is enough: mask 9 with values 8
    // marks the file. The rows share one file, so their order matters.
    const Case cases[] = {
        {1, 1, true}, {1, 0, false}, {8, 8, true}, {8, 0, false}, {9, 8, true}, {1, 9, true},
        {2, 2, true},  // mask 2 changes nothing: the mark from the row before stays
        {2, 0, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(SetPlatformFileFlags(path.c_str(), c.mask, c.values));
        EXPECT_EQ(IsExcludedFromBackup(path.c_str()), c.marked) << c.mask << "/" << c.values;
    }
    // With no mark bit in the mask the file is not needed and the call succeeds; with mask 1 the
    // missing file makes it fail.
    EXPECT_TRUE(SetPlatformFileFlags("/no/such/file", 2, 0));
    EXPECT_FALSE(SetPlatformFileFlags("/no/such/file", 1, 1));
}

TEST_F(PlatformQueriesTest, FullScreenMovieGetsColourAsFloats)
{
    // What an earlier run of the test in this process recorded goes.
    g_MoviePath.clear();
    g_KeyboardHides = 0;
    SetFullScreenMoviePlayer([](const char* path, const float color[4], int control, int scaling) {
        g_MoviePath = path;
        for (int i = 0; i < 4; ++i)
            g_MovieColor[i] = color[i];
        g_MovieModes[0] = control;
        g_MovieModes[1] = scaling;
    });
    // The movie hides the keyboard object the shell installed.
    struct HideCounter : OnScreenKeyboard
    {
        void setKeyboardParams(const KeyboardParams&) override {}
        void show() override {}
        void hide() override { ++g_KeyboardHides; }
        void setText(const std::string&) override {}
        std::string getText() const override { return {}; }
        bool active() const override { return true; }
        bool done() const override { return false; }
        bool canceled() const override { return false; }
        void updateInputHidden() override {}
    };
    // Static, so that the lambda can return its address without a capture and the object outlives
    // the time it is installed.
    static HideCounter s_Counter;
    const OnScreenKeyboardProvider previous = GetOnScreenKeyboardProvider();
    SetOnScreenKeyboardProvider([](bool) -> OnScreenKeyboard* { return &s_Counter; });
    const uint8_t color[4] = {255, 0, 51, 128};
    // An empty path still returns true, but neither hides the keyboard nor reaches the movie
    // player.
    EXPECT_TRUE(PlayFullScreenMovie("", color, 1, 2));
    EXPECT_EQ(g_KeyboardHides, 0);
    EXPECT_TRUE(g_MoviePath.empty());

    EXPECT_TRUE(PlayFullScreenMovie("intro.mp4", color, 1, 2));
    EXPECT_EQ(g_KeyboardHides, 1);
    EXPECT_EQ(g_MoviePath, "intro.mp4");
    // The bytes become fractions of 255, so 51 gives 0.2. The comparisons are exact: the
    // conversion must round as a float division by 255 does.
    EXPECT_EQ(g_MovieColor[0], 1.0f);
    EXPECT_EQ(g_MovieColor[1], 0.0f);
    EXPECT_EQ(g_MovieColor[2], 51 / 255.0f);
    EXPECT_EQ(g_MovieColor[3], 128 / 255.0f);
    EXPECT_EQ(g_MovieModes[0], 1);
    EXPECT_EQ(g_MovieModes[1], 2);
    SetFullScreenMoviePlayer(nullptr);
    SetOnScreenKeyboardProvider(previous);
}

TEST_F(PlatformQueriesTest, JoystickNamesAreCutAt127Characters)
{
    // The old entry shows that the list is emptied even when there is no controller to name.
    std::vector<std::string> names{"stale"};
    GetJoystickNames(names);
    EXPECT_TRUE(names.empty());

    // The copy writes at most size characters and no ending zero, so ending the name is left to
    // the caller. The 300 characters of the second name overrun the limit and come back as 127.
    SetGameControllerSource([] { return 2; },
                            [](int index, char* buffer, int size) {
                                std::string name = index == 0 ? "Pad" : std::string(300, 'n');
                                name.copy(buffer, static_cast<size_t>(size));
                            });
    GetJoystickNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Pad");
    EXPECT_EQ(names[1].size(), 127u);
    SetGameControllerSource(nullptr, nullptr);
}

TEST_F(PlatformQueriesTest, OrientationIsTheScreenSetting)
{
    ScreenSettings saved = GetScreenSettings();
    ScreenSettings screen = saved;
    screen.orientation = kDeviceOrientationPortraitUpsideDown;
    SetScreenSettings(screen);
    EXPECT_EQ(GetDeviceOrientation(), 2);
    // The notifications are expected to be running once the orientation has been read, with no
    // start call in the test.
    EXPECT_TRUE(AreOrientationNotificationsRunning());
    StopOrientationNotifications();
    EXPECT_FALSE(AreOrientationNotificationsRunning());
    SetScreenSettings(saved);
}

TEST(Reachability, FlagsGiveTheAnswer)
{
    struct Case
    {
        bool read;
        uint32_t flags;
        int answer;
    };
    // Flags that could not be read count for nothing, and the WWAN flag alone is no connection. A
    // required connection turns 2 into 0, but leaves a WWAN route at 1.
    const Case cases[] = {
        {false, kReachabilityReachable, 0},
        {true, 0, 0},
        {true, kReachabilityIsWWAN, 0},
        {true, kReachabilityReachable, 2},
        {true, kReachabilityReachable | kReachabilityConnectionRequired, 0},
        {true, kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityIsWWAN, 1},
        {true, kReachabilityReachable | kReachabilityIsWWAN, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternetReachabilityFromFlags(c.read, c.flags), c.answer) << std::hex << c.flags;
}

TEST(Reachability, DefaultRouteDecides)
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A default route has zero for both destination and mask, and bit 1 of its flags says it is
    // up: 0003 and 0001 have it, 0002 in downRoute does not.
    const std::string wifi = header + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    const std::string local = header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const std::string mobile = header + "wwan0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string downRoute = header + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v6Default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
        "00000400 00000002 00000000 00000003     eth1\n";
    // This is a default destination too, but its flags 00200200 lack the up bit, so it must not
    // count as a way out.
    const std::string v6Reject =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "ffffffff 00000001 00000000 00200200       lo\n";
    auto allUp = [](const std::string&) { return true; };
    auto wlanDown = [](const std::string& name) { return name != "wlan0"; };

    struct Case
    {
        const std::string* v4;
        const std::string* v6;
        bool (*up)(const std::string&);
        int answer;
    };
    // A default route in either table is enough: the local IPv4 table alone gives 0, and with
    // v6Default it gives 2. The interface must be up as well, so the wifi table drops from 2 to 0
    // under wlanDown.
    const Case cases[] = {
        {&wifi, nullptr, allUp, 2},     {&local, nullptr, allUp, 0},    {&mobile, nullptr, allUp, 1},
        {&downRoute, nullptr, allUp, 0}, {&wifi, nullptr, wlanDown, 0}, {&local, &v6Default, allUp, 2},
        {&local, &v6Reject, allUp, 0},  {&header, nullptr, allUp, 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        // Every bit starts set, so a result left unwritten would fail the rows that expect 0 or 2.
        uint32_t flags = 0xFFFFFFFF;
        ASSERT_TRUE(ReachabilityFlagsFromRoutes(cases[i].v4, cases[i].v6, cases[i].up, &flags));
        EXPECT_EQ(InternetReachabilityFromFlags(true, flags), cases[i].answer) << "case " << i;
    }
    uint32_t flags = 0;
    // With neither table there is nothing to judge by, which is a failure and not an answer of "no
    // route".
    EXPECT_FALSE(ReachabilityFlagsFromRoutes(nullptr, nullptr, allUp, &flags));
}

TEST(SystemFonts, FindsInstalledFamiliesOnly)
{
    // Fontconfig's own matching offers the closest font for an unknown name, so a miss has to be
    // told apart and returned as an empty path.
    EXPECT_EQ(FindSystemFontPath("No Such Family Qx7", false, false), "");
    EXPECT_EQ(FindSystemFontPath("", true, true), "");

    // Any installed family will do; the test machine may have few fonts.
    std::string family;
    // An empty pattern matches every font, and the object set limits what is returned to the
    // family names.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcChar8* name = nullptr;
    // The count is checked before the first entry is touched. The name points into the font set,
    // so it is copied into family before the set is destroyed.
    if (fonts != nullptr && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (family.empty())
        GTEST_SKIP() << "no fonts are installed";

    std::string path = FindSystemFontPath(family, true, false);
    ASSERT_FALSE(path.empty()) << family;
    EXPECT_EQ(access(path.c_str(), R_OK), 0) << path;
}
