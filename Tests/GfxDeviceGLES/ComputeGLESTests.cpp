// The GLES device's compute buffers, random-write slots and memory-barrier bookkeeping, on the fake GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// These are indices, not bit masks or shift counts: kind 12 is expected to go out as 0x2000, kind
// 7 as 0x0100 and kind 8 as 0x0200. Passing a GL bit where the device takes a kind would select
// the wrong entry.
constexpr int kComputeKindShaderStorage = 12;
constexpr int kComputeKindTextureUpdate = 7;
constexpr int kComputeKindBufferUpdate = 8;

// Streamed after a check with <<, so gtest evaluates it just when that check fails and the log
// then shows the GL calls in order.
std::string ComputeCallsText(const FakeGL& fake)
{
    std::string text;
    for (const std::string& call : fake.calls)
        text += call + "\n";
    return text;
}

// Pads to at least four uppercase digits so the text can be compared with the fake's logged enums,
// such as 0x88BA. Even an eight-digit value needs 11 characters with prefix and terminator, so 16
// are enough.
std::string ComputeHex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", value);
    return text;
}

class ComputeGLESTest : public FakeGLDeviceTest
{
protected:
    // The version is assigned after the base SetUp, so nothing done there can overwrite it, and
    // before a test body calls Start. Compute still depends on the argument to Start: 4 turns the
    // capability on, while 2 leaves it off under this same version.
    void SetUp() override
    {
        FakeGLDeviceTest::SetUp();
        fake.majorVersion = 3;
        fake.minorVersion = 1;
        fake.version = "OpenGL ES 3.1 Fake";
    }
};
} // namespace

// Drives one slot table through its two setters and checks that a slot holds a texture or a
// buffer, with the later call replacing the other kind.
TEST_F(ComputeGLESTest, RandomWriteSlotsTakeIndicesZeroToSevenAndOneKindEach)
{
    GfxDeviceGLES& gles = Start(4);
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    // The result is an index and not a count, so an empty table has to give -1; 0 would mean that
    // slot 0 is in use.
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1);
    {
        LogCapture log;
        // 8 is the first index past the end and -1 the last before the start. Three indices
        // through two setters give six messages, and the total of six further down shows that no
        // other message was logged.
        for (int index : {8, -1, 100})
        {
            gles.SetRandomWriteTargetTexture(index, TextureID(9));
            gles.SetRandomWriteTargetBuffer(index, 9);
        }
        EXPECT_EQ(log.Count("Random write target index out of bounds"), 6u);
        EXPECT_EQ(log.messages.size(), 6u);
        EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1) << "nothing changed";
    }
    LogCapture log;
    // Slot 7 is the last valid one. With slots 0 to 6 empty the highest slot is still 7, so a user
    // of this value has to expect gaps below it.
    gles.SetRandomWriteTargetTexture(7, TextureID(3));
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), 7);
    EXPECT_EQ(gles.GetRandomWriteTexture(7), TextureID(3));
    gles.SetRandomWriteTargetBuffer(7, 11);
    EXPECT_EQ(gles.GetRandomWriteBuffer(7), 11u);
    EXPECT_EQ(gles.GetRandomWriteTexture(7), TextureID()) << "the buffer replaced the texture";
    gles.SetRandomWriteTargetTexture(7, TextureID(4));
    EXPECT_EQ(gles.GetRandomWriteBuffer(7), 0u) << "and the texture the buffer";
    EXPECT_TRUE(log.messages.empty());

    // Slot 7 still holds a texture here. Without this clear the next check would find 7 rather
    // than 5.
    gles.ClearRandomWriteTargets();
    gles.SetRandomWriteTargetTexture(2, TextureID(5));
    // The texture sits in slot 2 and the buffer in slot 5, so the highest slot has to be searched
    // for across both kinds.
    gles.SetRandomWriteTargetBuffer(5, 6);
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), 5);
    gles.ClearRandomWriteTargets();
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1);
    // The highest index alone could be reset while old entries stay behind, so the entries
    // themselves are read back as well.
    for (int i = 0; i < GfxDeviceGLES::kRandomWriteSlotCount; ++i)
    {
        EXPECT_EQ(gles.GetRandomWriteTexture(i), TextureID()) << i;
        EXPECT_EQ(gles.GetRandomWriteBuffer(i), 0u) << i;
    }
}

// Checks that the setters do nothing on a device without compute, and do so silently.
TEST_F(ComputeGLESTest, WithoutComputeTheRandomWriteSlotsStayEmpty)
{
    GfxDeviceGLES& gles = Start(2);
    ASSERT_FALSE(GetGraphicsCaps().hasComputeShaders);
    LogCapture log;
    gles.SetRandomWriteTargetTexture(1, TextureID(3));
    // Index 8 is out of range, yet no message is expected: the capability has to be tested before
    // the index, or this call would log the out-of-bounds error.
    gles.SetRandomWriteTargetBuffer(8, 4);
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1);
    EXPECT_EQ(gles.GetRandomWriteTexture(1), TextureID());
    EXPECT_TRUE(log.messages.empty());
}

// A kind is issued once for what was written since it last went out; the counter and stamps are
// 64-bit, so a stamp of 2^32 still compares above.
TEST_F(ComputeGLESTest, AnOwedBarrierIsIssuedOnceAndAResourceNotWrittenSinceGetsNone)
{
    GfxDeviceGLES& gles = Start(4);
    // The counter starts at 1 while a kind's stamp starts at 0. A resource stamped with the first
    // counter value therefore already compares above a kind that has not been issued, and a
    // resource stamp of 0 can mean not written.
    EXPECT_EQ(gles.GetBarrierCounter(), 1u);
    EXPECT_EQ(gles.GetAllowedBarriers(), 0u);
    const uint64_t written = gles.GetBarrierCounter();
    gles.AddPendingBarrier(written, kComputeKindBufferUpdate);
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_BUFFER_UPDATE_BARRIER_BIT));
    // The allowed set is still 0 here and the barrier goes out all the same: an immediate issue
    // does not look at that set, which filters just the pending kinds.
    gles.IssueBarrierIfNeeded(written, kComputeKindBufferUpdate);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glMemoryBarrier(0x0200)"}));
    // The kind takes the counter's value from before the step and then the counter moves on: stamp
    // 1, counter 2. A write stamped from now on is at least 2 and so is owed again.
    EXPECT_EQ(gles.GetBarrierStamp(kComputeKindBufferUpdate), written);
    EXPECT_EQ(gles.GetBarrierCounter(), written + 1);
    EXPECT_EQ(gles.GetPendingBarriers(), 0u) << "the immediate barrier took the pending bit";

    fake.ClearCalls();
    // The resource stamp 1 is no longer above the kind's stamp 1, so both the immediate and the
    // pending path have to drop the request.
    gles.IssueBarrierIfNeeded(written, kComputeKindBufferUpdate);
    gles.AddPendingBarrier(written, kComputeKindBufferUpdate);
    EXPECT_TRUE(fake.calls.empty()) << "not written since";
    EXPECT_EQ(gles.GetPendingBarriers(), 0u);

    // Cut to 32 bits this stamp would become 0 and compare as not written, so a narrowed type
    // anywhere on the path would lose the barrier.
    const uint64_t late = uint64_t(1) << 32;
    gles.IssueBarrierIfNeeded(late, kComputeKindShaderStorage);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glMemoryBarrier(0x2000)"}));
}

