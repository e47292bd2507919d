/*
 * Checks the process-wide keyword registry, which gives each new name the next free id, and the
 * 128-bit masks built from those ids. Names go in through GetKeywordIndex or a parsed list, become
 * bits in two 64-bit words, and come back as text sorted by name. The ids depend on the order of
 * registration, so the fixture resets the registry around each test. FillKeywordsTo then brings it
 * to the counts where behaviour changes: 64, where the second word starts, and the limit of 128.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Each test starts with the built-ins only, as after start-up.
class ShaderKeywords : public ::testing::Test
{
protected:
    // Destroying comes first so that names left by other tests do not shift the ids expected here.
    void SetUp() override
    {
        DestroyKeywords();
        CreateBuiltinKeywords();
    }
    // Leaves the built-ins registered, since other tests in the same process use the registry too.
    void TearDown() override
    {
        DestroyKeywords();
        CreateBuiltinKeywords();
    }
};

// Registers new names until the registry holds the given count; returns them.
std::vector<std::string> FillKeywordsTo(int count)
{
    // With the 31 built-ins, a count of 64 registers KW_31 to KW_63. A registry that already holds
    // the count gives an empty list.
    std::vector<std::string> names;
    for (int i = GetShaderKeywordCount(); i < count; ++i)
    {
        names.push_back("KW_" + std::to_string(i));
        EXPECT_EQ(GetKeywordIndex(names.back()), i);
    }
    return names;
}
} // namespace

TEST_F(ShaderKeywords, BuiltinsHaveFixedIds)
{
    EXPECT_EQ(GetShaderKeywordCount(), kBuiltinShaderKeywordCount);
    const struct
    {
        const char* name;
        int32_t id;
    } cases[] = {{"SPOT", 0}, {"FOG_EXP", 21}, {"QUARN_HDR_ON", 28}, {"LOD_FADE_CROSSFADE", 30}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetKeywordIndex(c.name), c.id) << c.name;
        EXPECT_EQ(GetKeywordName(c.id), c.name);
    }
    EXPECT_EQ(GetKeywordMaskWordsInUse(), 1);
    EXPECT_EQ(GetKeywordIndex("QUARN_COLORSPACE_GAMMA"), 31) << "the next free id";
    EXPECT_EQ(GetKeywordName(99), "");
    EXPECT_EQ(GetKeywordName(-1), "");
}

TEST_F(ShaderKeywords, TheSecondMaskWordComesIntoUseAtId64)
{
    FillKeywordsTo(64);
    EXPECT_EQ(GetKeywordMaskWordsInUse(), 1);
    EXPECT_EQ(GetKeywordIndex("KW_SIXTY_FOUR"), 64);
    EXPECT_EQ(GetKeywordMaskWordsInUse(), 2);
    EXPECT_EQ(GetGlobalShaderState().maskWordsInUse, 2) << "the global state keeps the same count";

    ShaderKeywordMask mask;
    ParseKeywordList("KW_SIXTY_FOUR SPOT", mask);
    // SPOT has id 0 and sets bit 0 of the first word; id 64 sets bit 64 - 64 = 0 of the second.
    EXPECT_EQ(mask.words[0], 1u);
    EXPECT_EQ(mask.words[1], 1u);
    std::string text;
    KeywordMaskToString(mask, text);
    EXPECT_EQ(text, "KW_SIXTY_FOUR SPOT");
}

TEST_F(ShaderKeywords, ListsParseAtSingleSpacesAndPrintSorted)
{
    ShaderKeywordMask mask;
    // Bit 100 lies in the second word (100 - 64 = 36), so the check below would catch a parse that
    // clears just the words it fills.
    mask.Set(100);
    ParseKeywordList("  FOG_EXP   SPOT ", mask);
    EXPECT_EQ(mask.words[0], (uint64_t(1) << 21) | 1u);
    EXPECT_EQ(mask.words[1], 0u) << "the mask is cleared first";
    ParseKeywordList("", mask);
    EXPECT_EQ(mask.words[0], 0u);

    ShaderKeywordMask three;
    for (const char* name : {"SPOT", "FOG_EXP", "DIRECTIONAL"})
        three.Set(GetKeywordIndex(name));
    std::string text;
    KeywordMaskToString(three, text);
    EXPECT_EQ(text, "DIRECTIONAL FOG_EXP SPOT");
    std::vector<std::string> names;
    KeywordMaskToNames(three, names);
    EXPECT_EQ(names, (std::vector<std::string>{"DIRECTIONAL", "FOG_EXP", "SPOT"}));
    // Upper-case C (0x43) sorts before lower-case a (0x61).
    JoinSortedKeywords({"b", "C", "a"}, text);
    EXPECT_EQ(text, "C a b") << "byte order";
    KeywordMaskToString(ShaderKeywordMask(), text);
    EXPECT_EQ(text, "");
}

TEST_F(ShaderKeywords, PastTheLimitNewNamesAreReportedOnceAndAnswerTheHighestId)
{
    FillKeywordsTo(kMaxShaderKeywords);
    // The names are collected before the first overflow, because the message lists the registered
    // keywords in sorted order.
    std::vector<std::string> all;
    for (int id = 0; id < kMaxShaderKeywords; ++id)
        all.push_back(GetKeywordName(id));
    std::sort(all.begin(), all.end());
    std::string expected = "Maximum number (128) of shader keywords exceeded, keyword TOO_MANY will be ignored.\n"
                           "You will have to delete some shaders or make them use less keywords.\n"
                           "Keywords used in project now:";
    for (const std::string& name : all)
        expected += " " + name;

    LogCapture log;
    EXPECT_EQ(GetKeywordIndex("TOO_MANY"), 127);
    EXPECT_EQ(GetKeywordIndex("TOO_MANY"), 127);
    // The second request for the same name answers 127 again without a message; another new name
    // below gets a message of its own.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], expected);
    EXPECT_EQ(GetKeywordIndex("ALSO_TOO_MANY"), 127);
    EXPECT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(GetShaderKeywordCount(), kMaxShaderKeywords);
    EXPECT_NE(GetKeywordName(127), "TOO_MANY") << "id 127 keeps its own keyword";

    // A list naming an unregistered keyword sets the highest id's bit.
    ShaderKeywordMask mask;
    ParseKeywordList("TOO_MANY SPOT", mask);
    EXPECT_EQ(mask.words[0], 1u);
    // Id 127 is bit 127 - 64 = 63 of the second word.
    EXPECT_EQ(mask.words[1], 1ull << 63);
    EXPECT_TRUE(mask.IsSet(127));
}
