#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/StreamedResource.h"
#include "Tests/Files/FilesTestSupport.h"

TEST(StreamedResource, EqualWhenPathOffsetAndSizeAreEqual)
{
    StreamedResource a{"sharedassets0.resource", 16, 100};
    StreamedResource b{"sharedassets0.resource", 16, 100};
    EXPECT_EQ(a, b);
    b.m_Size = 101;
    EXPECT_NE(a, b);
    b = a;
    b.m_Offset = 0;
    EXPECT_NE(a, b);
}

TEST(StreamedResource, SourcesAreConfinedToTheDataFolderAndArchiveNames)
{
    std::string previous = SetCurrentDirectory("/game/Data");
    struct Case
    {
        const char* source;
        bool ok;
        const char* path;
    } cases[] = {
        {"sharedassets0.resource", true, "/game/Data/sharedassets0.resource"},
        {"sub/clip.resS", true, "/game/Data/sub/clip.resS"},
        {"archive:/CAB-1/CAB-1.resource", true, "archive:/CAB-1/CAB-1.resource"},
        {"/game/Data/level0.resS", true, "/game/Data/level0.resS"},
        {"../../etc/passwd", false, ""},
        {"sub/../../secret", false, ""},
        {"..\\secret", false, ""},
        {"/etc/passwd", false, ""},
        {"/game/DataX/file", false, ""},
        {"archive:/../../etc/passwd", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        StreamedResource resource{c.source, 0, 1};
        std::string path;
        EXPECT_EQ(resource.ResolveSourcePath(path), c.ok) << c.source;
        if (c.ok)
        {
            EXPECT_EQ(path, c.path) << c.source;
        }
        else if (c.source[0] != '\0')
        {
            EXPECT_EQ(capture.LoggedMessages().size(), 1u) << "a refused source is reported: " << c.source;
        }
    }
    SetCurrentDirectory(previous);
}
