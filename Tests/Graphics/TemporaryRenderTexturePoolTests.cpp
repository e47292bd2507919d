// The temporary render-texture pool: names, exact-match reuse from the oldest, ageing, releases that
// do not belong to it, and destroying everything.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Support/LogCapture.h"
#include "RenderTextureTestSupport.h"

namespace
{
// Each test starts from a pool created after the base fixture's SetUp, so created counts and the
// numbers in texture names begin afresh. The tests can therefore expect exact values such as
// TempBuffer 1.
class TemporaryPoolTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        CreateTemporaryRenderTexturePool();
        pool = GetTemporaryRenderTexturePool();
    }
    // Two calls with the same flags make the same request, so the second may be given the first's
    // texture once that has been released. Tests that need a separate texture ask for another
    // size.
    RenderTexture* Get256(int flags = 0) { return pool->GetTemporary(256, 256, 0, 0, flags, kRTReadWriteDefault, 1); }

    TemporaryRenderTexturePool* pool = nullptr;
};

TEST_F(TemporaryPoolTest, RequestsGetNamedTexturesAndReuseTheOldestGivenBack)
{
    // Both stay handed out, so the second request cannot reuse the first texture and the name
    // counter moves from 1 to 2.
    RenderTexture* first = Get256();
    RenderTexture* second = Get256();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 256x256");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 256x256");
    EXPECT_EQ(first->GetHideFlags(), 61u);
    EXPECT_FALSE(first->IsCreated()) << "surfaces come with the first use";
    EXPECT_FALSE(first->IsScriptMade());
    // Given back in the reverse of creation order, so that the oldest release and the oldest
    // creation are different textures and the next request shows which one the pool goes by.
    pool->ReleaseTemporary(second);
    pool->ReleaseTemporary(first);
    EXPECT_EQ(Get256(), second) << "the first given back";
    EXPECT_EQ(Get256(), first);
    // Four requests were made but two textures built: the count follows creations, and reuse
    // leaves it alone.
    EXPECT_EQ(pool->GetCreatedCount(), 2);
    EXPECT_EQ(pool->GetInUseCount(), 2u);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
}

TEST_F(TemporaryPoolTest, OnlyAnExactMatchIsReused)
{
    struct Case
    {
        const char* name;
        std::function<RenderTexture*(TemporaryRenderTexturePool&)> request;
    };
    // Each row changes the named property of the 256 x 256 request, so a match that ignored that
    // property would hand back the pooled texture.
    const Case cases[] = {
        {"width", [](TemporaryRenderTexturePool& p) { return p.GetTemporary(128, 256, 0, 0, 0, 0, 1); }},
        {"height", [](TemporaryRenderTexturePool& p) { return p.GetTemporary(256, 128, 0, 0, 0, 0, 1); }},
        {"depth", [](TemporaryRenderTexturePool& p) { return p.GetTemporary(256, 256, 1, 0, 0, 0, 1); }},
        {"format", [](TemporaryRenderTexturePool& p) { return p.GetTemporary(256, 256, 0, 4, 0, 0, 1); }},
        {"cube", [](TemporaryRenderTexturePool& p) { return p.GetTemporary(256, 256, 0, 0, kTempRTCubemap, 0, 1); }},
        {"samples", [](TemporaryRenderTexturePool& p) { return p.GetTemporary(256, 256, 0, 0, 0, 0, 2); }},
        {"depth option", [](TemporaryRenderTexturePool& p) { return p.GetTemporary(256, 256, 0, 0, kTempRTDepthOption, 0, 1); }},
    };
    RenderTexture* pooled = Get256();
    pool->ReleaseTemporary(pooled);
    for (const Case& c : cases)
    {
        RenderTexture* texture = c.request(*pool);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_NE(texture, pooled) << c.name;
        // Given back before the next row runs, so later rows must also miss the textures of
        // earlier rows. A wrong match among them would lower the final created count.
        pool->ReleaseTemporary(texture);
    }
    // The original is still waiting after seven misses: a request that does not match leaves the
    // free list as it is.
    EXPECT_EQ(Get256(), pooled);
    RenderTexture* cube = pool->GetTemporary(256, 256, 0, 0, kTempRTCubemap, 0, 1);
    EXPECT_EQ(cube->GetDimension(), 4) << "the given-back cube is reused";
    // One pooled texture plus seven rows makes 8. The last two requests were served from the free
    // list and add nothing.
    EXPECT_EQ(pool->GetCreatedCount(), 1 + int(std::size(cases)));
}

