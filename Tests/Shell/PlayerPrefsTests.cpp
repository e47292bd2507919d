#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"

namespace
{
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quarn-prefs-XXXXXX";
        m_Folder = mkdtemp(pattern);
        m_Path = m_Folder + "/app/prefs.bin";
        DefaultsStore::SetStandardPath(m_Path);
    }
    void TearDown() override
    {
        DefaultsStore::SetStandardPath(m_Folder + "/unused.bin");
        std::string command = "rm -rf '" + m_Folder + "'";
        std::system(command.c_str());
    }
    std::string m_Folder;
    std::string m_Path;
};
}

TEST_F(PlayerPrefsTest, ReadsAreStrictAboutKinds)
{
    PrefsSetFloat("f", 1.5f);
    PrefsSetInt("i", -7);
    PrefsSetString("s", "42");
    EXPECT_EQ(PrefsGetInt("f", 11), 11);
    EXPECT_EQ(PrefsGetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(PrefsGetInt("s", 3), 3);
    EXPECT_EQ(PrefsGetString("i", "d"), "d");
    EXPECT_EQ(PrefsGetInt("i", 0), -7);
    EXPECT_EQ(PrefsGetFloat("f", 0), 1.5f);
    EXPECT_EQ(PrefsGetString("s"), "42");
    EXPECT_EQ(PrefsGetInt("missing", 5), 5);

    // A Boolean number written by other code reads as an integer.
    DefaultsStore::Standard().SetInteger("b", 1, 'c');
    EXPECT_EQ(PrefsGetInt("b", 9), 1);
}

TEST_F(PlayerPrefsTest, AtAndUnderscoreNameTheSameKey)
{
    PrefsSetInt("a@b@c", 3);
    EXPECT_TRUE(PrefsHasKey("a_b_c"));
    EXPECT_EQ(PrefsGetInt("a_b@c"), 3);
    PrefsDeleteKey("a_b_c");
    EXPECT_FALSE(PrefsHasKey("a@b@c"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestartAndDeleteAllClears)
{
    PrefsSetInt("level", 4);
    PrefsSetFloat("volume", 0.25f);
    PrefsSetString("name", "h\xC3\xA9llo");
    PrefsFlush();
    DefaultsStore::SetStandardPath(m_Path); // a fresh store over the same file, as after a restart
    EXPECT_EQ(PrefsGetInt("level"), 4);
    EXPECT_EQ(PrefsGetFloat("volume"), 0.25f);
    EXPECT_EQ(PrefsGetString("name"), "h\xC3\xA9llo");

    PrefsDeleteAll();
    EXPECT_FALSE(PrefsHasKey("level"));
    EXPECT_FALSE(PrefsHasKey("name"));
}

TEST_F(PlayerPrefsTest, CrashMidWriteKeepsThePreviousFile)
{
    PrefsSetInt("kept", 1);
    PrefsFlush();
    // A write that died before its rename leaves only a partial temporary file behind.
    std::ofstream(m_Path + ".tmp.1") << "QDF1 partial";
    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_EQ(PrefsGetInt("kept"), 1);
}

TEST_F(PlayerPrefsTest, DamagedFileIsSetAsideNotLost)
{
    PrefsSetInt("x", 1);
    PrefsFlush();
    {
        std::fstream file(m_Path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4);
        file.put('\x7F'); // entry count far beyond the data
    }
    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_FALSE(PrefsHasKey("x"));
    EXPECT_EQ(access((m_Path + ".corrupt").c_str(), F_OK), 0);
}

TEST_F(PlayerPrefsTest, StoredEmptyTextIsStillStored)
{
    EXPECT_EQ(PrefsGetString("name", "fallback"), "fallback");
    EXPECT_FALSE(PrefsHasKey("name"));
    EXPECT_TRUE(PrefsSetString("name", ""));
    EXPECT_EQ(PrefsGetString("name", "fallback"), "");
    EXPECT_TRUE(PrefsHasKey("name"));
    PrefsDeleteKey("name");
    EXPECT_EQ(PrefsGetString("name", "fallback"), "fallback");
}
