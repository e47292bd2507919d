// The player's own data against the caches folder's files: a damaged file of the bundle's data is
// the player's data damaged, told once and marked, while other files keep the standard advice; and the
// start-up checks name what is wrong with a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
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
    EXPECT_EQ(DescribeDamagedPlayerDataFile(path, 0), "The player's data file '" + path + "' is not a file");
}