TEST_F(TemporaryPoolTest, ASRGBRequestInGammaSpaceNeverFindsItsTexture)
{
    // The test holds only while the active colour space is not 1; otherwise the texture could keep
    // the sRGB setting and the second request would match.
    ASSERT_NE(GetActiveColorSpace(), 1);
    RenderTexture* texture = pool->GetTemporary(64, 64, 0, 0, 0, kRTReadWriteSRGB, 1);
    EXPECT_FALSE(texture->GetSRGBReadWrite()) << "the texture cannot store it";
    pool->ReleaseTemporary(texture);
    RenderTexture* again = pool->GetTemporary(64, 64, 0, 0, 0, kRTReadWriteSRGB, 1);
    EXPECT_NE(again, texture);
    // Matching goes by what the texture reports, not by what was first asked for. It reports no
    // sRGB, so the linear request finds it while the repeated sRGB request had to build another.
    EXPECT_EQ(pool->GetTemporary(64, 64, 0, 0, 0, kRTReadWriteLinear, 1), texture);
}

TEST_F(TemporaryPoolTest, InvalidRequestsGetNothing)
{
    // In order: a sample count of 3, a cube with unequal sides, a cube whose side of 96 is not a
    // power of two, negative sizes, and a height of zero.
    const struct
    {
        int width, height, flags, samples;
    } cases[] = {
        {64, 64, 0, 3}, {128, 64, kTempRTCubemap, 1}, {96, 96, kTempRTCubemap, 1}, {-2, -2, 0, 1}, {256, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pool->GetTemporary(c.width, c.height, 0, 0, c.flags, 0, c.samples), nullptr) << c.width << "x" << c.height;
    // A refused request must leave no trace in the pool's counts.
    EXPECT_EQ(pool->GetCreatedCount(), 0);
    EXPECT_EQ(pool->GetInUseCount(), 0u);
}

TEST_F(TemporaryPoolTest, ReuseResetsTheSamplerAndScriptRequestsDiscardTheContents)
{
    RenderTexture* texture = Get256();
    // The pool hands out textures without surfaces, so they are created here; the checks on kept
    // surfaces and on load actions need them.
    ASSERT_TRUE(texture->Create());
    texture->GetSettings().m_FilterMode = 2;
    texture->GetSettings().m_WrapMode = 0;
    texture->GetSettings().m_MipBias = 1.5f;
    pool->ReleaseTemporary(texture);
    EXPECT_TRUE(texture->IsCreated()) << "waiting textures keep their surfaces";
    // The script flag takes no part in matching: a texture first requested without it is found by
    // a request with it.
    ASSERT_EQ(Get256(kTempRTScriptRequest), texture);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
    EXPECT_FLOAT_EQ(texture->GetSettings().m_MipBias, 0.0f);
    EXPECT_TRUE(texture->IsScriptMade());
    EXPECT_EQ(texture->GetColorSurface()->loadAction, kSurfaceLoadDontCare);
    EXPECT_EQ(texture->GetDepthSurface()->loadAction, kSurfaceLoadDontCare);
    pool->ReleaseTemporary(texture);
    // The script mark belongs to the current request, so a plain reuse must clear what the script
    // request set.
    ASSERT_EQ(Get256(), texture);
    EXPECT_FALSE(texture->IsScriptMade());
}

TEST_F(TemporaryPoolTest, TheScriptFormMapsDepthBitsAndIsAScriptRequest)
{
    const struct
    {
        // Zero and negative bit counts both mean no depth format, 16 bits gives format 1 and 24
        // gives format 2.
        int bits, depthFormat;
    } cases[] = {{0, 0}, {-8, 0}, {16, 1}, {24, 2}};
    for (const auto& c : cases)
    {
        RenderTexture* texture = pool->GetTemporaryForScript(32, 32, c.bits, 0, kRTReadWriteDefault, 1);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDepthFormat(), c.depthFormat) << c.bits;
        pool->ReleaseTemporary(texture);
        // This request leaves the texture handed out, so the -8 row, which maps to the same format
        // as the 0 row, gets a texture of its own.
        EXPECT_EQ(pool->GetTemporaryForScript(32, 32, c.bits, 0, kRTReadWriteDefault, 1), texture);
        EXPECT_TRUE(texture->IsScriptMade()) << "reused for a script";
    }
}