// Pending kinds wait for an operation that can observe them: the draw after a dispatch issues the
// shader-storage barrier its buffer owes in one call, and a texture-update barrier (outside the draw
// set) stays pending through it.
TEST_F(ComputeGLESTest, TheDrawCommitIssuesThePendingKindsItCanObserveInOneCall)
{
    GfxDeviceGLES& gles = Start(4);
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 0) << "nothing pending";

    // A dispatch allows its kinds and wrote a buffer and, through an image unit, a texture.
    gles.AllowBarriers(0x382C);
    // A shader's write is stamped one above the counter, because the dispatch runs after any
    // barrier issued at the present value. With the counter at 1 the write gets 2.
    const uint64_t written = gles.GetBarrierCounter() + 1;
    gles.AddPendingBarrier(written, kComputeKindShaderStorage);
    gles.AddPendingBarrier(written, kComputeKindTextureUpdate);
    gles.AllowBarriers(0x3C2F);
    fake.ClearCalls();
    // The commit issues pending & allowed: 0x2100 & 0x3C2F is 0x2000. The remaining 0x0100 has to
    // stay pending, or a later reader of that kind would go without its barrier.
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 1);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x2000)"));
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));
    // The stamp is the counter as it stood when the barrier went out, which is one below the value
    // given to the write.
    EXPECT_EQ(gles.GetBarrierStamp(kComputeKindShaderStorage), written - 1);
    // A kind that was held back keeps its old stamp. Advancing it along with the issued kind would
    // make the later immediate request look already served.
    EXPECT_EQ(gles.GetBarrierStamp(kComputeKindTextureUpdate), 0u);
    EXPECT_EQ(gles.GetAllowedBarriers(), 0x3C2Fu);

    fake.ClearCalls();
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 0) << "the texture update is not a draw's to issue";
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));
    // The immediate path gets the held kind out although 0x0100 is not in the allowed set, and it
    // takes the pending bit with it so that it isn't issued twice.
    gles.IssueBarrierIfNeeded(written, kComputeKindTextureUpdate);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x0100)"));
    EXPECT_EQ(gles.GetPendingBarriers(), 0u);
}

// A compute buffer starts zeroed (its counter too), takes writes and reads back what it holds, never
// reading past its store; the counter copy lands at the offset only while four bytes fit there.
TEST_F(ComputeGLESTest, ComputeBuffersStartZeroedAndReadBackWhatWasWritten)
{
    GfxDeviceGLES& gles = Start(4);
    // The arguments are handle, element count, stride and flags, so this store is 16 x 4 = 64
    // bytes. The next one is 4 x 4 = 16 bytes and has no counter.
    gles.AllocateComputeBuffer(21, 16, 4, 2);
    gles.AllocateComputeBuffer(22, 4, 4, 0);
    const GlesComputeBufferRecord* counted = gles.FindComputeBuffer(21);
    const GlesComputeBufferRecord* plain = gles.FindComputeBuffer(22);
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(counted->data, nullptr);
    ASSERT_NE(counted->counter, nullptr) << "flags 2 give a counter";
    EXPECT_EQ(plain->counter, nullptr);
    EXPECT_EQ(counted->count, 16);
    EXPECT_EQ(counted->stride, 4);
    const std::vector<unsigned char>& contents = fake.bufferContents[counted->data->GetName()];
    // The store is checked for at least 64 bytes, not exactly 64, and just the first 64 are
    // required to be zero.
    ASSERT_GE(contents.size(), 64u);
    EXPECT_EQ(std::count(contents.begin(), contents.begin() + 64, 0), 64);
    EXPECT_EQ(fake.bufferContents[counted->counter->GetName()], std::vector<unsigned char>(4, 0));

    std::vector<int32_t> values(16);
    for (int i = 0; i < 16; ++i)
        values[size_t(i)] = i * 2;
    gles.WriteComputeBufferData(21, values.data(), 64);
    // A write from the CPU takes the counter itself, not one above it as a shader's write does. A
    // barrier issued at this same value then covers it.
    EXPECT_EQ(counted->stamp, gles.GetBarrierCounter());
    EXPECT_EQ(gles.GetPendingBarriers() & GL_BUFFER_UPDATE_BARRIER_BIT, uint32_t(GL_BUFFER_UPDATE_BARRIER_BIT));
    // Filled with -1 so that an element the read didn't reach can be told from a zero that was
    // read.
    std::vector<int32_t> back(16, -1);
    fake.ClearCalls();
    gles.ReadComputeBufferData(21, back.data(), 64);
    EXPECT_EQ(back, values);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x0200)")) << "the write is made visible before the read";

    // Asking for more than the store holds reads what it holds.
    std::vector<int32_t> wide(32, -1);
    // 128 bytes are asked of a 16-byte store: the first 4 elements come back as zero and the other
    // 28 keep their -1.
    gles.ReadComputeBufferData(22, wide.data(), 128);
    EXPECT_EQ(std::count(wide.begin(), wide.begin() + 4, 0), 4);
    EXPECT_EQ(std::count(wide.begin() + 4, wide.end(), -1), 28) << "nothing written past the buffer's bytes";

    // Sets the counter behind the device's back, standing in for a shader that counted to 7. The
    // bytes are in little-endian order.
    fake.bufferContents[counted->counter->GetName()] = {7, 0, 0, 0};
    // Of the three copies just the first may go through: 8 + 4 = 12 fits in 16 bytes, 13 + 4 = 17
    // does not, and the third names a source without a counter.
    gles.CopyComputeBufferCounter(21, 22, 8);
    gles.CopyComputeBufferCounter(21, 22, 13);
    gles.CopyComputeBufferCounter(22, 21, 0);
    EXPECT_EQ(fake.Count("glCopyBufferSubData("), 1) << "only the copy that fits, from a buffer with a counter";
    int32_t four[4] = {-1, -1, -1, -1};
    gles.ReadComputeBufferData(22, four, 16);
    // Byte offset 8 is element 2 of a 4-byte array. Element 0 is checked too, to show that the
    // copy left its neighbours alone.
    EXPECT_EQ(four[2], 7);
    EXPECT_EQ(four[0], 0);

    // Released buffers wait while the GPU may read them, then join their usage's pool.
    const BufferManagerGLES& manager = BufferManagerGLES::Get();
    // Adds the released list and the two pools, so the sum stays the same when a buffer moves from
    // waiting to pooled. The test needn't know which of them a freed buffer is in.
    auto given = [&manager]() { return manager.GetReleasedCount() + manager.GetPooledCount(7) + manager.GetPooledCount(8); };
    const size_t before = given();
    gles.FreeComputeBuffer(21);
    // The second free finds no record and must do nothing. If it returned the buffers again, the
    // sum would rise by more than 2 and a pool could hand one buffer out twice.
    gles.FreeComputeBuffer(21);
    EXPECT_EQ(gles.FindComputeBuffer(21), nullptr);
    EXPECT_EQ(given(), before + 2) << "data and counter went back";
}

