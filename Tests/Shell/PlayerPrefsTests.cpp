#include <gtest/gtest.h>

#include <string>

#include "Platform/Shell/PlayerPrefs.h"

TEST(PlayerPrefs, StringsRoundTripAndMissingKeysGiveDefault)
{
    PrefsDeleteAll();
    EXPECT_EQ(PrefsGetString("name", "fallback"), "fallback");
    EXPECT_EQ(PrefsGetString("name"), "");
    EXPECT_FALSE(PrefsHasKey("name"));

    EXPECT_TRUE(PrefsSetString("name", "Quarn"));
    EXPECT_EQ(PrefsGetString("name", "fallback"), "Quarn");
    EXPECT_TRUE(PrefsSetString("name", ""));
    EXPECT_EQ(PrefsGetString("name", "fallback"), ""); // a stored empty text is still stored
    EXPECT_TRUE(PrefsHasKey("name"));

    PrefsDeleteKey("name");
    EXPECT_FALSE(PrefsHasKey("name"));
    EXPECT_EQ(PrefsGetString("name", "fallback"), "fallback");
}

TEST(PlayerPrefs, AtSignsInKeysNameTheUnderscoreEntry)
{
    PrefsDeleteAll();
    PrefsSetString("player@level@1", "done");
    EXPECT_EQ(PrefsGetString("player_level_1"), "done");
    EXPECT_TRUE(PrefsHasKey("player_level@1"));
    PrefsSetString("player_level_1", "again");
    EXPECT_EQ(PrefsGetString("player@level@1"), "again");

    PrefsSetString("other", "x");
    PrefsDeleteAll();
    EXPECT_FALSE(PrefsHasKey("player_level_1"));
    EXPECT_FALSE(PrefsHasKey("other"));
}
