/*
 * Plays a stream of graphics commands against the real device, either on a render thread started
 * here or on whichever thread calls in. The loop reads a 32-bit command number, tests it, and
 * hands it to one large switch whose case takes the operands from the stream in the order they
 * were written and makes the device call. No length is stored with a command, so a case that reads
 * too little or too much makes the next number come from the middle of other data. Display lists
 * are played by pointing the current stream at a recording and going back when its end command
 * arrives. Answers travel through client addresses carried in the commands, and a reply signal, a
 * numbered event or a fence counter tells the waiting client that they are ready.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedResources.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Jobs/StreamRingBuffer.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// One value for the whole process, not one per worker. It is stored after a command has run, so
// while a command is executing it still names the one before, which is what the error report
// wants. It is atomic because GetLastExecutedCommand can be called from a thread other than the
// one running commands.
std::atomic<uint32_t> g_LastExecutedGfxCommand{0};


// Every call moves the stream on, and C++ leaves the order in which function arguments are
// evaluated open. That is why cases with several operands read them into locals first and pass the
// locals; two reads inside one argument list could swap the operands.
template<class T> T Read(StreamRingBuffer& stream) { return stream.ReadValueType<T>(); }

template<class T> T* ReadPointer(StreamRingBuffer& stream)
{
    // Pointers take 64 bits in the stream whatever the platform's pointer size, so a command has
    // the same layout on 32-bit and 64-bit builds. The cast through uintptr_t narrows the value
    // where pointers are shorter. Such a value has a meaning only inside this process.
    return reinterpret_cast<T*>(static_cast<uintptr_t>(stream.ReadValueType<uint64_t>()));
}

// A record read whole; a record that could not be read comes back zero-filled.
template<class T> T ReadRecord(StreamRingBuffer& stream, uint32_t alignment)
{
    T value;
    // This runs after T's own constructor, so a failed read gives zero bytes and not the type's
    // defaults.
    std::memset(static_cast<void*>(&value), 0, sizeof(T));
    // The alignment has to be the one the writer used, because it decides where the record starts.
    // The span taken from the stream comes from GfxStreamSpanOf, while just sizeof(T) bytes are
    // copied out. The copy stays usable after later reads, unlike a pointer into the stream.
    if (const void* source = stream.GetReadDataPointer(GfxStreamSpanOf(sizeof(T)), alignment))
        std::memcpy(static_cast<void*>(&value), source, sizeof(T));
    return value;
}

// Bytes read where they lie in the stream; valid until the next read of this command.
const uint8_t* ReadInPlace(StreamRingBuffer& stream, size_t size, uint32_t alignment)
{
    // An empty block leaves the stream position alone, without even an alignment step, and callers
    // see null.
    if (size == 0)
        return nullptr;
    return static_cast<const uint8_t*>(stream.GetReadDataPointer(GfxStreamSpanOf(size), alignment));
}

// Moves a block out of the stream so that it outlasts the next read. Cases with two blocks use it
// for the earlier one and leave the last one in place. The returned pointer holds until the same
// storage is resized again, so two blocks needed at the same time must not share one vector.
const uint8_t* CopyInto(std::vector<uint8_t>& storage, const uint8_t* source, size_t size)
{
    storage.resize(size);
    // memcpy must not be given a null pointer, even for zero bytes.
    if (source != nullptr && size > 0)
        std::memcpy(storage.data(), source, size);
    // An empty vector may still return a non-null data(), so the empty case is turned into null
    // here and callers can test for it.
    return size > 0 ? storage.data() : nullptr;
}


// Whether a write of size bytes at offset lies inside a buffer of bufferSize bytes; the first two
// tests keep a sum that wraps around from passing.
bool IsWriteInside(uint64_t offset, uint64_t size, uint64_t bufferSize)
{
    // For a buffer of 100 bytes, offset 60 with size 40 ends at 100 and passes, while size 41 ends
    // at 101 and fails. An offset of 2^64 - 8 with size 16 would wrap to 8, but the first test has
    // already refused it. A write of zero bytes at offset 100 passes.
    return offset <= bufferSize && size <= bufferSize && offset + size <= bufferSize;
}

// Decides whether RunCommand passes a number on to ExecuteCommand. A command given a new case
// there must also get through here, or it is reported as not handled and its case is not reached.
bool IsHandledCommand(uint32_t command)
{
    // The lower bound is tested first because the subtraction is unsigned and would wrap for
    // smaller numbers.
    if (command < kGfxCmd_First || command - kGfxCmd_First >= kGfxCmd_Count)
        return false;
    // Numbers that lie inside the command range but are refused all the same.
    switch (command)
    {
        case 10002:
        case 10008:
        case 10083:
        case 10104:
            return false;
        default:
            // Both ranges include their ends: 10126 is refused, 10127 and 10128 pass, and 10129 is
            // refused again.
            return !(command >= 10121 && command <= 10126) && !(command >= 10129 && command <= 10137);
    }
}
} // namespace

uint32_t GfxDeviceWorker::GetLastExecutedCommand() { return g_LastExecutedGfxCommand.load(); }

// Allocates a playback stream for every nesting level up front, so that entering a display list
// needs no new stream object. A depth below 1 becomes 1, which leaves room for one list. The main
// stream is kept as a plain pointer and not deleted by the destructor, so its owner must keep it
// alive longer than the worker.
GfxDeviceWorker::GfxDeviceWorker(int maxCallDepth, StreamRingBuffer* mainStream)
    : m_CurrentStream(mainStream), m_MainStream(mainStream), m_MaxCallDepth(maxCallDepth < 1 ? 1 : maxCallDepth)
{
    // Gives GetLastFrameStats something defined to copy before the first SynchronizeStats command
    // has run.
    m_StatsSnapshot.ResetFrame();
    // The arrays are sized from the member, not from the parameter, because the member holds the
    // corrected depth.
    m_PlaybackStreams = new StreamRingBuffer*[static_cast<size_t>(m_MaxCallDepth)];
    m_PlaybackLists = new ThreadedDisplayList*[static_cast<size_t>(m_MaxCallDepth)];
    for (int i = 0; i < m_MaxCallDepth; ++i)
    {
        m_PlaybackStreams[i] = new StreamRingBuffer();
        // Null marks a level with no list in it; the destructor relies on this to tell which
        // references are still held.
        m_PlaybackLists[i] = nullptr;
    }
}

// The order matters: the thread is joined first because it uses the device, the streams and the
// lists, then the device goes, and the playback levels come last.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        // The destructor does not set m_Quit itself. The loop in Run ends through a Quit command,
        // so that command has to be in the stream for this join to finish.
        m_Thread->Join(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    if (m_Device != nullptr)
    {
        // From here on this thread does the render thread's work, so it is marked as such before
        // the device is taken down.
        MarkRenderThread();
        // A device that is registered as the executing one goes through the function that handles
        // that registration, since a plain delete could leave the global pointer aimed at freed
        // memory. One that is not registered is deleted directly.
        if (GetExecutingGfxDevicePtr() == m_Device)
            DestroyRenderThreadDevice();
        else
            delete m_Device;
        m_Device = nullptr;
    }
    for (int i = 0; i < m_MaxCallDepth; ++i)
    {
        // A level can still hold a list here: when Quit arrives in the middle of playback the
        // loops stop without passing through LeaveDisplayList, so the reference is given back now.
        if (m_PlaybackLists[i] != nullptr)
            m_PlaybackLists[i]->DropReference();
        delete m_PlaybackStreams[i];
    }
    delete[] m_PlaybackStreams;
    delete[] m_PlaybackLists;
}

// Creates the device for the renderer and hands it to StartupWithDevice. If creation fails it
// returns null, with no thread started and m_Device unchanged.
GfxThreadableDevice* GfxDeviceWorker::Startup(GfxDeviceRenderer renderer, bool startThread, bool passThroughFlag)
{
    GfxThreadableDevice* device = CreateApiGfxDevice(renderer, passThroughFlag);
    if (device == nullptr)
        return nullptr;
    return StartupWithDevice(device, startThread);
}

// Takes over the device: the destructor destroys it. With startThread false no loop is started,
// and commands run when somebody calls RunCommand or CallImmediate on their own thread. A null
// device returns null and changes nothing.
GfxThreadableDevice* GfxDeviceWorker::StartupWithDevice(GfxThreadableDevice* device, bool startThread)
{
    if (device == nullptr)
        return nullptr;
    m_Device = device;
    // Attaching happens before the thread starts, so the new thread finds both m_Device and the
    // registration in place.
    AttachRenderThreadDevice(device);
    if (startThread)
    {
        m_Thread = new Thread();
        m_Thread->SetName("QuarnGfxDeviceWorker");
        // The OpenGL ES device lets go of its context here, so that the render thread can take it.
        device->ReleaseThreadOwnership();
        // The thread gets a raw pointer to this worker, so the worker must stay at its address
        // until the join in the destructor. Everything ThreadEntry uses has to be set before this
        // line.
        m_Thread->StartThread(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadProcessor());
        m_Thread->SetPriority(GetThreadPriority());
    }
    return device;
}

int GfxDeviceWorker::GetThreadPriority() const { return kNormalPriority; }

// First function on the render thread. It takes the device ownership that StartupWithDevice
// released, marks the thread, and tells the device about it before the first command is read, so
// that no command runs on a thread that does not yet own the device.
void* GfxDeviceWorker::ThreadEntry(void* self)
{
    auto* worker = static_cast<GfxDeviceWorker*>(self);
    worker->m_Device->AcquireThreadOwnership();
    MarkRenderThread();
    worker->m_Device->OnDeviceThreadActivated(true);
    worker->Run();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    // m_CurrentStream is looked up again for every command, because CallDisplayList and
    // DisplayListEnd change it. Holding on to one stream across iterations would carry on in the
    // wrong one. The quit flag is looked at between commands, so a command that has begun runs to
    // its end.
    while (!m_Quit.load())
        RunCommand(*m_CurrentStream);
}

uint32_t GfxDeviceWorker::GetFenceCounter() const { return m_FenceCounter.load(); }

// Runs exactly one command from the given stream. Run and CallImmediate both go through here, so
// the check of the number and the record of the last command work the same way on either path.
void GfxDeviceWorker::RunCommand(StreamRingBuffer& stream)
{
    const uint32_t command = stream.ReadValueType<uint32_t>();
    if (!IsHandledCommand(command) || m_Device == nullptr)
        ReportUnhandledCommand(g_LastExecutedGfxCommand.load(), command);
    else
        ExecuteCommand(command, stream);
    // A refused number is stored too, so in a run of bad numbers each report names the bad one
    // before it.
    g_LastExecutedGfxCommand.store(command);
}

void GfxDeviceWorker::ReportUnhandledCommand(uint32_t lastCommand, uint32_t command)
{
    // The numbers are unsigned, and the casts make them match the %d in the format.
    ErrorString(FormatToString("Gfx command not handled: %d (Last command: %d)", static_cast<int>(command), static_cast<int>(lastCommand)));
}

// Plays a list to its end before returning, on the calling thread. Null does nothing.
void GfxDeviceWorker::CallImmediate(ThreadedDisplayList* list)
{
    if (list == nullptr)
        return;
    // This reference belongs to the playback level, not to this function. LeaveDisplayList drops
    // it when the list ends, and EnterDisplayList drops it if the call is refused, so it must not
    // be dropped here as well.
    list->AddReference();
    // The starting depth tells when this list, and not one nested in it, has ended. Starting at 0,
    // the list raises the depth to 1, a nested call to 2, the nested end brings it back to 1, and
    // the end of the outer list to 0, where the loop stops. If the call was refused the depth has
    // not moved and the loop body does not run.
    const int startDepth = m_CallDepth;
    EnterDisplayList(list);
    while (m_CallDepth > startDepth && !m_Quit.load())
        RunCommand(*m_CurrentStream);
}

// Makes a list the source of the next commands. The caller passes in one reference, which this
// method either stores in the level or drops. It runs no command itself; the loop that called for
// the current command goes on with the new stream.
void GfxDeviceWorker::EnterDisplayList(ThreadedDisplayList* list)
{
    // m_CallDepth is both the number of lists in play and the index of the next free level. With a
    // maximum of 2, calls at depths 0 and 1 use levels 0 and 1, and a call at depth 2 is refused.
    if (m_CallDepth >= m_MaxCallDepth)
    {
        // Deeper than the playback streams reach: the call is dropped with its reference.
        ErrorString(FormatToString("GfxDeviceWorker: display lists call each other deeper than %d levels; the call is skipped.",
                                   m_MaxCallDepth));
        list->DropReference();
        return;
    }
    m_PlaybackLists[m_CallDepth] = list;
    StreamRingBuffer* playback = m_PlaybackStreams[m_CallDepth];
    // The reference held in m_PlaybackLists keeps the list, and with it these bytes, alive while
    // the playback stream works from them. The recording must not grow or shrink during that time,
    // since that could move the vector's memory.
    const std::vector<uint8_t>& bytes = list->GetRecorded().bytes;
    playback->CreateOverMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    m_CurrentStream = playback;
    // Raised last, after the level has been filled at the old index; the active level is therefore
    // m_CallDepth - 1.
    ++m_CallDepth;
}

// Undoes EnterDisplayList: frees the level, goes back to the stream that made the call, and gives
// up the reference. The calling stream still stands just after its call command, so playback goes
// on from there.
void GfxDeviceWorker::LeaveDisplayList()
{
    // An end command met while no list is playing is ignored, which keeps the index below from
    // going negative.
    if (m_CallDepth <= 0)
        return;
    --m_CallDepth;
    ThreadedDisplayList* list = m_PlaybackLists[m_CallDepth];
    m_PlaybackLists[m_CallDepth] = nullptr;
    // Going from depth 2 to 1 returns to playback stream 0; going from 1 to 0 returns to the main
    // stream, which has no level of its own.
    m_CurrentStream = m_CallDepth == 0 ? m_MainStream : m_PlaybackStreams[m_CallDepth - 1];
    // Dropped last because this may be the final reference. By now neither the level nor
    // m_CurrentStream leads to the list's bytes.
    if (list != nullptr)
        list->DropReference();
}

// Called by the client after it has sent a command that answers through m_Reply. The signal
// carries no mark of which command it belongs to, so one thread should have one such request open
// at a time and wait for it before sending the next.
void GfxDeviceWorker::WaitForSignal() { m_Reply.WaitForSignal(); }

// A number outside the event range returns at once without waiting.
void GfxDeviceWorker::WaitForEvent(int event)
{
    if (event >= 0 && event < kEventCount)
        m_Events[event].WaitForSignal();
}

// Blocks until the InsertCpuFence command with this number has run, or returns at once if it
// already has.
void GfxDeviceWorker::WaitOnCpuFence(uint32_t fence)
{
    // The signed difference keeps the comparison right when the counter wraps. Fence 5 against
    // counter 3 gives 2 and waits; counter 5 gives 0 and returns. Fence 1 against counter
    // 0xFFFFFFFF gives 2 and waits, where a plain comparison would return too early. This holds
    // while the two are less than 2^31 apart. It is a loop because a wake-up may come from an
    // earlier fence.
    while (static_cast<int32_t>(fence - m_FenceCounter.load()) > 0)
        m_Events[kEventCpuFence].WaitForSignal();
}

// Copies the snapshot taken by the last SynchronizeStats command, not the device's live numbers,
// which the render thread goes on changing. The mutex keeps a snapshot that is being written from
// being read half old and half new.
void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& destination)
{
    Mutex::AutoLock lock(m_StatsMutex);
    GfxDeviceStats::CopyAll(destination, m_StatsSnapshot);
}

// Tells the writer how far reading has come, so that it can reuse that part of the ring. A case
// must therefore be done with data it reads in place before it calls this.
void GfxDeviceWorker::Publish(StreamRingBuffer& stream) { stream.PublishRead(); }

// Fetches a data block in one of three forms: as an address in client memory, gathered piece by
// piece in m_TempBuffer, or in place in the stream. The writer has to choose the form by the same
// rules. The caller can use the result until the next read from the stream or the next resize of
// m_TempBuffer, whichever form it came in.
const uint8_t* GfxDeviceWorker::ReadDataBlock(StreamRingBuffer& stream, uint32_t size, bool pointerOnly)
{
    // The stream holds just the address. The client must keep that memory alive and unchanged
    // until the command has run.
    if (pointerOnly)
    {
        const auto* address = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(stream.ReadValueType<uint64_t>()));
        stream.PublishRead();
        return address;
    }
    // A block larger than one chunk cannot count on lying in one piece in the main stream, so it
    // is gathered into m_TempBuffer. With a chunk of 4096 bytes, a block of 4096 is read in place
    // and one of 4100 is gathered. Inside a display list the recording is one piece of memory, so
    // large blocks are read in place there too.
    if (static_cast<int32_t>(size) > static_cast<int32_t>(stream.GetChunkSize()) && m_CallDepth == 0)
    {
        m_TempBuffer.resize(size);
        stream.ReadChunked(m_TempBuffer.data(), size, kGfxStreamAlignment, kGfxStreamChunkSize);
        return m_TempBuffer.data();
    }
    // Published before the block is read, not after: this gives back the space used so far and
    // leaves the writer more room for the block. The block itself stays unpublished while the
    // caller uses it.
    stream.PublishRead();
    return ReadInPlace(stream, size, kGfxStreamAlignment);
}

// RunCommand has already checked that the device exists and the number is in use. Cases that pass
// client objects translate them to the device's own, through handle->real or RealOf. The real
// pointer is filled in by the create command, so the order of the stream guarantees it is there
// for later commands. Many small state cases do not publish; their bytes are given back with the
// next case that does.
void GfxDeviceWorker::ExecuteCommand(uint32_t command, StreamRingBuffer& stream)
{
    GfxThreadableDevice& device = *m_Device;
    switch (command)
    {
        case kGfxCmd_ResetCachedState: device.ResetCachedState(); break;
        case kGfxCmd_SetReservedHint: device.SetReservedHint(Read<int32_t>(stream)); break;
        case kGfxCmd_Clear:
        {
            const auto clear = ReadRecord<GfxCmdClear>(stream, 4);
            device.Clear(clear.flags, ColorRGBAf(clear.color[0], clear.color[1], clear.color[2], clear.color[3]), clear.depth,
                         clear.stencil);
            Publish(stream);
            break;
        }
        case kGfxCmd_SetGlobalCullFlip: device.SetGlobalCullFlip(Read<uint32_t>(stream) != 0); break;
        case kGfxCmd_SetForcedCullMode: device.SetForcedCullMode(Read<int32_t>(stream)); break;
        case kGfxCmd_SetProjectionFlipY: device.SetProjectionFlipY(Read<uint32_t>(stream) != 0); break;
        case kGfxCmd_BlendBarrier: device.BlendBarrier(); break;
        case kGfxCmd_CreateBlendState:
        {
            auto* handle = ReadPointer<ClientBlendState>(stream);
            // The client already holds this handle and may have sent commands that use it; they
            // lie behind this one in the stream and so find real filled in. The source state is
            // read from the handle now, so it must not change between sending and running the
            // command. The depth, stencil and raster cases work the same way.
            handle->real = device.CreateBlendState(handle->sourceState);
            Publish(stream);
            break;
        }
        case kGfxCmd_CreateDepthState:
        {
            auto* handle = ReadPointer<ClientDepthState>(stream);
            handle->real = device.CreateDepthState(handle->sourceState);
            Publish(stream);
            break;
        }
        case kGfxCmd_CreateStencilState:
        {
            auto* handle = ReadPointer<ClientStencilState>(stream);
            handle->real = device.CreateStencilState(handle->sourceState);
            Publish(stream);
            break;
        }
        case kGfxCmd_CreateRasterState:
        {
            auto* handle = ReadPointer<ClientRasterState>(stream);
            handle->real = device.CreateRasterState(handle->sourceState);
            Publish(stream);
            break;
        }
        case kGfxCmd_SetBlendState:
        {
            auto* handle = ReadPointer<ClientBlendState>(stream);
            const float alphaRef = Read<float>(stream);
            // A null handle is passed on as a null state. The reference value is read before that
            // choice, so the stream moves by the same amount either way.
            device.SetBlendState(handle != nullptr ? handle->real : nullptr, alphaRef);
            break;
        }
        case kGfxCmd_SetDepthState:
        {
            auto* handle = ReadPointer<ClientDepthState>(stream);
            device.SetDepthState(handle != nullptr ? handle->real : nullptr);
            break;
        }
        case kGfxCmd_SetStencilState:
        {
            auto* handle = ReadPointer<ClientStencilState>(stream);
            const int32_t reference = Read<int32_t>(stream);
            device.SetStencilState(handle != nullptr ? handle->real : nullptr, reference);
            break;
        }
        case kGfxCmd_SetRasterState:
        {
            auto* handle = ReadPointer<ClientRasterState>(stream);
            device.SetRasterState(handle != nullptr ? handle->real : nullptr);
            break;
        }
        case kGfxCmd_SetSRGBWriteMode: device.SetSRGBWriteMode(Read<uint32_t>(stream) != 0); break;
        case kGfxCmd_SetWorldMatrix: device.SetWorldMatrix(ReadRecord<Matrix4x4f>(stream, 4)); break;
        case kGfxCmd_SetViewMatrix: device.SetViewMatrix(ReadRecord<Matrix4x4f>(stream, 4)); break;
        case kGfxCmd_SetProjectionMatrix: device.SetProjectionMatrix(ReadRecord<Matrix4x4f>(stream, 4)); break;
        case kGfxCmd_SetLodFadeParam: device.SetLodFadeParam(Read<float>(stream)); break;
        case kGfxCmd_SetLightmapScaleOffset: device.SetLightmapScaleOffset(ReadRecord<Vector4f>(stream, 4)); break;
        // The flag is the lowest byte of the word and the other bits are ignored: 0x100 counts as
        // false here, though it would count as true in the cases that compare the whole word with
        // zero.
        case kGfxCmd_SetTransformCullFlip: device.SetTransformCullFlip((Read<uint32_t>(stream) & 0xFFu) != 0); break;
        case kGfxCmd_SetFixedFunctionLighting:
        {
            const uint32_t flags = Read<uint32_t>(stream);
            const int32_t mode = Read<int32_t>(stream);
            // Two flags packed in one word, one per byte: 0x0001 sets the first, 0x0100 the
            // second, and 0x0101 both.
            device.SetFixedFunctionLighting((flags & 0xFFu) != 0, ((flags >> 8) & 0xFFu) != 0, mode);
            break;
        }
        case kGfxCmd_SetFixedFunctionMaterial: device.SetFixedFunctionMaterial(ReadRecord<GfxFixedFunctionMaterial>(stream, 4)); break;
        case kGfxCmd_SetFixedFunctionColor: device.SetFixedFunctionColor(ReadRecord<ColorRGBAf>(stream, 4)); break;
        case kGfxCmd_SetViewport: device.SetViewport(ReadRecord<RectInt>(stream, 4)); break;
        case kGfxCmd_SetScissorRect: device.SetScissorRect(ReadRecord<RectInt>(stream, 4)); break;
        case kGfxCmd_DisableScissor: device.DisableScissor(); break;
        case kGfxCmd_CreateTextureCombiners:
        {
            auto* block = ReadPointer<TextureCombinerBlock>(stream);
            const int32_t count = Read<int32_t>(stream);
            const uint32_t flags = Read<uint32_t>(stream);
            block->real = device.CreateTextureCombiners(count, block->stages, nullptr, (flags & 0xFFu) != 0, ((flags >> 8) & 0xFFu) != 0);
            break;
        }
        case kGfxCmd_DeleteTextureCombiners:
        {
            auto* block = ReadPointer<TextureCombinerBlock>(stream);
            if (block->real != nullptr)
                device.DeleteTextureCombiners(block->real);
            // The client's block is deleted here and not by the client, because commands sent
            // earlier may still refer to it until this point in the stream. It is deleted even if
            // the device never made an object for it.
            delete block;
            break;
        }
        case kGfxCmd_SetTextureCombiners:
        {
            auto* block = ReadPointer<TextureCombinerBlock>(stream);
            // For a null block the stream holds nothing after the pointer, so this must leave
            // before the reads below.
            if (block == nullptr)
            {
                device.SetTextureCombinersThreadable(nullptr, nullptr, nullptr, nullptr);
                break;
            }
            // The stage count does not travel in the stream. It comes from the block, so it must
            // still be what it was when the command was written, or the sizes below no longer fit
            // the data.
            const size_t count = static_cast<size_t>(block->GetStageCount());
            // The first block holds count texture bindings of 16 bytes followed by count vectors
            // of 16 bytes. With 3 stages that is 96 bytes: bindings at 0 to 47, vectors from 48. A
            // second block of 48 bytes holds the constants. The first is copied to m_Scratch
            // because reading the second ends its validity.
            const uint8_t* textures = CopyInto(m_Scratch, ReadInPlace(stream, 2 * count * 16, 16), 2 * count * 16);
            const uint8_t* constants = ReadInPlace(stream, count * 16, 4);
            // Tested after both blocks have been read, so that a block without a device object
            // still leaves the stream at the next command.
            if (block->real != nullptr)
                device.SetTextureCombinersThreadable(block->real, reinterpret_cast<const GfxTextureBinding*>(textures),
                                                     reinterpret_cast<const Vector4f*>(textures + count * 16),
                                                     reinterpret_cast<const Vector4f*>(constants));
            break;
        }
        case kGfxCmd_SetTexture:
        {
            const auto texture = ReadRecord<GfxCmdSetTexture>(stream, 8);
            device.SetTexture(static_cast<int>(texture.shaderStage), static_cast<int>(texture.unit), static_cast<int>(texture.sampler),
                              TextureID(texture.texture), static_cast<int>(texture.dimension), texture.mipBias);
            break;
        }
        case kGfxCmd_ApplyTextureSamplerParams:
        {
            const auto params = ReadRecord<GfxCmdSamplerParams>(stream, 8);
            device.ApplyTextureSamplerParams(TextureID(params.texture), params.dimension, params.filter, params.wrap, params.anisoLevel,
                                             params.hasMips != 0, params.colorSpace);
            Publish(stream);
            break;
        }
        case kGfxCmd_ApplyPropertyBlock:
        {
            const int32_t recordCount = Read<int32_t>(stream);
            const int32_t valueCount = Read<int32_t>(stream);
            GfxPropertyBlockView view;
            // Negative counts become zero, which keeps them from turning into huge sizes when
            // converted to size_t.
            view.recordCount = recordCount > 0 ? static_cast<size_t>(recordCount) : 0;
            view.valueCount = valueCount > 0 ? static_cast<size_t>(valueCount) : 0;
            // The records are copied because the values are read after them; the values are the
            // last read and can stay in the stream until the device call is over.
            view.records = reinterpret_cast<const GfxPropertyRecord*>(
                CopyInto(m_Scratch, ReadInPlace(stream, view.recordCount * sizeof(GfxPropertyRecord), 4),
                         view.recordCount * sizeof(GfxPropertyRecord)));
            view.values = reinterpret_cast<const float*>(ReadInPlace(stream, view.valueCount * sizeof(float), 4));
            device.ApplyPropertyBlock(view);
            break;
        }
        case kGfxCmd_BuildGpuProgramFromSource:
        {
            const auto build = ReadRecord<GfxCmdBuildProgram>(stream, 8);
            // The output record, the source text and the place for the result are all client
            // memory. The client must keep them in place until it has been signalled.
            auto* output = reinterpret_cast<GpuProgramCreationRecord*>(static_cast<uintptr_t>(build.output));
            GpuProgram* program = device.BuildGpuProgramFromSource(reinterpret_cast<const char*>(static_cast<uintptr_t>(build.source)),
                                                                   static_cast<size_t>(build.length), *output);
            *reinterpret_cast<GpuProgram**>(static_cast<uintptr_t>(build.result)) = program;
            // Makes the result and the output record visible to other threads before the signal.
            // Without this order the client could wake up and still see old contents. After the
            // signal the client may let its memory go, so nothing may be written through these
            // addresses any more.
            AtomicMemoryBarrier();
            m_Reply.Signal();
            Publish(stream);
            break;
        }
        case kGfxCmd_SetShaders:
        {
            const auto record = ReadRecord<GfxCmdSetShaders>(stream, 8);
            GpuProgram* programs[kShaderStageCount];
            const GpuProgramParameters* lists[kShaderStageCount];
            // Stages without a parameter block keep null here.
            const uint8_t* blocks[kShaderStageCount] = {};
            for (int i = 0; i < kShaderStageCount; ++i)
            {
                programs[i] = reinterpret_cast<GpuProgram*>(static_cast<uintptr_t>(record.programs[i]));
                lists[i] = reinterpret_cast<const GpuProgramParameters*>(static_cast<uintptr_t>(record.parameters[i]));
                if (record.sizes[i] <= 0)
                    continue;
                const size_t size = static_cast<size_t>(record.sizes[i]);
                // Every stage has storage of its own because the device call needs all the blocks
                // at the same time, and reading one ends the validity of the one before. With
                // sizes 64, 0 and 32, the stream holds the 64-byte block and then the 32-byte
                // block, with nothing between them for the empty stage.
                blocks[i] = CopyInto(m_StageBlocks[i], ReadInPlace(stream, size, 4), size);
            }
            device.SetProgramsFromRecording(programs, lists, blocks);
            break;
        }
        // Programs have no client-side wrapper: the build command gives the client the device's
        // own pointer, so it is used here without RealOf.
        case kGfxCmd_FreeGpuProgramObject: device.FreeGpuProgramObject(ReadPointer<GpuProgram>(stream)); break;
        case kGfxCmd_RegisterConstantBuffer:
        {
            const int32_t name = Read<int32_t>(stream);
            const int32_t size = Read<int32_t>(stream);
            device.RegisterConstantBuffer(name, size);
            break;
        }
        case kGfxCmd_SetFixedFunctionLightCount: device.SetFixedFunctionLightCount(Read<int32_t>(stream)); break;
        case kGfxCmd_SetFixedFunctionLight:
        {
            const int32_t index = Read<int32_t>(stream);
            device.SetFixedFunctionLight(index, ReadRecord<GfxFixedFunctionLight>(stream, 4));
            break;
        }
        case kGfxCmd_SetFixedFunctionAmbient: device.SetFixedFunctionAmbient(ReadRecord<ColorRGBAf>(stream, 4)); break;
        case kGfxCmd_SetFogParams: device.SetFogParams(ReadRecord<GfxFogParams>(stream, 4)); break;
        case kGfxCmd_ClearFogParams: device.ClearFogParams(); break;
        case kGfxCmd_WaitAllGeometryJobs:
            device.GetGeometryJobSlots().WaitAll(device);
            Publish(stream);
            break;
        // The client checked and freed the fence id in its table; the slot index is what arrives.
        case kGfxCmd_WaitGeometryJobFence: device.GetGeometryJobSlots().Wait(device, Read<uint32_t>(stream)); break;
        case kGfxCmd_QueueGeometryJobs:
        {
            const auto function = reinterpret_cast<GeometryJobFunction>(static_cast<uintptr_t>(Read<uint64_t>(stream)));
            const int32_t count = Read<int32_t>(stream);
            const size_t bytes = count > 0 ? static_cast<size_t>(count) * sizeof(GeometryJobRecord) : 0;
            // Copied because the loop below overwrites the buffer pointers. Changing the stream's
            // bytes would spoil a display list: on its next playback the already translated
            // pointers would be translated again.
            CopyInto(m_Scratch, ReadInPlace(stream, bytes, 8), bytes);
            auto* records = reinterpret_cast<GeometryJobRecord*>(m_Scratch.data());
            for (int32_t i = 0; i < count; ++i)
                records[i].buffer = RealOf(records[i].buffer);
            if (count > 0)
                device.QueueGeometryJobs(function, records, count);
            Publish(stream);
            break;
        }
        case kGfxCmd_StartDynamicBatch:
        {
            const auto batch = ReadRecord<GfxCmdStartBatch>(stream, 8);
            device.StartDynamicBatch(batch.channels, batch.channelMask, batch.stride,
                                     RealOf(reinterpret_cast<VertexDeclaration*>(static_cast<uintptr_t>(batch.declaration))),
                                     static_cast<int>(batch.vertexCount), static_cast<int>(batch.indexCount),
                                     static_cast<GfxPrimitiveType>(batch.topology));
            break;
        }
        case kGfxCmd_AddDrawStats:
        case kGfxCmd_AddBatchStats:
        {
            const int32_t primitives = Read<int32_t>(stream);
            const int32_t vertices = Read<int32_t>(stream);
            const int32_t objects = Read<int32_t>(stream);
            if (command == kGfxCmd_AddDrawStats)
                device.AddDrawStats(primitives, vertices, objects);
            else
                device.AddBatchStats(primitives, vertices, objects);
            Publish(stream);
            break;
        }
        case kGfxCmd_AppendMeshToDynamicBatch:
        {
            const auto mesh = ReadRecord<GfxCmdAppendMesh>(stream, 8);
            // Just the matrix travels for the node. The vertex view and the indices are addresses
            // in client memory, which must stay valid until this command has run.
            BatchedDraw node;
            node.worldMatrix = mesh.matrix;
            device.AppendMeshToDynamicBatch(node, mesh.vertexView, mesh.firstVertex,
                                            mesh.vertexCount, reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(mesh.indices)),
                                            mesh.indexCount, mesh.transformFlags);
            Publish(stream);
            break;
        }
        case kGfxCmd_AppendGeometryToDynamicBatch:
        {
            const int32_t pointerCount = Read<int32_t>(stream);
            uint64_t pointers[2] = {0, 0};
            // The writer may send more pointers than are used. With a count of 3, three are read
            // and the first two kept; stopping after two would leave 8 bytes to be taken for the
            // next command. Missing ones stay zero.
            for (int32_t i = 0; i < pointerCount; ++i)
            {
                const uint64_t value = Read<uint64_t>(stream);
                if (i < 2)
                    pointers[i] = value;
            }
            const int32_t wordCount = Read<int32_t>(stream);
            int32_t recordCount = 0;
            // The same pattern for the words: the first is the record count, later ones are read
            // and dropped, and with no words at all the record count stays 0.
            for (int32_t i = 0; i < wordCount; ++i)
            {
                const int32_t value = Read<int32_t>(stream);
                if (i == 0)
                    recordCount = value;
            }
            device.AppendGeometryToDynamicBatch(reinterpret_cast<const void*>(static_cast<uintptr_t>(pointers[0])),
                                                reinterpret_cast<const void*>(static_cast<uintptr_t>(pointers[1])), recordCount);
            Publish(stream);
            break;
        }
        case kGfxCmd_AppendSpriteToDynamicBatch:
        {
            const auto sprite = ReadRecord<GfxCmdAppendSprite>(stream, 8);
            BatchedDraw node;
            node.worldMatrix = sprite.matrix;
            device.AppendSpriteToDynamicBatch(node, reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(sprite.vertices)),
                                              sprite.vertexCount, reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(sprite.indices)),
                                              sprite.indexCount, sprite.packedColor);
            Publish(stream);
            break;
        }
        case kGfxCmd_FlushDynamicBatch:
            device.FlushDynamicBatch(Read<int32_t>(stream));
            Publish(stream);
            break;
        case kGfxCmd_AddSetPassCall: device.AddSetPassCall(); break;
        case kGfxCmd_ReleaseSharedMeshData:
        case kGfxCmd_ReleaseSharedTextureData:
        {
            // The reference is dropped from inside the stream, so this happens after the commands
            // sent earlier that read the shared data through plain pointers.
            if (auto* shared = ReadPointer<ThreadSharedObject>(stream))
                shared->DropReference();
            break;
        }
        case kGfxCmd_AllocateSkinPoseBuffer:
        {
            auto* handle = ReadPointer<ThreadedGPUSkinPoseBuffer>(stream);
            handle->real = device.AllocateSkinPoseBuffer();
            break;
        }
        case kGfxCmd_FreeSkinPoseBuffer:
        {
            auto* handle = ReadPointer<ThreadedGPUSkinPoseBuffer>(stream);
            if (handle->real != nullptr)
                device.FreeSkinPoseBuffer(handle->real);
            // The wrapper goes after the device object it leads to. Deleting it is the render
            // thread's job, as earlier commands in the stream may still have needed it.
            delete handle;
            break;
        }
        case kGfxCmd_UploadSkinPoses:
        {
            auto* handle = ReadPointer<ThreadedGPUSkinPoseBuffer>(stream);
            const int32_t boneCount = Read<int32_t>(stream);
            // A pose is one 4 x 4 matrix of floats, 64 bytes, so 50 bones take 3200 bytes. A
            // negative count gives an empty block.
            const uint32_t bytes = boneCount > 0 ? static_cast<uint32_t>(boneCount) * 64u : 0u;
            const uint8_t* data = ReadDataBlock(stream, bytes, false);
            device.UploadSkinPoses(handle->real, reinterpret_cast<const Matrix4x4f*>(data), boneCount);
            break;
        }
        case kGfxCmd_RunGpuSkinning:
        {
            const auto skin = ReadRecord<GfxCmdRunSkinning>(stream, 8);
            VertexStreamSource source{RealOf(reinterpret_cast<VertexBuffer*>(static_cast<uintptr_t>(skin.sourceBuffer))), skin.sourceStride};
            device.RunGpuSkinning(&source, 1, RealOf(reinterpret_cast<VertexBuffer*>(static_cast<uintptr_t>(skin.influences))),
                                  RealOf(reinterpret_cast<GPUSkinPoseBuffer*>(static_cast<uintptr_t>(skin.poses))),
                                  RealOf(reinterpret_cast<VertexBuffer*>(static_cast<uintptr_t>(skin.destination))), skin.vertexCount,
                                  skin.bonesPerVertex, skin.channelMask, skin.runNow != 0);
            Publish(stream);
            break;
        }
        case kGfxCmd_CreateColorTarget:
        {
            auto* handle = ReadPointer<ClientRenderSurface>(stream);
            const auto target = ReadRecord<GfxCmdCreateColorTarget>(stream, 8);
            // The surface wrapper was handed out before the device surface existed; this fills it
            // in. SetRenderTargets treats a wrapper that has no real surface as the display, so
            // this has to run before the target is set.
            handle->real = device.CreateColorTarget(TextureID(target.texture), target.width, target.height, target.samples,
                                                    target.volumeDepth, target.dimension, target.format, target.flags);
            Publish(stream);
            break;
        }
        case kGfxCmd_CreateDepthTarget:
        {
            auto* handle = ReadPointer<ClientRenderSurface>(stream);
            const auto target = ReadRecord<GfxCmdCreateDepthTarget>(stream, 8);
            handle->real = device.CreateDepthTarget(TextureID(target.texture), target.width, target.height, target.samples,
                                                    target.dimension, target.depthFormat, target.flags);
            Publish(stream);
            break;
        }
        case kGfxCmd_DestroyTargetSurface:
        {
            auto* handle = ReadPointer<ClientRenderSurface>(stream);
            if (handle->real != nullptr)
                device.DestroyTargetSurface(handle->real);
            // Deleted even when no device surface was ever made, since the client has given up the
            // wrapper by sending this command.
            delete handle;
            Publish(stream);
            break;
        }
        case kGfxCmd_MarkContentsUnneeded:
        {
            auto* handle = ReadPointer<ClientRenderSurface>(stream);
            if (handle != nullptr && handle->real != nullptr)
                device.MarkContentsUnneeded(handle->real);
            Publish(stream);
            break;
        }
        case kGfxCmd_SetRenderTargets:
        {
            // This is a copy, so swapping the client surfaces for real ones below leaves the
            // stream's bytes as they were, and a recorded setup can be played again.
            RenderTargetSetup setup = ReadRecord<RenderTargetSetup>(stream, 8);
            // Keeps the loop inside the colour array: a count of -1 becomes 0, and one above
            // kMaxColorTargets becomes kMaxColorTargets.
            const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > RenderTargetSetup::kMaxColorTargets ? RenderTargetSetup::kMaxColorTargets
                                                                                                              : setup.colorCount);
            for (int i = 0; i < count; ++i)
            {
                RenderSurfaceBase* real = RealOf(setup.color[i]);
                // A surface with nothing real behind it stands for the display. The display's
                // targets are asked for when the command runs, on this thread, and not when the
                // client wrote it. Depth follows the same rule.
                setup.color[i] = real != nullptr ? real : device.GetDisplayColorTarget();
            }
            RenderSurfaceBase* depth = RealOf(setup.depth);
            setup.depth = depth != nullptr ? depth : device.GetDisplayDepthTarget();
            device.SetRenderTargets(setup);
            Publish(stream);
            break;
        }
        case kGfxCmd_ResolveMultisampledColor:
        {
            auto* source = ReadPointer<RenderSurfaceBase>(stream);
            auto* destination = ReadPointer<RenderSurfaceBase>(stream);
            // Both pointers have been read by now, so skipping the device call leaves the stream
            // in step.
            if (source != nullptr && destination != nullptr)
                device.ResolveMultisampledColor(RealOf(source), RealOf(destination));
            Publish(stream);
            break;
        }
        case kGfxCmd_CopyDepthIntoTexture:
        {
            auto* color = ReadPointer<RenderSurfaceBase>(stream);
            auto* depth = ReadPointer<RenderSurfaceBase>(stream);
            device.CopyDepthIntoTexture(RealOf(color), RealOf(depth));
            Publish(stream);
            break;
        }
        case kGfxCmd_SetSurfaceUsage:
        {
            auto* surface = ReadPointer<RenderSurfaceBase>(stream);
            const int32_t usage = Read<int32_t>(stream);
            const int32_t reserved = Read<int32_t>(stream);
            device.SetSurfaceUsage(RealOf(surface), usage, reserved);
            Publish(stream);
            break;
        }
        case kGfxCmd_BindOutsideTexture:
        {
            const uint64_t texture = Read<uint64_t>(stream);
            const uint64_t native = Read<uint64_t>(stream);
            // The writer sends a third value that is not used here. It still has to be read, or
            // its 8 bytes would be taken for the next command.
            Read<uint64_t>(stream);
            device.BindOutsideTexture(TextureID(texture), static_cast<uintptr_t>(native));
            break;
        }
        case kGfxCmd_UnbindOutsideTexture: device.UnbindOutsideTexture(TextureID(Read<uint64_t>(stream))); break;
        case kGfxCmd_UploadTexture2D:
        {
            const auto upload = ReadRecord<GfxCmdUploadTexture2D>(stream, 8);
            // Bit 0 of the upload flags says that the stream carries the address of the pixels and
            // not the pixels themselves. The cubemap and volume uploads use the same bit.
            const uint8_t* data = ReadDataBlock(stream, static_cast<uint32_t>(upload.dataSize), (upload.uploadFlags & 1u) != 0);
            device.UploadTexture2D(TextureID(upload.texture), upload.dimension, data, upload.dataSize, upload.width, upload.height,
                                   upload.format, upload.mipCount, upload.uploadFlags, upload.lightmapFormat, upload.colorSpace);
            Publish(stream);
            // Swapping with an empty vector gives the memory back, which clear or resize need not
            // do; otherwise the largest upload would stay allocated. It must come after the device
            // call, because data may point into m_TempBuffer.
            std::vector<uint8_t>().swap(m_TempBuffer);
            break;
        }
        case kGfxCmd_UpdateTexture2DRegion:
        {
            const auto region = ReadRecord<GfxCmdUpdateTextureRegion>(stream, 8);
            // Region updates have no address form: the pixels are read from the stream.
            const uint8_t* data = ReadDataBlock(stream, static_cast<uint32_t>(region.dataSize), false);
            device.UpdateTexture2DRegion(TextureID(region.texture), data, region.dataSize, region.x, region.y, region.width,
                                         region.height, region.format, region.colorSpace);
            Publish(stream);
            std::vector<uint8_t>().swap(m_TempBuffer);
            break;
        }
        case kGfxCmd_UploadCubemap:
        {
            const auto cube = ReadRecord<GfxCmdUploadCubemap>(stream, 8);
            const uint8_t* data = ReadDataBlock(stream, static_cast<uint32_t>(cube.dataSize), (cube.uploadFlags & 1u) != 0);
            device.UploadCubemap(TextureID(cube.texture), data, cube.dataSize, cube.bytesPerFace, cube.faceSize, cube.format,
                                 cube.mipCount, cube.uploadFlags, cube.colorSpace);
            Publish(stream);
            std::vector<uint8_t>().swap(m_TempBuffer);
            break;
        }
        case kGfxCmd_UploadVolumeTexture:
        {
            const auto volume = ReadRecord<GfxCmdUploadVolume>(stream, 8);
            const uint8_t* data = ReadDataBlock(stream, static_cast<uint32_t>(volume.dataSize), (volume.uploadFlags & 1u) != 0);
            device.UploadVolumeTexture(TextureID(volume.texture), data, volume.dataSize, volume.width, volume.height, volume.depth,
                                       volume.format, volume.mipCount, volume.uploadFlags);
            Publish(stream);
            std::vector<uint8_t>().swap(m_TempBuffer);
            break;
        }
        case kGfxCmd_DeleteTexture:
            device.DeleteTexture(TextureID(Read<uint64_t>(stream)));
            Publish(stream);
            break;
        case kGfxCmd_ReservedSyncQuery:
        {
            // The results field is an address in client memory that the device call is given to
            // fill. The signal below comes after that call, so the client may read the results
            // once it wakes.
            const auto query = ReadRecord<GfxCmdSyncQuery>(stream, 8);
            device.ReservedSyncQuery(reinterpret_cast<void*>(static_cast<uintptr_t>(query.handle)), query.arguments,
                                     reinterpret_cast<int32_t*>(static_cast<uintptr_t>(query.results)));
            Publish(stream);
            m_Reply.Signal();
            break;
        }
        case kGfxCmd_ReservedDataUpload:
        {
            const auto upload = ReadRecord<GfxCmdDataUpload>(stream, 8);
            // Without data the writer puts no block in the stream, so none may be read; the device
            // then gets null and a size of 0.
            const uint8_t* data = upload.hasData != 0 ? ReadDataBlock(stream, static_cast<uint32_t>(upload.size), false) : nullptr;
            device.ReservedDataUpload(reinterpret_cast<void*>(static_cast<uintptr_t>(upload.handle)), upload.arguments, data,
                                      upload.hasData != 0 ? static_cast<size_t>(upload.size) : 0);
            Publish(stream);
            std::vector<uint8_t>().swap(m_TempBuffer);
            break;
        }
        case kGfxCmd_BeginFrame: device.BeginFrame(); break;
        case kGfxCmd_EndFrame: device.EndFrame(); break;
        case kGfxCmd_PresentFrame:
        {
            const auto present = ReadRecord<GfxCmdPresent>(stream, 4);
            // The 36 bytes follow in the stream just when this flag is set, and they must be taken
            // before anything else is read.
            if (present.hasRecord != 0)
            {
                uint8_t record[36];
                CopyInto(m_Scratch, ReadInPlace(stream, sizeof(record), 4), sizeof(record));
                std::memcpy(record, m_Scratch.data(), sizeof(record));
                device.PresentToDisplay(record);
            }
            else
                device.PresentFrame();
            // Uses an event of its own and not m_Reply, so a client waiting for the present cannot
            // be woken by the answer to some other request. It is raised after the present call
            // has returned.
            if (present.signalPresentDone != 0)
                m_Events[kEventPresentDone].Signal();
            Publish(stream);
            break;
        }
        case kGfxCmd_DrainGpuWork:
            device.DrainGpuWork();
            // Signalled after the device call returns, so the client's wait covers the draining as
            // well.
            m_Reply.Signal();
            break;
        case kGfxCmd_InsertCpuFence:
            Publish(stream);
            // The counter goes up before the signal because WaitOnCpuFence reads it again after
            // waking. The other way round, a waiter could wake, find the old value, and go back to
            // sleep with no further signal coming.
            m_FenceCounter.fetch_add(1);
            m_Events[kEventCpuFence].Signal();
            break;
        // These three commands have the same operands, three floats, so they share the read and
        // differ in the call.
        case kGfxCmd_ImmediateAddVertex:
        case kGfxCmd_ImmediateSetNormal:
        case kGfxCmd_ImmediateSetTexCoordAllUnits:
        {
            float values[3];
            std::memcpy(values, ReadInPlace(stream, sizeof(values), 4), sizeof(values));
            if (command == kGfxCmd_ImmediateAddVertex)
                device.ImmediateAddVertex(values[0], values[1], values[2]);
            else if (command == kGfxCmd_ImmediateSetNormal)
                device.ImmediateSetNormal(values[0], values[1], values[2]);
            else
                device.ImmediateSetTexCoordAllUnits(values[0], values[1], values[2]);
            Publish(stream);
            break;
        }
        case kGfxCmd_ImmediateSetColor:
        {
            const auto color = ReadRecord<ColorRGBAf>(stream, 4);
            device.ImmediateSetColor(color.r, color.g, color.b, color.a);
            Publish(stream);
            break;
        }
        case kGfxCmd_ImmediateSetTexCoord:
        {
            const int32_t unit = Read<int32_t>(stream);
            float values[3];
            std::memcpy(values, ReadInPlace(stream, sizeof(values), 4), sizeof(values));
            device.ImmediateSetTexCoord(unit, values[0], values[1], values[2]);
            Publish(stream);
            break;
        }
        case kGfxCmd_ImmediateBeginPrimitive:
        {
            const uint32_t topology = Read<uint32_t>(stream);
            const uint32_t hasRecord = Read<uint32_t>(stream);
            // The channel record is in the stream just when the flag is set. The device gets the
            // address of a local copy, which ends with the call, or null if there is no record.
            if (hasRecord != 0)
            {
                const auto channels = ReadRecord<ChannelAssigns>(stream, 4);
                device.ImmediateBeginPrimitive(static_cast<GfxPrimitiveType>(topology), &channels);
            }
            else
                device.ImmediateBeginPrimitive(static_cast<GfxPrimitiveType>(topology), nullptr);
            break;
        }
        case kGfxCmd_ImmediateEndAndDraw:
            device.ImmediateEndAndDraw();
            Publish(stream);
            break;
        case kGfxCmd_CopyDisplayToImage:
        {
            // The pixels and the one-byte result are written straight into client memory. The
            // client has to wait for the reply before it reads them or lets them go, and both are
            // written before the signal.
            const auto copy = ReadRecord<GfxCmdCopyDisplay>(stream, 8);
            const bool done = device.CopyDisplayToImage(copy.x, copy.y, copy.width, copy.height,
                                                        reinterpret_cast<void*>(static_cast<uintptr_t>(copy.pixels)));
            *reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(copy.result)) = done ? 1 : 0;
            Publish(stream);
            m_Reply.Signal();
            break;
        }
        case kGfxCmd_ReadPixels:
        {
            const auto read = ReadRecord<GfxCmdReadPixels>(stream, 8);
            // The image is the client's own object, used here by address while the client waits
            // for the reply.
            auto* image = reinterpret_cast<ImageView*>(static_cast<uintptr_t>(read.image));
            const bool done = device.ReadPixels(*image, read.x, read.y, read.width, read.height, read.destinationX, read.destinationY);
            *reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(read.result)) = done ? 1 : 0;
            m_Reply.Signal();
            break;
        }
        case kGfxCmd_CopyFramebufferToTexture:
        {
            const auto copy = ReadRecord<GfxCmdCopyFramebuffer>(stream, 8);
            device.CopyFramebufferToTexture(RealOf(reinterpret_cast<RenderSurfaceBase*>(static_cast<uintptr_t>(copy.destination))),
                                            copy.sourceKind, copy.x, copy.y, copy.width, copy.height);
            Publish(stream);
            break;
        }
        case kGfxCmd_RestoreBackBufferTargets:
            // An operand that is not used but must be taken out of the stream.
            Read<uint64_t>(stream);
            device.RestoreBackBufferTargets();
            m_Reply.Signal();
            break;
        case kGfxCmd_ResetFrameStats: device.ResetFrameStats(); break;
        case kGfxCmd_BeginFrameTiming:
            device.BeginFrameTiming();
            // The wait time starts from zero together with the frame, so what EndFrameTiming
            // subtracts belongs to this frame alone. A frame of 16 ms that spent 4 ms waiting for
            // commands is meant to count as 12 ms.
            stream.ResetReaderWaitTime();
            break;
        case kGfxCmd_EndFrameTiming:
            device.EndFrameTiming();
            // The render thread's frame time leaves out its waits for commands.
            device.GetFrameStats().SubtractFrameTime(static_cast<float>(stream.GetReaderWaitTime()));
            break;
        case kGfxCmd_SaveStats: device.SaveStats(); break;
        case kGfxCmd_RestoreStats: device.RestoreStats(); break;
        case kGfxCmd_SynchronizeStats:
        {
            // Pairs with the lock in GetLastFrameStats. It covers just the copy, so a client
            // asking for numbers waits for no rendering.
            Mutex::AutoLock lock(m_StatsMutex);
            GfxDeviceStats::CopyAll(m_StatsSnapshot, device.GetFrameStats());
            break;
        }
        case kGfxCmd_SetExtraDepthBias:
        {
            const float bias = Read<float>(stream);
            const float slope = Read<float>(stream);
            device.SetExtraDepthBias(bias, slope);
            break;
        }
        case kGfxCmd_SetWireframeDrawing: device.SetWireframeDrawing(Read<uint32_t>(stream) != 0); break;
        case kGfxCmd_Quit:
            // Set before the signal, so the client that wakes finds the flag already true. Run and
            // CallImmediate see it once this case returns, and commands that lie behind Quit in
            // the stream are not run.
            m_Quit.store(true);
            m_Reply.Signal();
            break;
        case kGfxCmd_CreateIndexBuffer:
        {
            auto* handle = ReadPointer<ThreadedIndexBuffer>(stream);
            handle->real = device.CreateIndexBuffer();
            break;
        }
        case kGfxCmd_CreateVertexBuffer:
        {
            auto* handle = ReadPointer<ThreadedVertexBuffer>(stream);
            handle->real = device.CreateVertexBuffer();
            break;
        }
        case kGfxCmd_UpdateIndexBuffer:
        case kGfxCmd_UpdateVertexBuffer:
        {
            const auto update = ReadRecord<GfxCmdUpdateBuffer>(stream, 8);
            // Without data the device gets null together with the size. With data, bit 0 of the
            // flags says whether the stream holds the bytes or the address of client memory.
            const uint8_t* data =
                update.hasData != 0 ? ReadDataBlock(stream, static_cast<uint32_t>(update.size), (update.flags & 1u) != 0) : nullptr;
            if (command == kGfxCmd_UpdateIndexBuffer)
                device.UpdateIndexBuffer(RealOf(reinterpret_cast<IndexBuffer*>(static_cast<uintptr_t>(update.buffer))), update.usage,
                                         update.mode, static_cast<size_t>(update.size), data, update.flags);
            else
                device.UpdateVertexBuffer(RealOf(reinterpret_cast<VertexBuffer*>(static_cast<uintptr_t>(update.buffer))), update.usage,
                                          update.mode, static_cast<size_t>(update.size), data, update.flags);
            break;
        }
        case kGfxCmd_EndIndexBufferWrite:
        case kGfxCmd_EndVertexBufferWrite:
        {
            // The client's whole write arrives in one command. Beginning, filling and ending the
            // write on the real buffer all happen in this case, so no mapped pointer is kept from
            // one command to the next.
            const auto write = ReadRecord<GfxCmdEndBufferWrite>(stream, 8);
            // The bytes first, so that the stream stays in step whatever is done with them.
            const uint8_t* data = ReadDataBlock(stream, static_cast<uint32_t>(write.size), false);
            const bool indices = command == kGfxCmd_EndIndexBufferWrite;
            GfxBuffer* real = indices ? static_cast<GfxBuffer*>(RealOf(reinterpret_cast<IndexBuffer*>(static_cast<uintptr_t>(write.buffer))))
                                      : static_cast<GfxBuffer*>(RealOf(reinterpret_cast<VertexBuffer*>(static_cast<uintptr_t>(write.buffer))));
            const uint64_t bufferSize = real != nullptr ? real->GetBufferSize() : 0;
            // The offset and size come from the client and are compared with the size of the real
            // buffer, because the copy below goes straight into the memory the device hands out. A
            // wrapper without a real buffer is refused first and reported the same way.
            if (real == nullptr || !IsWriteInside(write.offset, write.size, bufferSize))
            {
                ErrorString(indices ? "Illegal offset/size in BeginWriteIndices()" : "Illegal offset/size in BeginWriteVertices()");
                break;
            }
            void* target = indices ? device.BeginIndexBufferWrite(static_cast<IndexBuffer*>(real), static_cast<size_t>(write.offset),
                                                                  static_cast<size_t>(write.size))
                                   : device.BeginVertexBufferWrite(static_cast<VertexBuffer*>(real), static_cast<size_t>(write.offset),
                                                                   static_cast<size_t>(write.size));
            // When the device gives no memory nothing has been begun, so the end call is left out
            // too.
            if (target == nullptr)
                break;
            if (data != nullptr)
                std::memcpy(target, data, static_cast<size_t>(write.size));
            if (indices)
                device.EndIndexBufferWrite(static_cast<IndexBuffer*>(real), static_cast<size_t>(write.size));
            else
                device.EndVertexBufferWrite(static_cast<VertexBuffer*>(real), static_cast<size_t>(write.size));
            break;
        }
        case kGfxCmd_DeleteIndexBuffer:
        {
            auto* handle = ReadPointer<ThreadedIndexBuffer>(stream);
            if (handle->real != nullptr)
                device.DeleteIndexBuffer(handle->real);
            // Like the other wrappers, deleted here once the commands before it have run, with or
            // without a real buffer behind it.
            delete handle;
            break;
        }
        case kGfxCmd_DeleteVertexBuffer:
        {
            auto* handle = ReadPointer<ThreadedVertexBuffer>(stream);
            if (handle->real != nullptr)
                device.DeleteVertexBuffer(handle->real);
            delete handle;
            break;
        }
        case kGfxCmd_GetVertexDeclaration:
        {
            auto* declaration = ReadPointer<ThreadedVertexDeclaration>(stream);
            const auto layout = ReadRecord<VertexChannelsLayout>(stream, 4);
            declaration->real = device.GetVertexDeclaration(layout);
            break;
        }
        case kGfxCmd_DrawFromBuffers:
        {
            const auto header = ReadRecord<GfxCmdDrawHeader>(stream, 8);
            VertexStreamSource streams[kGfxMaxDrawStreams];
            const int streamCount = header.streamCount;
            // Sources beyond the array are read and dropped, so the ranges that follow are still
            // found at the right place.
            for (int i = 0; i < streamCount; ++i)
            {
                const auto source = ReadRecord<GfxCmdDrawStream>(stream, 8);
                if (i < kGfxMaxDrawStreams)
                    streams[i] = VertexStreamSource{RealOf(reinterpret_cast<VertexBuffer*>(static_cast<uintptr_t>(source.buffer))),
                                                    source.stride};
            }
            const size_t rangeBytes = header.rangeCount > 0 ? static_cast<size_t>(header.rangeCount) * sizeof(DrawBuffersRange) : 0;
            // The ranges are the last read, so they can stay in the stream; the publish comes
            // after the draw for that reason.
            const auto* ranges = reinterpret_cast<const DrawBuffersRange*>(ReadInPlace(stream, rangeBytes, 4));
            // With too many streams, or a negative count, the draw is skipped altogether and not
            // made with some of its streams missing. By then the operands have been taken from the
            // stream.
            if (streamCount >= 0 && streamCount <= kGfxMaxDrawStreams)
                device.DrawFromBuffers(RealOf(reinterpret_cast<IndexBuffer*>(static_cast<uintptr_t>(header.indexBuffer))), streams,
                                       streamCount, ranges, header.rangeCount,
                                       RealOf(reinterpret_cast<VertexDeclaration*>(static_cast<uintptr_t>(header.declaration))),
                                       header.channels);
            Publish(stream);
            break;
        }
        case kGfxCmd_DynamicVBOSubmit:
        {
            const auto chunk = ReadRecord<GfxCmdVBOSubmit>(stream, 4);
            DynamicVBO* vbo = device.GetSharedDynamicVBO();
            void* vertices = nullptr;
            void* indices = nullptr;
            // Asks for index memory just when there are indices. The vertex and index bytes then
            // go from the stream into the memory of the chunk, with no buffer of the worker
            // between.
            const bool granted = vbo != nullptr && vbo->GetChunk(chunk.stride, chunk.vertexCount, chunk.indexCount, chunk.topology,
                                                                 &vertices, chunk.indexCount > 0 ? &indices : nullptr);
            // If no chunk was granted both pointers are cleared, and the reads below still run
            // with null targets, because the vertex and index bytes have to leave the stream
            // whether they are wanted or not.
            if (!granted)
                vertices = indices = nullptr;
            stream.ReadChunked(vertices, chunk.vertexCount * chunk.stride, kGfxStreamAlignment, kGfxStreamChunkSize);
            // Indices are 2 bytes each: 4 vertices with a stride of 24 are 96 bytes in the stream,
            // and 6 indices are 12 more.
            if (chunk.indexCount > 0)
                stream.ReadChunked(indices, chunk.indexCount * 2u, kGfxStreamAlignment, kGfxStreamChunkSize);
            if (granted)
                vbo->ReleaseChunk(chunk.vertexCount, chunk.indexCount);
            Publish(stream);
            break;
        }
        case kGfxCmd_DynamicVBODraw:
        {
            const auto draw = ReadRecord<GfxCmdVBODraw>(stream, 8);
            // No vertices travel with this command: it draws from the shared dynamic buffer, which
            // DynamicVBOSubmit fills, so the submit has to come earlier in the stream.
            if (DynamicVBO* vbo = device.GetSharedDynamicVBO())
                vbo->DrawChunk(draw.channels, RealOf(reinterpret_cast<VertexDeclaration*>(static_cast<uintptr_t>(draw.declaration))));
            Publish(stream);
            break;
        }
        case kGfxCmd_CallDisplayList:
        {
            auto* list = ReadPointer<ThreadedDisplayList>(stream);
            // The values for this call follow the list pointer in the calling stream. They have to
            // be taken before EnterDisplayList changes the stream, and are taken even if the call
            // is then refused for its depth.
            list->GetRecorded().ApplyPatchValues(stream);
            // From the main stream, the reference the client took for this call passes to the
            // playback entry. A call read from a list belongs to that list, which is played again
            // and again: the entry takes a reference of its own.
            if (m_CallDepth > 0)
                list->AddReference();
            // The list does not run inside this case. The loop in Run or CallImmediate picks up
            // the new current stream, so nested lists do not make the thread's stack grow.
            EnterDisplayList(list);
            break;
        }
        // The stream passed to this method belongs to the list that has just ended, and that list
        // may be gone afterwards, so nothing may be read from it after this call.
        case kGfxCmd_DisplayListEnd: LeaveDisplayList(); break;
        case kGfxCmd_AcquireThreadOwnership:
            // The client waits for the reply, so the change of thread is complete before it goes
            // on. Marking comes before the signal for the same reason.
            device.AcquireThreadOwnership();
            MarkRenderThread();
            m_Reply.Signal();
            break;
        case kGfxCmd_ReleaseThreadOwnership:
            device.ReleaseThreadOwnership();
            m_Reply.Signal();
            break;
        case kGfxCmd_IssuePluginEvent: device.IssuePluginEvent(Read<int32_t>(stream)); break;
        case kGfxCmd_WriteComputeBufferData:
        {
            const uint64_t buffer = Read<uint64_t>(stream);
            const uint32_t size = static_cast<uint32_t>(Read<uint64_t>(stream));
            // Goes through m_TempBuffer whatever the size, unlike ReadDataBlock, which reads small
            // blocks in place. The writer must use the chunked form here even for a few bytes.
            m_TempBuffer.resize(size);
            stream.ReadChunked(m_TempBuffer.data(), size, kGfxStreamAlignment, kGfxStreamChunkSize);
            device.WriteComputeBufferData(static_cast<ComputeBufferID>(buffer), m_TempBuffer.data(), static_cast<int>(size));
            break;
        }
        case kGfxCmd_ReadComputeBufferData:
        {
            const uint64_t buffer = Read<uint64_t>(stream);
            const uint64_t size = Read<uint64_t>(stream);
            // Client memory that the device fills during the call; the client may use it after the
            // reply.
            void* destination = ReadPointer<void>(stream);
            device.ReadComputeBufferData(static_cast<ComputeBufferID>(buffer), destination, static_cast<int>(size));
            Publish(stream);
            m_Reply.Signal();
            break;
        }
        case kGfxCmd_CopyComputeBufferCounter:
        {
            const uint64_t source = Read<uint64_t>(stream);
            const uint64_t destination = Read<uint64_t>(stream);
            const uint32_t offset = Read<uint32_t>(stream);
            device.CopyComputeBufferCounter(static_cast<ComputeBufferID>(source), static_cast<ComputeBufferID>(destination), offset);
            break;
        }
        case kGfxCmd_SetRandomWriteTargetTexture:
        {
            const int32_t index = Read<int32_t>(stream);
            device.SetRandomWriteTargetTexture(index, TextureID(Read<uint64_t>(stream)));
            break;
        }
        case kGfxCmd_SetRandomWriteTargetBuffer:
        {
            const int32_t index = Read<int32_t>(stream);
            device.SetRandomWriteTargetBuffer(index, static_cast<ComputeBufferID>(Read<uint64_t>(stream)));
            break;
        }
        case kGfxCmd_ClearRandomWriteTargets: device.ClearRandomWriteTargets(); break;
        case kGfxCmd_BuildComputeProgram:
        {
            auto* handle = ReadPointer<ClientComputeProgram>(stream);
            const uint32_t size = static_cast<uint32_t>(Read<uint64_t>(stream));
            m_TempBuffer.resize(size);
            stream.ReadChunked(m_TempBuffer.data(), size, kGfxStreamAlignment, kGfxStreamChunkSize);
            handle->real = device.BuildComputeProgram(m_TempBuffer.data(), size);
            break;
        }
        case kGfxCmd_ReleaseComputeProgram:
        {
            auto* handle = ReadPointer<ClientComputeProgram>(stream);
            // The device gets the address of the pointer and may change it; this has no effect
            // later, as the wrapper is deleted right after.
            if (handle->real != nullptr)
                device.ReleaseComputeProgram(&handle->real);
            delete handle;
            break;
        }
        case kGfxCmd_AllocateComputeConstantBuffers:
        {
            const int32_t count = Read<int32_t>(stream);
            ClientConstantBuffer* handles[kGfxMaxComputeHandles] = {};
            uint32_t sizes[kGfxMaxComputeHandles] = {};
            ComputeBufferID results[kGfxMaxComputeHandles] = {};
            // All the handles are read, whatever the count, and the first kGfxMaxComputeHandles
            // are kept. A null handle keeps its place with size 0, so that sizes and results still
            // line up by index.
            for (int32_t i = 0; i < count; ++i)
            {
                auto* handle = ReadPointer<ClientConstantBuffer>(stream);
                if (i < kGfxMaxComputeHandles)
                {
                    handles[i] = handle;
                    sizes[i] = handle != nullptr ? static_cast<uint32_t>(handle->size) : 0;
                }
            }
            const int used = count > kGfxMaxComputeHandles ? kGfxMaxComputeHandles : count;
            if (used > 0)
                device.AllocateComputeConstantBuffers(used, sizes, results);
            // The device returns the ids in one array, so they are passed on to the wrappers in a
            // second pass. Commands later in the stream can then use them.
            for (int i = 0; i < used; ++i)
                if (handles[i] != nullptr)
                    handles[i]->real = results[i];
            Publish(stream);
            break;
        }
        case kGfxCmd_FreeComputeConstantBuffers:
        {
            const int32_t count = Read<int32_t>(stream);
            ComputeBufferID reals[kGfxMaxComputeHandles] = {};
            for (int32_t i = 0; i < count; ++i)
            {
                auto* handle = ReadPointer<ClientConstantBuffer>(stream);
                // The id is copied out before the wrapper is deleted, because the device call
                // comes after the loop. Deleting a null handle does nothing.
                if (i < kGfxMaxComputeHandles && handle != nullptr)
                    reals[i] = handle->real;
                delete handle;
            }
            const int used = count > kGfxMaxComputeHandles ? kGfxMaxComputeHandles : count;
            if (used > 0)
                device.FreeComputeConstantBuffers(used, reals);
            Publish(stream);
            break;
        }
        case kGfxCmd_AllocateComputeBuffer:
        {
            const uint64_t buffer = Read<uint64_t>(stream);
            const uint64_t count = Read<uint64_t>(stream);
            const uint64_t stride = Read<uint64_t>(stream);
            const uint32_t flags = Read<uint32_t>(stream);
            device.AllocateComputeBuffer(static_cast<ComputeBufferID>(buffer), static_cast<int>(count), static_cast<int>(stride), flags);
            break;
        }
        case kGfxCmd_FreeComputeBuffer: device.FreeComputeBuffer(static_cast<ComputeBufferID>(Read<uint64_t>(stream))); break;
        case kGfxCmd_BindComputeResources:
        {
            const int32_t count = Read<int32_t>(stream);
            const uint32_t dirtyMask = Read<uint32_t>(stream);
            ComputeBufferID reals[kGfxMaxComputeHandles] = {};
            int sizes[kGfxMaxComputeHandles] = {};
            int offsets[kGfxMaxComputeHandles] = {};
            int bindPoints[kGfxMaxComputeHandles] = {};
            for (int32_t i = 0; i < count; ++i)
            {
                auto* handle = ReadPointer<ClientConstantBuffer>(stream);
                const int32_t size = Read<int32_t>(stream);
                const int32_t offset = Read<int32_t>(stream);
                const int32_t bind = Read<int32_t>(stream);
                // Tested after the four operands have been read, so entries beyond the arrays are
                // still taken from the stream.
                if (i >= kGfxMaxComputeHandles)
                    continue;
                reals[i] = handle != nullptr ? handle->real : 0;
                sizes[i] = size;
                offsets[i] = offset;
                bindPoints[i] = bind;
            }
            // One block serves all the bindings, and an offset and a size pick out each one's
            // part. With 256 bytes, offset 192 and size 64 end at 256 and stay; size 80 would end
            // at 272, so it is set to 0 below. The sum is made in 64 bits, where two int values
            // cannot overflow.
            const uint32_t dataSize = static_cast<uint32_t>(Read<uint64_t>(stream));
            m_TempBuffer.resize(dataSize);
            stream.ReadChunked(m_TempBuffer.data(), dataSize, kGfxStreamAlignment, kGfxStreamChunkSize);
            // Nothing beyond the block that came is read.
            for (int i = 0; i < kGfxMaxComputeHandles; ++i)
                if (sizes[i] < 0 || offsets[i] < 0 || uint64_t(offsets[i]) + uint64_t(sizes[i]) > dataSize)
                    sizes[i] = 0;
            const int used = count > kGfxMaxComputeHandles ? kGfxMaxComputeHandles : count;
            // With no data the dirty mask is cleared along with the pointer, so the device is not
            // asked to update buffers from nothing. The bindings themselves are still passed on.
            device.BindComputeResources(used, reals, dataSize > 0 ? dirtyMask : 0u, dataSize > 0 ? m_TempBuffer.data() : nullptr, sizes,
                                        offsets, bindPoints);
            Publish(stream);
            break;
        }
        case kGfxCmd_SetComputeUniform:
        {
            const auto uniform = ReadRecord<GfxCmdSetComputeUniform>(stream, 8);
            const uint32_t size = uniform.byteSize > 0 ? static_cast<uint32_t>(uniform.byteSize) : 0u;
            m_TempBuffer.resize(size);
            stream.ReadChunked(m_TempBuffer.data(), size, kGfxStreamAlignment, kGfxStreamChunkSize);
            ComputeUniformDesc desc;
            desc.baseType = uniform.baseType;
            desc.location = uniform.location;
            desc.arraySize = uniform.arraySize;
            desc.rows = uniform.rows;
            desc.columns = uniform.columns;
            device.SetComputeUniform(RealOf(reinterpret_cast<ComputeProgramHandle*>(static_cast<uintptr_t>(uniform.program))), desc,
                                     static_cast<int>(size), m_TempBuffer.data());
            Publish(stream);
            break;
        }
        case kGfxCmd_LinkComputeProgramResources:
        {
            const auto link = ReadRecord<GfxCmdLinkComputeProgramResources>(stream, 8);
            auto* kernel = reinterpret_cast<ComputeKernelResources*>(static_cast<uintptr_t>(link.kernel));
            auto* layouts = reinterpret_cast<std::vector<ComputeConstantBufferLayout>*>(static_cast<uintptr_t>(link.layouts));
            auto* globals = reinterpret_cast<std::vector<ComputeUniformEntry>*>(static_cast<uintptr_t>(link.globals));
            // If one of the addresses is missing the device call is skipped, but the signal below
            // is still given; otherwise the client would wait without end.
            if (kernel != nullptr && layouts != nullptr && globals != nullptr)
                device.LinkComputeProgramResources(RealOf(reinterpret_cast<ComputeProgramHandle*>(static_cast<uintptr_t>(link.program))),
                                                   *kernel, *layouts, *globals, link.updateOnly != 0);
            Publish(stream);
            m_Reply.Signal();
            break;
        }
        case kGfxCmd_ReleaseComputeHandle:
        {
            ComputeProgramHandle* handle = ReadPointer<ComputeProgramHandle>(stream);
            // The device gets the address of a local variable, so if it clears the pointer the
            // client's copy is not changed.
            device.ReleaseComputeHandle(&handle);
            break;
        }
        case kGfxCmd_SetComputeTextures:
        {
            TextureID textures[kGfxMaxComputeHandles];
            uint32_t units[kGfxMaxComputeHandles] = {};
            int dimensions[kGfxMaxComputeHandles] = {};
            ComputeBufferID buffers[kGfxMaxComputeHandles] = {};
            int bindings[kGfxMaxComputeHandles] = {};
            int counterBindings[kGfxMaxComputeHandles] = {};
            ComputeBufferID writeBuffers[kGfxMaxComputeHandles] = {};
            TextureID writeTextures[kGfxMaxComputeHandles];
            uint32_t writeBindings[kGfxMaxComputeHandles] = {};
            int writeCounterBindings[kGfxMaxComputeHandles] = {};
            // Cuts a count from the stream down to the length of the local arrays. The loops below
            // run over the full counts, to empty the stream, while the device is given the
            // shortened ones.
            const auto keep = [](uint32_t count) { return static_cast<int>(count < kGfxMaxComputeHandles ? count : kGfxMaxComputeHandles); };
            ComputeResourceBindings resources;
            const uint32_t textureCount = Read<uint32_t>(stream);
            for (uint32_t i = 0; i < textureCount; ++i)
            {
                const uint64_t id = Read<uint64_t>(stream);
                const uint32_t unit = Read<uint32_t>(stream);
                const uint32_t sampler = Read<uint32_t>(stream);
                if (i < kGfxMaxComputeHandles)
                {
                    textures[i] = TextureID(id);
                    // Unit and sampler share a word, the unit in the lower 16 bits and the sampler
                    // in the upper: unit 3 with sampler 2 gives 0x00020003.
                    units[i] = (unit & 0xFFFFu) | (sampler << 16);
                }
            }
            // The dimensions come as a list with a count of its own, after the textures. A texture
            // for which none was sent keeps dimension 0.
            const uint32_t wordCount = Read<uint32_t>(stream);
            for (uint32_t i = 0; i < wordCount; ++i)
            {
                const uint32_t dimension = Read<uint32_t>(stream);
                if (i < kGfxMaxComputeHandles)
                    dimensions[i] = static_cast<int>(dimension);
            }
            const uint32_t bufferCount = Read<uint32_t>(stream);
            for (uint32_t i = 0; i < bufferCount; ++i)
            {
                const uint64_t id = Read<uint64_t>(stream);
                const int32_t binding = Read<int32_t>(stream);
                const int32_t counter = Read<int32_t>(stream);
                if (i < kGfxMaxComputeHandles)
                {
                    buffers[i] = static_cast<ComputeBufferID>(id);
                    bindings[i] = binding;
                    counterBindings[i] = counter;
                }
            }
            const uint32_t writeCount = Read<uint32_t>(stream);
            for (uint32_t i = 0; i < writeCount; ++i)
            {
                // An entry has room for both a buffer and a texture, and both are passed on under
                // the same index; the choice between them is left to the device.
                const uint64_t buffer = Read<uint64_t>(stream);
                const uint64_t texture = Read<uint64_t>(stream);
                const uint32_t binding = Read<uint32_t>(stream);
                const int32_t counter = Read<int32_t>(stream);
                // The fifth operand of the entry is read and dropped to reach the next one.
                Read<int32_t>(stream);
                if (i < kGfxMaxComputeHandles)
                {
                    writeBuffers[i] = static_cast<ComputeBufferID>(buffer);
                    writeTextures[i] = TextureID(texture);
                    writeBindings[i] = binding;
                    writeCounterBindings[i] = counter;
                }
            }
            resources.textureCount = keep(textureCount);
            resources.textures = textures;
            resources.textureUnits = units;
            resources.textureDimensions = dimensions;
            resources.bufferCount = keep(bufferCount);
            resources.buffers = buffers;
            resources.bufferBindings = bindings;
            resources.bufferCounterBindings = counterBindings;
            resources.randomWriteCount = keep(writeCount);
            resources.randomWriteBuffers = writeBuffers;
            resources.randomWriteTextures = writeTextures;
            resources.randomWriteBindings = writeBindings;
            resources.randomWriteCounterBindings = writeCounterBindings;
            // The pointers in resources lead to the local arrays above, so they are good for the
            // length of this call and no longer.
            device.SetComputeTextures(resources);
            Publish(stream);
            break;
        }
        case kGfxCmd_RunComputeProgram:
        {
            auto* program = ReadPointer<ComputeProgramHandle>(stream);
            const uint32_t x = Read<uint32_t>(stream);
            const uint32_t y = Read<uint32_t>(stream);
            const uint32_t z = Read<uint32_t>(stream);
            // The client passes its wrapper; RealOf gives the program that BuildComputeProgram
            // stored in it.
            device.RunComputeProgram(RealOf(program), x, y, z);
            break;
        }
        case kGfxCmd_DrawWithoutVertexBuffers:
        {
            const int32_t topology = Read<int32_t>(stream);
            const int32_t vertexCount = Read<int32_t>(stream);
            const int32_t instanceCount = Read<int32_t>(stream);
            device.DrawWithoutVertexBuffers(static_cast<GfxPrimitiveType>(topology), vertexCount, instanceCount);
            break;
        }
        case kGfxCmd_DrawWithoutVertexBuffersIndirect:
        {
            const int32_t topology = Read<int32_t>(stream);
            const uint64_t buffer = Read<uint64_t>(stream);
            const uint32_t offset = Read<uint32_t>(stream);
            device.DrawWithoutVertexBuffersIndirect(static_cast<GfxPrimitiveType>(topology), static_cast<ComputeBufferID>(buffer), offset);
            break;
        }
        case kGfxCmd_SetStereoTarget: device.SetStereoTarget(Read<int32_t>(stream)); break;
        case kGfxCmd_ModuleHookA: device.ModuleHookA(Read<int32_t>(stream)); break;
        case kGfxCmd_ModuleHookB: device.ModuleHookB(Read<int32_t>(stream)); break;
        case kGfxCmd_ModuleHookC: device.ModuleHookC(Read<int32_t>(stream)); break;
        case kGfxCmd_SetTextureDebugName:
        case kGfxCmd_SetRenderSurfaceDebugName:
        case kGfxCmd_SetVertexBufferDebugName:
        case kGfxCmd_SetIndexBufferDebugName:
        case kGfxCmd_SetGpuProgramDebugName:
        {
            const auto header = ReadRecord<GfxCmdNameHeader>(stream, 8);
            // The length includes the closing zero, so "Cube" arrives with length 5 and its zero
            // at index 4. The name stays in the stream and is used before anything else is read.
            const auto* name = reinterpret_cast<const char*>(ReadInPlace(stream, header.length, 4));
            // A name the writer did not end with its zero is not passed on.
            if (name == nullptr || header.length == 0 || name[header.length - 1] != '\0')
                break;
            // What this value is depends on the command: a texture id, a client wrapper to be
            // translated, or, for programs, the device's own pointer.
            const uintptr_t object = static_cast<uintptr_t>(header.object);
            if (command == kGfxCmd_SetTextureDebugName)
                device.SetTextureDebugName(TextureID(header.object), name);
            else if (command == kGfxCmd_SetRenderSurfaceDebugName)
                device.SetRenderSurfaceDebugName(RealOf(reinterpret_cast<RenderSurfaceBase*>(object)), name);
            else if (command == kGfxCmd_SetVertexBufferDebugName)
                device.SetVertexBufferDebugName(RealOf(reinterpret_cast<VertexBuffer*>(object)), name);
            else if (command == kGfxCmd_SetIndexBufferDebugName)
                device.SetIndexBufferDebugName(RealOf(reinterpret_cast<IndexBuffer*>(object)), name);
            else
                device.SetGpuProgramDebugName(reinterpret_cast<GpuProgram*>(object), name);
            break;
        }
        case kGfxCmd_FlushToDevice:
            device.FlushToDevice(Read<int32_t>(stream));
            break;
        // Reached by numbers that IsHandledCommand lets through but that have no case here. The
        // number is all that has been read for them.
        default: ReportUnhandledCommand(g_LastExecutedGfxCommand.load(), command); break;
    }
}