// With compute off, allocation leaves no record behind, and the later write and read have to cope
// with a handle that was not made.
TEST_F(ComputeGLESTest, WithoutComputeNoComputeBufferIsMade)
{
    GfxDeviceGLES& gles = Start(2);
    gles.AllocateComputeBuffer(21, 16, 4, 2);
    EXPECT_EQ(gles.FindComputeBuffer(21), nullptr);
    int32_t value = 5;
    gles.WriteComputeBufferData(21, &value, 4);
    gles.ReadComputeBufferData(21, &value, 4);
    EXPECT_EQ(value, 5);
    // Looks for the GL store itself, since a missing record alone wouldn't rule out a buffer that
    // was created and then lost.
    EXPECT_EQ(fake.Count("glBufferData("), 0);
}

// A buffer a dispatch wrote owes its readers: bound again it owes shader storage, which the next draw
// commit issues, and, holding indirect arguments, command, which waits for an indirect draw.
TEST_F(ComputeGLESTest, ABufferWrittenThroughItsBindingOwesItsNextReader)
{
    GfxDeviceGLES& gles = Start(4);
    // Both flags matter here: 2 gives the counter buffer, and 256 makes a later bind owe the
    // command barrier on top of shader storage.
    gles.AllocateComputeBuffer(31, 4, 4, 256 | 2);
    const GlesComputeBufferRecord* record = gles.FindComputeBuffer(31);
    ASSERT_NE(record, nullptr);
    const std::string data = std::to_string(record->data->GetName());
    const std::string counter = std::to_string(record->counter->GetName());

    // As a dispatch binds it: written, counter reset and bound.
    gles.AllowBarriers(0x382C);
    fake.ClearCalls();
    // The arguments after the handle are the storage binding and the counter binding. 0x90D2 is
    // GL's shader-storage target and 0x92C0 its atomic-counter target, so one call is expected to
    // make two indexed binds.
    gles.BindRandomWriteBuffer(31, 3, 1, true, true, true);
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x90D2, 3, " + data + ")"));
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x92C0, 1, " + counter + ")"));
    EXPECT_EQ(fake.bufferContents[record->counter->GetName()], std::vector<unsigned char>(4, 0));
    // What is owed has to be worked out from the old stamp before the new one is stored. In the
    // other order this first bind would see its own write and leave a barrier pending.
    EXPECT_EQ(record->stamp, gles.GetBarrierCounter() + 1);
    EXPECT_EQ(gles.GetPendingBarriers(), 0u) << "nothing was written before";

    fake.ClearCalls();
    // Bound as a reader, with -1 for no counter. The stamp left by the first bind is now above
    // both kinds' stamps, so the two bits are added together.
    gles.BindRandomWriteBuffer(31, 3, -1, false, false, false);
    EXPECT_EQ(fake.Count("glBindBufferBase(0x92C0"), 0) << "no counter binding";
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_SHADER_STORAGE_BARRIER_BIT | GL_COMMAND_BARRIER_BIT));
    // The set allowed before the first bind is still in force: 0x2040 & 0x382C is 0x2000, which
    // leaves command pending.
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 1);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x2000)"));
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_COMMAND_BARRIER_BIT));
    fake.ClearCalls();
    // 0x3C6F is the draw set 0x3C2F with 0x0040 added, and that bit is what lets the waiting
    // command barrier out.
    gles.AllowBarriers(0x3C6F);
    gles.IssuePendingBarriers();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glMemoryBarrier(0x0040)"}));

    // A buffer slot binds only under a program, which names its counter binding.
    gles.SetRandomWriteTargetBuffer(0, 31);
    fake.ClearCalls();
    // No program has been set yet, so the slot's buffer has to be skipped at this commit and
    // picked up by the one after SetProgramsFromRecording.
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glBindBufferBase(0x90D2"), 0);
    PropertyNamesScope names;
    GpuProgramCreationRecord creation;
    auto* program = new GlslGpuProgramGLES("#ifdef VERTEX\n_glesVertex\n#endif\n#ifdef FRAGMENT\nF\n#endif\n", creation);
    ASSERT_TRUE(program->IsSupported());
    // The extra 16 bytes keep the vector non-empty, so data() gives a real pointer even if the
    // program has no values at all.
    std::vector<uint8_t> values(size_t(creation.parameters->GetValuesSize()) + 16, 0);
    // Just the first stage entry is filled and the rest are null. The one program object carries
    // both the vertex and the fragment text.
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* lists[kShaderStageCount] = {creation.parameters};
    const uint8_t* blocks[kShaderStageCount] = {values.data()};
    gles.SetProgramsFromRecording(programs, lists, blocks);
    fake.ClearCalls();
    gles.CommitPendingState();
    // The storage binding is the slot's own index, 0 for slot 0.
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x90D2, 0, " + data + ")"));
    EXPECT_EQ(fake.Count("glBindBufferBase(0x92C0"), 0) << "the program names no counter binding";
    gles.FreeGpuProgramObject(program);
    // Destroyed last, because the parameter list handed to the device above belongs to this
    // record.
    creation.Destroy();

    fake.ClearCalls();
    // The bindings and flags would be valid for a live buffer, so the handle alone decides that
    // nothing is bound: 99 was not allocated and 0 is the null handle.
    gles.BindRandomWriteBuffer(99, 0, 0, true, true, true);
    gles.BindRandomWriteBuffer(0, 0, 0, true, true, true);
    EXPECT_EQ(fake.Count("glBindBufferBase("), 0) << "unknown and null handles bind nothing";
}

