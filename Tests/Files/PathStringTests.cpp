#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/PathString.h"

namespace
{
struct TwoArgumentCase
{
    const char* a;
    const char* b;
    const char* expected;
};

struct OneArgumentCase
{
    const char* input;
    const char* expected;
};
}

TEST(PathString, JoinPathAddsOneSlashAndKeepsDoubledOnes)
{
    const TwoArgumentCase cases[] = {
        {"a", "b", "a/b"},   {"a/", "/b", "a/b"},   {"a", "/b", "a/b"},   {"", "b", "b"},       {"a", "", "a"},
        {"", "", ""},        {"a/", "//b", "a//b"}, {"a", "//b", "a//b"}, {"a//", "b", "a//b"}, {"a/", "b", "a/b"},
    };
    for (const TwoArgumentCase& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathString, ExtensionsBelongToTheLastComponent)
{
    EXPECT_EQ(AppendPathExtension("file", ""), "file");
    EXPECT_EQ(AppendPathExtension("file", "txt"), "file.txt");

    const OneArgumentCase extensions[] = {
        {"dir.d/file", ""}, {"a.tar.gz", "gz"}, {"file.", ""}, {"file", ""}, {".hidden", "hidden"}, {"", ""},
    };
    for (const OneArgumentCase& c : extensions)
        EXPECT_EQ(GetPathExtension(c.input), c.expected) << c.input;

    const OneArgumentCase deleted[] = {
        {"dir.d/file", "dir.d/file"}, {"a.tar.gz", "a.tar"}, {".hidden", ""}, {"dir/.hidden", "dir/"}, {"plain", "plain"},
    };
    for (const OneArgumentCase& c : deleted)
        EXPECT_EQ(DeletePathExtension(c.input), c.expected) << c.input;
}

TEST(PathString, DirectoryAndLastComponentSplitAtTheLastSlash)
{
    const TwoArgumentCase cases[] = {
        // input, directory, last component
        {"a/b/c", "a/b", "c"}, {"a/b/", "a/b", ""}, {"file", "", "file"}, {"/file", "", "file"}, {"/", "", ""},
    };
    for (const TwoArgumentCase& c : cases)
    {
        EXPECT_EQ(DirectoryOfPath(c.a), c.b) << c.a;
        EXPECT_EQ(LastPathComponent(c.a), c.expected) << c.a;
    }
}

TEST(PathString, StripLeadingSlashOnlyForExactlyOneSlash)
{
    const OneArgumentCase cases[] = {
        {"/a", "a"}, {"/", "/"}, {"//server", "//server"}, {"a", "a"}, {"", ""},
    };
    for (const OneArgumentCase& c : cases)
        EXPECT_EQ(StripLeadingSlash(c.input), c.expected) << c.input;
}

TEST(PathString, BackslashesBecomeSlashesInPlace)
{
    char text[] = "a\\b\\\\c/d";
    ConvertBackslashesToSlashes(text);
    EXPECT_STREQ(text, "a/b//c/d");
}

TEST(PathString, SkipPathPrefixAtStartOrAnywhere)
{
    EXPECT_STREQ(SkipPathPrefix("mem://a/b", "mem:", 4, true), "a/b");
    EXPECT_STREQ(SkipPathPrefix("/tmp/mem:/a", "mem:", 4, true), "tmp/mem:/a");
    EXPECT_STREQ(SkipPathPrefix("/tmp/mem:/a", "mem:", 4, false), "a");
    EXPECT_STREQ(SkipPathPrefix("//x", "none", 4, false), "x") << "slashes are skipped even without the prefix";
}

TEST(PathString, IsSameOrChildPathFoldsCaseAndNeedsABoundary)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool expected;
    } cases[] = {
        {"textures/a", "Textures", true}, {"texturesX", "Textures", false}, {"Textures", "textures", true},
        {"tex", "textures", false},       {"anything", "", true},           {"a/b", "a/", true},
        {"ab", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameOrChildPath(c.path, c.folder), c.expected) << c.path << " in " << c.folder;
}

TEST(PathString, StripWindowsPathPrefixRemovesDevicesSharesAndDrives)
{
    const OneArgumentCase cases[] = {
        {"C:\\dir\\file", "/dir/file"},
        {"//server/share/dir", "/dir"},
        {"\\\\server\\share\\dir", "/dir"},
        {"//?/UNC/server/share/dir", "/dir"},
        {"//?/C:/dir", "/dir"},
        {"//./C:/dir", "/dir"},
        {"a/b:c", "c"},
        {"plain/path", "plain/path"},
    };
    for (const OneArgumentCase& c : cases)
        EXPECT_EQ(StripWindowsPathPrefix(c.input), c.expected) << c.input;
}

TEST(PathString, NormalizeRelativePathNeverLeavesItsRoot)
{
    const OneArgumentCase cases[] = {
        {"a/./b/../c", "a/c"}, {"../../x", "x"},     {"/a/b/", "a/b/"},       {"a/..", ""},
        {"/", ""},             {"./", ""},           {"a//b", "a/b"},         {"a/b/../../../c", "c"},
        {"..\\..\\x", "x"},    {"C:\\a\\..\\b", "b"}, {"x/../../etc/passwd", "etc/passwd"}, {"", ""},
    };
    for (const OneArgumentCase& c : cases)
        EXPECT_EQ(NormalizeRelativePath(c.input), c.expected) << c.input;
}

TEST(PathString, SplitStringDropsEmptyPieces)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"a/b/c", {"a", "b", "c"}}, {"//a//b/", {"a", "b"}}, {"///", {}}, {"", {}}, {"abc", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.text, std::strlen(c.text), '/'), c.expected) << c.text;
}
