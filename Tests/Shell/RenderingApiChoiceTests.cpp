#include <gtest/gtest.h>

#include <vector>

#include "Classes/RenderingApiChoice.h"

namespace
{
TEST(RenderingApiChoice, CandidatesFollowTheBuildsFirstThreeEntries)
{
    struct Case
    {
        std::vector<int32_t> build;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{16, 11}, {4, 3}},
        {{11, 8}, {3, 2}},
        {{}, {2}},
        {{4, 21}, {2}},          // only other device kinds: OpenGL ES 2
        {{4, 16, 8}, {4, 2}},    // unknown kinds are skipped in place
        {{4, 4, 4, 11}, {2}},    // a fourth entry is never looked at
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderingApiCandidates(c.build), c.expected);
}
// The data's own list, Metal, OpenGL ES 3 and OpenGL ES 2: an older system starts on OpenGL ES 2, and
// where nothing can start the line says why for each interface the build asks for.
TEST(RenderingApiChoice, OlderSystemsStartOnOpenGLES2AndARefusalSaysWhy)
{
    const std::vector<int32_t> data = {16, 11, 8};
    EXPECT_EQ(ChooseRenderingAPI(data, 3, false, false, false), 2) << "system 6.0 on an OpenGL ES 3 context";
    EXPECT_EQ(ChooseRenderingAPI(data, 3, true, false, false), 3) << "system 7.0";
    EXPECT_EQ(ChooseRenderingAPI(std::vector<int32_t>{16, 11}, 3, false, false, false), 0) << "a build without OpenGL ES 2";
    struct Case
    {
        std::vector<int32_t> build;
        int glVersion;
        bool osAtLeast7, osAtLeast8;
        const char* expected;
    };
    const Case cases[] = {
        {{16, 11}, 3, false, false,
         "Metal needs system version 8.0 or later, and this is 6.0; OpenGL ES 3 needs system version 7.0 or later, and this is 6.0"},
        {{16, 11}, 0, true, true,
         "Metal needs a Metal device, and this platform has none; OpenGL ES 3 needs an OpenGL ES 3 context, and the window has no "
         "OpenGL ES context"},
        {{8}, 0, true, true, "OpenGL ES 2 needs an OpenGL ES 2 context, and the window has no OpenGL ES context"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeRenderingApiRefusal(c.build, c.glVersion, c.osAtLeast7, c.osAtLeast8, "6.0"), c.expected);
}
}
