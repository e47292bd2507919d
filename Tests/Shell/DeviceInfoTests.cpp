/*
 * Checks the device queries, shell folders, backup marks and the dispatch semaphore. Most answers
 * derive from process-wide settings: a test sets an identity, screen or application folder, then
 * asks the query functions, some of which cache what they find. Setting the identity empties those
 * caches, so the tests also use it to imitate a fresh start. The fixture saves the settings
 * beforehand and puts them back in TearDown.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/DispatchSemaphore.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Core/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <semaphore.h>

namespace
{
// Each test sets the identity it needs and gets the default one back afterwards.
class DeviceInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedIdentity = GetDeviceIdentity();
        m_SavedScreen = GetScreenSettings();
        m_SavedDataFolder = ApplicationDataFolder();
    }
    void TearDown() override
    {
        // The application folder goes back before the identity, whose setting empties the cached
        // answers: nothing after this test makes its folders or vendor identifier where it pointed.
        SetApplicationDataFolder(m_SavedDataFolder);
        SetDeviceIdentity(m_SavedIdentity);
        SetScreenSettings(m_SavedScreen);
        // This setting is not saved in SetUp; 0 makes the target resolution equal the screen's own
        // size.
        SetTargetResolutionSetting(0);
    }
    // Starts from the saved identity, so changes made earlier in the same test are dropped. The
    // negative density means none is set, which lets the model's table value through.
    void UseModel(const char* model)
    {
        DeviceIdentity identity = m_SavedIdentity;
        identity.model = model;
        identity.dpi = -1.0f;
        SetDeviceIdentity(identity);
    }

    DeviceIdentity m_SavedIdentity;
    ScreenSettings m_SavedScreen;
    std::string m_SavedDataFolder;
    TemporaryFolder m_Temporary{"device"};
    // Initialised from m_Temporary, so it must stay declared after it: members are built in order
    // of declaration.
    const std::string m_Folder = m_Temporary.Path();
};
}

// The generation rules go by prefix, so a name that only begins like a device's gets a code; the
// player knows a model only where a device shipped under that very identifier.
TEST_F(DeviceInfoTest, ModelGivesGenerationAndDensity)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
        bool known;
    };
    // A longer prefix must win over a shorter one: "iPad2," alone gives 10, but "iPad2,5" gives
    // 15. "iPhone7,10" begins with "iPhone7,1" and so gets 22, while the exact match behind the
    // known flag refuses it. Unlisted models of a known family get a code above 10000 that still
    // has a density.
    const Case cases[] = {
        {"iPhone2,1", 3, 163, true},      {"iPhone2,2", 10001, 326, false}, {"iPhone3,1", 8, 326, true},
        {"iPhone3,3", 8, 326, true},      {"iPhone4,1", 11, 326, true},     {"iPhone5,2", 13, 326, true},
        {"iPhone5,3", 17, 326, true},     {"iPhone6,1", 18, 326, true},     {"iPhone7,2", 21, 326, true},
        {"iPhone7,1", 22, 401, true},     {"iPhone8,1", 10001, 326, false}, {"iPhone99,1", 10001, 326, false},
        {"iPhone6,3", 18, 326, false},    {"iPhone6,01", 18, 326, false},   {"iPhone6,1x", 18, 326, false},
        {"iPhone6,", 18, 326, false},     {"iPhone7,10", 22, 401, false},   {"iPod4,1", 9, 326, true},
        {"iPod4,2", 10003, 326, false},   {"iPod5,1", 14, 326, true},       {"iPad2,4", 10, 132, true},
        {"iPad2,5", 15, 163, true},       {"iPad3,3", 12, 264, true},       {"iPad3,4", 16, 264, true},
        {"iPad4,3", 19, 264, true},       {"iPad4,4", 20, 326, true},       {"iPad4,7", 23, 326, true},
        {"iPad4,9", 23, 326, true},       {"iPad4,10", 23, 326, false},     {"iPad5,1", 10002, 264, false},
        {"iPad5,2", 10002, 264, false},   {"iPad5,3", 24, 264, true},       {"iPad5,4", 24, 264, true},
        {"iPad2,", 10, 132, false},       {"x86_64", 0, -1, false},         {"", 0, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation);
        EXPECT_EQ(ScreenDpiForGeneration(c.generation), c.dpi);
        EXPECT_EQ(IsKnownDeviceModel(c.model), c.known);
    }
    // Codes without a density, among them the gap from 4 to 7 and the first values past each end
    // of the codes above.
    for (int unknown : {0, 4, 5, 6, 7, 25, 10004})
        EXPECT_EQ(ScreenDpiForGeneration(unknown), -1.0f) << unknown;
}

TEST_F(DeviceInfoTest, QueriesFollowTheIdentitySetting)
{
    UseModel("iPad4,7");
    EXPECT_STREQ(DeviceModel(), "iPad4,7");
    EXPECT_EQ(DeviceGenerationFromModel(), 23);
    EXPECT_EQ(ScreenDpiForDevice(), 326.0f);

    // An unknown family is not kept: the next answer follows a new model.
    UseModel("Pixel");
    EXPECT_EQ(DeviceGenerationFromModel(), 0);
    EXPECT_EQ(ScreenDpiForDevice(), -1.0f);
    UseModel("iPhone7,1");
    EXPECT_EQ(ScreenDpiForDevice(), 401.0f);

    // A density setting wins over the table.
    DeviceIdentity identity = GetDeviceIdentity();
    identity.dpi = 96.0f;
    identity.systemName = "Linux";
    identity.systemVersion = "6.1";
    identity.language.clear();
    SetDeviceIdentity(identity);
    EXPECT_EQ(ScreenDpiForDevice(), 96.0f);
    EXPECT_STREQ(SystemName(), "Linux");
    EXPECT_STREQ(SystemVersion(), "6.1");
    EXPECT_EQ(PreferredLanguage(), nullptr);

    // Texts handed out earlier stay valid after the setting changes.
    const char* before = DeviceModel();
    UseModel("iPod5,1");
    EXPECT_STREQ(before, "iPhone7,1");
    EXPECT_STREQ(DeviceModel(), "iPod5,1");
}

TEST_F(DeviceInfoTest, LocaleTurnsIntoLanguageCode)
{
    // The language code ends at the first '.', '@' or ':' and its underscore becomes a hyphen, so
    // "pt_BR:en_US" keeps only the first entry, "pt-BR". The C and POSIX locales name no language
    // and give an empty text, even with an encoding attached.
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB.UTF-8", "en-GB"}, {"de_DE@euro", "de-DE"}, {"zh_CN", "zh-CN"}, {"fr", "fr"},
        {"C", ""},                {"POSIX", ""},            {"C.UTF-8", ""},    {"", ""},
        {"pt_BR:en_US", "pt-BR"},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(LanguageCodeFromLocale(locale), code) << locale;
}

TEST_F(DeviceInfoTest, TargetResolutionFollowsTheSetting)
{
    struct Case
    {
        int setting, generation, screenWidth, screenHeight, width, height;
    };
    // Settings 3 and 4 scale the screen by a factor that depends on the generation: setting 3
    // takes 0.6 on 8 (640 x 960 to 384 x 576) and 0.75 on 18 (640 x 1136 to 480 x 852), setting 4
    // takes 0.8 on 8 and full size on 18. Settings 5 to 7 are fixed sizes, shown by a 1 x 1 screen
    // having no effect. The others, 0 and 9, keep the screen's size.
    const Case cases[] = {
        {3, 8, 640, 960, 384, 576},   {3, 18, 640, 1136, 480, 852}, {4, 8, 640, 960, 512, 768},
        {4, 18, 640, 1136, 640, 1136}, {5, 18, 1, 1, 320, 480},     {6, 18, 1, 1, 640, 960},
        {7, 18, 1, 1, 768, 1024},     {0, 18, 750, 1334, 750, 1334}, {9, 8, 750, 1334, 750, 1334},
        {3, 21, 750, 1333, 562, 999}, // 562.5 and 999.75 truncate
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so an output left unwritten fails the comparison.
        int width = -1, height = -1;
        ComputeTargetResolution(c.setting, c.generation, c.screenWidth, c.screenHeight, &width, &height);
        EXPECT_EQ(width, c.width) << c.setting << " on " << c.generation;
        EXPECT_EQ(height, c.height) << c.setting << " on " << c.generation;
    }

    // The whole query: the window's pixels and the model's generation.
    UseModel("iPhone3,1");
    // 320 x 480 at scale 2 is 640 x 960 pixels, and the model gives generation 8, so setting 3
    // must reach the same 384 x 576 as the first case above.
    SetScreenSettings(ScreenSettings{320, 480, 2.0f, 1});
    SetTargetResolutionSetting(3);
    int width = 0, height = 0;
    TargetResolution(&width, &height);
    EXPECT_EQ(width, 384);
    EXPECT_EQ(height, 576);
}

TEST_F(DeviceInfoTest, FallbackFontsEndWithNull)
{
    const char* const* names = FallbackFontNames();
    const char* expected[] = {"Hiragino Kaku Gothic ProN", ".Hiragino Kaku Gothic Interface", "Heiti TC",
                              ".Sukhumvit Set UI", "AppleGothic", ".LastResort"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(names[i], expected[i]);
    // Callers get no count, so the null entry is what ends a walk through the list.
    EXPECT_EQ(names[6], nullptr);
}

TEST_F(DeviceInfoTest, FoldersLiveInTheApplicationFolderAndVendorIdentifierIsKept)
{
    // The test makes neither "data" nor "Game" itself, so finding the folders below also shows
    // that missing parents are created.
    std::string app = m_Folder + "/data/Game";
    SetApplicationDataFolder(app);
    EXPECT_EQ(std::string(DocumentsDirectory()), app + "/Documents");
    EXPECT_EQ(std::string(LibraryDirectory()), app + "/Library");
    struct stat info;
    EXPECT_EQ(stat(DocumentsDirectory(), &info), 0);
    EXPECT_EQ(stat(LibraryDirectory(), &info), 0);

    // Copied into a string, because the pointer is not relied on once the caches are emptied. 36
    // characters is the length of a UUID's text: 32 hex digits and 4 hyphens.
    std::string first = VendorIdentifier();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_STREQ(DeviceUniqueIdentifier(), first.c_str());
    // A fresh start (caches emptied) reads the same identifier back from disk.
    SetDeviceIdentity(GetDeviceIdentity());
    EXPECT_EQ(std::string(VendorIdentifier()), first);

    // A damaged file gives way to a new, valid identifier.
    std::ofstream(m_Folder + "/data/vendor-identifier") << "not an identifier";
    SetDeviceIdentity(GetDeviceIdentity());
    std::string replaced = VendorIdentifier();
    EXPECT_EQ(replaced.size(), 36u);
    EXPECT_NE(replaced, "not an identifier");
}

TEST_F(DeviceInfoTest, AFolderThatCannotBeMadeIsToldOnceWithTheSystemsReason)
{
    // A regular file in the middle of the path makes folder creation fail for every user, root
    // included, which removed permissions would not.
    std::ofstream(m_Folder + "/a-file") << "x";
    const std::string app = m_Folder + "/a-file/Game";
    SetApplicationDataFolder(app);
    LogCapture log;
    EXPECT_EQ(std::string(DocumentsDirectory()), app + "/Documents");
    EXPECT_EQ(std::string(LibraryDirectory()), app + "/Library");
    // The repeated query must add no third message. The path is still returned although the folder
    // does not exist.
    DocumentsDirectory();
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0], "The documents folder '" + app + "/Documents' could not be created (Not a directory)");
    EXPECT_EQ(log.messages[1], "The library folder '" + app + "/Library' could not be created (Not a directory)");
    EXPECT_EQ(log.types[0], kLogTypeWarning);
}

TEST_F(DeviceInfoTest, BackupMarkIsAUserAttribute)
{
    std::string file = m_Folder + "/save.dat";
    std::ofstream(file) << "x";
    ASSERT_TRUE(SetExcludeFromBackup(file.c_str(), true));
    unsigned char value = 0;
    // The raw attribute is compared only if it can be read back, since a file system may refuse
    // user attributes and the mark is then kept in memory.
    if (getxattr(file.c_str(), "user.com.apple.MobileBackup", &value, 1) == 1)
    {
        EXPECT_EQ(value, 1);
    }
    EXPECT_TRUE(IsExcludedFromBackup(file.c_str()));
    EXPECT_TRUE(SetExcludeFromBackup(file.c_str(), false));
    EXPECT_FALSE(IsExcludedFromBackup(file.c_str()));
    // Clearing an absent mark is not a failure; a missing path is.
    EXPECT_TRUE(SetExcludeFromBackup(file.c_str(), false));
    EXPECT_FALSE(SetExcludeFromBackup((m_Folder + "/missing").c_str(), true));
    EXPECT_FALSE(SetExcludeFromBackup(nullptr, true));
}

TEST_F(DeviceInfoTest, BackupMarkFallsBackToMemoryWhereAttributesAreRefused)
{
    const char* path = "/proc/self/status";
    const unsigned char one = 1;
    // The fallback is reached only if the system answers ENOTSUP. If the probe succeeds or fails
    // for another reason, the test would not exercise it and is skipped.
    if (setxattr(path, "user.quarn-probe", &one, 1, 0) == 0 || errno != ENOTSUP)
        GTEST_SKIP() << "no file system here refuses user attributes";
    EXPECT_TRUE(SetExcludeFromBackup(path, true));
    EXPECT_TRUE(IsExcludedFromBackup(path));
    EXPECT_TRUE(SetExcludeFromBackup(path, false));
    // Clearing has to remove the remembered mark too, or the path would stay excluded for the rest
    // of the process.
    EXPECT_FALSE(IsExcludedFromBackup(path));
}

TEST(DispatchSemaphore, ResetDropsPendingSignals)
{
    DispatchSemaphore::Holder holder;
    DispatchSemaphore::Create(holder);
    DispatchSemaphore::Signal(holder);
    DispatchSemaphore::Signal(holder);
    DispatchSemaphore::Reset(holder);
    // Reset must leave a semaphore in the holder; a null one stops the test here, before
    // sem_getvalue uses it.
    ASSERT_NE(holder.semaphore, nullptr);
    int count = -1;
    sem_getvalue(static_cast<sem_t*>(holder.semaphore), &count);
    EXPECT_EQ(count, 0) << "a Wait now would block";
    // Still a working semaphore.
    DispatchSemaphore::Signal(holder);
    // Returns at once thanks to the single signal before it. Were that signal lost, the test would
    // hang here rather than fail.
    DispatchSemaphore::Wait(holder);
    DispatchSemaphore::Release(holder);
    EXPECT_EQ(holder.semaphore, nullptr);
}