// A graphics program's buffer parameters take the handles at the end of its packed values and bind
// them at their storage bindings, with the counter; a null handle binds nothing.
TEST_F(ComputeGLESTest, AProgramBindsTheBuffersItsValuesName)
{
    GfxDeviceGLES& gles = Start(4);
    gles.AllocateComputeBuffer(31, 4, 4, 2);
    const GlesComputeBufferRecord* record = gles.FindComputeBuffer(31);
    ASSERT_NE(record, nullptr);
    PropertyNamesScope names;
    GpuProgramCreationRecord creation;
    auto* program = new GlslGpuProgramGLES("#ifdef VERTEX\n_glesVertex\n#endif\n#ifdef FRAGMENT\nF\n#endif\n", creation);
    ASSERT_TRUE(program->IsSupported());
    GpuProgramParameters list;
    // The first argument is the storage binding and the last the counter binding, so _Data expects
    // binds at 2 and 1, while -1 asks for no counter.
    list.AddBufferParam(2, "_Data", nullptr, 1);
    list.AddBufferParam(5, "_Unset", nullptr, -1);
    list.MakeReady();
    // The list holds no other values, so the packed block is nothing but the two 64-bit handles,
    // in the order the parameters were added: 31 for _Data and 0 for _Unset.
    const uint64_t handles[2] = {31, 0};
    fake.ClearCalls();
    program->ApplyOnRenderThread(gles, list, reinterpret_cast<const uint8_t*>(handles));
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x90D2, 2, " + std::to_string(record->data->GetName()) + ")"));
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x92C0, 1, " + std::to_string(record->counter->GetName()) + ")"));
    EXPECT_EQ(fake.Count("glBindBufferBase("), 2) << "the null handle binds nothing";
    // Binding for a graphics program must not upload anything: a reset here would wipe the count a
    // dispatch left behind.
    EXPECT_EQ(fake.Count("glBufferSubData(") + fake.Count("glBufferData("), 0) << "the counter is kept";
    gles.FreeGpuProgramObject(program);
    creation.Destroy();
}

// A kernel is compiled at the compute stage and linked alone; one that fails to link yields no
// handle after the link message, and one that fails to compile none either.
TEST_F(ComputeGLESTest, ComputeProgramsBuildFromTheirTextAndFailWithoutAHandle)
{
    GfxDeviceGLES& gles = Start(4);
    const std::string kernel = "#version 310 es\nlayout(local_size_x = 64) in;\nvoid main() {}\n";
    const auto* code = reinterpret_cast<const uint8_t*>(kernel.data());
    // The text is passed as bytes with an explicit length that does not include a terminator.
    ComputeProgramHandle* program = gles.BuildComputeProgram(code, kernel.size());
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->program, 0u);
    EXPECT_EQ(fake.Count("glCreateShader(0x91B9)"), 1) << "the compute stage";
    EXPECT_EQ(fake.Count("glLinkProgram("), 1);
    // The shader object has to be deleted once the link is done; one left alive for each kernel
    // would add up.
    EXPECT_TRUE(fake.liveShaders.empty()) << "the linked program keeps what it needs";
    EXPECT_EQ(fake.livePrograms.count(program->program), 1u);
    // Copied first, because the release below sets the pointer to null and the name is still
    // needed to look for the program.
    const GLuint name = program->program;
    gles.ReleaseComputeProgram(&program);
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(fake.livePrograms.count(name), 0u);
    // The pointer is null by now, so this checks that a repeated release is harmless.
    gles.ReleaseComputeProgram(&program);

    {
        fake.linkStatus = GL_FALSE;
        LogCapture log;
        EXPECT_EQ(gles.BuildComputeProgram(code, kernel.size()), nullptr);
        EXPECT_EQ(log.Count("ERROR: Unable to link compute shader!"), 1u);
        // The program object exists before the link is tried, so the failure path has to delete it
        // as well as return null.
        EXPECT_TRUE(fake.livePrograms.empty());
        // Restored so that the next block fails at the compile step alone. With the link still
        // failing, the absence of the link message would be harder to interpret.
        fake.linkStatus = GL_TRUE;
    }
    {
        fake.failingStages.insert(GL_COMPUTE_SHADER);
        LogCapture log;
        EXPECT_EQ(gles.BuildComputeProgram(code, kernel.size()), nullptr);
        EXPECT_EQ(log.Count("ERROR: Unable to link compute shader!"), 0u) << "it never got to the link";
        EXPECT_TRUE(fake.liveShaders.empty());
        fake.failingStages.clear();
    }
    // The same text built at the top of this test, so the capability is the one thing that can
    // stop it now.
    GetGraphicsCaps().hasComputeShaders = false;
    EXPECT_EQ(gles.BuildComputeProgram(code, kernel.size()), nullptr);
}