TEST_F(TemporaryPoolTest, GivenBackTexturesLiveFifteenAgeingPasses)
{
    RenderTexture* texture = Get256();
    // The id is taken while the texture lives. After destruction the pointer must not be followed,
    // but the id can still be looked up and then resolves to null.
    const int32_t id = texture->GetInstanceID();
    pool->ReleaseTemporary(texture);
    for (int pass = 0; pass < 15; ++pass)
        pool->AgeAndCleanup(15);
    ASSERT_NE(ResolvePPtr(id), nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    // A waiting texture goes once its passes exceed the limit: 15 is not above 15, but this
    // sixteenth pass is. With a limit of 0 a single pass is enough.
    pool->AgeAndCleanup(15);
    EXPECT_EQ(ResolvePPtr(id), nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 0u);

    // After a load (age 0) every waiting texture goes; handed-out ones stay.
    RenderTexture* waiting = Get256();
    RenderTexture* held = pool->GetTemporary(64, 64, 0, 0, 0, 0, 1);
    const int32_t waitingID = waiting->GetInstanceID();
    pool->ReleaseTemporary(waiting);
    pool->AgeAndCleanup(0);
    EXPECT_EQ(ResolvePPtr(waitingID), nullptr);
    EXPECT_EQ(ResolvePPtr(held->GetInstanceID()), held);
}

TEST_F(TemporaryPoolTest, ReleasingWhatThePoolDoesNotHoldIsReportedOnce)
{
    RenderTexture* texture = Get256();
    pool->ReleaseTemporary(texture);
    LogCapture log;
    // The texture is already waiting, so it no longer counts as handed out and is treated like a
    // stranger. With the outsider that makes two messages; null is ignored silently.
    pool->ReleaseTemporary(texture);
    RenderTexture* outsider = MakeRenderTexture(64, 64);
    pool->ReleaseTemporary(outsider);
    pool->ReleaseTemporary(nullptr);
    EXPECT_EQ(log.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"), 2u);
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(pool->GetFreeCount(), 1u) << "in the free list once";
    EXPECT_EQ(Get256(), texture);
    // Had the repeated release listed the texture twice, this request would return it again and
    // two holders would share one texture.
    EXPECT_NE(Get256(), texture);
}

TEST_F(TemporaryPoolTest, DestroyAllTakesHandedOutAndWaitingTexturesAndSkipsDestroyedOnes)
{
    // Three different sizes keep the requests apart, giving the pool one texture that is held, one
    // that waits and one destroyed behind its back.
    RenderTexture* held = Get256();
    RenderTexture* waiting = pool->GetTemporary(64, 64, 0, 0, 0, 0, 1);
    RenderTexture* gone = pool->GetTemporary(32, 32, 0, 0, 0, 0, 1);
    const int32_t heldID = held->GetInstanceID();
    const int32_t waitingID = waiting->GetInstanceID();
    ASSERT_TRUE(RenderTexture::SetActive(held));
    pool->ReleaseTemporary(waiting);
    // The pool is not told of this, so DestroyAll meets an entry whose object no longer exists and
    // has to pass over it.
    DestroyObjectNow(gone);
    LogCapture log;
    pool->DestroyAll();
    EXPECT_EQ(ResolvePPtr(heldID), nullptr);
    EXPECT_EQ(ResolvePPtr(waitingID), nullptr);
    EXPECT_EQ(pool->GetInUseCount(), 0u);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    EXPECT_EQ(targets->GetLiveSurfaceCount(), 2u);
    // The held texture was the active target when it was destroyed, so the active target must be
    // cleared as well, with one message about it.
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(log.Count("Releasing render texture that is set to be RenderTexture.active!"), 1u);
}
} // namespace
