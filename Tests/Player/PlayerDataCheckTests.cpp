// The player's own data against the caches folder's files: a damaged file of the bundle's data is
// the player's data damaged, told once and marked, while other files keep the standard advice; and the
// start-up checks name what is wrong with a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WithoutReadOverride.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

TEST(PlayerDataCheck, ADamagedFileOfTheBundleIsThePlayersDataAndOthersKeepTheAdvice)
{
    TemporaryFolder folder("player-data");
    const std::string data = folder.Path("bundle/Data");
    WatchPlayerDataFolder(data + "/");
    ASSERT_NE(GetCorruptedFileHandler(), nullptr);
    EXPECT_FALSE(IsPlayerDataDamaged());
    const struct
    {
        std::string path;
        bool players;
    } cases[] = {
        {folder.Path("caches/bundle.assetbundle"), false},
        {folder.Path("bundle/Data2/level0"), false}, // a neighbour whose name starts the same
        {data + "/level0", true},
        {data + "/level0", true}, // told once
        {data + "/sharedassets0.assets.resS", true},
    };
    size_t told = 0;
    for (const auto& c : cases)
    {
        LogCapture log;
        ReportCorruptedFile(c.path);
        const bool advised = log.printed.find("The file '" + c.path + "' is corrupted! Remove it and launch quarn again!") !=
                             std::string::npos;
        const bool damaged = log.printed.find("The player's data is damaged: '" + c.path + "' holds object data") != std::string::npos;
        EXPECT_EQ(advised, !c.players) << c.path << "\n" << log.printed;
        told += damaged ? 1 : 0;
        EXPECT_EQ(AreObjectReadsStopped(), told > 0) << c.path;
    }
    EXPECT_EQ(told, 2u) << "each damaged file of the bundle is told once";
    EXPECT_TRUE(IsPlayerDataDamaged());
    EXPECT_TRUE(AreObjectReadsStopped()) << "the player stops: nothing more is read";

    // A new watch starts clean; after the watch the standard report is back.
    WatchPlayerDataFolder(data);
    EXPECT_FALSE(IsPlayerDataDamaged());
    EXPECT_FALSE(AreObjectReadsStopped());
    StopWatchingPlayerDataFolder();
    EXPECT_EQ(GetCorruptedFileHandler(), nullptr);
    LogCapture log;
    ReportCorruptedFile(data + "/level0");
    EXPECT_NE(log.printed.find("is corrupted! Remove it"), std::string::npos) << log.printed;
    EXPECT_FALSE(IsPlayerDataDamaged());
}

// A path may come from the data (a file another file refers to): both reports print it escaped, so
// that an escape sequence in it never reaches the terminal as itself.
TEST(PlayerDataCheck, DamagedFilesAreNamedWithTheirUnprintableBytesEscaped)
{
    TemporaryFolder folder("player-data-names");
    const std::string data = folder.Path("bundle/Data");
    WatchPlayerDataFolder(data);
    const struct
    {
        std::string path;
        std::string told;
    } cases[] = {
        {folder.Path("caches/b\x1b[2J\x07.assetbundle"), "The file '" + folder.Path("caches/b\\x1b[2J\\x07.assetbundle") + "' is corrupted!"},
        {data + "/level\x1b]0;x\x07", "The player's data is damaged: '" + data + "/level\\x1b]0;x\\x07' holds object data"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        ReportCorruptedFile(c.path);
        EXPECT_NE(log.printed.find(c.told), std::string::npos) << log.printed;
        EXPECT_EQ(log.printed.find_first_of("\x1b\x07"), std::string::npos) << log.printed;
    }
    StopWatchingPlayerDataFolder();
}

TEST(PlayerDataCheck, TheBuiltinResourceFileIsNamedWithWhatIsWrong)
{
    TemporaryFolder bundle("builtin-check");
    std::filesystem::create_directories(bundle.Path("Data"));
    const std::string path = bundle.Path("Data/quarn default resources");
    EXPECT_EQ(CheckBuiltinResourceFile(bundle.Path()),
              "The built-in resources file '" + path + "' is missing; without its shaders the player cannot draw");

    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    ASSERT_TRUE(writer.AddObjectData(1, 48, std::vector<uint8_t>(64, 0), nullptr));
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
    EXPECT_EQ(CheckBuiltinResourceFile(bundle.Path()), "");

    std::filesystem::resize_file(path, 10);
    EXPECT_EQ(CheckBuiltinResourceFile(bundle.Path()), "The built-in resources file '" + path +
                                                           "' is truncated: 10 bytes, fewer than the 20 of a header; without its "
                                                           "shaders the player cannot draw");
    EXPECT_EQ(DescribeDamagedPlayerDataFile(path, 0),
              "The player's data file '" + path + "' is truncated: 10 bytes, fewer than the 20 of a header");
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    EXPECT_EQ(DescribeDamagedPlayerDataFile(path, 0), "The player's data file '" + path + "' is a folder, not a file");
}

// A file that is there and cannot be opened is whole as far as anyone knows: the checks tell it with
// the file layer's reason, and nothing else is said of it (no failed read, no damage). The file without
// read permission, and the one in a folder that cannot be searched, are checked with a root thread's
// power to read any file lowered.
TEST(PlayerDataCheck, AFileThatCannotBeOpenedIsToldWithTheReasonAndNoWordOfDamage)
{
    TemporaryFolder bundle("builtin-unopened");
    std::filesystem::create_directories(bundle.Path("Data"));
    const std::string path = bundle.Path("Data/quarn default resources");
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    ASSERT_TRUE(writer.AddObjectData(1, 48, std::vector<uint8_t>(64, 0), nullptr));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();
    const auto check = [&](const std::string& reason) {
        LogCapture log;
        EXPECT_EQ(CheckBuiltinResourceFile(bundle.Path()),
                  "The built-in resources file '" + path + "' " + reason + "; without its shaders the player cannot draw");
        EXPECT_EQ(DescribeDamagedPlayerDataFile(path, 0), "The player's data file '" + path + "' " + reason);
        EXPECT_TRUE(log.messages.empty()) << log.printed;
    };
    for (const OddFile& odd : OddFiles())
    {
        SCOPED_TRACE(odd.name);
        ASSERT_TRUE(odd.plant(path));
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] { check(odd.reason); }));
        std::filesystem::remove(path);
    }

    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(CheckBuiltinResourceFile(bundle.Path()), "");
    const FolderReopenedAtEnd reopen(bundle.Path("Data"));
    for (const char* shut : {"the file", "its folder"})
    {
        SCOPED_TRACE(shut);
        const std::string locked = shut == std::string("the file") ? path : bundle.Path("Data");
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        {
            WithoutReadOverride lowered;
            if (!lowered.Lowered() || !lowered.CannotRead(path))
                GTEST_SKIP() << "a file without read permission can be read here";
            check("cannot be opened (Permission denied)");
        }
        ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
    }
    EXPECT_EQ(CheckBuiltinResourceFile(bundle.Path()), "") << "once it can be read, it opens";
}