// Loose kernel uniforms: the element count is checked against columns x rows x array size, and the
// type picks the setter.
TEST_F(ComputeGLESTest, ComputeUniformsCheckTheirSizeAndGoThroughTheSetterTheirTypeNames)
{
    GfxDeviceGLES& gles = Start(4);
    ComputeProgramHandle program;
    // The handle is filled by hand. The setters need just the program name, so 40 serves as a
    // recognisable number in the logged calls.
    program.program = 40;
    // 33 values are one more than the two matrices need, so the oversized call below still points
    // at memory that exists. They count up from 1, which makes the first logged value 1.
    std::vector<float> values(33);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i + 1);
    ComputeUniformDesc matrices;
    matrices.location = 6;
    matrices.arraySize = 2;
    matrices.rows = 4;
    matrices.columns = 4;
    // Reads as program 40, location 6, two matrices, no transpose, then the first value, 1, and
    // the 32 values passed.
    const std::string setBoth = "glProgramUniformMatrix4fv(40, 6, 2, 0, 1, ..., 32)";
    {
        LogCapture log;
        // The size is in bytes: 128 / 4 = 32 elements, equal to 4 columns x 4 rows x 2 matrices.
        gles.SetComputeUniform(&program, matrices, 128, values.data());
        EXPECT_EQ(fake.calls, (std::vector<std::string>{setBoth}));
        EXPECT_TRUE(log.messages.empty());
    }
    {
        fake.ClearCalls();
        LogCapture log;
        gles.SetComputeUniform(&program, matrices, 132, values.data());
        EXPECT_EQ(log.Count("ComputeShader: Trying to set uniform with 33 elements whereas only 32 were expected. The excess data is being "
                            "discarded."),
                  1u);
        EXPECT_EQ(fake.calls, (std::vector<std::string>{setBoth})) << "the expected 32 are set";
    }
    {
        fake.ClearCalls();
        LogCapture log;
        // Too much data is cut down, but too little sets nothing: 124 bytes are 31 elements, and a
        // call for two full matrices would read past the caller's data.
        gles.SetComputeUniform(&program, matrices, 124, values.data());
        EXPECT_EQ(log.Count("ComputeShader: Trying to set uniform with 31 elements whereas 32 were expected. Could not set uniform."), 1u);
        EXPECT_TRUE(fake.calls.empty());
    }

    struct Case
    {
        int baseType, rows, columns;
        std::string setter; // empty: no setter
    };
    // GL names matrices columns first, so 2 rows by 3 columns goes to Matrix3x2. One column
    // selects a vector setter, and base types 2 and 5 share the unsigned one. GL has no matrix
    // with a single row and no five-element vector, so the last two cases set nothing.
    const Case cases[] = {
        {0, 1, 1, "glProgramUniform1fv"},        {0, 4, 1, "glProgramUniform4fv"},
        {0, 2, 3, "glProgramUniformMatrix3x2fv"}, {0, 3, 2, "glProgramUniformMatrix2x3fv"},
        {0, 4, 2, "glProgramUniformMatrix2x4fv"}, {0, 3, 3, "glProgramUniformMatrix3fv"},
        {0, 3, 4, "glProgramUniformMatrix4x3fv"}, {1, 1, 1, "glProgramUniform1iv"},
        {1, 3, 1, "glProgramUniform3iv"},         {2, 3, 1, "glProgramUniform3uiv"},
        {5, 2, 1, "glProgramUniform2uiv"},        {0, 1, 2, ""},
        {0, 5, 1, ""},
    };
    // The largest case, 3 x 4, reads 12 words, so 16 cover the whole table.
    const std::vector<int32_t> words(16, 7);
    for (const Case& c : cases)
    {
        ComputeUniformDesc uniform;
        uniform.baseType = c.baseType;
        uniform.location = 2;
        uniform.rows = c.rows;
        uniform.columns = c.columns;
        fake.ClearCalls();
        // The size matches the shape exactly, so neither size message comes into play and the
        // result depends on type and shape alone.
        gles.SetComputeUniform(&program, uniform, c.rows * c.columns * 4, words.data());
        if (c.setter.empty())
            EXPECT_TRUE(fake.calls.empty()) << c.rows << "x" << c.columns;
        else
        {
            ASSERT_EQ(fake.calls.size(), 1u) << c.setter;
            // rfind with position 0 tests for a prefix. The values after it are logged differently
            // from setter to setter, so just the name, program, location and count of 1 are
            // compared.
            EXPECT_EQ(fake.calls[0].rfind(c.setter + "(40, 2, 1, ", 0), 0u) << fake.calls[0];
        }
    }
    fake.ClearCalls();
    gles.SetComputeUniform(nullptr, matrices, 128, values.data());
    EXPECT_TRUE(fake.calls.empty());
}

// Constant buffers: a negative binding is passed over even when dirty, a dirty buffer the GPU still
// reads is swapped for another before the upload, and a clean one is only bound.
TEST_F(ComputeGLESTest, ConstantBuffersUploadWhenDirtyIntoABufferTheGpuIsNotReading)
{
    GfxDeviceGLES& gles = Start(4);
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    for (int i = 0; i < 4; ++i)
        manager.AdvanceFrame();
    DataBufferGLES* buffers[3] = {manager.AcquireBuffer(16, 6), manager.AcquireBuffer(16, 6), manager.AcquireBuffer(16, 6)};
    // Marked used and then left behind by four frames, so the GPU is taken to be done with it.
    // Buffer 0 is marked after those frames and counts as in flight, which gives one of each.
    buffers[1]->MarkUsed();
    for (int i = 0; i < 4; ++i)
        manager.AdvanceFrame();
    buffers[0]->MarkUsed(); // drawn from this frame
    // The call below replaces entries in the array, so the original pointers are kept for the
    // comparison.
    DataBufferGLES* const drawn = buffers[0];
    DataBufferGLES* const skipped = buffers[2];
    std::vector<uint8_t> block(48);
    // Each byte holds its own index, so the first byte of an upload shows the offset it was taken
    // from.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    const int sizes[3] = {16, 16, 16};
    // The offsets run backwards on purpose of the check: buffer 0 must start with 32 and buffer 1
    // with 16. Walking the block from its start would give buffer 0 a first byte of 0.
    const int offsets[3] = {32, 16, 0};
    const int bindings[3] = {1, 4, -1};
    fake.ClearCalls();
    // 0x7 has one dirty bit for each of the three buffers, so the third is dirty as well and its
    // binding of -1 is what keeps it from being uploaded.
    gles.BindComputeConstantBuffers(3, buffers, 0x7, block.data(), sizes, offsets, bindings);
    ASSERT_NE(buffers[0], drawn) << "swapped for a pooled one";
    EXPECT_EQ(buffers[2], skipped);
    const std::vector<unsigned char>& first = fake.bufferContents[buffers[0]->GetName()];
    ASSERT_GE(first.size(), 16u);
    EXPECT_EQ(first[0], 32);
    EXPECT_EQ(fake.bufferContents[buffers[1]->GetName()][0], 16) << "not in flight: written in place";
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x8A11, 1, " + std::to_string(buffers[0]->GetName()) + ")"));
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x8A11, 4, " + std::to_string(buffers[1]->GetName()) + ")"));
    EXPECT_EQ(fake.Count("glBindBufferBase(0x8A11"), 2) << "binding -1 is not bound";
    // The count is tested first because indexing the container would create an entry for the name.
    EXPECT_EQ(fake.bufferContents.count(skipped->GetName()) == 0 || fake.bufferContents[skipped->GetName()].empty(), true)
        << "nor uploaded";

    // Only the dirty one is uploaded; the clean one keeps its bytes.
    const std::vector<unsigned char> before = fake.bufferContents[buffers[1]->GetName()];
    // Changes the first byte of buffer 1's range without setting its dirty bit. An upload made by
    // mistake would then show up as a 99 in its store.
    block[16] = 99;
    fake.ClearCalls();
    gles.BindComputeConstantBuffers(3, buffers, 0x1, block.data(), sizes, offsets, bindings);
    EXPECT_EQ(fake.bufferContents[buffers[1]->GetName()], before);
    EXPECT_EQ(fake.Count("glBufferSubData(") + fake.Count("glBufferData("), 1) << "only the dirty one";
    // Releases what the array holds now, so entry 0 is the buffer that was swapped in and not the
    // one in drawn.
    for (DataBufferGLES* buffer : buffers)
        buffer->Release();
}

