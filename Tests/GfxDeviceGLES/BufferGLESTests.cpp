/*
 * Runs the GLES buffer, texture, sampler and vertex attribute code against a fake GL that logs
 * calls as text and keeps buffer contents in memory. Tests arrange some state, clear the log,
 * perform one operation and compare the log or the stored bytes, so a redundant call fails as
 * surely as a missing one. Data buffers come from a manager that counts frames: a buffer drawn
 * recently is not rewritten but replaced, and a released one waits before reuse. That manager is
 * shared by the whole process, so the fixtures empty it around each test and move its frame
 * forward where that matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// A started ES 3 device on the fake GL, with the process-wide buffer manager emptied around each test.
class BufferGLESTest : public FakeGLDeviceTest
{
protected:
    // The fake GL must be in place before the device starts. The log is cleared last, so a test
    // sees only the calls it causes itself.
    void SetUp() override
    {
        FakeGLDeviceTest::SetUp();
        device = std::make_unique<GfxDeviceGLES>();
        ASSERT_TRUE(device->Init(2, 5));
        BufferManagerGLES::Get().ReleaseAll();
        fake.ClearCalls();
    }
    void TearDown() override
    {
        // The shared manager outlives the test, so buffers left in it would carry over into the
        // next one.
        BufferManagerGLES::Get().ReleaseAll();
        FakeGLDeviceTest::TearDown();
    }
    GlesApi& Api() { return device->GetApi(); }
    GraphicsCapsGLES& Caps() { return GetGraphicsCaps().gles; }
    static void AdvanceFrames(BufferManagerGLES& manager, int count)
    {
        for (int i = 0; i < count; ++i)
            manager.AdvanceFrame();
    }
    // Moves the shared manager to a frame with nothing in flight from before the test.
    static void SettleSharedFrame() { AdvanceFrames(BufferManagerGLES::Get(), 4); }
    // Returns a copy, so a result kept by a test does not change with later writes.
    std::vector<unsigned char> Contents(GLuint name) { return fake.bufferContents[name]; }
};

// Fills a buffer with consecutive values, so that a byte at the wrong offset shows up: size 8 and
// first 1 give 1 to 8. Values wrap after 255.
std::vector<unsigned char> BufferTestPattern(size_t size, unsigned char first)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(first + i);
    return bytes;
}

TEST_F(BufferGLESTest, TheDeviceItselfIsCountedUnderTheDeviceLabel)
{
    // The watch must exist before the allocation it is asked about.
    AllocationLabelWatch watch;
    auto* other = new GfxDeviceGLES();
    EXPECT_EQ(watch.AllocatedLabel(other), kMemGfxDevice);
    delete other;
    EXPECT_EQ(watch.FreedLabel(other), kMemGfxDevice);
}

TEST_F(BufferGLESTest, DeletingABufferUnbindsExactlyTheBindingsHoldingIt)
{
    GLuint name = Api().CreateBuffer(0, 16, nullptr, GL_STATIC_DRAW);
    GLuint other = Api().CreateBuffer(0, 16, nullptr, GL_STATIC_DRAW);
    Api().BindUniformBuffer(3, name);
    Api().BindUniformBuffer(4, other);
    Api().BindBuffer(kGlesBufferArray, name);
    Api().BindElementArrayBuffer(other);
    fake.ClearCalls();

    // DeleteBuffer overwrites the variable it is given with -1, so the number needed for the
    // expected text is saved first.
    const GLuint deleted = name;
    Api().DeleteBuffer(name);
    // The unbinds come before the delete. Uniform slot 4 and the element array hold the other
    // buffer and so do not appear.
    const std::vector<std::string> expected = {
        "glBindBuffer(0x8892, 0)",          // array
        "glBindBufferBase(0x8A11, 3, 0)",   // uniform 3
        "glDeleteBuffers(" + std::to_string(deleted) + ")",
    };
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(name, static_cast<GLuint>(-1));

    fake.ClearCalls();
    Api().DeleteBuffer(name);
    GLuint zero = 0;
    Api().DeleteBuffer(zero);
    EXPECT_TRUE(fake.calls.empty()) << "names -1 and 0 are not deleted";

    // Bindings that were left alone are still cached: rebinding them issues nothing.
    Api().BindUniformBuffer(4, other);
    // The element array binding was also left alone, so this too is answered from the cache.
    Api().BindElementArrayBuffer(other);
    EXPECT_TRUE(fake.calls.empty());
}

// Uses no fixture because each case needs its own API level: the device state is built and taken
// down inside the loop.
TEST(BufferGLESUploadTarget, TransfersGoThroughTheUploadTargetOnly)
{
    struct Case
    {
        int level;
        const char* bind; // the one bind the two transfers issue
    };
    for (const Case& c : {Case{2, "glBindBuffer(0x8F37, "}, Case{1, "glBindBuffer(0x8892, "}})
    {
        // Capabilities are process-wide, so those found for the previous level are dropped before
        // the next start.
        GetGraphicsCaps().Reset();
        FakeContextProvider provider;
        SetGLESContextProvider(&provider);
        FakeGL fake;
        {
            // The inner scope ends the api while the fake GL and the context provider still exist.
            // The process-wide pointers are cleared after that, before the objects behind them go.
            GlesApi api;
            ASSERT_TRUE(api.Init(c.level, 5));
            api.Reset();
            fake.ClearCalls();
            const std::vector<unsigned char> bytes = BufferTestPattern(8, 1);
            GLuint name = api.CreateBuffer(1, 8, bytes.data(), GL_DYNAMIC_DRAW);
            api.BufferSubData(name, 2, 2, bytes.data());
            EXPECT_EQ(fake.Count(c.bind), 1) << c.level;
            // Counts binds to any target, where the line above counts one target. Both being 1
            // means that no other target was touched.
            EXPECT_EQ(fake.Count("glBindBuffer("), 1) << "the second transfer finds the buffer bound";
            // Creation stores 1 to 8, then two bytes, 1 and 2, go to offset 2 and replace 3 and 4.
            EXPECT_EQ(fake.bufferContents[name], (std::vector<unsigned char>{1, 2, 1, 2, 5, 6, 7, 8}));
            api.DeleteBuffer(name);
        }
        SetCurrentGlesApi(nullptr);
        SetGLESContextProvider(nullptr);
    }
    GetGraphicsCaps().Reset();
}

TEST_F(BufferGLESTest, TextureBindsCompareOnlyTheName)
{
    GLuint texture = Api().CreateTextureName(2);
    Api().BindTextureOnUnit(1, texture, 2);
    fake.ClearCalls();
    // The dimension differs from the first bind, 4 against 2, but the name is the same, so the
    // cache treats it as already bound.
    Api().BindTexture(texture, 4);
    EXPECT_TRUE(fake.calls.empty());

    // Deleting unbinds it on every unit holding it and leaves the active unit where it was.
    Api().BindTextureOnUnit(3, texture, 2);
    Api().ActiveTexture(2);
    fake.ClearCalls();
    Api().DeleteTexture(texture);
    // Units 1 and 3 hold the texture. Each is made active and unbound in turn, then unit 2 is made
    // active again before the delete. The variable is -1 by now, so the name is taken from the
    // fake's counter: it was the last one handed out.
    const std::vector<std::string> expected = {
        "glActiveTexture(0x84C1)", "glBindTexture(0x0DE1, 0)", "glActiveTexture(0x84C3)",
        "glBindTexture(0x0DE1, 0)", "glActiveTexture(0x84C2)", "glDeleteTextures(" + std::to_string(fake.nextName - 1) + ")",
    };
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(texture, static_cast<GLuint>(-1));
}

TEST_F(BufferGLESTest, SamplerParametersPickFiltersFromModeAndMips)
{
    struct Case
    {
        int filter;
        bool mips;
        const char* minFilter;
    };
    // Filter 2 appears twice because the mip flag alone changes the result: without mips there is
    // no level to blend with, so it falls back to plain linear.
    const Case cases[] = {
        {0, false, "glTexParameteri(0x0DE1, 0x2801, 0x2600)"}, // nearest
        {2, false, "glTexParameteri(0x0DE1, 0x2801, 0x2601)"}, // trilinear without mips: linear
        {2, true, "glTexParameteri(0x0DE1, 0x2801, 0x2703)"},  // linear mipmap linear
        {1, true, "glTexParameteri(0x0DE1, 0x2801, 0x2701)"},  // linear mipmap nearest
    };
    for (const Case& c : cases)
    {
        fake.ClearCalls();
        Api().SetTextureSamplerParams(2, c.filter, 1, 0, c.mips);
        EXPECT_TRUE(fake.Called(c.minFilter)) << c.filter << " " << c.mips << "\n" << ::testing::PrintToString(fake.calls);
    }
}

// Sampler objects take the texture rule for anisotropy: any level above 0, at most the device's.
TEST_F(BufferGLESTest, SamplerObjectsClampAnisotropyToTheDeviceMaximum)
{
    // Both values are set by hand, so the result does not depend on what the fake device reports.
    GetGraphicsCaps().hasAnisoFilter = true;
    GetGraphicsCaps().maxAnisoLevel = 4;
    struct Case
    {
        int anisotropy;
        const char* value; // null: no anisotropy call
    };
    // With a maximum of 4, level 1 and 4 pass unchanged, 16 is cut to 4, and 0 issues no
    // anisotropy call.
    const Case cases[] = {{0, nullptr}, {1, "0x0001"}, {4, "0x0004"}, {16, "0x0004"}};
    for (const Case& c : cases)
    {
        fake.ClearCalls();
        GLuint sampler = Api().CreateSampler(1, 0, c.anisotropy);
        const std::string call = "glSamplerParameteri(" + std::to_string(sampler) + ", 0x84FE, " + (c.value != nullptr ? c.value : "") + ")";
        // Matches on the sampler name and the parameter but not the value, so a call with a wrong
        // value is still counted and then fails the exact check below.
        EXPECT_EQ(fake.Count("glSamplerParameteri(" + std::to_string(sampler) + ", 0x84FE"), c.value != nullptr ? 1 : 0) << c.anisotropy;
        if (c.value != nullptr)
        {
            EXPECT_TRUE(fake.Called(call)) << ::testing::PrintToString(fake.calls);
        }
        Api().DeleteSampler(sampler);
    }
}

TEST_F(BufferGLESTest, VertexAttributesIssueCallsOnlyForChanges)
{
    struct Case
    {
        int kind;
        const char* call; // "" for none
    };
    // The kind picks the call: 0 and 1 differ only in the normalized argument, 2 uses the integer
    // form, and 3 sets no pointer at all.
    const Case cases[] = {
        {0, "glVertexAttribPointer(2, 3, 0x1406, 0, 24, 12)"},
        {1, "glVertexAttribPointer(2, 3, 0x1406, 1, 24, 12)"},
        {2, "glVertexAttribIPointer(2, 3, 0x1406, 24, 12)"},
        {3, ""},
    };
    for (const Case& c : cases)
    {
        fake.ClearCalls();
        Api().EnableVertexAttribute(2, 9, c.kind, 3, 0, 24, 12);
        // The prefix matches both pointer forms but not glEnableVertexAttribArray, which the first
        // case may also issue.
        EXPECT_EQ(fake.Count("glVertexAttrib"), std::string(c.call).empty() ? 0 : 1) << c.kind;
        if (*c.call != '\0')
        {
            EXPECT_TRUE(fake.Called(c.call)) << ::testing::PrintToString(fake.calls);
        }
        fake.ClearCalls();
        Api().EnableVertexAttribute(2, 9, c.kind, 3, 0, 24, 12);
        EXPECT_TRUE(fake.calls.empty()) << "the same record again issues nothing";
    }
    Api().DisableVertexAttribute(2);
    fake.ClearCalls();
    Api().DisableVertexAttribute(2);
    EXPECT_TRUE(fake.calls.empty());
    // The arguments equal the last record set in the loop, and disabling did not forget it, so
    // only the enable is issued.
    Api().EnableVertexAttribute(2, 9, 3, 3, 0, 24, 12);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"glEnableVertexAttribArray(2)"});
}

TEST_F(BufferGLESTest, PoolsHandOutBuffersBelowTwiceTheRequest)
{
    BufferManagerGLES manager;
    struct Case
    {
        int pooled;
        bool reused;
    };
    // For a request of 1000 the usable pooled sizes run from 1000 to 1999. 999 is too small, and
    // 2000 is exactly twice the request, which is already too large.
    for (const Case& c : {Case{1999, true}, Case{2000, false}, Case{999, false}, Case{1000, true}})
    {
        DataBufferGLES* pooled = manager.AcquireBuffer(c.pooled, 1);
        // Four frames let the buffer count as idle, so the release puts it straight into the pool
        // instead of the waiting list.
        AdvanceFrames(manager, 4);
        manager.ReleaseBuffer(pooled);
        ASSERT_EQ(manager.GetPooledCount(1), 1u);
        DataBufferGLES* got = manager.AcquireBuffer(1000, 1);
        EXPECT_EQ(got == pooled, c.reused) << c.pooled;
        if (got != pooled)
            delete got;
        // ReleaseAll frees what the pool still holds. A buffer handed out again belongs to the
        // caller, so the test deletes it itself, whether it was new or reused.
        manager.ReleaseAll();
        if (got == pooled)
            delete got;
    }
    // Another usage's pool is not searched.
    DataBufferGLES* vertex = manager.AcquireBuffer(1000, 0);
    AdvanceFrames(manager, 4);
    manager.ReleaseBuffer(vertex);
    // The idle buffer fits by size, so only the differing usage, 3 against 0, keeps it from being
    // returned.
    DataBufferGLES* index = manager.AcquireBuffer(1000, 3);
    EXPECT_NE(index, vertex);
    delete index;
}

TEST_F(BufferGLESTest, ReleasedBuffersWaitFourFramesAfterTheirLastDraw)
{
    BufferManagerGLES manager;
    // Starts from a frame other than 0, so the wait is shown to run from the draw and not from the
    // first frame.
    AdvanceFrames(manager, 10);
    DataBufferGLES* buffer = manager.AcquireBuffer(64, 0);
    buffer->MarkUsed();
    manager.ReleaseBuffer(buffer);
    for (uint32_t frame = 11; frame <= 14; ++frame)
    {
        manager.AdvanceFrame();
        EXPECT_EQ(manager.GetFrame(), frame);
        // The last draw was in frame 10, so frames 11 to 13 still hold the buffer back and frame
        // 14, four later, moves it to the pool.
        EXPECT_EQ(manager.GetReleasedCount(), frame < 14 ? 1u : 0u) << frame;
        EXPECT_EQ(manager.IsPooled(buffer), frame == 14) << frame;
    }
}

TEST_F(BufferGLESTest, TrimsDropIdleBuffersSoonerTheLargerTheyAre)
{
    struct Case
    {
        int size;
        uint32_t destroyedAt; // the trim frame that removes it
    };
    // Sizes are in bytes. 300000 and 600000 go at the first trim, 60000 lasts until frame 50 and
    // an empty buffer until 60.
    for (const Case& c : {Case{0, 60}, Case{600000, 10}, Case{300000, 10}, Case{60000, 50}})
    {
        BufferManagerGLES manager;
        DataBufferGLES* buffer = manager.AcquireBuffer(c.size, 1);
        buffer->AllocateStorage(c.size, nullptr);
        // The name is copied while the test still owns the buffer, because the last checks ask the
        // fake about it after the trim has removed the buffer.
        const GLuint name = buffer->GetName();
        manager.ReleaseBuffer(buffer); // in flight at frame 0: parked first
        // Stops ten frames short of the expected trim. For the large sizes that is frame 0, so the
        // loop does not run. The smallest value is 10, so the unsigned subtraction cannot wrap.
        while (manager.GetFrame() < c.destroyedAt - 10)
            manager.AdvanceFrame();
        EXPECT_EQ(fake.liveBuffers.count(name), 1u) << c.size << " survives the trim before";
        AdvanceFrames(manager, 10);
        EXPECT_EQ(manager.GetPooledCount(1), 0u) << c.size;
        EXPECT_EQ(fake.liveBuffers.count(name), 0u) << c.size << " its GL name is deleted";
    }
}

TEST_F(BufferGLESTest, InvalidUsageLogsAndUsesDynamicDraw)
{
    ConsoleCapture console;
    BufferManagerGLES manager;
    // Declared after the manager it refers to, so it is destroyed first.
    DataBufferGLES buffer(manager, 4, 12);
    EXPECT_EQ(buffer.GetGLUsage(), static_cast<GLenum>(GL_DYNAMIC_DRAW));
    EXPECT_TRUE(console.Contains("ERROR: Invalid DataBufferGLES usage: 12")) << console.Text();
}

TEST_F(BufferGLESTest, UpdatesStartWithTheMappedUsageAndSwapBuffersInFlight)
{
    // At frame 0 even a buffer that was never drawn counts as in flight, as the trim test shows.
    // Without this step the in-place rewrite below would go to another buffer.
    SettleSharedFrame();
    VertexBuffer* vertices = device->CreateVertexBuffer();
    IndexBuffer* indices = device->CreateIndexBuffer();
    auto* vb = static_cast<VertexBufferGLES*>(vertices);
    EXPECT_EQ(vb->GetDataUsage(), 0);
    EXPECT_EQ(static_cast<IndexBufferGLES*>(indices)->GetDataUsage(), 3);
    // The list holds the vertex buffer only; the index buffer is not counted in it.
    EXPECT_EQ(device->GetVertexBufferList().Count(), 1);

    const std::vector<unsigned char> first = BufferTestPattern(64, 0);
    device->UpdateVertexBuffer(vertices, 1, 0, 64, first.data(), 0);
    const GLuint firstName = vb->GetDataBuffer()->GetName();
    EXPECT_EQ(Contents(firstName), first);

    // Not drawn: rewritten in place.
    device->UpdateVertexBuffer(vertices, 1, 0, 64, first.data(), 0);
    EXPECT_EQ(vb->GetDataBuffer()->GetName(), firstName);

    // Drawn this frame: the new contents go into another GL buffer.
    vb->GetDataBuffer()->MarkUsed();
    // MarkUsed stands in for a draw. Overwriting the same store now could change data the GPU has
    // yet to read.
    device->UpdateVertexBuffer(vertices, 1, 0, 64, first.data(), 0);
    EXPECT_NE(vb->GetDataBuffer()->GetName(), firstName);

    // A new usage mode drops the data buffer even at the same size.
    DataBufferGLES* before = vb->GetDataBuffer();
    // Size and data stay the same and only the mode goes from 1 to 0, so the mode must be the
    // reason for the swap.
    device->UpdateVertexBuffer(vertices, 0, 0, 64, first.data(), 0);
    EXPECT_NE(vb->GetDataBuffer(), before);
    EXPECT_EQ(vb->GetDataUsage(), 0);

    // GPU-written buffers get a store at once, even without data.
    device->UpdateVertexBuffer(vertices, 3, 0, 128, nullptr, 0);
    // Update modes and data usages are numbered differently: mode 3 becomes data usage 2.
    EXPECT_EQ(vb->GetDataUsage(), 2);
    EXPECT_TRUE(vb->GetDataBuffer()->IsAllocated());
    EXPECT_EQ(Contents(vb->GetDataBuffer()->GetName()).size(), 128u);

    device->DeleteVertexBuffer(vertices);
    device->DeleteIndexBuffer(indices);
    EXPECT_EQ(device->GetVertexBufferList().Count(), 0);
}

TEST_F(BufferGLESTest, ShadowWritesUploadOnlyTheWrittenRange)
{
    // Without range mapping, Begin hands out a copy in ordinary memory and End uploads from it
    // with glBufferSubData.
    Caps().hasMapBufferRange = false;
    SettleSharedFrame();
    VertexBuffer* vertices = device->CreateVertexBuffer();
    auto* vb = static_cast<VertexBufferGLES*>(vertices);
    const std::vector<unsigned char> first = BufferTestPattern(128, 0);
    device->UpdateVertexBuffer(vertices, 1, 0, 128, first.data(), 0);
    fake.ClearCalls();

    unsigned char* write = static_cast<unsigned char*>(device->BeginVertexBufferWrite(vertices, 64, 32));
    ASSERT_NE(write, nullptr);
    std::memset(write, 0xAB, 32);
    device->EndVertexBufferWrite(vertices, 32);
    EXPECT_TRUE(fake.Called("glBufferSubData(0x8F37, 64, 32)")) << ::testing::PrintToString(fake.calls);
    std::vector<unsigned char> expected = first;
    // Bytes 64 to 95 take the new value: offset 64 plus length 32 ends at 96, which is excluded.
    std::fill(expected.begin() + 64, expected.begin() + 96, 0xAB);
    EXPECT_EQ(Contents(vb->GetDataBuffer()->GetName()), expected);

    // Length 0 writes the whole buffer.
    write = static_cast<unsigned char*>(device->BeginVertexBufferWrite(vertices, 0, 0));
    std::memset(write, 0x11, 128);
    // Cleared between Begin and End, so the upload found below can only come from End.
    fake.ClearCalls();
    device->EndVertexBufferWrite(vertices, 128);
    EXPECT_TRUE(fake.Called("glBufferSubData(0x8F37, 0, 128)")) << ::testing::PrintToString(fake.calls);
    device->DeleteVertexBuffer(vertices);
}

TEST_F(BufferGLESTest, MappedWritesInvalidateOnlyWhatTheyWrite)
{
    SettleSharedFrame();
    VertexBuffer* vertices = device->CreateVertexBuffer();
    auto* vb = static_cast<VertexBufferGLES*>(vertices);
    const std::vector<unsigned char> first = BufferTestPattern(128, 0);
    device->UpdateVertexBuffer(vertices, 1, 0, 128, first.data(), 0);
    fake.ClearCalls();

    // Whole write: the old store may go.
    void* whole = device->BeginVertexBufferWrite(vertices, 0, 0);
    ASSERT_NE(whole, nullptr);
    std::memset(whole, 0x22, 128);
    device->EndVertexBufferWrite(vertices, 128);
    // Compare the last argument with the partial write further down, 0x001A against 0x0016: only a
    // whole write may discard the entire store.
    EXPECT_TRUE(fake.Called("glMapBufferRange(0x8F37, 0, 128, 0x001A)")) << ::testing::PrintToString(fake.calls);
    EXPECT_EQ(Contents(vb->GetDataBuffer()->GetName()), std::vector<unsigned char>(128, 0x22));

    // Partial write into a buffer the GPU may still read: another buffer takes the write and keeps
    // every byte outside it.
    const std::vector<unsigned char> second = BufferTestPattern(128, 7);
    // Restores a known pattern. It starts at 7, so bytes left from the first pattern or from the
    // 0x22 fill cannot pass for kept ones.
    device->UpdateVertexBuffer(vertices, 1, 0, 128, second.data(), 0);
    const GLuint drawn = vb->GetDataBuffer()->GetName();
    vb->GetDataBuffer()->MarkUsed();
    fake.ClearCalls();
    unsigned char* part = static_cast<unsigned char*>(device->BeginVertexBufferWrite(vertices, 32, 16));
    ASSERT_NE(part, nullptr);
    std::memset(part, 0xEE, 16);
    device->EndVertexBufferWrite(vertices, 16);
    EXPECT_NE(vb->GetDataBuffer()->GetName(), drawn);
    // Only the 16 written bytes are mapped, so the rest must reach the new buffer by another
    // route.
    EXPECT_TRUE(fake.Called("glMapBufferRange(0x8F37, 32, 16, 0x0016)")) << ::testing::PrintToString(fake.calls);
    std::vector<unsigned char> expected = second;
    std::fill(expected.begin() + 32, expected.begin() + 48, 0xEE);
    EXPECT_EQ(Contents(vb->GetDataBuffer()->GetName()), expected);
    device->DeleteVertexBuffer(vertices);
}

TEST_F(BufferGLESTest, PartialWritesKeepTheRestWithoutBufferCopies)
{
    struct Case
    {
        bool mapping;
    };
    for (const Case& c : {Case{true}, Case{false}})
    {
        // With buffer copies off, the bytes outside the write have to be carried over some other
        // way, both with mapping and without it.
        Caps().hasCopyBuffer = false;
        Caps().hasMapBufferRange = c.mapping;
        SettleSharedFrame();
        VertexBuffer* vertices = device->CreateVertexBuffer();
        auto* vb = static_cast<VertexBufferGLES*>(vertices);
        const std::vector<unsigned char> first = BufferTestPattern(64, 3);
        device->UpdateVertexBuffer(vertices, 1, 0, 64, first.data(), 0);
        // Marking the buffer as drawn forces the write into another buffer; an in-place write
        // would keep the rest without any effort.
        vb->GetDataBuffer()->MarkUsed();
        unsigned char* part = static_cast<unsigned char*>(device->BeginVertexBufferWrite(vertices, 8, 8));
        ASSERT_NE(part, nullptr);
        std::memset(part, 0x5A, 8);
        device->EndVertexBufferWrite(vertices, 8);
        std::vector<unsigned char> expected = first;
        std::fill(expected.begin() + 8, expected.begin() + 16, 0x5A);
        // Bytes 0 to 7 and 16 to 63 must still hold the pattern that starts at 3.
        EXPECT_EQ(Contents(vb->GetDataBuffer()->GetName()), expected) << c.mapping;
        device->DeleteVertexBuffer(vertices);
    }
}

TEST_F(BufferGLESTest, ShadowWritesPastTheLastUpdateGrowTheBuffer)
{
    Caps().hasMapBufferRange = false;
    SettleSharedFrame();
    VertexBuffer* vertices = device->CreateVertexBuffer();
    auto* vb = static_cast<VertexBufferGLES*>(vertices);
    const std::vector<unsigned char> first = BufferTestPattern(128, 0);
    device->UpdateVertexBuffer(vertices, 1, 0, 128, first.data(), 0);
    // The write reaches 36 bytes past the updated size: the shadow must hold all of it.
    unsigned char* write = static_cast<unsigned char*>(device->BeginVertexBufferWrite(vertices, 100, 64));
    ASSERT_NE(write, nullptr);
    std::memset(write, 0x77, 64);
    device->EndVertexBufferWrite(vertices, 64);
    const std::vector<unsigned char> contents = Contents(vb->GetDataBuffer()->GetName());
    // At least, not exactly, 164: the manager may supply a buffer larger than requested. Only the
    // bytes with a defined value are compared.
    ASSERT_GE(contents.size(), 164u);
    EXPECT_EQ(std::vector<unsigned char>(contents.begin(), contents.begin() + 100),
              std::vector<unsigned char>(first.begin(), first.begin() + 100));
    EXPECT_EQ(std::vector<unsigned char>(contents.begin() + 100, contents.begin() + 164), std::vector<unsigned char>(64, 0x77));
    device->DeleteVertexBuffer(vertices);
}

TEST_F(BufferGLESTest, FailedMappingReturnsNullAndEndWriteIssuesNothing)
{
    SettleSharedFrame();
    VertexBuffer* vertices = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(vertices, 1, 0, 32, nullptr, 0);
    fake.failMapping = true;
    EXPECT_EQ(device->BeginVertexBufferWrite(vertices, 0, 0), nullptr);
    fake.ClearCalls();
    // Callers may pair every Begin with an End. After a failed Begin nothing is mapped, so End
    // must neither unmap nor upload.
    device->EndVertexBufferWrite(vertices, 32);
    EXPECT_EQ(fake.Count("glUnmapBuffer("), 0);
    EXPECT_EQ(fake.Count("glBufferSubData("), 0);
    device->DeleteVertexBuffer(vertices);
}

TEST_F(BufferGLESTest, SkinPoseBuffersNeedGpuSkinning)
{
    GetGraphicsCaps().hasGPUSkinning = false;
    EXPECT_EQ(device->AllocateSkinPoseBuffer(), nullptr);
    // Switched after the device has started, so the capability is read at each allocation and not
    // remembered from Init.
    GetGraphicsCaps().hasGPUSkinning = true;
    GPUSkinPoseBuffer* poses = device->AllocateSkinPoseBuffer();
    ASSERT_NE(poses, nullptr);
    EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(poses)->GetBoneCount(), 0);
    device->FreeSkinPoseBuffer(poses);
    // Freeing null is allowed, so a caller can pass on the result of a refused allocation.
    device->FreeSkinPoseBuffer(nullptr);
}

// Attribute setup: one mesh stream with position, colour, normal and two texture coordinates.
class VertexAttributeSetupTest : public BufferGLESTest
{
protected:
    void SetUp() override
    {
        BufferGLESTest::SetUp();
        SettleSharedFrame();
        vertices = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(vertices, 0, 0, 256, nullptr, 0);
        streams[0].buffer = vertices;
        streams[0].stride = 32;
        VertexChannelsLayout layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
        // Each entry gives stream, offset, format and dimension. The normal reads stream 1
        // although the draws pass a single stream, number 0, which leaves it one past the end.
        layout.channels[kShaderChannelNormal] = {1, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
        // Dimension 0 marks the channel as absent, even though it has an offset within the 32 byte
        // stride.
        layout.channels[kShaderChannelTexCoord1] = {0, 24, kChannelFormatFloat, 0};
        declaration = device->GetVertexDeclaration(layout);
        // Drops the calls made during setup, so the tests can compare the whole log.
        fake.ClearCalls();
    }
    void TearDown() override
    {
        device->DeleteVertexBuffer(vertices);
        BufferGLESTest::TearDown();
    }
    // Looked up on each call because an update may put another data buffer behind the same vertex
    // buffer.
    GLuint Name() { return static_cast<VertexBufferGLES*>(vertices)->GetDataBuffer()->GetName(); }

    VertexBuffer* vertices = nullptr;
    VertexStreamSource streams[1];
    VertexDeclaration* declaration = nullptr;
};

TEST_F(VertexAttributeSetupTest, OneLayoutGivesOneDeclaration)
{
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* first = device->GetVertexDeclaration(layout);
    EXPECT_EQ(device->GetVertexDeclaration(layout), first);
    // One changed field is enough for another declaration, although channel, format and dimension
    // are the same.
    layout.channels[kShaderChannelVertex].offset = 4;
    EXPECT_NE(device->GetVertexDeclaration(layout), first);
}

TEST_F(VertexAttributeSetupTest, TargetsMapToLocationsAndTheRestAreDisabled)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelColor, 1);
    channels.Bind(kShaderChannelTexCoord0, 4);  // location 3
    channels.Bind(kShaderChannelTexCoord1, 5);  // dimension 0: location 4 stays off
    SetupVertexAttributesGLES(*device, channels, declaration, streams, 1, false);
    const std::string name = std::to_string(Name());
    EXPECT_TRUE(fake.Called("glVertexAttribPointer(0, 3, 0x1406, 0, 32, 0)")) << ::testing::PrintToString(fake.calls);
    // A colour has dimension 1 in the layout but is sent as four normalized unsigned bytes.
    EXPECT_TRUE(fake.Called("glVertexAttribPointer(1, 4, 0x1401, 1, 32, 12)"));
    EXPECT_TRUE(fake.Called("glVertexAttribPointer(3, 2, 0x1406, 0, 32, 16)"));
    EXPECT_FALSE(fake.Called("glEnableVertexAttribArray(4)"));
    // Bits 0, 1 and 3 are set: position, colour and the first texture coordinate.
    EXPECT_EQ(Api().GetEnabledAttributeMask(), 0b1011u);

    // The same draw again issues nothing.
    fake.ClearCalls();
    SetupVertexAttributesGLES(*device, channels, declaration, streams, 1, false);
    EXPECT_TRUE(fake.calls.empty()) << ::testing::PrintToString(fake.calls);

    // A draw reading only the position disables every other enabled location, never location 0.
    ChannelAssigns positionOnly;
    positionOnly.Bind(kShaderChannelVertex, 0);
    SetupVertexAttributesGLES(*device, positionOnly, declaration, streams, 1, false);
    // Location 0 keeps the pointer it already has, so the two disables are the entire log.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glDisableVertexAttribArray(1)", "glDisableVertexAttribArray(3)"}));
}

TEST_F(VertexAttributeSetupTest, UnspecifiedTexcoordTargetWarnsEachDrawAndBindsNothing)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelTexCoord0, 3);
    for (int draw = 1; draw <= 2; ++draw)
    {
        // A new capture for each draw starts empty, so the exact comparison proves one warning per
        // draw and not one per run.
        ConsoleCapture console;
        SetupVertexAttributesGLES(*device, channels, declaration, streams, 1, false);
        EXPECT_EQ(console.Text(), "Warning: unspecified texcoord bound\n") << draw;
        EXPECT_EQ(fake.Count("glVertexAttrib"), 0);
    }
}

TEST_F(VertexAttributeSetupTest, StreamOnePastTheLastReadsTheDefaultStreamWhenAllowed)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelNormal, 2);
    SetupVertexAttributesGLES(*device, channels, declaration, streams, 1, false);
    // With the last argument false, a channel whose stream is not supplied is left out instead of
    // being read from elsewhere.
    EXPECT_EQ(fake.Count("glVertexAttribPointer(2"), 0);

    SetupVertexAttributesGLES(*device, channels, declaration, streams, 1, true);
    const VertexStreamSource constant = device->GetDefaultVertexStream(1, 1);
    ASSERT_NE(constant.buffer, nullptr);
    const GLuint constantName = static_cast<VertexBufferGLES*>(constant.buffer)->GetDataBuffer()->GetName();
    // The array binding left by the draw is the default stream's buffer and not the mesh's own.
    EXPECT_EQ(fake.boundBuffers[GL_ARRAY_BUFFER], constantName);
    EXPECT_TRUE(fake.Called("glVertexAttribPointer(2, 3, 0x1406, 0, 8, 0)")) << ::testing::PrintToString(fake.calls);
}
} // namespace
