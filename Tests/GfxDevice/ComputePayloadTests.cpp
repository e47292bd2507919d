// The compute and skinning commands of the threaded client arrive on the render thread with all
// that the caller gave: written by the client, read by the worker, handed to the API device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedResources.h"

namespace
{
// A kernel handle the API device hands out; only its address travels.
int g_PayloadKernel = 0;

// Gives the same non-null value on each call, so a test can compare what the device received with
// a fresh call to this function.
ComputeProgramHandle* PayloadKernel() { return reinterpret_cast<ComputeProgramHandle*>(&g_PayloadKernel); }

class PayloadPoseBuffer : public GPUSkinPoseBuffer
{
};

// Keeps what each compute and skinning call received. Written on the render thread, read by the
// test after a call that waits for it.
class PayloadApiDevice : public NullGfxDevice
{
public:
    // The last BindComputeResources call as copied lists. Each call replaces the whole record, and
    // entry i of the lists belongs to buffer i.
    struct Resources
    {
        int count = 0;
        std::vector<ComputeBufferID> buffers;
        uint32_t dirtyMask = 0;
        std::vector<uint8_t> data;
        std::vector<int> sizes, offsets, bindPoints;
    } resources;
    // SetComputeTextures appends here without clearing, so a second call in the same test would
    // add its entries after the first call's. Lists of one group run in parallel: textures,
    // dimensions and units share an index, as do the read-buffer lists and the four write lists.
    struct Textures
    {
        std::vector<uint64_t> textures;
        std::vector<int> dimensions;
        std::vector<uint32_t> units;
        std::vector<ComputeBufferID> buffers;
        std::vector<int> bindings, counterBindings;
        std::vector<ComputeBufferID> writeBuffers;
        std::vector<uint64_t> writeTextures;
        std::vector<uint32_t> writeBindings;
        std::vector<int> writeCounterBindings;
    } textures;
    struct Uniform
    {
        ComputeProgramHandle* program = nullptr;
        ComputeUniformDesc desc;
        std::vector<uint8_t> bytes;
    } uniform;
    // The defaults differ from what the test sends, so a skinning call that did not arrive fails
    // the checks. Of the vertex streams only the first is kept.
    struct Skinning
    {
        VertexBuffer* source = nullptr;
        uint32_t stride = 0;
        VertexBuffer* influences = nullptr;
        GPUSkinPoseBuffer* poses = nullptr;
        VertexBuffer* destination = nullptr;
        int vertexCount = 0, bonesPerVertex = 0;
        uint32_t channelMask = 0;
        bool runNow = false;
    } skinning;
    // Counts every link call, also one made with a foreign program.
    int links = 0;
    // The single pose buffer is a member handed out by address. It lives as long as the device,
    // which is why FreeSkinPoseBuffer has nothing to release.
    PayloadPoseBuffer poseBuffer;

