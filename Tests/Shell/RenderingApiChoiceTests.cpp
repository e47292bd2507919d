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
}
