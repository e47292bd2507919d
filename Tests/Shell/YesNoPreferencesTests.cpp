#include <gtest/gtest.h>

#include <string>

#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Defaults/YesNoPreferences.h"

TEST(YesNoPreferences, OnlyExactYesAndNoCount)
{
    const std::string key = "YesNoPreferencesTest";
    PrefsDeleteKey(key);
    EXPECT_TRUE(GetPreferenceBool(key, true));
    EXPECT_FALSE(GetPreferenceBool(key, false));

    SetPreferenceBool(key, false);
    EXPECT_EQ(PrefsGetString(key), "no");
    EXPECT_FALSE(GetPreferenceBool(key, true));
    SetPreferenceBool(key, true);
    EXPECT_EQ(PrefsGetString(key), "yes");
    EXPECT_TRUE(GetPreferenceBool(key, false));

    for (const char* other : {"Yes", "NO", "1", "true", ""})
    {
        PrefsSetString(key, other);
        EXPECT_TRUE(GetPreferenceBool(key, true)) << other;
        EXPECT_FALSE(GetPreferenceBool(key, false)) << other;
    }
    PrefsDeleteKey(key);
}