    ComputeProgramHandle* BuildComputeProgram(const uint8_t*, size_t) override { return PayloadKernel(); }
    // Numbers the buffers from 100 and ignores their sizes: a request for three fills in 100, 101
    // and 102, the values the test looks for later.
    void AllocateComputeConstantBuffers(int count, const uint32_t*, ComputeBufferID* buffers) override
    {
        for (int i = 0; i < count; ++i)
            buffers[i] = ComputeBufferID(100 + i);
    }
    GPUSkinPoseBuffer* AllocateSkinPoseBuffer() override { return &poseBuffer; }
    void FreeSkinPoseBuffer(GPUSkinPoseBuffer*) override {}
    void BindComputeResources(int count, const ComputeBufferID* buffers, uint32_t dirtyMask, const uint8_t* data, const int* sizes,
                              const int* offsets, const int* bindPoints) override
    {
        resources.count = count;
        resources.buffers.assign(buffers, buffers + count);
        resources.dirtyMask = dirtyMask;
        resources.sizes.assign(sizes, sizes + count);
        resources.offsets.assign(offsets, offsets + count);
        resources.bindPoints.assign(bindPoints, bindPoints + count);
        // The block's length is not passed, so it is worked out as the furthest end among the
        // buffers. For offsets 4, 20, 4116 and sizes 16, 4096, 8 the ends are 20, 4116 and 4124,
        // so 4124 bytes are copied. Taking the maximum means the buffers need not be in ascending
        // order.
        size_t end = 0;
        for (int i = 0; i < count; ++i)
            end = std::max(end, size_t(offsets[i] + sizes[i]));
        // With null data the range is null to null, which leaves an empty vector instead of
        // reading through the pointer.
        resources.data.assign(data, data + (data != nullptr ? end : 0));
    }
    void SetComputeTextures(const ComputeResourceBindings& r) override
    {
        for (int i = 0; i < r.textureCount; ++i)
        {
            textures.textures.push_back(r.textures[i].m_ID);
            textures.dimensions.push_back(r.textureDimensions[i]);
            textures.units.push_back(r.textureUnits[i]);
        }
        for (int i = 0; i < r.bufferCount; ++i)
        {
            textures.buffers.push_back(r.buffers[i]);
            textures.bindings.push_back(r.bufferBindings[i]);
            textures.counterBindings.push_back(r.bufferCounterBindings[i]);
        }
        // Each random-write slot has both a buffer and a texture entry, and both are recorded even
        // when one of them is zero, so the four lists keep equal lengths.
        for (int i = 0; i < r.randomWriteCount; ++i)
        {
            textures.writeBuffers.push_back(r.randomWriteBuffers[i]);
            textures.writeTextures.push_back(r.randomWriteTextures[i].m_ID);
            textures.writeBindings.push_back(r.randomWriteBindings[i]);
            textures.writeCounterBindings.push_back(r.randomWriteCounterBindings[i]);
        }
    }
    // The bytes are copied so that the test can read them after the call has ended. Their number
    // comes from byteSize alone; the description is not consulted.
    void SetComputeUniform(ComputeProgramHandle* program, const ComputeUniformDesc& desc, int byteSize, const void* data) override
    {
        uniform.program = program;
        uniform.desc = desc;
        const auto* bytes = static_cast<const uint8_t*>(data);
        uniform.bytes.assign(bytes, bytes + byteSize);
    }
    // Writes straight into the caller's records and appends to them, so linking twice into the
    // same records leaves two entries in each list. The binding is 1 for a full link and 2 for an
    // update, which lets the test tell the two calls apart.
    void LinkComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources& kernel,
                                     std::vector<ComputeConstantBufferLayout>& layouts, std::vector<ComputeUniformEntry>& globals,
                                     bool updateOnly) override
    {
        // Counted before the program is checked: a call with the wrong handle raises the count but
        // adds no entries.
        ++links;
        if (program != PayloadKernel())
            return;
        kernel.buffers.push_back({7, updateOnly ? 2 : 1, -1});
        layouts.push_back({8, 32, {}});
        globals.push_back({9, 5, 3, 1, 1, 1});
    }
    // With no streams the source becomes null and the stride 0, and the stream array is not read.
    void RunGpuSkinning(const VertexStreamSource* streams, int streamCount, VertexBuffer* influences, GPUSkinPoseBuffer* poses,
                        VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow) override
    {
        skinning.source = streamCount > 0 ? streams[0].buffer : nullptr;
        skinning.stride = streamCount > 0 ? streams[0].stride : 0;
        skinning.influences = influences;
        skinning.poses = poses;
        skinning.destination = destination;
        skinning.vertexCount = vertexCount;
        skinning.bonesPerVertex = bonesPerVertex;
        skinning.channelMask = channelMask;
        skinning.runNow = runNow;
    }
};

class ComputePayloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The worker is started with the device before the client is attached to it, and the
        // client becomes the global device last, when it is ready for use.
        client = new GfxDeviceClient(true, false);
        device = new PayloadApiDevice();
        client->GetWorker()->StartupWithDevice(device, true);
        client->AttachRealDevice(device);
        SetGfxDevice(client);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the client is deleted, so nothing can reach a
        // destroyed client through it.
        SetGfxDevice(nullptr);
        delete client; // the worker destroys the device
    }
    // Has to stand between a queued command and the checks on it. Without the wait the test could
    // read the device's records while the render thread has yet to write them.
    void Sync() { client->DrainGpuWork(); }

    GfxDeviceClient* client = nullptr;
    // Kept for reading the records only. The worker owns the device, so the fixture must not
    // delete it.
    PayloadApiDevice* device = nullptr;
};
} // namespace