// A dispatch makes its kernel current and issues, in one call, the pending kinds it can observe;
// an indirect draw also issues command and reads its arguments from the compute buffer.
TEST_F(ComputeGLESTest, DispatchAndIndirectDrawIssueTheBarriersTheyOwe)
{
    GfxDeviceGLES& gles = Start(4);
    gles.AllocateComputeBuffer(41, 64, 4, 0);
    gles.AllocateComputeBuffer(42, 4, 4, 256);
    const std::string arguments = std::to_string(gles.FindComputeBuffer(42)->data->GetName());
    ComputeProgramHandle program;
    program.program = 50;

    fake.ClearCalls();
    // The null check has to come before the barriers. Issuing them for a dispatch that doesn't
    // happen would use up what the next reader is owed.
    gles.RunComputeProgram(nullptr, 1, 1, 1);
    EXPECT_TRUE(fake.calls.empty()) << "no program, no barrier, no dispatch";

    // The first dispatch writes both buffers; nothing was written before it.
    gles.BindRandomWriteBuffer(41, 0, -1, false, true, true);
    gles.BindRandomWriteBuffer(42, 1, -1, false, true, true);
    fake.ClearCalls();
    // Both buffers had a stamp of 0 when they were bound, so binding them to be written owes
    // nothing and the dispatch goes out with no barrier before it.
    gles.RunComputeProgram(&program, 4, 2, 1);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glUseProgram(50)", "glDispatchCompute(4, 2, 1)"}));

    // The second reads what the first wrote: one shader-storage barrier; command waits for a draw.
    gles.BindRandomWriteBuffer(41, 0, -1, false, true, false);
    gles.BindRandomWriteBuffer(42, 1, -1, false, true, false);
    gles.AddPendingBarrier(gles.GetBarrierCounter() + 1, 0); // vertex attributes: a draw's kind only
    fake.ClearCalls();
    gles.RunComputeProgram(&program, 1, 1, 1);
    // Pending is 0x2041 and just 0x2000 may leave with a dispatch, ahead of it in the call order.
    // There is no second glUseProgram, since program 50 is already current.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glMemoryBarrier(0x2000)", "glDispatchCompute(1, 1, 1)"}));
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_COMMAND_BARRIER_BIT | GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT));
    EXPECT_EQ(gles.GetAllowedBarriers(), 0x3C2Fu) << "back to a draw's kinds";

    fake.ClearCalls();
    // Handle 0 and the unallocated 77 have to return before the pending barriers are touched; the
    // draw after them still finds both bits.
    gles.DrawWithoutVertexBuffersIndirect(kPrimitiveTriangles, 0, 0);
    gles.DrawWithoutVertexBuffersIndirect(kPrimitiveTriangles, 77, 0);
    EXPECT_TRUE(fake.calls.empty()) << "no compute buffer, no draw";
    // The pending 0x0040 and 0x0001 leave together as 0x0041. 0x8F3F is GL's draw-indirect buffer
    // target, and 16 is passed on as the byte offset of the arguments.
    gles.DrawWithoutVertexBuffersIndirect(kPrimitiveTriangles, 42, 16);
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 1);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x0041)"));
    EXPECT_TRUE(fake.Called("glBindBuffer(0x8F3F, " + arguments + ")"));
    ASSERT_FALSE(fake.calls.empty());
    // Being the last call, the draw comes after both the barrier and the bind it relies on.
    EXPECT_EQ(fake.calls.back(), "glDrawArraysIndirect(0x0004, 16)");
    EXPECT_EQ(gles.GetPendingBarriers(), 0u);

    fake.ClearCalls();
    gles.DrawWithoutVertexBuffersIndirect(kPrimitiveTriangles, 42, 0);
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 0) << "nothing written since";
}

// Through the slot, constant buffers go by handle and the data block holds their bytes one after
// another; a buffer swapped for a pooled one stays under its handle.
TEST_F(ComputeGLESTest, ConstantBufferHandlesTakeTheirBytesFromThePackedBlock)
{
    GfxDeviceGLES& gles = Start(4);
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    const uint32_t sizes[3] = {16, 8, 4};
    ComputeBufferID handles[3] = {};
    gles.AllocateComputeConstantBuffers(3, sizes, handles);
    for (ComputeBufferID handle : handles)
        ASSERT_NE(gles.FindComputeConstantBuffer(handle), nullptr);
    for (int i = 0; i < 4; ++i)
        manager.AdvanceFrame();
    std::vector<uint8_t> block(28);
    // Values starting at 100 differ from the zeros of a fresh store and show where an upload
    // began: offset 16 starts with 116 and offset 24 with 124.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(100 + i);
    const int lengths[3] = {16, 8, 4};
    const int offsets[3] = {0, 16, 24};
    // The middle buffer is dirty but has no binding. Its 8 bytes still take up room in the block,
    // so the third buffer has to read from 24 and not from 16.
    const int bindPoints[3] = {2, -1, 5};
    fake.ClearCalls();
    gles.BindComputeResources(3, handles, 0x7, block.data(), lengths, offsets, bindPoints);
    // Looked up after the bind, because an upload may put another buffer under the handle and an
    // earlier pointer could then be out of date.
    DataBufferGLES* first = gles.FindComputeConstantBuffer(handles[0]);
    DataBufferGLES* third = gles.FindComputeConstantBuffer(handles[2]);
    EXPECT_EQ(fake.bufferContents[first->GetName()], std::vector<unsigned char>(block.begin(), block.begin() + 16));
    EXPECT_EQ(fake.bufferContents[third->GetName()], std::vector<unsigned char>(block.begin() + 24, block.end())) << "after the skipped 8";
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x8A11, 2, " + std::to_string(first->GetName()) + ")"));
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x8A11, 5, " + std::to_string(third->GetName()) + ")"));
    EXPECT_EQ(fake.Count("glBindBufferBase(0x8A11"), 2);
    EXPECT_TRUE(fake.bufferContents[gles.FindComputeConstantBuffer(handles[1])->GetName()].empty()) << "binding -1: not uploaded";

    // In use by the GPU: the next upload goes to another buffer, kept under the same handle.
    first->MarkUsed();
    gles.BindComputeResources(1, handles, 0x1, block.data(), lengths, offsets, bindPoints);
    EXPECT_NE(gles.FindComputeConstantBuffer(handles[0]), first);
    // Not dirty: nothing uploaded, the buffer stays.
    DataBufferGLES* second = gles.FindComputeConstantBuffer(handles[0]);
    // Marked in use so that a swap made without looking at the dirty bit would change the pointer.
    // Clearing the fake store next makes an upload of the same bytes visible too.
    second->MarkUsed();
    fake.bufferContents[second->GetName()].clear();
    gles.BindComputeResources(1, handles, 0x0, block.data(), lengths, offsets, bindPoints);
    EXPECT_TRUE(fake.bufferContents[second->GetName()].empty());
    EXPECT_EQ(gles.FindComputeConstantBuffer(handles[0]), second);

    // The free call zeroes the caller's array, so the old handles are copied to look them up
    // afterwards.
    const ComputeBufferID freed[3] = {handles[0], handles[1], handles[2]};
    gles.FreeComputeConstantBuffers(3, handles);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(handles[i], 0u) << "the caller's entry is cleared";
        EXPECT_EQ(gles.FindComputeConstantBuffer(freed[i]), nullptr);
    }

    GetGraphicsCaps().hasComputeShaders = false;
    // Starts at 7 so that the 0 expected below must have been written by the call. A caller could
    // otherwise take the leftover value for a live handle.
    ComputeBufferID none[1] = {7};
    gles.AllocateComputeConstantBuffers(1, sizes, none);
    EXPECT_EQ(none[0], 0u) << "without compute the handles are zeroed";
}

