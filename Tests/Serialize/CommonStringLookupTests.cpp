#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Serialize/CommonStringTable.h"

TEST(CommonStringLookup, HashIsTheElfHashOverSignedBytes)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    // A byte above 0x7F counts as a negative value; a long name folds its high nibble back in.
    const Case cases[] = {{"", 0u},          {"A", 0x41u},       {"AB", 0x452u},
                          {"\xC3", 0x0FFFFF33u}, {"Base", 0x48895u}, {"m_ScriptingClassIdentifier", 0x03761A22u}};
    for (const Case& c : cases)
        EXPECT_EQ(HashName(c.text), c.hash) << c.text;
}

TEST(CommonStringLookup, FindsEveryNameOfTheBlockAndNothingElse)
{
    const CommonStringTable* table = GetCommonStringTable();
    ASSERT_NE(table, nullptr) << "the start-up pass builds the lookup";
    const char* block = CommonStringTable::GetBuffer();
    const char* end = block + CommonStringTable::GetBufferSize() - 1;
    int names = 0;
    for (const char* name = block; name < end; name += std::strlen(name) + 1, ++names)
    {
        const std::string copy(name); // a text outside the block
        EXPECT_EQ(table->Find(copy.c_str()), name) << name;
    }
    EXPECT_EQ(names, 99);

    // A pointer into the block comes back unchanged, the closing empty string included.
    EXPECT_EQ(table->Find(block + 55), block + 55);
    EXPECT_EQ(table->Find(end), end);

    const char* misses[] = {"Hero", "base", "Int", "m_Name ", ""};
    for (const char* miss : misses)
        EXPECT_EQ(table->Find(miss), nullptr) << miss;
    EXPECT_EQ(table->Find(nullptr), nullptr);
    EXPECT_EQ(CommonStringTable::FindOffset(end), -1) << "no file offset points at the closing empty string";
}

TEST(CommonStringLookup, StandaloneTableMatchesTheOffsetsOfTheFileFormat)
{
    const CommonStringTable table;
    const char* found = table.Find(std::string("Vector3f").c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found - CommonStringTable::GetBuffer(), CommonStringTable::FindOffset("Vector3f"));
}
