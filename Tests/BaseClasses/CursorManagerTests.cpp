#include <gtest/gtest.h>

#include "Runtime/BaseClasses/CursorManager.h"

namespace
{
class CursorManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { DestroyCursorManager(); }
};

void ExpectCursor(const CursorEntry& entry, int32_t texture, float x, float y)
{
    EXPECT_EQ(entry.reserved, 0);
    EXPECT_EQ(entry.texture, texture);
    EXPECT_EQ(entry.hotspotX, x);
    EXPECT_EQ(entry.hotspotY, y);
}

TEST_F(CursorManagerTest, NullCursorIsTheDefaultOne)
{
    SetCursor(nullptr, 0, 3.0f, 4.0f);
    ExpectCursor(GetCurrentCursor(), 0, 0.0f, 0.0f);

    const CursorTexture arrow{-40, 7};
    SetDefaultCursor(nullptr, 1.0f, 1.0f);
    ExpectCursor(GetDefaultCursor(), 0, 0.0f, 0.0f);
    SetDefaultCursor(&arrow, 2.0f, 3.0f);
    ExpectCursor(GetDefaultCursor(), -40, 2.0f, 3.0f);
    ExpectCursor(GetCurrentCursor(), -40, 2.0f, 3.0f);

    const CursorTexture hand{-42, 8};
    SetCursor(&hand, 1, 5.0f, 5.0f);
    ExpectCursor(GetCurrentCursor(), -42, 5.0f, 5.0f);
    SetDefaultCursor(nullptr, 0.0f, 0.0f);
    ExpectCursor(GetCurrentCursor(), -42, 5.0f, 5.0f);
    SetCursor(nullptr, 0, 0.0f, 0.0f);
    ExpectCursor(GetCurrentCursor(), -40, 2.0f, 3.0f);
}

TEST_F(CursorManagerTest, SameTextureKeepsItsEntryWithinTheHotspotTolerance)
{
    struct Case
    {
        float secondX;
        float expectedX;
    };
    const Case cases[] = {{10.0000005f, 10.0f}, {10.01f, 10.01f}};
    for (const Case& c : cases)
    {
        DestroyCursorManager();
        const CursorTexture texture{-50, 3};
        SetCursor(&texture, 0, 10.0f, 2.0f);
        SetCursor(&texture, 0, c.secondX, 2.0f);
        EXPECT_EQ(GetCurrentCursor().hotspotX, c.expectedX);
        EXPECT_EQ(GetRememberedCursorCount(), 1u);
    }
}
}