// A colour target written through an image unit by a draw, then uploaded into from the CPU, owes the
// texture-update barrier, which no draw issues; sampling it owes texture fetch, which the next draw
// issues once. A render format without an image equivalent binds nothing.
TEST_F(ComputeGLESTest, TexturesWrittenThroughImageUnitsOweTheirReadersBarriers)
{
    GfxDeviceGLES& gles = Start(4);
    const TextureID target(40);
    RenderSurfaceBase* surface = gles.CreateColorTarget(target, 4, 4, 1, 1, 2, 0, 0);
    ASSERT_NE(surface, nullptr);
    GlesTextureRecord* record = FindGlesTextureRecord(target);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->name, 0u);
    // 0 means no shader has written it, which is why the first image bind below owes nothing.
    EXPECT_EQ(record->writeStamp, 0u);

    gles.SetRandomWriteTargetTexture(1, target);
    fake.ClearCalls();
    gles.CommitPendingState();
    // The arguments are unit, texture, level 0, layered, layer 0, read-write access and format.
    // The unit equals the random-write slot, 1.
    const std::string bind = "glBindImageTexture(1, " + std::to_string(record->name) + ", 0, 1, 0, 0x88BA, " +
                             ComputeHex(RenderTextureFormatToGLES(0)) + ")";
    EXPECT_TRUE(fake.Called(bind)) << ComputeCallsText(fake);
    EXPECT_EQ(record->writeStamp, gles.GetBarrierCounter() + 1);
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 0) << "never written before: nothing owed";
    // The slot has to be emptied here, or the commits below would bind the texture again and
    // record a new write, and the barrier counts would no longer describe the first one.
    gles.ClearRandomWriteTargets();

    const std::vector<uint8_t> pixels(4 * 4 * 4, 7);
    gles.UploadTexture2D(target, 2, pixels.data(), int(pixels.size()), 4, 4, 4, 1, 0, 0, 0);
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));
    fake.ClearCalls();
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 0) << "texture update is outside the draw set";
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));

    gles.SetTexture(1, 0, 0, target, 2, 0.0f);
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT));
    fake.ClearCalls();
    // 0x0108 & 0x3C2F is 0x0008, so the fetch barrier leaves with this draw and the texture update
    // stays behind.
    gles.CommitPendingState();
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x0008)")) << ComputeCallsText(fake);
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 1);
    gles.SetTexture(1, 0, 0, target, 2, 0.0f);
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT)) << "fetched since the write: none owed";

    // Written again and now bound while still owed: image access is added; a depth copy into a
    // written texture issues the framebuffer barrier at once.
    gles.BindRandomWriteTexture(target, 2);
    // The second bind finds the write stamped by the first, so it owes image access. The check
    // masks that one bit because the texture update is still pending beside it.
    gles.BindRandomWriteTexture(target, 2);
    EXPECT_NE(gles.GetPendingBarriers() & GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, 0u);
    RenderSurfaceBase* depth = gles.CreateDepthTarget(TextureID(41), 4, 4, 1, 2, 1, 0);
    ASSERT_NE(depth, nullptr);
    GlesTextureRecord* depthRecord = FindGlesTextureRecord(TextureID(41));
    ASSERT_NE(depthRecord, nullptr);
    // Stamped by hand as if a shader had written the depth texture through an image unit, which
    // spares the test a real image bind of it.
    depthRecord->writeStamp = gles.GetBarrierCounter() + 1;
    fake.ClearCalls();
    gles.CopyDepthIntoTexture(nullptr, depth);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x0400)")) << ComputeCallsText(fake);

    // Format 8 has no image-unit equivalent on OpenGL ES.
    RenderSurfaceBase* wide = gles.CreateColorTarget(TextureID(42), 4, 4, 1, 1, 2, 8, 0);
    LogCapture log;
    fake.ClearCalls();
    // The format is looked up before anything is bound, so an unsupported one logs the message and
    // leaves the image unit as it was.
    gles.BindRandomWriteTexture(TextureID(42), 0);
    EXPECT_EQ(log.Count("Bad render texture format for random writes: Not supported as GL image unit format."), 1u);
    EXPECT_EQ(fake.Count("glBindImageTexture("), 0);
    gles.DestroyTargetSurface(wide);
    gles.DestroyTargetSurface(depth);
    gles.DestroyTargetSurface(surface);
}

