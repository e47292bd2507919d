/*
 * Checks that a vertex declaration cache makes one declaration per distinct layout and hands back
 * the same pointer for equal ones. A recording subclass fills in the two virtual hooks for
 * creation and destruction and notes what reaches them. The tests drive it through GetDeclaration
 * and Clear, then compare those records with the number of distinct layouts asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
class CountedVertexDeclaration : public VertexDeclaration
{
};

// Records what the cache asks of its back end; can be told to fail creation.
class RecordingDeclarationCache : public VertexDeclarationCache
{
public:
    // Clears here because the hooks are virtual: once this destructor has finished, a call from
    // the base class no longer reaches the override below.
    ~RecordingDeclarationCache() override { Clear(); }
    bool failCreation = false;
    int created = 0;
    std::vector<VertexDeclaration*> destroyed;

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelsLayout&) override
    {
        // Counts attempts, so a failed creation adds one as well.
        ++created;
        return failCreation ? nullptr : new CountedVertexDeclaration;
    }
    void DestroyDeclaration(VertexDeclaration* declaration) override
    {
        destroyed.push_back(declaration);
        delete declaration;
    }
};

VertexChannelsLayout MakeDeclarationTestLayout(int channel, uint8_t offset, uint8_t dimension)
{
    VertexChannelsLayout layout;
    layout.channels[channel].offset = offset;
    layout.channels[channel].dimension = dimension;
    return layout;
}

TEST(VertexDeclarationCache, OneDeclarationPerLayoutBytes)
{
    RecordingDeclarationCache cache;
    const VertexChannelsLayout a = MakeDeclarationTestLayout(0, 0, 3);
    VertexDeclaration* first = cache.GetDeclaration(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.GetDeclaration(MakeDeclarationTestLayout(0, 0, 3)), first);
    EXPECT_EQ(cache.created, 1);

    // Any differing byte, in any channel, is another layout.
    EXPECT_NE(cache.GetDeclaration(MakeDeclarationTestLayout(0, 0, 2)), first);
    EXPECT_NE(cache.GetDeclaration(MakeDeclarationTestLayout(7, 0, 3)), first);
    VertexChannelsLayout otherStream = a;
    otherStream.channels[0].stream = 1;
    EXPECT_NE(cache.GetDeclaration(otherStream), first);
    // Four layouts so far: the original, dimension 2, channel 7 and stream 1.
    EXPECT_EQ(cache.created, 4);
    EXPECT_EQ(cache.GetCount(), 4u);
}

TEST(VertexDeclarationCache, FailedCreationStaysCachedAndClearDestroysEachOnce)
{
    RecordingDeclarationCache cache;
    cache.failCreation = true;
    const VertexChannelsLayout failing = MakeDeclarationTestLayout(2, 12, 3);
    EXPECT_EQ(cache.GetDeclaration(failing), nullptr);
    EXPECT_EQ(cache.GetDeclaration(failing), nullptr);
    EXPECT_EQ(cache.created, 1);

    cache.failCreation = false;
    VertexDeclaration* made = cache.GetDeclaration(MakeDeclarationTestLayout(1, 4, 4));
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    // Two entries: the cached null and the made declaration. The null reaches DestroyDeclaration
    // too, where deleting it does nothing.
    ASSERT_EQ(cache.destroyed.size(), 2u);
    EXPECT_EQ(std::count(cache.destroyed.begin(), cache.destroyed.end(), made), 1);
    // After clearing, a layout is made again.
    cache.GetDeclaration(MakeDeclarationTestLayout(1, 4, 4));
    // One failed attempt, one success and one remake give 3.
    EXPECT_EQ(cache.created, 3);
}
} // namespace
