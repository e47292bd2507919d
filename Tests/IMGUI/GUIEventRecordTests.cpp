/*
 * Checks that a GUI event record starts with its defaults and that copying or assigning it
 * duplicates the command name.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIEventRecord.h"

namespace
{
TEST(GUIEventRecord, CopiesOwnTheirCommandName)
{
    GUIEventRecord record;
    EXPECT_EQ(record.type, 11);
    EXPECT_EQ(record.commandName, nullptr);
    EXPECT_EQ(record.keyCode, 0);
    record.SetCommandName("Copy");
    record.keyCode = 99;

    GUIEventRecord copy(record);
    ASSERT_NE(copy.commandName, nullptr);
    // Equal text alone would also pass with a shared pointer.
    EXPECT_NE(copy.commandName, record.commandName);
    EXPECT_STREQ(copy.commandName, "Copy");
    EXPECT_EQ(copy.keyCode, 99);

    GUIEventRecord other;
    other.SetCommandName("Paste");
    other = record;
    EXPECT_STREQ(other.commandName, "Copy");
    // Freeing the old name before copying would lose the text here.
    other = *&other; // assigned to itself on purpose
    EXPECT_STREQ(other.commandName, "Copy");
    // Clearing the source must leave the earlier copy's text intact.
    record.SetCommandName(nullptr);
    EXPECT_STREQ(copy.commandName, "Copy");

    ReleaseGUIEventRecord(new GUIEventRecord(copy));
}
}