// A grab into a texture that shaders wrote through an image unit waits for those writes: the copy
// owes the texture-update barrier, a resolve into it the framebuffer barrier.
TEST_F(ComputeGLESTest, GrabsIntoTexturesWrittenThroughImageUnitsIssueTheirBarrierFirst)
{
    GfxDeviceGLES& gles = Start(4);
    const TextureID grab(60);
    RenderSurfaceBase* destination = gles.CreateColorTarget(grab, 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceBase* plain = gles.CreateColorTarget(TextureID(61), 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceBase* multisampled = gles.CreateColorTarget(TextureID(62), 16, 16, 4, 1, 2, 0, 0);
    // The second case needs a source with several samples. If the target came out with one sample,
    // the grab would copy instead of resolving and the case would test the wrong path.
    ASSERT_GT(multisampled->samples, 1);
    GlesTextureRecord* record = FindGlesTextureRecord(grab);
    ASSERT_NE(record, nullptr);
    // The source picks the path: from a plain target the grab is a texture copy, from a
    // multisampled one a blit. Each path has its own barrier kind.
    struct Case
    {
        RenderSurfaceBase* source;
        const char* barrier;
        const char* operation;
    };
    const Case cases[] = {{plain, "glMemoryBarrier(0x0100)", "glCopyTexSubImage2D("}, {multisampled, "glMemoryBarrier(0x0400)", "glBlitFramebuffer("}};
    for (const Case& c : cases)
    {
        RenderTargetSetup setup;
        setup.color[0] = c.source;
        setup.colorCount = 1;
        gles.SetRenderTargets(setup);
        gles.CommitPendingState();
        // Set after the commit and again for each case, so the stamp lies above whatever barriers
        // have gone out by then and the grab is the first to owe one.
        record->writeStamp = gles.GetBarrierCounter() + 1;
        fake.ClearCalls();
        gles.CopyFramebufferToTexture(destination, 0, 0, 0, 16, 16);
        const auto barrier = std::find(fake.calls.begin(), fake.calls.end(), c.barrier);
        const auto operation = std::find_if(fake.calls.begin(), fake.calls.end(),
                                            [&](const std::string& call) { return call.rfind(c.operation, 0) == 0; });
        ASSERT_NE(operation, fake.calls.end()) << ComputeCallsText(fake);
        // Order is what counts, since a barrier after the copy would not hold it back. If the
        // barrier is not found its iterator is the end of the list, which isn't less than the
        // operation, so that fails here too.
        EXPECT_LT(barrier, operation) << ComputeCallsText(fake);
    }
    // The surface from the last case is still the render target, so the default one is set before
    // the surfaces are destroyed.
    gles.SetRenderTargets(gles.GetGlesFramebufferState()->GetDefaultSetup());
    gles.DestroyTargetSurface(multisampled);
    gles.DestroyTargetSurface(plain);
    gles.DestroyTargetSurface(destination);
}

// A kernel's textures bind at the unit of the low 16 bits with the sampler of the high ones, its
// buffers as reads, and its random-write targets as images (bit 31) or written buffers.
TEST_F(ComputeGLESTest, ComputeTexturesBindTexturesBuffersAndRandomWriteTargets)
{
    GfxDeviceGLES& gles = Start(4);
    const TextureID image(50);
    RenderSurfaceBase* surface = gles.CreateColorTarget(image, 4, 4, 1, 1, 2, 0, 0);
    const GLuint imageName = FindGlesTextureName(image);
    // Puts a texture name made elsewhere, 77, under the device's own id 51, so the kernel's
    // texture has a name that is easy to spot in the calls.
    gles.BindOutsideTexture(TextureID(51), 77);
    EXPECT_EQ(gles.GetNativeTextureName(TextureID(51)), 77);
    gles.AllocateComputeBuffer(5, 16, 4, 0);
    gles.AllocateComputeBuffer(6, 16, 4, 2);
    const GLuint read = gles.FindComputeBuffer(5)->data->GetName();
    const GLuint written = gles.FindComputeBuffer(6)->data->GetName();

    const TextureID textures[1] = {TextureID(51)};
    const int dimensions[1] = {2};
    // Packs unit 3 into the low half and the value for no built-in sampler into the high half.
    const uint32_t units[1] = {3u | (uint32_t(GlesDeviceState::kNoBuiltinSampler) << 16)};
    const ComputeBufferID buffers[1] = {5};
    const int bufferBindings[1] = {1};
    const int counters[1] = {-1};
    // The random-write arrays run in parallel. Entry 0 has bit 31 set and uses its texture on
    // image unit 3; entry 1 has it clear and uses buffer 6 at binding 4 with its counter at 2. The
    // unused array holds a null at each position.
    const ComputeBufferID writeBuffers[2] = {0, 6};
    const TextureID writeTextures[2] = {image, TextureID()};
    const uint32_t writeBindings[2] = {0x80000000u | 3u, 4u};
    const int writeCounters[2] = {-1, 2};
    ComputeResourceBindings resources;
    resources.textureCount = 1;
    resources.textures = textures;
    resources.textureDimensions = dimensions;
    resources.textureUnits = units;
    resources.bufferCount = 1;
    resources.buffers = buffers;
    resources.bufferBindings = bufferBindings;
    resources.bufferCounterBindings = counters;
    resources.randomWriteCount = 2;
    resources.randomWriteBuffers = writeBuffers;
    resources.randomWriteTextures = writeTextures;
    resources.randomWriteBindings = writeBindings;
    resources.randomWriteCounterBindings = writeCounters;
    // Taken before the call so that both writes can be compared with the value they were based on:
    // the buffer and the image end up with the same stamp, one above it.
    const uint64_t before = gles.GetBarrierCounter();
    fake.ClearCalls();
    gles.SetComputeTextures(resources);
    EXPECT_TRUE(fake.Called("glBindTexture(0x0DE1, 77)")) << ComputeCallsText(fake);
    // 0x84C3 is GL_TEXTURE0 + 3, the unit packed above. Image unit 3 is used in the same call
    // without a clash, because GL numbers image units separately.
    EXPECT_TRUE(fake.Called("glActiveTexture(0x84C3)")) << ComputeCallsText(fake);
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x90D2, 1, " + std::to_string(read) + ")"));
    EXPECT_EQ(fake.Count("glBindImageTexture(3, " + std::to_string(imageName) + ", 0, 1, 0, 0x88BA, "), 1) << ComputeCallsText(fake);
    EXPECT_TRUE(fake.Called("glBindBufferBase(0x90D2, 4, " + std::to_string(written) + ")"));
    EXPECT_EQ(fake.Count("glBindBufferBase(0x92C0, 2, "), 1) << "the written buffer's counter";
    // A kernel's plain buffers must keep their stamp. Marking a read as a write would make later
    // readers issue barriers for nothing.
    EXPECT_EQ(gles.FindComputeBuffer(5)->stamp, 0u) << "a read does not mark the buffer written";
    EXPECT_EQ(gles.FindComputeBuffer(6)->stamp, before + 1);
    EXPECT_EQ(FindGlesTextureRecord(image)->writeStamp, before + 1);
    gles.UnbindOutsideTexture(TextureID(51));
    EXPECT_EQ(gles.GetNativeTextureName(TextureID(51)), 0);
    gles.DestroyTargetSurface(surface);
}
