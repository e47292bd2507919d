#include <gtest/gtest.h>

#include "Runtime/Player/ArchivePaths.h"

TEST(ArchivePaths, StreamedScenesLiveUnderAFolderNamedForTheArchiveSource)
{
    struct Case
    {
        const char* source;
        const char* folder;
    };
    const Case cases[] = {
        {"BuildPlayer-Level.dat", "BuildPlayer-Level/"},
        {"BuildPlayer-Level", "BuildPlayer-Level/"},
        {"BuildPlayer-Level.dat.bak", "BuildPlayer-Level.dat/"},
        {"CAB-0a1b", "CAB-0a1b/"},
        {"CustomAssetBundle-9f", "CustomAssetBundle-9f/"},
        {"cab-0a1b", ""},
        {"buildplayer-Level.dat", ""},
        {"level.dat", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ArchiveFolderForSource(c.source), c.folder) << c.source;
        EXPECT_EQ(ArchiveRootForSource(c.source), std::string("archive:/") + c.folder) << c.source;
    }
}