// Constant buffers travel with their dirty mask, sizes, offsets and bindings, the block up to the
// furthest buffer's end; a block larger than a chunk is streamed and arrives whole.
TEST_F(ComputePayloadTest, ConstantBufferBindingsArriveWithTheirMaskOffsetsAndBlock)
{
    const uint32_t sizes[3] = {16, 4096, 8};
    ComputeBufferID handles[3] = {};
    client->AllocateComputeConstantBuffers(3, sizes, handles);
    // The buffers take 16 + 4096 + 8 = 4120 bytes, and the 4 extra make room for the gap in front
    // of the first one: the block ends exactly where the last buffer does, at 4124.
    std::vector<uint8_t> block(16 + 4096 + 8 + 4);
    // Since 7 and 256 have no common factor, the pattern repeats only after 256 bytes, so data
    // that arrives shifted by a few bytes is noticed.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7);
    const int lengths[3] = {16, 4096, 8};
    // Packed behind a gap of 4 bytes: 4 + 16 = 20 and 20 + 4096 = 4116.
    const int offsets[3] = {4, 20, 4116};
    const int bindPoints[3] = {2, -1, 5};
    // 0x5 sets bits 0 and 2 and leaves bit 1 clear, yet the data check below expects the whole
    // block, the 4096 bytes of the middle buffer included.
    client->BindComputeResources(3, handles, 0x5, block.data(), lengths, offsets, bindPoints);
    Sync();
    EXPECT_EQ(device->resources.count, 3);
    EXPECT_EQ(device->resources.buffers, (std::vector<ComputeBufferID>{100, 101, 102})) << "the render thread's buffers";
    EXPECT_EQ(device->resources.dirtyMask, 0x5u);
    EXPECT_EQ(device->resources.sizes, (std::vector<int>{16, 4096, 8}));
    EXPECT_EQ(device->resources.offsets, (std::vector<int>{4, 20, 4116}));
    EXPECT_EQ(device->resources.bindPoints, (std::vector<int>{2, -1, 5}));
    EXPECT_EQ(device->resources.data, std::vector<uint8_t>(block.begin(), block.begin() + 4124));
    client->FreeComputeConstantBuffers(3, handles);
}

// Textures with unit and sampler, their dimensions, read buffers and random-write targets (image
// and buffer) arrive as given.
TEST_F(ComputePayloadTest, ComputeTexturesArriveWithDimensionsSamplersCountersAndRandomWriteLists)
{
    const TextureID ids[2] = {TextureID(11), TextureID(12)};
    const int dimensions[2] = {2, 4};
    // Two values share each word: 1 | 3 << 16 is 0x00030001. The word must arrive unchanged, with
    // neither half lost.
    const uint32_t units[2] = {1u | (3u << 16), 6u | (4u << 16)};
    const ComputeBufferID buffers[1] = {21};
    const int bindings[1] = {3};
    const int counters[1] = {1};
    // Each slot names one target: slot 0 has texture 13 and buffer 0, slot 1 has buffer 22 and a
    // default texture, whose ID is expected as 0.
    const ComputeBufferID writeBuffers[2] = {0, 22};
    const TextureID writeTextures[2] = {TextureID(13), TextureID()};
    // The first value has its top bit set, which shows that the bindings keep all 32 bits on their
    // way.
    const uint32_t writeBindings[2] = {0x80000002u, 4};
    const int writeCounters[2] = {-1, 2};
    ComputeResourceBindings r;
    r.textureCount = 2;
    r.textures = ids;
    r.textureDimensions = dimensions;
    r.textureUnits = units;
    r.bufferCount = 1;
    r.buffers = buffers;
    r.bufferBindings = bindings;
    r.bufferCounterBindings = counters;
    r.randomWriteCount = 2;
    r.randomWriteBuffers = writeBuffers;
    r.randomWriteTextures = writeTextures;
    r.randomWriteBindings = writeBindings;
    r.randomWriteCounterBindings = writeCounters;
    client->SetComputeTextures(r);
    Sync();
    const PayloadApiDevice::Textures& t = device->textures;
    EXPECT_EQ(t.textures, (std::vector<uint64_t>{11, 12}));
    EXPECT_EQ(t.dimensions, (std::vector<int>{2, 4}));
    EXPECT_EQ(t.units, (std::vector<uint32_t>{units[0], units[1]}));
    EXPECT_EQ(t.buffers, (std::vector<ComputeBufferID>{21}));
    EXPECT_EQ(t.bindings, (std::vector<int>{3}));
    EXPECT_EQ(t.counterBindings, (std::vector<int>{1}));
    EXPECT_EQ(t.writeBuffers, (std::vector<ComputeBufferID>{0, 22}));
    EXPECT_EQ(t.writeTextures, (std::vector<uint64_t>{13, 0}));
    EXPECT_EQ(t.writeBindings, (std::vector<uint32_t>{0x80000002u, 4}));
    EXPECT_EQ(t.writeCounterBindings, (std::vector<int>{-1, 2}));
}

