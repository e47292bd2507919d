/*
 * Drives the client device and its worker, threaded and unthreaded, and checks what arrives at the
 * API device behind them. A typical test calls the client of a TestClient, drains the render
 * thread with Sync, and then reads what the RecordingApiDevice kept; without that wait the plain
 * vectors would be read while the other thread writes them. Other tests look at the command words
 * of a recording, or run a bare worker over a hand-made stream. The global device, sheet lookups
 * and VBO factory are process-wide, so what a test installs is taken out again at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Jobs/StreamRingBuffer.h"
#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// The worker's API device: a null device that also keeps what the tests look for. Written by the
// render thread; the tests read it after a call that waits for the render thread.
class RecordingApiDevice : public NullGfxDevice
{
public:
    // Atomic because both threads raise them: in a hand-over the main thread takes and releases
    // the context as the render thread does.
    std::atomic<int> acquires{0};
    std::atomic<int> releases{0};
    int blendStatesMade = 0;
    std::vector<float> alphaRefs;
    std::vector<uint32_t> presents;
    std::vector<GfxFixedFunctionMaterial> materials;
    std::vector<ColorRGBAf> colors;
    std::vector<GfxFogParams> fogs;
    // The stage count of every texture-stage set the device was given (0 for a pass without any).
    std::vector<int> stageSets;
    // The first combiner word of every stage it was asked about, and the one it refuses.
    mutable std::vector<uint32_t> combinersAsked;
    // The default matches none of the combiner words the tests use, so nothing is refused until a
    // test sets it.
    uint32_t refusedCombiner = 0xFFFFFFFFu;
    // The flags of every combiner set made.
    std::vector<std::pair<bool, bool>> combinerFlags;

    // While set, a batch start waits on the render thread (so the test can change what it handed over
    // before the commands after it run); the vertex views and matrices the appends were given.
    std::atomic<bool> holdBatchStart{false};
    std::vector<std::vector<uint8_t>> appendedViews;
    std::vector<float> appendedMatrixX;

    void StartDynamicBatch(const ChannelAssigns&, uint32_t, uint32_t, VertexDeclaration*, int, int, GfxPrimitiveType) override
    {
        // The flag has to be lowered before the test calls Sync. The drain waits for the render
        // thread, which would still be spinning here.
        while (holdBatchStart.load())
            std::this_thread::yield();
    }
    void AppendMeshToDynamicBatch(const BatchedDraw& node, const void* vertexView, int, int, const uint16_t*, int, uint32_t) override
    {
        const auto* bytes = static_cast<const uint8_t*>(vertexView);
        // The bytes are copied during the call, so the test later compares contents and does not
        // depend on how long the pointer stays good.
        appendedViews.emplace_back(bytes, bytes + kDynamicBatchVertexViewSize);
        appendedMatrixX.push_back(node.worldMatrix[12]);
    }
    void AcquireThreadOwnership() override { ++acquires; }
    void ReleaseThreadOwnership() override { ++releases; }
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        // Counts the calls that reach the API device, which shows whether the client answered a
        // repeated description from its own cache.
        ++blendStatesMade;
        return NullGfxDevice::CreateBlendState(state);
    }
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        alphaRefs.push_back(alphaRef);
        NullGfxDevice::SetBlendState(state, alphaRef);
    }
    void SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material) override { materials.push_back(material); }
    void SetFixedFunctionColor(const ColorRGBAf& color) override { colors.push_back(color); }
    void SetFogParams(const GfxFogParams& fog) override
    {
        fogs.push_back(fog);
        NullGfxDevice::SetFogParams(fog);
    }
    void SetTextureCombiners(TextureCombiners* combiners, const PropertySheet*, const PropertySheet*) override
    {
        // A null set is recorded as 0 instead of being skipped, so a test can see that a pass
        // without stages did reach the device. The threadable variant below records the same way,
        // whichever of the two the client ends up calling.
        stageSets.push_back(combiners != nullptr ? combiners->GetStageCount() : 0);
    }
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const GfxTextureBinding*, const Vector4f*, const Vector4f*) override
    {
        stageSets.push_back(combiners != nullptr ? combiners->GetStageCount() : 0);
    }
    bool IsCombinerSupported(uint32_t combiner) const override
    {
        // Noted before the answer is given, so a refused word is in the list too. The list is
        // mutable because the query is const.
        combinersAsked.push_back(combiner);
        return combiner != refusedCombiner;
    }
    TextureCombiners* CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet* sheet, bool litOrColored,
                                             bool separateSpecular) override
    {
        combinerFlags.emplace_back(litOrColored, separateSpecular);
        return NullGfxDevice::CreateTextureCombiners(stageCount, stages, sheet, litOrColored, separateSpecular);
    }
};

// A client over a RecordingApiDevice, with the worker on its own render thread or, unthreaded,
// playing display lists on the calling thread.
struct TestClient
{
    // The client and the worker get the same threaded flag, since both must agree on who executes
    // the commands. The worker is given the device before the client is attached to it, and the
    // client becomes the global device last, when it is ready for calls.
    explicit TestClient(bool threaded)
    {
        client = new GfxDeviceClient(threaded, false);
        device = new RecordingApiDevice();
        client->GetWorker()->StartupWithDevice(device, threaded);
        client->AttachRealDevice(device);
        SetGfxDevice(client);
    }
    ~TestClient()
    {
        // The global pointer is cleared first, so it does not point at a client that is being
        // destroyed.
        SetGfxDevice(nullptr);
        delete client; // the worker destroys the device
    }
    // Returns once the render thread has executed everything written so far.
    void Sync() { client->DrainGpuWork(); }

    GfxDeviceClient* client;
    RecordingApiDevice* device;
};

// The commands a client without an API device writes for the calls, as a display list records them.
std::vector<uint8_t> RecordedBytes(void (*calls)(GfxDeviceClient&))
{
    GfxDeviceClient client(false, true);
    client.AttachRealDevice(nullptr);
    client.BeginRecording();
    calls(client);
    GfxDisplayList* list = nullptr;
    // A fatal assertion cannot be used in a function that returns a value, so a failed recording
    // is reported here and the null check below turns it into an empty result.
    EXPECT_TRUE(client.EndRecording(&list, nullptr));
    std::vector<uint8_t> bytes;
    if (list != nullptr)
    {
        // The bytes are copied out before the reference is dropped, because that may free the list
        // that owns them.
        bytes = static_cast<ThreadedDisplayList*>(list)->GetRecorded().bytes;
        list->DropReference();
    }
    return bytes;
}

// Views a recording as 32-bit words, so that it can be compared with a list of commands and
// arguments. The copy avoids reading a byte array through a pointer of another type. Bytes past
// the last full word are left out: 10 bytes give 2 words.
std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Compares whole log entries, so the name passed in has to equal the logged text and not merely
// occur in it.
size_t CountCalls(const NullGfxDevice& device, const std::string& call)
{
    const std::vector<std::string>& log = device.GetCallLog();
    return static_cast<size_t>(std::count(log.begin(), log.end(), call));
}

// The job that the fence test queues. It writes 4 bytes, which is the size its records ask for,
// and does nothing when no memory was mapped.
void StampMappedBytes(void* data)
{
    // The job's data block is its mapped pointer.
    if (void* mapped = *static_cast<void**>(data))
        std::memset(mapped, 0x5C, 4);
}

TEST(GfxDeviceClient, AWaitOnAStaleGeometryJobFenceLeavesTheJobThatHoldsItsSlotNow)
{
    // The API device alone, and the client in front of it in both modes: the client keeps the fence
    // ids, the API device the slots.
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        NullGfxDevice plain;
        // Mode 0 runs the null device alone, 1 an unthreaded client and 2 a threaded one. Through
        // the base reference below the same steps run in the three cases, while the calls are
        // always counted on the API device.
        std::unique_ptr<TestClient> test = mode == 0 ? nullptr : std::make_unique<TestClient>(mode == 2);
        GfxDevice& device = test != nullptr ? static_cast<GfxDevice&>(*test->client) : plain;
        NullGfxDevice& api = test != nullptr ? *test->device : plain;
        auto sync = [&] {
            if (test != nullptr)
                test->Sync();
        };
        VertexBuffer* buffer = device.CreateVertexBuffer();
        device.UpdateVertexBuffer(buffer, 1, 1, 8, nullptr, 0);
        // The records hold the addresses of these pointers, so the array has to outlive the queued
        // jobs. The two jobs use separate elements and separate halves of the 8-byte buffer.
        void* jobs[2] = {nullptr, nullptr};

        const uint32_t earlier = device.AllocateGeometryJobFence();
        GeometryJobRecord record = {earlier, 0, &jobs[0], buffer, 0, 4};
        device.QueueGeometryJobs(&StampMappedBytes, &record, 1);
        device.WaitAllGeometryJobs(); // the frame's end: every fence id is freed
        const uint32_t later = device.AllocateGeometryJobFence();
        // The low 24 bits of a fence id are its slot. The slot repeats after the frame's end while
        // the whole id does not, and that difference in the upper bits is what lets a stale id be
        // told from the live one.
        EXPECT_EQ(later & 0xFFFFFFu, earlier & 0xFFFFFFu) << "the slot is handed out again";
        EXPECT_NE(later, earlier);
        record = {later, 0, &jobs[1], buffer, 4, 4};
        device.QueueGeometryJobs(&StampMappedBytes, &record, 1);
        sync();
        // Finishing the first job logged a buffer write of its own. The log is cleared after the
        // sync, so the counts below belong to the second job alone.
        api.ClearCallLog();

        device.WaitGeometryJobFence(earlier);
        sync();
        EXPECT_EQ(CountCalls(api, "EndVertexBufferWrite"), 0u) << "the stale id does not finish the job in its slot";
        device.WaitGeometryJobFence(later);
        // Waiting again on a finished fence is allowed and must not end the buffer write a second
        // time.
        device.WaitGeometryJobFence(later);
        sync();
        EXPECT_EQ(CountCalls(api, "EndVertexBufferWrite"), 1u) << "the live id finishes it, once";
        device.DeleteVertexBuffer(buffer);
        sync();
    }
}

TEST(GfxDeviceClient, CpuFencesPassInOrderAndAFenceNeverIssuedIsReported)
{
    {
        TestClient direct(false);
        // Without a render thread the commands have already run when a call returns. No fence
        // numbers are handed out, so 0 comes back and a wait has nothing to wait for.
        EXPECT_EQ(direct.client->InsertCpuFence(), 0u);
        EXPECT_EQ(direct.client->GetNextCpuFence(), 0u);
        direct.client->WaitOnCpuFence(7); // returns at once
    }
    TestClient threaded(true);
    for (uint32_t expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(threaded.client->InsertCpuFence(), expected);
    // Asking for the next number does not use it up: 1 to 3 are issued, and 4 is still free for
    // the invalid wait below.
    EXPECT_EQ(threaded.client->GetNextCpuFence(), 4u);
    threaded.client->WaitOnCpuFence(3);
    EXPECT_GE(threaded.client->GetWorker()->GetFenceCounter(), 3u);
    // Fence 0 stands for nothing to wait for in threaded mode too, and returns at once.
    threaded.client->WaitOnCpuFence(0);
    LogCapture log;
    // Number 4 was not inserted, so no command will ever bring the counter to it. The wait has to
    // report this and return; blocking would hang the test here.
    threaded.client->WaitOnCpuFence(4);
    EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
}

// No render thread is started, so the counter does not move and a wait that fails to return at
// once would hang. An ordinary less-than would take 0xFFFFFFF0 for a fence far ahead of 0, whereas
// the difference 0 - 0xFFFFFFF0 wraps to 16, which is not negative and so counts as passed.
TEST(GfxDeviceWorker, FenceWaitsHoldAcrossTheCounterWrap)
{
    // The worker's counter and the fence numbers are compared as a signed difference.
    GfxDeviceWorker worker(1, nullptr);
    worker.WaitOnCpuFence(0);
    worker.WaitOnCpuFence(0xFFFFFFF0u); // 16 fences "before" 0: passed
}

TEST(GfxDeviceClient, PresentsSignalOnlyWhenNoneWasPendingAndTheFrameStartWaitsForThem)
{
    // Nothing executes between the two presents of this recording, so the first is still pending
    // when the second is written. The first therefore asks for the signal and the second does not.
    const std::vector<uint32_t> words = Words(RecordedBytes([](GfxDeviceClient& client) {
        client.PresentFrame();
        client.PresentFrame();
    }));
    // Present-done flag in the low byte, the record flag in the next, then the sequence number.
    const std::vector<uint32_t> expected = {kGfxCmd_PresentFrame, 1u, 1u, kGfxCmd_PresentFrame, 0u, 2u, kGfxCmd_DisplayListEnd};
    EXPECT_EQ(words, expected);

    // The same rule with a live render thread. Two signals for one wait would leave one over, and
    // a later frame start would pass before its own present was done.
    TestClient threaded(true);
    threaded.client->PresentFrame();
    threaded.client->PresentFrame();
    EXPECT_TRUE(threaded.client->IsPresentPending());
    threaded.client->BeginFrame(); // one signal for the two presents: one wait
    EXPECT_FALSE(threaded.client->IsPresentPending());
    threaded.client->EndFrame();
    // The frame start cleared the pending mark, so this present asks for a signal again. Without
    // it the next BeginFrame would have nothing to wake it. The count at the end is 2 + 1 = 3.
    threaded.client->PresentFrame();
    threaded.client->BeginFrame();
    threaded.client->EndFrame();
    threaded.Sync();
    EXPECT_EQ(threaded.client->GetPresentCount(), 3u);
}

TEST(GfxDeviceClient, NestedThreadOwnershipHandsTheContextOverOnceEachWay)
{
    TestClient threaded(true);
    // Starting up may already have moved the counters, so the checks at the end use the
    // differences from here.
    const int acquires = threaded.device->acquires;
    const int releases = threaded.device->releases;
    threaded.client->AcquireThreadOwnership();
    threaded.client->AcquireThreadOwnership();
    // While this thread holds the context, calls go straight to the API device instead of into the
    // command stream.
    EXPECT_FALSE(threaded.client->IsWriting());
    // While the main thread holds the context, state reaches the API device at once.
    RectInt rect{1, 2, 30, 40};
    threaded.client->SetViewport(rect);
    // Read without a Sync on purpose: the viewport has to be there as soon as the call returns.
    EXPECT_EQ(threaded.device->GetViewport(), rect);
    threaded.client->ReleaseThreadOwnership();
    EXPECT_FALSE(threaded.client->IsWriting()) << "the inner release keeps the context on this thread";
    threaded.client->ReleaseThreadOwnership();
    EXPECT_TRUE(threaded.client->IsWriting());
    threaded.Sync();
    // One hand-over each way: the render thread let go once and took the context back once, and the
    // main thread took and released it once.
    EXPECT_EQ(threaded.device->releases - releases, 2);
    EXPECT_EQ(threaded.device->acquires - acquires, 2);
}

TEST(GfxDeviceClient, EndFrameOutsideAFrameWritesNothing)
{
    // The end command closes a recording, so finding it alone means that the call wrote nothing.
    EXPECT_EQ(Words(RecordedBytes([](GfxDeviceClient& client) { client.EndFrame(); })),
              (std::vector<uint32_t>{kGfxCmd_DisplayListEnd}));
}

TEST(GfxDeviceClient, QueriesAnswerFromTheClientsCopies)
{
    TestClient direct(false);
    GfxDeviceClient& client = *direct.client;
    EXPECT_FALSE(client.IsScissorEnabled());
    client.SetScissorRect(RectInt{0, 0, 4, 4});
    EXPECT_TRUE(client.IsScissorEnabled());
    client.DisableScissor();
    EXPECT_FALSE(client.IsScissorEnabled());

    Matrix4x4f translation;
    translation.SetIdentity();
    // Element 12 is the x translation, and translations add when multiplied. With 5 in both the
    // world and the view matrix the product holds 10.
    translation[12] = 5.0f;
    client.SetWorldMatrix(translation);
    client.SetViewMatrix(translation);
    EXPECT_EQ(client.GetWorldMatrix()[12], 0.0f) << "a view set resets the world matrix";
    // Set again because the view matrix has just reset it; otherwise the product below would hold
    // 5 instead of 10.
    client.SetWorldMatrix(translation);
    const float combined = client.GetWorldViewMatrix()[12];
    EXPECT_EQ(combined, 10.0f);
    Matrix4x4f projection;
    projection.SetIdentity();
    projection[0] = 3.0f;
    client.SetProjectionMatrix(projection);
    // The world-view product does not depend on the projection, so setting one must not disturb
    // it.
    EXPECT_EQ(client.GetWorldViewMatrix()[12], combined) << "a projection set leaves the product cached";
    EXPECT_EQ(client.GetProjectionMatrix()[0], 3.0f);

    // An index past the eight lights changes nothing.
    GfxFixedFunctionLight light;
    light.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // Valid indices run from 0 to 7, so 8 is the first one outside. The call must not write past
    // the client's light array, and the recording below shows that it writes no command either.
    client.SetFixedFunctionLight(8, light);
    EXPECT_EQ(Words(RecordedBytes([](GfxDeviceClient& recording) {
                  GfxFixedFunctionLight bright;
                  recording.SetFixedFunctionLight(8, bright);
              })),
              (std::vector<uint32_t>{kGfxCmd_DisplayListEnd}));
}

TEST(GfxDeviceClient, RenderTargetsReportSizeMismatchesAndTrackTheirContents)
{
    TestClient direct(false);
    GfxDeviceClient& client = *direct.client;
    RenderSurfaceBase* color = client.CreateColorTarget(TextureID(20), 512, 512, 1, 1, 2, 0, 0);
    // Half the size of the color target on purpose, to provoke the mismatch message.
    RenderSurfaceBase* depth = client.CreateDepthTarget(TextureID(), 256, 256, 1, 2, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    {
        LogCapture log;
        client.SetRenderTargets(setup);
        // One message for the pair, and the mismatch is only reported: the checks below find both
        // surfaces bound all the same.
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_TRUE(log.Contains("Dimensions of color surface does not match dimensions of depth surface"));
    }
    EXPECT_EQ(client.GetCurrentColorTarget(0), color);
    EXPECT_EQ(client.GetCurrentDepthTarget(), depth);
    EXPECT_EQ(direct.device->GetRenderTargets().color[0], static_cast<ClientRenderSurface*>(color)->real);
    {
        LogCapture log;
        // The 256 x 256 depth target stays in the setup, so only the color side changes from the
        // case before.
        setup.color[0] = client.GetDisplayColorTarget();
        client.SetRenderTargets(setup);
        EXPECT_TRUE(log.Messages().empty()) << "the back buffer is never compared";
        // A display stand-in binds the API device's own display target.
        EXPECT_EQ(direct.device->GetRenderTargets().color[0], direct.device->GetDisplayColorTarget());
    }

    auto* tracked = static_cast<ClientRenderSurface*>(color);
    setup.color[0] = color;
    client.SetRenderTargets(setup);
    // A clear followed by a commit is the sequence that moves the state once tracking is on. Here
    // it runs with tracking off to show that nothing is recorded.
    client.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    client.CommitPendingState();
    EXPECT_EQ(tracked->contentsState, kSurfaceContentsNone) << "nothing is tracked with tracking off";
    client.SetSurfaceContentsTracking(true);
    client.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // The state moves from cleared to drawn when the pending state is committed, which happens
    // ahead of a draw, and from drawn to kept when the surface is unbound.
    EXPECT_EQ(tracked->contentsState, kSurfaceContentsCleared);
    client.CommitPendingState();
    EXPECT_EQ(tracked->contentsState, kSurfaceContentsDrawn);
    // Binding the display target in its place unbinds the color surface but leaves the depth
    // target in the setup, so the two now differ in state.
    setup.color[0] = client.GetDisplayColorTarget();
    client.SetRenderTargets(setup);
    EXPECT_EQ(tracked->contentsState, kSurfaceContentsKept);
    EXPECT_EQ(static_cast<ClientRenderSurface*>(depth)->contentsState, kSurfaceContentsDrawn) << "still bound";
    client.ResetActiveSurfaceFlags();
    EXPECT_EQ(static_cast<ClientRenderSurface*>(depth)->contentsState, kSurfaceContentsNone);
    // A render that draws over the bound targets without clearing them starts their tracking over too.
    client.Clear(kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // The state was none a moment ago. It has to be seen as cleared first, or the last check would
    // pass even if the notification did nothing.
    ASSERT_EQ(static_cast<ClientRenderSurface*>(depth)->contentsState, kSurfaceContentsCleared);
    client.NotifyTargetNotCleared();
    EXPECT_EQ(static_cast<ClientRenderSurface*>(depth)->contentsState, kSurfaceContentsNone);
    client.DestroyTargetSurface(color);
    client.DestroyTargetSurface(depth);
    EXPECT_EQ(direct.device->GetLiveSurfaceCount(), 0u);
}

TEST(GfxDeviceClient, StateObjectsAreMadeOncePerDescriptionOnTheRenderThread)
{
    TestClient threaded(true);
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    DeviceBlendState* first = threaded.client->CreateBlendState(blend);
    DeviceBlendState* second = threaded.client->CreateBlendState(blend);
    // The same description gives back the same pointer straight away, with no wait for the render
    // thread.
    EXPECT_EQ(first, second);
    GfxBlendState reservedOnly = blend;
    // Only the reserved field differs. The description is compared as bytes, so this is a new key
    // and a second object.
    reservedOnly.reserved = 1;
    EXPECT_NE(threaded.client->CreateBlendState(reservedOnly), first) << "every byte of the description counts";
    threaded.client->SetBlendState(first, 0.5f);
    threaded.Sync();
    EXPECT_EQ(threaded.device->blendStatesMade, 2);
    EXPECT_EQ(threaded.device->GetBlendState(), static_cast<ClientBlendState*>(first)->real);
    EXPECT_EQ(threaded.device->GetBlendState()->sourceState.srcBlend, kBlendSrcAlpha);
}

TEST(GfxDeviceClient, AMeshAppendCarriesItsVertexViewNotTheCallersAddress)
{
    // The batcher's view lives on its stack and is reused for the next mesh at once; the render
    // thread runs the append later and must see the view as it was at the call.
    TestClient threaded(true);
    // Set before the batch start is queued, so the render thread stops there until both appends
    // are written and the view has been overwritten.
    threaded.device->holdBatchStart = true;
    ChannelAssigns channels;
    threaded.client->StartDynamicBatch(channels, 1, 12, nullptr, 3, 3, kPrimitiveTriangles);
    alignas(8) uint8_t view[kDynamicBatchVertexViewSize];
    const uint16_t indices[3] = {0, 1, 2};
    BatchedDraw node;
    node.worldMatrix[12] = 5.0f;
    std::memset(view, 0xA1, sizeof(view));
    threaded.client->AppendMeshToDynamicBatch(node, view, 0, 3, indices, 3, 0);
    // Reusing the view and the matrix with new values plays the part of the batcher. Had only
    // addresses been handed over, both appends would later see the zeroed view and the matrix
    // value 6.
    std::memset(view, 0xB2, sizeof(view));
    node.worldMatrix[12] = 6.0f;
    threaded.client->AppendMeshToDynamicBatch(node, view, 0, 3, indices, 3, 0);
    std::memset(view, 0, sizeof(view));
    // Only now may the appends run, and this has to come before the Sync, which waits for the
    // render thread.
    threaded.device->holdBatchStart = false;
    threaded.Sync();
    ASSERT_EQ(threaded.device->appendedViews.size(), 2u);
    EXPECT_EQ(threaded.device->appendedViews[0], std::vector<uint8_t>(kDynamicBatchVertexViewSize, 0xA1));
    EXPECT_EQ(threaded.device->appendedViews[1], std::vector<uint8_t>(kDynamicBatchVertexViewSize, 0xB2));
    EXPECT_EQ(threaded.device->appendedMatrixX, (std::vector<float>{5.0f, 6.0f}));
}

TEST(GfxDeviceClient, BufferWritesInsideTheRealBufferArriveAndOthersAreRefused)
{
    TestClient threaded(true);
    GfxDeviceClient& client = *threaded.client;
    VertexBuffer* buffer = client.CreateVertexBuffer();
    // A byte pattern that varies, so the part a partial write leaves alone can be told from
    // cleared memory.
    std::vector<uint8_t> original(1000);
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<uint8_t>(i);
    client.UpdateVertexBuffer(buffer, 1, 1, original.size(), original.data(), 0);

    // Offset 0 and size 0 ask for the whole buffer; only what was written travels.
    auto* write = static_cast<uint8_t*>(client.BeginVertexBufferWrite(buffer, 0, 0));
    ASSERT_NE(write, nullptr);
    // The request for offset 0 and size 0 has been turned into the full 1000 bytes by the time the
    // pointer is returned.
    EXPECT_EQ(static_cast<ThreadedVertexBuffer*>(buffer)->writeSize, 1000u);
    std::memset(write, 0xAB, 200);
    // The caller names 200 of the 1000 bytes as written. Bytes 200 to 999 must keep the original
    // pattern, although the caller had memory for the whole buffer.
    client.EndVertexBufferWrite(buffer, 200);
    threaded.Sync();
    std::vector<uint8_t> expected = original;
    std::fill(expected.begin(), expected.begin() + 200, 0xAB);
    // The real buffer belongs to the render thread's side, so it is looked at only after a Sync.
    VertexBuffer* real = static_cast<ThreadedVertexBuffer*>(buffer)->real;
    EXPECT_EQ(NullGfxDevice::GetBufferBytes(*real), expected);

    // A write is accepted when it ends within the 1000 bytes. The first case ends exactly at 1000,
    // the second at 1001, and the third starts where the buffer ends. The last would pass a test
    // of the sum alone, so the offset has to be checked by itself too.
    const struct
    {
        uint64_t offset;
        uint64_t size;
        bool accepted;
    } cases[] = {
        {0, 1000, true},
        {1, 1000, false},
        {1000, 1, false},
        {0xFFFFFFFFFFFFFFFFull, 2, false}, // the sum wraps around to 1
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        void* copy = client.BeginVertexBufferWrite(buffer, static_cast<size_t>(c.offset), static_cast<size_t>(c.size));
        // The client hands out memory even for a range that will be refused. The refusal comes
        // from the render thread, which knows the real buffer, so the caller still gets somewhere
        // to write.
        ASSERT_NE(copy, nullptr);
        std::memset(copy, 0x11, static_cast<size_t>(c.size));
        client.EndVertexBufferWrite(buffer, static_cast<size_t>(c.size));
        // The command after a refused write is read in step.
        client.SetViewport(RectInt{0, 0, static_cast<int>(c.offset % 100), 9});
        // The message is logged while the render thread runs the write, so it can only be looked
        // for after this.
        threaded.Sync();
        EXPECT_EQ(log.Contains("Illegal offset/size in BeginWriteVertices()"), !c.accepted) << c.offset << " " << c.size;
        // The widths come out as 0, 1, 0 and 15 for the four cases. A reader that took a wrong
        // number of bytes for the refused write would not find this command.
        EXPECT_EQ(threaded.device->GetViewport().width, static_cast<int>(c.offset % 100));
    }
    // Only the first case wrote, and it filled the buffer with 0x11. A refused write leaves these
    // bytes as they were.
    EXPECT_EQ(NullGfxDevice::GetBufferBytes(*real), std::vector<uint8_t>(1000, 0x11));

    IndexBuffer* indices = client.CreateIndexBuffer();
    client.UpdateIndexBuffer(indices, 0, 1, 8, original.data(), 0);
    {
        LogCapture log;
        // Bytes 4 to 11 of an 8-byte buffer: the start is inside but the end is not, so the whole
        // write is refused.
        void* copy = client.BeginIndexBufferWrite(indices, 4, 8);
        std::memset(copy, 0, 8);
        client.EndIndexBufferWrite(indices, 8);
        threaded.Sync();
        EXPECT_TRUE(log.Contains("Illegal offset/size in BeginWriteIndices()"));
    }
    client.DeleteIndexBuffer(indices);
    client.DeleteVertexBuffer(buffer);
    threaded.Sync();
    // Deleting takes the buffer off the client's list of live vertex buffers as well.
    EXPECT_TRUE(client.GetVertexBufferList().IsEmpty());
}

TEST(GfxDeviceClient, BlocksOverHalfTheRingAreStreamedAndRecordingsCopyThemInPlace)
{
    // Larger than the whole ring: streamed in chunks that the render thread takes while they come.
    std::vector<uint8_t> large(kGfxCommandRingSize + 12345);
    // Neighbouring bytes differ by 7, modulo 256, so a byte lost or doubled where two chunks meet
    // shows in the comparison.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 7u);
    TestClient threaded(true);
    VertexBuffer* buffer = threaded.client->CreateVertexBuffer();
    threaded.client->UpdateVertexBuffer(buffer, 0, 1, large.size(), large.data(), 0);
    threaded.Sync();
    EXPECT_TRUE(NullGfxDevice::GetBufferBytes(*static_cast<ThreadedVertexBuffer*>(buffer)->real) == large);

    // Half the ring exactly goes in place; so does anything in a recording, whatever its size.
    std::vector<uint8_t> half(kGfxCommandRingSize / 2, 0x5A);
    threaded.client->UpdateVertexBuffer(buffer, 0, 1, half.size(), half.data(), 0);
    // Draining between the uploads makes sure that the comparison sees this upload and not the
    // earlier one.
    threaded.Sync();
    EXPECT_TRUE(NullGfxDevice::GetBufferBytes(*static_cast<ThreadedVertexBuffer*>(buffer)->real) == half);
    threaded.client->BeginRecording();
    threaded.client->UpdateVertexBuffer(buffer, 0, 1, large.size(), large.data(), 0);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(threaded.client->EndRecording(&list, nullptr));
    // The recording is larger than the data itself, so the bytes were copied into the list and do
    // not depend on the caller's vector at a later call.
    EXPECT_GT(static_cast<ThreadedDisplayList*>(list)->GetRecorded().bytes.size(), large.size());
    threaded.Sync();
    // The buffer held the half-ring data before the recording. Finding the large data now shows
    // that ending the recording also played it.
    EXPECT_TRUE(NullGfxDevice::GetBufferBytes(*static_cast<ThreadedVertexBuffer*>(buffer)->real) == large);
    list->DropReference();
    threaded.client->DeleteVertexBuffer(buffer);
}

TEST(GfxDeviceWorker, UnhandledCommandsAreReportedAndBecomeTheLastCommand)
{
    GfxDeviceWorker worker(1, nullptr);
    worker.StartupWithDevice(new NullGfxDevice(), false);
    // Known commands at both ends enclose three numbers the worker has no case for. None of the
    // five carries arguments, so one word is one command, and the worker must step over just that
    // word to reach the next.
    const uint32_t commands[] = {kGfxCmd_DisableScissor, 10002, 10001 + 168, 10125, kGfxCmd_ClearRandomWriteTargets};
    StreamRingBuffer stream;
    // The stream reads straight from the array, so no writer and no second thread take part.
    stream.CreateOverMemory(commands, sizeof(commands));
    LogCapture log;
    for (size_t i = 0; i < std::size(commands); ++i)
        worker.RunCommand(stream);
    const std::vector<std::string> expected = {"Gfx command not handled: 10002 (Last command: 10030)",
                                               "Gfx command not handled: 10169 (Last command: 10002)",
                                               "Gfx command not handled: 10125 (Last command: 10169)"};
    // The whole list is compared, so the two known commands must have logged nothing. Each message
    // names the command before it, unhandled ones included: 10002 is reported after 10030, and
    // 10169 after 10002.
    EXPECT_EQ(log.Messages(), expected);
    EXPECT_EQ(GfxDeviceWorker::GetLastExecutedCommand(), static_cast<uint32_t>(kGfxCmd_ClearRandomWriteTargets));
}

TEST(ThreadedDisplayList, ListsCallingListsReturnThroughEveryLevel)
{
    for (bool threaded : {false, true})
    {
        TestClient test(threaded);
        GfxDeviceClient& client = *test.client;
        client.BeginRecording();
        client.SetViewport(RectInt{1, 1, 11, 11});
        GfxDisplayList* inner = nullptr;
        ASSERT_TRUE(client.EndRecording(&inner, nullptr));
        client.BeginRecording();
        // Called while recording, so the call itself becomes part of the outer list.
        inner->Call(nullptr);
        client.SetScissorRect(RectInt{2, 2, 22, 22});
        GfxDisplayList* outer = nullptr;
        ASSERT_TRUE(client.EndRecording(&outer, nullptr));
        // Ending the recordings has already played them once. Viewport and scissor are moved away
        // from the recorded values, so the checks below can only be met by the call that follows.
        client.SetViewport(RectInt{0, 0, 1, 1});
        client.DisableScissor();
        outer->Call(nullptr);
        test.Sync();
        EXPECT_EQ(test.device->GetViewport(), (RectInt{1, 1, 11, 11})) << threaded;
        EXPECT_TRUE(test.device->IsScissorEnabled()) << "the outer list goes on after the inner one ended";
        // Each nested list that ends must take the depth back down by one, or the worker would
        // still believe that it is inside a list.
        EXPECT_EQ(test.client->GetWorker()->GetCallDepth(), 0);
        EXPECT_EQ(outer->GetReferenceCount(), 1) << "each played call gave its reference back";
        // The caller's reference and the one the outer list keeps while it may call the inner one:
        // playing the outer list again and again never frees the inner one.
        EXPECT_EQ(inner->GetReferenceCount(), 2);
        outer->Call(nullptr);
        test.Sync();
        EXPECT_EQ(inner->GetReferenceCount(), 2);
        // Freeing the outer list gives up the reference it held on the inner one, which leaves the
        // test's own.
        outer->DropReference();
        EXPECT_EQ(inner->GetReferenceCount(), 1);
        inner->DropReference();
    }
}

// Ends the recording (which plays it once) and calls the list twice more, the fade value changed
// before each call; both calls are queued before the render thread plays either. Null when the
// recording gave no list.
GfxDisplayList* EndAndCallAtTwoFades(TestClient& test)
{
    GfxDisplayList* list = nullptr;
    if (!test.client->EndRecording(&list, nullptr))
        return nullptr;
    // Both calls are in the queue before either has to run, so a list that looked up the value
    // only at playback could find the later one for both.
    test.client->SetLodFadeParam(0.5f);
    list->Call(nullptr);
    test.client->SetLodFadeParam(0.125f);
    list->Call(nullptr);
    // The Sync comes before the return, so the callers can read the recorded values at once.
    test.Sync();
    return list;
}

TEST(ThreadedDisplayList, EachReplayUsesTheValuesOfItsOwnCall)
{
    TestClient threaded(true);
    GfxDeviceClient& client = *threaded.client;
    DeviceBlendState* blend = client.CreateBlendState(GfxBlendState());
    // A built-in property id combines the kind with an index into that kind. Its value comes from
    // the device and not from a property sheet, which is why the calls below can pass null sheets.
    const int32_t builtin = static_cast<int32_t>(kShaderPropBuiltinVector) | static_cast<int32_t>(kShaderVecLODFade);
    client.SetLodFadeParam(0.25f);
    client.BeginRecording();
    GfxFloatRef fromDevice;
    fromDevice.propertyID = builtin;
    client.RecordSetBlendState(blend, fromDevice, nullptr, nullptr);
    GfxFloatRef missing;
    missing.propertyID = 12345; // no sheet has it: a default at every call
    client.RecordSetBlendState(blend, missing, nullptr, nullptr);
    GfxFloatRef literal;
    literal.value = 0.75f;
    client.RecordSetBlendState(blend, literal, nullptr, nullptr);
    GfxDisplayList* list = EndAndCallAtTwoFades(threaded);
    ASSERT_NE(list, nullptr);
    // Three plays of three settings. The first of each three follows the fade value: 0.25 when the
    // recording ends, then 0.5 and 0.125 for the two calls. The missing property gives 0 and the
    // literal 0.75 in each play.
    const std::vector<float> expected = {0.25f, 0.0f, 0.75f, 0.5f, 0.0f, 0.75f, 0.125f, 0.0f, 0.75f};
    EXPECT_EQ(threaded.device->alphaRefs, expected);
    list->DropReference();
}

TEST(ThreadedDisplayList, RecordingsThatCannotBeReplayedArePlayedOnceAndGiveNoList)
{
    TestClient threaded(true);
    GfxDeviceClient& client = *threaded.client;
    client.BeginRecording();
    const uint8_t pixels[16] = {};
    client.UploadTexture2D(TextureID(77), 2, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);
    // Starts as a pointer that is not null, so the check below shows that EndRecording clears it
    // when there is no list to give.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&client);
    EXPECT_FALSE(client.EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    threaded.Sync();
    // Failing to give a list does not lose the commands: the upload was still executed once.
    EXPECT_TRUE(threaded.device->HasTexture(TextureID(77)));
}

TEST(ThreadedDisplayList, CallsBringTheClientsTrackedStateToTheEndOfTheRecording)
{
    TestClient direct(false);
    GfxDeviceClient& client = *direct.client;
    GfxFogParams linear;
    linear.mode = kFogLinear;
    linear.start = 2.0f;
    linear.end = 9.0f;

    // Three recordings follow: one that clears the fog, one that sets fog and stencil, and one
    // that touches neither. Their calls are then made in an order in which each result differs
    // from what a wrong one would leave.
    client.BeginRecording();
    client.ClearFogParams();
    GfxDisplayList* clearing = nullptr;
    ASSERT_TRUE(client.EndRecording(&clearing, nullptr));
    client.BeginRecording();
    client.SetFogParams(linear);
    client.SetStencilRefMask(6);
    GpuProgramStageBinding none[kShaderStageCount] = {};
    client.SetShadersMainThread(none, nullptr, nullptr);
    GfxDisplayList* setting = nullptr;
    ASSERT_TRUE(client.EndRecording(&setting, nullptr));
    client.BeginRecording();
    client.SetViewport(RectInt{0, 0, 3, 3});
    GfxDisplayList* plain = nullptr;
    ASSERT_TRUE(client.EndRecording(&plain, nullptr));

    // Turns the fog on outside any list, so the clearing list has something to change.
    client.SetFogParams(linear);
    clearing->Call(nullptr);
    EXPECT_EQ(client.GetFogParams().mode, kFogDisabled);
    plain->Call(nullptr);
    // The client copies back only the state that a recording has set. The viewport list must not
    // bring along the fog that was current when it was recorded.
    EXPECT_EQ(client.GetFogParams().mode, kFogDisabled) << "a list without fog leaves it";
    setting->Call(nullptr);
    EXPECT_EQ(client.GetFogParams().mode, kFogLinear);
    EXPECT_EQ(client.GetFogParams().end, 9.0f);
    EXPECT_EQ(client.GetStencilRefMask(), 6);
    EXPECT_EQ(direct.device->GetFogParams().mode, kFogLinear) << "the list played on the API device";
    for (GfxDisplayList* list : {clearing, setting, plain})
        list->DropReference();
}

TEST(GfxDeviceClient, ReleasedSurfacesAndConstantBuffersClearTheCallersHandles)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        TestClient test(threaded);
        GfxDeviceClient& client = *test.client;
        RenderSurfaceBase* none = nullptr;
        // Destroying a null handle is allowed and leaves it null.
        client.DestroyTargetSurface(none);
        EXPECT_EQ(none, nullptr);
        RenderSurfaceBase* color = client.CreateColorTarget(TextureID(), 8, 8, 1, 1, 2, 0, 0);
        ASSERT_NE(color, nullptr);
        client.DestroyTargetSurface(color);
        // The handle is passed by reference and cleared before the call returns, even if the
        // render thread has yet to destroy the real surface.
        EXPECT_EQ(color, nullptr);

        const uint32_t sizes[3] = {16, 32, 48};
        ComputeBufferID buffers[3] = {};
        client.AllocateComputeConstantBuffers(3, sizes, buffers);
        for (ComputeBufferID buffer : buffers)
            ASSERT_NE(buffer, 0u);
        client.FreeComputeConstantBuffers(3, buffers);
        // An id of 0 means no buffer. The caller's array is cleared by the free call itself, so
        // these checks need no Sync.
        EXPECT_EQ(buffers[0], 0u);
        EXPECT_EQ(buffers[1], 0u);
        EXPECT_EQ(buffers[2], 0u);
        test.Sync();
        EXPECT_EQ(test.device->GetLiveSurfaceCount(), 0u) << "the real surface went with its handle";
    }
}

TEST(GfxDeviceClient, StandInsAndChunkScratchLiveUnderTheirMemoryLabels)
{
    // Created ahead of the client, because it has to be watching when the allocations are made.
    AllocationLabelWatch watch;
    struct Row
    {
        const char* what;
        const void* block;
        MemoryLabel label;
    };
    // Declared outside the block below, so the addresses are still at hand after the client is
    // gone.
    std::vector<Row> rows;
    {
        TestClient test(false);
        GfxDeviceClient& client = *test.client;
        VertexBuffer* vertices = client.CreateVertexBuffer();
        IndexBuffer* indices = client.CreateIndexBuffer();
        GPUSkinPoseBuffer* poses = client.AllocateSkinPoseBuffer();
        VertexDeclaration* declaration = client.GetVertexDeclaration(VertexChannelsLayout());
        // A chunk written while a list is recorded goes through the client's own scratch.
        client.BeginRecording();
        void* chunkVertices = nullptr;
        void* chunkIndices = nullptr;
        ASSERT_TRUE(client.GetSharedDynamicVBO()->GetChunk(16, 4, 6, kPrimitiveTriangles, &chunkVertices, &chunkIndices));
        rows = {{"vertex buffer", vertices, kMemGfxThread},    {"index buffer", indices, kMemGfxThread},
                {"skin pose buffer", poses, kMemGfxThread},    {"vertex declaration", declaration, kMemGfxThread},
                {"chunk vertices", chunkVertices, kMemTempAlloc}, {"chunk indices", chunkIndices, kMemTempAlloc}};
        for (const Row& row : rows)
        {
            EXPECT_EQ(watch.AllocatedLabel(row.block), row.label) << row.what;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(row.block) % 16, 0u) << row.what;
        }
        // The chunk is given back before the recording ends, as its contents have to go into the
        // list that is still open.
        client.GetSharedDynamicVBO()->ReleaseChunk(4, 6);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list, nullptr));
        list->DropReference();
        client.DeleteVertexBuffer(vertices);
        client.DeleteIndexBuffer(indices);
        client.FreeSkinPoseBuffer(poses);
    }
    // Released by their operations, the declaration with the client.
    for (const Row& row : rows)
        EXPECT_EQ(watch.FreedLabel(row.block), row.label) << row.what;
}

// The material code's judgement of stage sources, as the tests set it: property 30 holds a 3D
// texture, which no stage may read; the rest hold 2D textures.
int CombinerTestSource(const PropertySheet*, int32_t id) { return id == 30 ? 3 : 2; }
// Refuses kind 3, the one that the function above reports for property 30.
bool CombinerTestSourceAllowed(const TextureCombinerStage&, int kind) { return kind != 3; }

TEST(GfxDeviceClient, TextureCombinersAreCheckedPerStageAndAPassWithoutStagesSetsNone)
{
    // Value-initialised, so the lookups that this test does not fill in are null.
    PropertySheetLookups lookups{};
    lookups.findCombinerSource = &CombinerTestSource;
    lookups.isCombinerSourceAllowed = &CombinerTestSourceAllowed;
    SetPropertySheetLookups(&lookups);
    // The destructor takes the lookups out even when a fatal assertion leaves the test early. It
    // is declared after the lookups and so runs before they go out of scope, which keeps the
    // global pointer from outliving them.
    struct Uninstall
    {
        ~Uninstall() { SetPropertySheetLookups(nullptr); }
    } uninstall;
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        TestClient test(threaded);
        GfxDeviceClient& client = *test.client;
        TextureCombinerStage stages[2];
        stages[0].texturePropertyID = 10;
        stages[0].combColor = 0x111u;
        stages[1].texturePropertyID = 11;
        stages[1].combColor = 0x222u;

        // The API device judges each stage's first combiner word.
        test.device->refusedCombiner = 0x222u;
        EXPECT_EQ(client.CreateTextureCombiners(2, stages, nullptr, true, false), nullptr);
        // No Sync is needed: the client must have these answers before it can return null or a
        // set. The first stage was accepted, so the check went on to the second.
        EXPECT_EQ(test.device->combinersAsked, (std::vector<uint32_t>{0x111u, 0x222u}));
        test.device->refusedCombiner = 0xFFFFFFFFu;
        // A stage whose texture is of a kind the stages may not read.
        stages[1].texturePropertyID = 30;
        EXPECT_EQ(client.CreateTextureCombiners(2, stages, nullptr, true, false), nullptr);
        // Back to a 2D source, so the same two stages are now acceptable and only the judgement of
        // the sources has changed.
        stages[1].texturePropertyID = 11;

        TextureCombiners* combiners = client.CreateTextureCombiners(2, stages, nullptr, true, false);
        ASSERT_NE(combiners, nullptr);
        client.SetTextureCombiners(combiners, nullptr, nullptr);
        client.SetTextureCombiners(nullptr, nullptr, nullptr);
        test.Sync();
        // The two refused attempts must not have reached the API device, so its list holds one
        // entry.
        EXPECT_EQ(test.device->combinerFlags, (std::vector<std::pair<bool, bool>>{{true, false}})) << "one set made, flags as given";
        EXPECT_EQ(test.device->stageSets, (std::vector<int>{2, 0})) << "the pass without stages leaves none of the last pass's";
        client.DeleteTextureCombiners(combiners);
        test.Sync();
    }
}

TEST(ThreadedDisplayList, RecordedMaterialColorAndFogTakeTheirPropertiesAtEveryCall)
{
    const int32_t fade = static_cast<int32_t>(kShaderPropBuiltinVector) | static_cast<int32_t>(kShaderVecLODFade);
    GfxVectorRef fromProperty;
    fromProperty.propertyID = fade;
    GfxVectorRef literal;
    // A reference with property id -1 stands for its literal value; with any other id used here,
    // the value is looked up.
    literal.components[0] = GfxFloatRef{0.75f, -1};
    GfxVectorRef byComponent;
    // The components of one vector may differ in kind: the first follows the fade value while the
    // second stays at 0.5.
    byComponent.components[0] = GfxFloatRef{0.0f, fade};
    byComponent.components[1] = GfxFloatRef{0.5f, -1};
    const GfxFloatRef fadeValue{0.0f, fade};
    const GfxFloatRef one{1.0f, -1};
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        TestClient test(threaded);
        GfxDeviceClient& client = *test.client;
        // The value in force while recording, and therefore the one that the play at the end of
        // the recording uses.
        client.SetLodFadeParam(0.25f);
        client.BeginRecording();
        client.RecordSetFixedFunctionMaterial(fromProperty, literal, literal, literal, fadeValue, nullptr, nullptr);
        client.RecordSetFixedFunctionColor(byComponent, nullptr, nullptr);
        client.RecordSetFogParams(kFogLinear, fromProperty, one, fadeValue, one, nullptr, nullptr);
        EXPECT_EQ(client.GetFogParams().end, 0.25f) << "the shared fog record holds the values as resolved now";
        GfxDisplayList* list = EndAndCallAtTwoFades(test);
        ASSERT_NE(list, nullptr);
        // One entry for each play: the end of the recording, then the two calls with their own
        // fade values.
        const float expected[3] = {0.25f, 0.5f, 0.125f};
        // The sizes are fatal checks because the loop below indexes the vectors with 0 to 2.
        ASSERT_EQ(test.device->materials.size(), 3u);
        ASSERT_EQ(test.device->colors.size(), 3u);
        ASSERT_EQ(test.device->fogs.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(test.device->materials[i].ambient.r, expected[i]) << i;
            EXPECT_EQ(test.device->materials[i].diffuse.r, 0.75f) << i;
            EXPECT_EQ(test.device->materials[i].shininess, expected[i]) << i;
            EXPECT_EQ(test.device->colors[i].r, expected[i]) << i;
            EXPECT_EQ(test.device->colors[i].g, 0.5f) << i;
            EXPECT_EQ(test.device->fogs[i].mode, kFogLinear) << i;
            EXPECT_EQ(test.device->fogs[i].color.r, expected[i]) << i;
            EXPECT_EQ(test.device->fogs[i].start, 1.0f) << i;
            EXPECT_EQ(test.device->fogs[i].end, expected[i]) << i;
        }
        EXPECT_EQ(client.GetFogParams().end, 0.125f) << "each call brings the shared fog record to its values";
        list->DropReference();
    }
}

// A writer that has to wait for room tells the test and frees the room itself, as the reader
// would have by publishing, so that the test ends either way.
StreamRingBuffer* g_PublishTestStream = nullptr;
bool g_PublishTestWriterWaited = false;
// The hook is a plain function, so it reaches the stream and the flag through the two globals
// above. A call with 0 is ignored; any other value counts as the writer having to wait.
void PublishTestWriterWaits(int waiting)
{
    if (waiting == 0)
        return;
    g_PublishTestWriterWaited = true;
    g_PublishTestStream->PublishRead();
}

TEST(GfxDeviceWorker, ATextureDeleteGivesItsBytesBackToTheWriter)
{
    GfxDeviceWorker worker(1, nullptr);
    worker.StartupWithDevice(new NullGfxDevice(), false);
    StreamRingBuffer stream;
    // A ring of 64 bytes: after the 16 of the delete command just 48 are left, so the next writes
    // soon need the space that the reader gives back.
    stream.Create(StreamRingBuffer::kModeThreaded, 64);
    g_PublishTestStream = &stream;
    g_PublishTestWriterWaited = false;
    stream.SetWriterWaitHook(&PublishTestWriterWaits);
    // The 4-byte command is followed by an 8-byte id on an 8-byte boundary, which makes 4 + 4 + 8
    // = 16 bytes.
    stream.WriteValueType<uint32_t>(kGfxCmd_DeleteTexture);
    stream.WriteValueType<uint64_t>(77);
    // Reader and writer share this thread. The command has to be published before the worker reads
    // it, since nobody else could do so while the worker waits.
    stream.PublishWrite();
    worker.RunCommand(stream);
    // The rest of the ring, then the 16 bytes the command took: those are room only once published.
    EXPECT_NE(stream.GetWriteDataPointer(48, 4), nullptr);
    EXPECT_NE(stream.GetWriteDataPointer(16, 4), nullptr);
    // The hook would have freed the space itself and let the writes succeed, so the pointers alone
    // prove nothing. The flag shows whether the worker had published its read.
    EXPECT_FALSE(g_PublishTestWriterWaited);
    stream.SetWriterWaitHook(nullptr);
    g_PublishTestStream = nullptr;
}

// The API device's shared VBO for the dynamic-VBO tests: keeps what it was sent.
class RecordingVBO : public DynamicVBO
{
public:
    // Static, because the object is made by the factory behind the device and the test never holds
    // it.
    static inline bool refuse = false;
    static inline std::vector<uint8_t> vertices;
    static inline std::vector<uint16_t> indices;
    static inline int draws = 0;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t, void** outVertices, void** outIndices) override
    {
        // Turning down an empty request keeps the two vectors from the previous chunk as they
        // were.
        if (refuse || maxVertices == 0)
            return false;
        // Zero-filled, so bytes that the device side did not write read as 0. The pointers handed
        // out stay good until the next chunk resizes the vectors.
        vertices.assign(static_cast<size_t>(stride) * maxVertices, 0);
        indices.assign(maxIndices, 0);
        *outVertices = vertices.data();
        if (outIndices != nullptr)
            *outIndices = indices.data();
        return true;
    }
    void ReleaseChunk(uint32_t, uint32_t) override {}
    void DrawChunk(const ChannelAssigns&, VertexDeclaration*) override { ++draws; }
};

class ThreadedDynamicVBOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory has to be in place before the test body creates its client. The deleter
        // below matches the plain new used here.
        SetDynamicVBOFactory([](GfxDevice&, uint32_t, uint32_t, uint32_t) -> DynamicVBO* { return new RecordingVBO(); });
        SetDynamicVBODeleter([](DynamicVBO* vbo) { delete vbo; });
        // The statics outlive a test, so the next one would otherwise start with the chunks and
        // draws of the last.
        RecordingVBO::refuse = false;
        RecordingVBO::vertices.clear();
        RecordingVBO::indices.clear();
        RecordingVBO::draws = 0;
    }
    void TearDown() override
    {
        // By now the client, a local of the test body, has been destroyed, so its VBO has already
        // gone through the deleter.
        SetDynamicVBOFactory(nullptr);
        SetDynamicVBODeleter(nullptr);
    }
};

TEST_F(ThreadedDynamicVBOTest, ChunksTravelWithWhatWasWrittenAndEmptyOnesDrawNothing)
{
    TestClient threaded(true);
    DynamicVBO* vbo = threaded.client->GetSharedDynamicVBO();
    ChannelAssigns channels;
    void* vertices = nullptr;
    void* indices = nullptr;

    // Indices asked for and none written: nothing is sent and the draw does nothing.
    ASSERT_TRUE(vbo->GetChunk(12, 4, 6, kPrimitiveTriangles, &vertices, &indices));
    // Six indices were asked for and none used. That makes the chunk empty, although four vertices
    // are reported as written.
    vbo->ReleaseChunk(4, 0);
    vbo->DrawChunk(channels, nullptr);
    threaded.Sync();
    EXPECT_EQ(RecordingVBO::draws, 0);

    // No indices asked for: the vertices go alone and the draw goes through.
    ASSERT_TRUE(vbo->GetChunk(4, 3, 0, kPrimitiveTriangles, &vertices, nullptr));
    const uint32_t written[3] = {7, 8, 9};
    std::memcpy(vertices, written, sizeof(written));
    // The index count is 0 here as well, but none were asked for, so this is a chunk without
    // indices and not an empty one.
    vbo->ReleaseChunk(3, 0);
    vbo->DrawChunk(channels, nullptr);
    threaded.Sync();
    EXPECT_EQ(RecordingVBO::draws, 1);
    ASSERT_EQ(RecordingVBO::vertices.size(), sizeof(written));
    EXPECT_EQ(std::memcmp(RecordingVBO::vertices.data(), written, sizeof(written)), 0);
    // The null index pointer travels as a request for no indices, so the device side must not
    // receive any.
    EXPECT_TRUE(RecordingVBO::indices.empty());

    // A chunk larger than the whole ring arrives intact.
    const uint32_t count = kGfxCommandRingSize / 16 + 100;
    // At 16 bytes a vertex, the 100 extra vertices take the data about 1600 bytes past the size of
    // the ring.
    ASSERT_TRUE(vbo->GetChunk(16, count, 3, kPrimitiveTriangles, &vertices, &indices));
    // Four words to a vertex, numbered through, so the last word must come out as count * 4 - 1 on
    // the other side.
    for (uint32_t i = 0; i < count * 4; ++i)
        static_cast<uint32_t*>(vertices)[i] = i;
    const uint16_t triangle[3] = {0, 1, 2};
    std::memcpy(indices, triangle, sizeof(triangle));
    vbo->ReleaseChunk(count, 3);
    threaded.Sync();
    ASSERT_EQ(RecordingVBO::vertices.size(), static_cast<size_t>(count) * 16);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(RecordingVBO::vertices.data())[count * 4 - 1], count * 4 - 1);
    EXPECT_EQ(RecordingVBO::indices, (std::vector<uint16_t>{0, 1, 2}));

    // A chunk the API device's VBO refuses is read past, and the next command still runs.
    RecordingVBO::refuse = true;
    // The client fills its own memory and does not ask the device's VBO, so the call succeeds even
    // now. The refusal is met later on the render thread, which has to skip the vertex bytes to
    // find the viewport command.
    ASSERT_TRUE(vbo->GetChunk(4, 2, 0, kPrimitiveTriangles, &vertices, nullptr));
    vbo->ReleaseChunk(2, 0);
    threaded.client->SetViewport(RectInt{5, 6, 7, 8});
    threaded.Sync();
    EXPECT_EQ(threaded.device->GetViewport(), (RectInt{5, 6, 7, 8}));
}
} // namespace

namespace
{
TEST(GfxDeviceClient, StatisticsComeFromTheRenderThreadOneRequestLate)
{
    TestClient threaded(true);
    GfxDeviceClient& client = *threaded.client;
    // Counts one static batch of 10 primitives. The next call adds a dynamic batch of 3 objects,
    // so the two kinds can be told apart below.
    client.AddDrawStats(10, 30, 2);
    client.AddBatchStats(4, 12, 3);
    client.AddSetPassCall();
    client.SynchronizeStats(); // fetches the snapshot taken before any of this, then asks again
    EXPECT_EQ(client.GetFrameStats().GetDrawCounters().staticBatches.batches, 0);
    // Lets the render thread answer the request just made, so that the second fetch finds the new
    // snapshot.
    threaded.Sync();
    client.SynchronizeStats();
    const GfxDeviceStats::DrawCounters& counters = client.GetFrameStats().GetDrawCounters();
    EXPECT_EQ(counters.staticBatches.batches, 1);
    EXPECT_EQ(counters.staticBatches.primitives, 10);
    EXPECT_EQ(counters.dynamicBatches.objects, 3);
    EXPECT_EQ(counters.setPassCalls, 1);

    // A present starts the two per-frame times again; the render thread's counters stay its own.
    client.GetFrameStats().BeginFrameTiming(1.0);
    // The two times lie 0.5 apart, so a frame time of 0 after the present shows that it was
    // started again.
    client.GetFrameStats().EndFrameTiming(1.5);
    client.PresentFrame();
    EXPECT_EQ(client.GetFrameStats().GetFrameTime(), 0.0f);
    client.ResetFrameStats();
    // The reset has to reach the render thread's own counters, which can be read only once it has
    // run.
    threaded.Sync();
    EXPECT_EQ(threaded.device->GetFrameStats().GetDrawCounters().setPassCalls, 0);
}
} // namespace