// A loose uniform reaches the render thread with its description and bytes; linking is answered
// before the call returns, into the caller's records; skinning carries its influence buffer.
TEST_F(ComputePayloadTest, UniformsLinksAndSkinningReachTheRenderThread)
{
    // The device ignores the program bytes and answers with PayloadKernel(). The uniform check
    // compares with that handle and not with the client's, so the two need not be equal.
    ComputeProgramHandle* kernel = client->BuildComputeProgram(reinterpret_cast<const uint8_t*>("k"), 1);
    ASSERT_NE(kernel, nullptr);
    ComputeUniformDesc desc;
    desc.baseType = 0;
    desc.location = 4;
    desc.arraySize = 2;
    desc.rows = 4;
    desc.columns = 4;
    // Two elements of a 4 by 4 matrix are 32 floats, or the 128 bytes passed as the size.
    std::vector<float> values(32);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i);
    client->SetComputeUniform(kernel, desc, 128, values.data());
    Sync();
    EXPECT_EQ(device->uniform.program, PayloadKernel());
    EXPECT_EQ(device->uniform.desc.location, 4);
    EXPECT_EQ(device->uniform.desc.arraySize, 2);
    EXPECT_EQ(device->uniform.desc.rows, 4);
    EXPECT_EQ(device->uniform.desc.columns, 4);
    // An assertion, because the memcmp below reads 128 bytes and must not run on a shorter copy.
    ASSERT_EQ(device->uniform.bytes.size(), 128u);
    EXPECT_EQ(std::memcmp(device->uniform.bytes.data(), values.data(), 128), 0);

    ComputeKernelResources resources;
    std::vector<ComputeConstantBufferLayout> layouts;
    std::vector<ComputeUniformEntry> globals;
    // No Sync() follows, on purpose: the records are checked right away, so the call itself has to
    // wait for the render thread.
    client->LinkComputeProgramResources(kernel, resources, layouts, globals, false);
    ASSERT_EQ(resources.buffers.size(), 1u) << "filled before the call returned";
    EXPECT_EQ(resources.buffers[0].binding, 1);
    EXPECT_EQ(layouts.size(), 1u);
    EXPECT_EQ(globals.size(), 1u);
    // The same records are passed again. The device appends, so the update's entry is found at
    // index 1 with binding 2.
    client->LinkComputeProgramResources(kernel, resources, layouts, globals, true);
    EXPECT_EQ(resources.buffers[1].binding, 2);
    EXPECT_EQ(device->links, 2);
    client->ReleaseComputeProgram(&kernel);

    VertexBuffer* source = client->CreateVertexBuffer();
    VertexBuffer* influences = client->CreateVertexBuffer();
    VertexBuffer* destination = client->CreateVertexBuffer();
    GPUSkinPoseBuffer* poses = client->AllocateSkinPoseBuffer();
    // The second stream has a null buffer, which the client has to pass on as well, although the
    // device records just the first stream.
    const VertexStreamSource streams[2] = {{source, 40}, {nullptr, 0}};
    client->RunGpuSkinning(streams, 2, influences, poses, destination, 12, 2, 0x83, true);
    Sync();
    // The device receives its own buffers, so the records are compared with what RealOf gives for
    // the client's buffers.
    EXPECT_EQ(device->skinning.source, RealOf(source));
    EXPECT_EQ(device->skinning.stride, 40u);
    // Without this check the comparison below would also hold if both sides were null.
    EXPECT_NE(device->skinning.influences, nullptr);
    EXPECT_EQ(device->skinning.influences, RealOf(influences));
    EXPECT_EQ(device->skinning.poses, &device->poseBuffer);
    EXPECT_EQ(device->skinning.destination, RealOf(destination));
    EXPECT_EQ(device->skinning.vertexCount, 12);
    EXPECT_EQ(device->skinning.bonesPerVertex, 2);
    EXPECT_EQ(device->skinning.channelMask, 0x83u);
    EXPECT_TRUE(device->skinning.runNow);
    // Released only after the checks, since RealOf still needs the client's buffers there.
    client->FreeSkinPoseBuffer(poses);
    client->DeleteVertexBuffer(source);
    client->DeleteVertexBuffer(influences);
    client->DeleteVertexBuffer(destination);
}
