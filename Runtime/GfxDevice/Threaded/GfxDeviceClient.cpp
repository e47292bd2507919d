#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceObjectMemory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/Jobs/StreamRingBuffer.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Time/ElapsedTime.h"

namespace
{
// Widens an address to a 64-bit word, so payloads have the same layout whatever the pointer size.
// Only the address is sent: the object behind it has to stay alive until the command that carries
// it has been executed.
uint64_t AsWord(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }

// Two descriptions share a key only when every one of their bytes matches, padding included. The
// explicit N makes the compiler stop when a description changes size and its map key was not
// adapted.
template<size_t N, class T> std::array<uint8_t, N> KeyOf(const T& description)
{
    static_assert(sizeof(T) == N, "state descriptions are keyed by all their bytes");
    std::array<uint8_t, N> key;
    std::memcpy(key.data(), &description, N);
    return key;
}


// The caller's temporary copy between begin-write and end-write, 32-byte aligned.
void* AllocateWriteCopy(size_t size)
{
    // aligned_alloc is given a size that is a multiple of its alignment: 1 to 32 bytes become 32,
    // and 33 becomes (33 + 31) & ~31 = 64. A zero size is raised to 32 so that an empty write
    // still gets a real block. The block is released with std::free.
    const size_t rounded = size == 0 ? 32 : (size + 31) & ~size_t(31);
    return std::aligned_alloc(32, rounded);
}

} // namespace

// --- recording contexts ---

ClientRecordingContext::ClientRecordingContext()
{
    // Only the stream object is made here. The device constructor chooses its mode with Create,
    // because the live context needs a ring and the recording context a buffer that grows.
    stream = new StreamRingBuffer();
}

// calledLists holds one reference per entry. After a finished recording it is empty, since
// EndRecording moved the references to the new list; what is dropped here belongs to a recording
// that never ended.
ClientRecordingContext::~ClientRecordingContext()
{
    for (ThreadedDisplayList* list : calledLists)
        list->DropReference();
    delete stream;
}

// Puts the context back to what a fresh recording expects. EndRecording calls it after the new
// list has been built from the context, because the patches, the fog position and the uncacheable
// mark are lost here.
void ClientRecordingContext::Reset()
{
    uncacheable = false;
    shadersSet = false;
    for (bool& bound : stageBound)
        bound = false;
    // -1 means that the recording has neither set nor cleared fog. ClearFogParams stores -2, and a
    // value from 0 up is the byte offset of the last fog record in the stream.
    fogPosition = -1;
    stencilMask = 0;
    stream->ResetPositions();
    patches.Clear();
    // Handed to the list the recording became, or given back with the recording.
    for (ThreadedDisplayList* list : calledLists)
        list->DropReference();
    // The references are gone, so the entries must go too: otherwise the next Reset or the
    // destructor would drop them a second time.
    calledLists.clear();
}

// --- construction ---

void* GfxDeviceClient::operator new(size_t size) { return AllocateGfxDeviceObject(size, 32); }
// Partner of the operator new above. The object was allocated through AllocateGfxDeviceObject with
// 32-byte alignment, so its memory has to go back through the matching free function.
void GfxDeviceClient::operator delete(void* memory) { FreeGfxDeviceObject(memory); }

// Sets up both contexts: context 0 is the live one and context 1 is used for recording. m_Writing
// starts equal to threaded, so with a render thread commands are queued from the first call, and
// without one calls go directly to the API device.
GfxDeviceClient::GfxDeviceClient(bool threaded, bool withoutApiDevice) : m_Threaded(threaded), m_Writing(threaded)
{
    // Without a render thread nobody would drain the ring, so it is not created. The growable
    // stream is created in both modes, because display lists can be recorded without a render
    // thread too.
    if (threaded)
        m_Contexts[0].stream->Create(StreamRingBuffer::kModeThreaded, kGfxCommandRingSize);
    m_Contexts[1].stream->Create(StreamRingBuffer::kModeGrowable, 0);
    m_CurrentContext = &m_Contexts[0];
    // Null stands for having no stream to write to. SubmitCommands checks for it; the writing
    // paths are kept off it by m_Writing, which BeginRecording sets only after it has chosen a
    // stream.
    m_CurrentStream = threaded ? m_Contexts[0].stream : nullptr;
    m_World.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    m_BuiltinParamValues.GetMatrix(kShaderMatView).SetIdentity();
    m_BuiltinParamValues.GetMatrix(kShaderMatProj).SetIdentity();
    m_BuiltinParamValues.GetMatrix(kShaderMatViewProj).SetIdentity();
    // Bit 1 marks the world matrix as changed, bit 2 the view and bit 4 the projection, so 7 marks
    // all three. The first GetWorldViewMatrix therefore computes its product instead of returning
    // the initial matrix.
    m_TransformDirty = 7;
    // -1 says that the scissor has been neither set nor disabled yet; SetScissorRect stores 1 and
    // DisableScissor stores 0.
    m_ScissorState = -1;
    // Matches the display colour surface bound in slot 0 below. The contents tracking walks
    // exactly this many colour slots.
    m_BoundColorCount = 1;

    m_DisplayColorSurface = new ClientRenderSurface();
    m_DisplayColorSurface->backBuffer = 1;
    m_DisplayColorSurface->colorSurface = 1;
    m_DisplayDepthSurface = new ClientRenderSurface();
    m_DisplayDepthSurface->backBuffer = 1;
    m_DisplayDepthSurface->colorSurface = 0;
    SetDisplayColorTarget(m_DisplayColorSurface);
    SetDisplayDepthTarget(m_DisplayDepthSurface);
    // The display counts as bound from the start, so a clear or draw before the first
    // SetRenderTargets is tracked against these surfaces.
    m_BoundColor[0] = m_DisplayColorSurface;
    m_BoundDepth = m_DisplayDepthSurface;

    // The worker is created without threading too, unless the caller asked for no API device.
    // m_Worker can therefore be null, which is why the waiting paths test it.
    if (!withoutApiDevice)
        m_Worker = CreateGfxDeviceWorker(kGfxMaxDisplayListDepth, m_Contexts[0].stream);
}

GfxDeviceClient::~GfxDeviceClient()
{
    // The base's support buffers are the client's stand-ins: their deletes go out before the quit.
    ReleaseHelperBuffers();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        // The ring may be lent to the main thread still; the render thread needs it back to quit.
        while (m_OwnershipDepth > 0)
        {
            // Forces the count to one, so that a single ReleaseThreadOwnership does the full
            // hand-back however deeply the ownership was nested. With a depth of 3 this sets 1,
            // the release brings it to 0, and the loop ends.
            m_OwnershipDepth = 1;
            ReleaseThreadOwnership();
        }
        // A recording may still have been open, with the current stream pointing at its buffer.
        // The quit has to reach the worker, so it goes into the live ring.
        m_CurrentStream = m_Contexts[0].stream;
        m_Writing = true;
        WriteCommand(kGfxCmd_Quit);
        SubmitCommands();
        // The reply shows that the worker has worked through the ring up to the quit. Only then
        // may the objects that earlier commands point to be deleted.
        WaitForWorkerReply();
    }
    // The base destructor waits for geometry jobs through this client's operations: nothing may be
    // written from here on.
    m_Threaded = false;
    m_Writing = false;
    SetDisplayColorTarget(nullptr);
    SetDisplayDepthTarget(nullptr);
    delete m_DisplayColorSurface;
    delete m_DisplayDepthSurface;
    m_Declarations.Clear();
    for (auto& entry : m_BlendStates)
        delete entry.second;
    for (auto& entry : m_DepthStates)
        delete entry.second;
    for (auto& entry : m_StencilStates)
        delete entry.second;
    for (auto& entry : m_RasterStates)
        delete entry.second;
    for (auto& entry : m_ConstantBuffers)
        delete entry.second;
    // Makes any later SubmitCommands do nothing. The streams themselves are deleted with their
    // contexts, after this destructor body has finished.
    m_CurrentStream = nullptr;
    // The shared dynamic VBO is the client's own and goes before the worker and its device.
    if (DynamicVBO* vbo = TakeSharedDynamicVBO())
        delete static_cast<ThreadedDynamicVBO*>(vbo);
    delete m_Worker;
    m_Worker = nullptr;
    // Only cleared, not deleted: the client borrows this pointer from whoever attached it.
    m_RealDevice = nullptr;
}

// Copies the device's properties into the client, so that the main thread can read them later
// without asking the other thread. With a null device the client works alone, with fixed values of
// its own.
void GfxDeviceClient::AttachRealDevice(GfxThreadableDevice* device)
{
    // Set before anything else, because AcquireThreadOwnership below takes the context through
    // this pointer.
    m_RealDevice = device;
    if (device == nullptr)
    {
        // No API device will answer, so the client reports its own renderer kind and OpenGL-style
        // clip depth. The early return also leaves out the activation, which needs a device.
        m_Renderer = kGfxRendererClientOnly;
        m_UsesOpenGLClipDepth = true;
        m_SecondConvention = false;
        m_ReservedHint = 1;
        return;
    }
    m_Renderer = device->GetRenderer();
    m_UsesOpenGLClipDepth = device->UsesOpenGLStyleClipDepth();
    m_SecondConvention = device->UsesSecondConvention();
    m_ReservedHint = device->GetReservedHint();
    m_RenderTargetValue = device->GetRenderTargetValue();
    m_RenderTexturesNeedNoFlip = device->RenderTexturesNeedNoFlip();
    m_IsInitialized = device->IsInitialized();
    // The activation has to run while this thread holds the API context. With a render thread, the
    // acquire makes the worker give the context up first and the release returns it; without one,
    // both calls return at once.
    AcquireThreadOwnership();
    device->OnDeviceThreadActivated(false);
    ReleaseThreadOwnership();
}

// --- writing ---

template<class T> void GfxDeviceClient::Write(const T& value)
{
    // The size of T decides how far the stream moves, so callers name the type outright. The
    // reader has to take the same types in the same order, or everything behind this value is read
    // from the wrong place.
    m_CurrentStream->WriteValueType(value);
}

// The command word opens a record and its payload has to follow directly. Nothing is shown to the
// worker here: that takes a publish, so several small commands can travel together.
void GfxDeviceClient::WriteCommand(uint32_t command) { m_CurrentStream->WriteValueType<uint32_t>(command); }

// Copies a record into the stream, so the caller's memory may be reused as soon as this returns.
// The record takes up GfxStreamSpanOf(size) bytes, which can be more than its own size, and the
// reader has to skip by the same span.
void GfxDeviceClient::WriteRecord(const void* record, uint32_t size, uint32_t alignment)
{
    void* target = m_CurrentStream->GetWriteDataPointer(GfxStreamSpanOf(size), alignment);
    if (target == nullptr)
        return;
    std::memcpy(target, record, size);
    // Clears the bytes between the end of the record and the end of its span, so no leftovers of
    // older data in the buffer travel along.
    if (GfxStreamSpanOf(size) != size)
        std::memset(static_cast<uint8_t*>(target) + size, 0, GfxStreamSpanOf(size) - size);
}

// Reserves room for a record that the caller fills in place, so that single fields can be
// registered as patches at their final address. The caller has to test for null and fill the whole
// record before the next publish.
uint8_t* GfxDeviceClient::WritePatchedRecord(uint32_t command, uint32_t size)
{
    WriteCommand(command);
    return static_cast<uint8_t*>(m_CurrentStream->GetWriteDataPointer(GfxStreamSpanOf(size), 4));
}

// Makes everything written so far visible to the reader. The test for null lets code shared by all
// modes call this when there is no stream.
void GfxDeviceClient::SubmitCommands()
{
    if (m_CurrentStream != nullptr)
        m_CurrentStream->PublishWrite();
}

// Blocks until the worker signals. The command that is answered must have been published first:
// the worker cannot reply to something it cannot see, and the wait would not end.
void GfxDeviceClient::WaitForWorkerReply()
{
    if (m_Worker != nullptr)
        m_Worker->WaitForSignal();
    // Keeps reads after the wait from being moved ahead of it. Callers read results that the
    // worker stored in their local variables, and must see those stores.
    AtomicMemoryBarrier();
}

// Write, publish, wait: the order is fixed, because the wait only ends once the worker has reached
// the command.
void GfxDeviceClient::WriteBlockingCommand(uint32_t command)
{
    WriteCommand(command);
    SubmitCommands();
    WaitForWorkerReply();
}

// Sends a block of bytes in one of three ways: as a bare address, in chunks, or copied whole. With
// pointerOnly the caller has to keep the data alive and unchanged until the command has run; in
// the other two cases the bytes are in the stream when this returns.
void GfxDeviceClient::WriteDataBlock(const void* data, uint32_t size, bool pointerOnly)
{
    StreamRingBuffer& stream = *m_CurrentStream;
    if (pointerOnly)
    {
        stream.WriteValueType<uint64_t>(AsWord(data));
        stream.PublishWrite();
        return;
    }
    // A block larger than the stream's chunk size is sent in pieces, so the ring need not hold it
    // all at once. While a list is being recorded no reader empties the buffer in the meantime, so
    // the block is always stored in one piece.
    if (static_cast<int32_t>(size) > static_cast<int32_t>(stream.GetChunkSize()) && m_ListDepth == 0)
    {
        stream.WriteChunked(data, size, kGfxStreamAlignment, kGfxStreamChunkSize);
        return;
    }
    // Hands over the header before the data, so the worker can already start on it and on what
    // came before. The publish after the copy then releases the data itself.
    stream.PublishWrite();
    if (size > 0)
        WriteRecord(data, size, kGfxStreamAlignment);
    stream.PublishWrite();
}

// Sends a debug name by value, so the caller's string may disappear right after the call. A null
// name travels as an empty string, and the length counts the terminator: "abc" is sent with length
// 4.
void GfxDeviceClient::WriteName(uint32_t command, uint64_t object, const char* name)
{
    const char* text = name != nullptr ? name : "";
    const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
    WriteCommand(command);
    // The header goes first because the text has no fixed size: the reader learns from it how many
    // bytes to take.
    GfxCmdNameHeader header{object, length, 0};
    WriteRecord(&header, sizeof(header), 8);
    WriteRecord(text, length, 4);
}

// --- state ---

void GfxDeviceClient::ResetCachedState()
{
    // The base and the client's own copies are reset right away, while the command resets the API
    // device when its turn comes. Getters on this thread therefore give the reset values at once.
    GfxDevice::ResetCachedState();
    m_WorldView.SetIdentity();
    m_World.SetIdentity();
    m_Projection.SetIdentity();
    m_BuiltinParamValues.GetMatrix(kShaderMatView).SetIdentity();
    m_BuiltinParamValues.GetMatrix(kShaderMatProj).SetIdentity();
    m_BuiltinParamValues.GetMatrix(kShaderMatViewProj).SetIdentity();
    m_TransformDirty = 7;
    // The pattern used by the calls from here on: write a command when writing, otherwise call the
    // API device if there is one. With neither, only the state kept in the client changes.
    if (m_Writing)
        WriteCommand(kGfxCmd_ResetCachedState);
    else if (m_RealDevice != nullptr)
        m_RealDevice->ResetCachedState();
}

void GfxDeviceClient::SetReservedHint(int value)
{
    m_ReservedHint = value;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetReservedHint);
        Write<int32_t>(value);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetReservedHint(value);
}

// Notes on this thread what the bound surfaces contain after a clear. Depth and stencil share one
// surface, so a clear of either marks the depth surface as cleared.
void GfxDeviceClient::TrackClear(uint32_t clearFlags)
{
    if (!m_TrackSurfaceContents)
        return;
    if ((clearFlags & kGfxClearColor) != 0)
        for (int i = 0; i < m_BoundColorCount; ++i)
            if (m_BoundColor[i] != nullptr)
                m_BoundColor[i]->contentsState = kSurfaceContentsCleared;
    if ((clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0 && m_BoundDepth != nullptr)
        m_BoundDepth->contentsState = kSurfaceContentsCleared;
}

// Marks all bound surfaces as drawn into, replacing an earlier cleared mark. The draw calls use it
// directly and immediate mode reaches it through CommitPendingState.
void GfxDeviceClient::TrackDrawInto()
{
    if (!m_TrackSurfaceContents)
        return;
    for (int i = 0; i < m_BoundColorCount; ++i)
        if (m_BoundColor[i] != nullptr)
            m_BoundColor[i]->contentsState = kSurfaceContentsDrawn;
    if (m_BoundDepth != nullptr)
        m_BoundDepth->contentsState = kSurfaceContentsDrawn;
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    TrackClear(clearFlags);
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_Clear);
        GfxCmdClear payload{clearFlags, {color.r, color.g, color.b, color.a}, depth, stencil};
        WriteRecord(&payload, sizeof(payload), 4);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceClient::SetProjectionFlipY(bool flip)
{
    // An unchanged value costs no command. SetProjectionMatrix reads m_ProjectionFlipY when it
    // adjusts its matrix for the shaders.
    if (flip == m_ProjectionFlipY)
        return;
    GfxDevice::SetProjectionFlipY(flip);
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetProjectionFlipY);
        Write<uint32_t>(flip ? 1u : 0u);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetProjectionFlipY(flip);
}

void GfxDeviceClient::BlendBarrier()
{
    if (m_Writing)
        WriteCommand(kGfxCmd_BlendBarrier);
    else if (m_RealDevice != nullptr)
        m_RealDevice->BlendBarrier();
}

namespace
{
// Looks the description up in the client's map; a new entry gets a stand-in that holds the
// description. created is true for a new one.
template<class Handle, class Map, class Key, class Description>
Handle* FindOrAddState(Map& map, const Key& key, const Description& description, bool& created)
{
    auto found = map.find(key);
    if (found != map.end())
    {
        created = false;
        return found->second;
    }
    Handle* handle = new Handle();
    handle->sourceState = description;
    map.emplace(key, handle);
    created = true;
    return handle;
}
} // namespace

// Equal descriptions give the same handle, and only the first request sends a command or reaches
// the API device. Callers may ask again for a state they already have at the price of one map
// lookup, and may compare handles by address.
DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    bool created = false;
    ClientBlendState* handle = FindOrAddState<ClientBlendState>(m_BlendStates, KeyOf<12>(state), state, created);
    if (!created)
        return handle;
    // When writing, the handle is returned before a real state stands behind it. That is enough,
    // because later set commands name the handle and are executed after this one in the same
    // stream.
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CreateBlendState);
        Write<uint64_t>(AsWord(handle));
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        handle->real = m_RealDevice->CreateBlendState(handle->sourceState);
    return handle;
}

// Works like CreateBlendState, with a two-byte description as the key. KeyOf refuses to compile if
// GfxDepthState ever grows, so a new field cannot be left out of the lookup unnoticed.
DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    bool created = false;
    ClientDepthState* handle = FindOrAddState<ClientDepthState>(m_DepthStates, KeyOf<2>(state), state, created);
    if (!created)
        return handle;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CreateDepthState);
        Write<uint64_t>(AsWord(handle));
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        handle->real = m_RealDevice->CreateDepthState(handle->sourceState);
    return handle;
}

// Shares handles in the same way as the blend states. The reference value is not part of the key:
// SetStencilState passes it separately, so one state serves all reference values.
DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    bool created = false;
    ClientStencilState* handle = FindOrAddState<ClientStencilState>(m_StencilStates, KeyOf<12>(state), state, created);
    if (!created)
        return handle;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CreateStencilState);
        Write<uint64_t>(AsWord(handle));
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        handle->real = m_RealDevice->CreateStencilState(handle->sourceState);
    return handle;
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    bool created = false;
    ClientRasterState* handle = FindOrAddState<ClientRasterState>(m_RasterStates, KeyOf<12>(state), state, created);
    if (!created)
        return handle;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CreateRasterState);
        Write<uint64_t>(AsWord(handle));
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        handle->real = m_RealDevice->CreateRasterState(handle->sourceState);
    return handle;
}

// Sets a blend state whose alpha reference may come from a material property instead of being a
// fixed number. The value is resolved against the sheets now, and its slot is noted in the
// context's patches so that a recorded list can fill it in again.
void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, const GfxFloatRef& alphaRef, const PropertySheet* sheet,
                                          const PropertySheet* secondSheet)
{
    if (!m_Writing)
    {
        GfxDevice::RecordSetBlendState(state, alphaRef, sheet, secondSheet);
        return;
    }
    WriteCommand(kGfxCmd_SetBlendState);
    Write<uint64_t>(AsWord(state));
    StreamRingBuffer& stream = *m_CurrentStream;
    // The same command is written by SetBlendState, so both have to produce the same layout: the
    // command word, the address of the state and one 4-byte float. Only the way the float is
    // filled in differs.
    void* target = stream.GetWriteDataPointer(4, 4);
    if (target != nullptr)
        PatchRecordFloat(m_CurrentContext->patches, alphaRef, target, static_cast<const uint8_t*>(stream.GetBuffer()), sheet,
                         secondSheet);
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetBlendState);
        Write<uint64_t>(AsWord(state));
        Write<float>(alphaRef);
    }
    else if (m_RealDevice != nullptr && state != nullptr)
        m_RealDevice->SetBlendState(static_cast<const ClientBlendState*>(state)->real, alphaRef);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetRasterState);
        Write<uint64_t>(AsWord(state));
    }
    else if (m_RealDevice != nullptr && state != nullptr)
        m_RealDevice->SetRasterState(static_cast<const ClientRasterState*>(state)->real);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetDepthState);
        Write<uint64_t>(AsWord(state));
    }
    else if (m_RealDevice != nullptr && state != nullptr)
        m_RealDevice->SetDepthState(static_cast<const ClientDepthState*>(state)->real);
}

// The reference value travels next to the state, as a signed 32-bit word behind the state's
// address.
void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetStencilState);
        Write<uint64_t>(AsWord(state));
        Write<int32_t>(stencilRef);
    }
    else if (m_RealDevice != nullptr && state != nullptr)
        m_RealDevice->SetStencilState(static_cast<const ClientStencilState*>(state)->real, stencilRef);
}

// Sends no command. The mask is kept in the device and in the current context, and the context's
// copy goes back to 0 at the start of each recording and at each Reset.
void GfxDeviceClient::SetStencilRefMask(int mask)
{
    m_StencilRefMask = mask;
    m_CurrentContext->stencilMask = mask;
}

void GfxDeviceClient::SetSRGBWriteMode(bool enable)
{
    m_SRGBWrite = enable;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetSRGBWriteMode);
        // Booleans take a whole 32-bit word in the stream, which keeps the values behind them
        // aligned to 4 bytes.
        Write<uint32_t>(enable ? 1u : 0u);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetSRGBWriteMode(enable);
}

void GfxDeviceClient::SetGlobalCullFlip(bool flip)
{
    m_GlobalCullFlip = flip;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetGlobalCullFlip);
        Write<uint32_t>(flip ? 1u : 0u);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetGlobalCullFlip(flip);
}

void GfxDeviceClient::SetForcedCullMode(int cullMode)
{
    m_ForcedCullMode = cullMode;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetForcedCullMode);
        Write<int32_t>(cullMode);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetForcedCullMode(cullMode);
}

void GfxDeviceClient::SetWireframeDrawing(bool wireframe)
{
    m_Wireframe = wireframe;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetWireframeDrawing);
        Write<uint32_t>(wireframe ? 1u : 0u);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetWireframeDrawing(wireframe);
}

// --- transforms ---

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Only marks the product as outdated. The multiplication is left to GetWorldViewMatrix, so
    // setting many world matrices without asking for the product costs nothing extra.
    m_TransformDirty |= 1;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetWorldMatrix);
        WriteRecord(&matrix, sizeof(Matrix4x4f), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    // Sets both the view bit and the world bit, since the world matrix is replaced below as well.
    m_TransformDirty |= 3;
    m_BuiltinParamValues.SetMatrix(kShaderMatView, matrix);
    // Uses the projection stored for the shaders, which is the adjusted one. SetProjectionMatrix
    // does not refresh this product, so it matches a new projection only after the view has been
    // set again.
    m_BuiltinParamValues.SetMatrix(kShaderMatViewProj, m_BuiltinParamValues.GetMatrix(kShaderMatProj) * matrix);
    // A new view discards the old world matrix. Callers therefore set the view first and the world
    // matrix after it.
    m_World.SetIdentity();
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetViewMatrix);
        WriteRecord(&matrix, sizeof(Matrix4x4f), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetViewMatrix(matrix);
}

// Keeps two forms of the projection: the matrix as given in m_Projection, and a copy adjusted to
// the API's clip space and flip for the shader values. The command and the direct call both carry
// the matrix as given.
void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_TransformDirty |= 4;
    m_Projection = matrix;
    // The adjustment changes its argument in place, so it works on a copy and leaves the caller's
    // matrix and m_Projection alone.
    Matrix4x4f adjusted = matrix;
    // A constant property of the device: safe from this thread in every mode.
    if (m_RealDevice != nullptr)
        m_RealDevice->AdjustProjectionForApi(adjusted, m_UsesOpenGLClipDepth, m_ProjectionFlipY);
    else
        AdjustProjectionForApi(adjusted, m_UsesOpenGLClipDepth, m_ProjectionFlipY);
    m_BuiltinParamValues.SetMatrix(kShaderMatProj, adjusted);
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetProjectionMatrix);
        WriteRecord(&matrix, sizeof(Matrix4x4f), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetProjectionMatrix(matrix);
}

// Computes view times world only when one of the two has changed since the last call. It does so
// in a const method, so the product and the dirty bits are a cache. The returned reference shows a
// new value after the next recomputation, so keep a copy if the old one is needed.
const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    if ((m_TransformDirty & 3) != 0)
    {
        m_WorldView = m_BuiltinParamValues.GetMatrix(kShaderMatView) * m_World;
        // Clears the world and view bits and leaves the projection bit as it was: 7 becomes 4.
        m_TransformDirty &= ~3;
    }
    return m_WorldView;
}

void GfxDeviceClient::SetLodFadeParam(float fade)
{
    GfxDevice::SetLodFadeParam(fade);
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetLodFadeParam);
        Write<float>(fade);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetLodFadeParam(fade);
}

void GfxDeviceClient::SetLightmapScaleOffset(const Vector4f& scaleOffset)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetLightmapScaleOffset);
        WriteRecord(&scaleOffset, sizeof(Vector4f), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetLightmapScaleOffset(scaleOffset);
}

void GfxDeviceClient::SetTransformCullFlip(bool flip)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetTransformCullFlip);
        Write<uint32_t>(flip ? 1u : 0u);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetTransformCullFlip(flip);
}

// --- fixed function ---

void GfxDeviceClient::SetFixedFunctionLighting(bool lightingOn, bool separateSpecular, int colorMaterialMode)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetFixedFunctionLighting);
        // Two flags and two zero bytes make up one full word, so the following integer stays
        // aligned and no undefined bytes are sent.
        const uint8_t flags[4] = {static_cast<uint8_t>(lightingOn), static_cast<uint8_t>(separateSpecular), 0, 0};
        WriteRecord(flags, 4, 4);
        Write<int32_t>(colorMaterialMode);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetFixedFunctionLighting(lightingOn, separateSpecular, colorMaterialMode);
}

// Records a material whose colours and shininess may be property references. Each value is
// resolved straight into the reserved record and noted as a patch, which is why the record is
// reserved first and not built on the stack.
void GfxDeviceClient::RecordSetFixedFunctionMaterial(const GfxVectorRef& ambient, const GfxVectorRef& diffuse, const GfxVectorRef& specular,
                                                     const GfxVectorRef& emissive, const GfxFloatRef& shininess, const PropertySheet* sheet,
                                                     const PropertySheet* secondSheet)
{
    if (!m_Writing)
    {
        GfxDevice::RecordSetFixedFunctionMaterial(ambient, diffuse, specular, emissive, shininess, sheet, secondSheet);
        return;
    }
    uint8_t* target = WritePatchedRecord(kGfxCmd_SetFixedFunctionMaterial, sizeof(GfxFixedFunctionMaterial));
    if (target == nullptr)
        return;
    const auto* start = static_cast<const uint8_t*>(m_CurrentStream->GetBuffer());
    const GfxVectorRef* colors[4] = {&ambient, &diffuse, &specular, &emissive};
    // The colours lie 16 bytes apart in the order ambient, diffuse, specular, emissive, at offsets
    // 0, 16, 32 and 48. This relies on the struct beginning with these four vectors in this order;
    // together with the 4-byte shininess they make up the 68 bytes of the record.
    for (int i = 0; i < 4; ++i)
        PatchRecordVector(m_CurrentContext->patches, *colors[i], target + 16 * i, start, sheet, secondSheet);
    PatchRecordFloat(m_CurrentContext->patches, shininess, target + offsetof(GfxFixedFunctionMaterial, shininess), start, sheet, secondSheet);
}

void GfxDeviceClient::SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material)
{
    // RecordSetFixedFunctionMaterial writes the same command with the same number of bytes. A
    // change to the struct has to be followed there as well, which this check brings to light.
    static_assert(sizeof(GfxFixedFunctionMaterial) == 68, "the material travels as 68 bytes");
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetFixedFunctionMaterial);
        WriteRecord(&material, sizeof(material), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetFixedFunctionMaterial(material);
}

void GfxDeviceClient::RecordSetFixedFunctionColor(const GfxVectorRef& color, const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    if (!m_Writing)
    {
        GfxDevice::RecordSetFixedFunctionColor(color, sheet, secondSheet);
        return;
    }
    // A single vector slot, with the same command and size as SetFixedFunctionColor, so the reader
    // does not need to know which of the two wrote it.
    uint8_t* target = WritePatchedRecord(kGfxCmd_SetFixedFunctionColor, sizeof(ColorRGBAf));
    if (target == nullptr)
        return;
    PatchRecordVector(m_CurrentContext->patches, color, target, static_cast<const uint8_t*>(m_CurrentStream->GetBuffer()), sheet, secondSheet);
}

void GfxDeviceClient::SetFixedFunctionColor(const ColorRGBAf& color)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetFixedFunctionColor);
        WriteRecord(&color, sizeof(ColorRGBAf), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetFixedFunctionColor(color);
}

// Resolves the fog values into a reserved record, as the other recording calls do, and also
// updates the fog kept in the client. The record has the layout of GfxFogParams, so the finished
// bytes can be copied back into m_FogParams.
void GfxDeviceClient::RecordSetFogParams(int mode, const GfxVectorRef& color, const GfxFloatRef& start, const GfxFloatRef& end,
                                         const GfxFloatRef& density, const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    if (!m_Writing)
    {
        GfxDevice::RecordSetFogParams(mode, color, start, end, density, sheet, secondSheet);
        return;
    }
    uint8_t* target = WritePatchedRecord(kGfxCmd_SetFogParams, sizeof(GfxFogParams));
    if (target == nullptr)
        return;
    const auto* blockStart = static_cast<const uint8_t*>(m_CurrentStream->GetBuffer());
    // Remembers where the list's last fog record starts, as a byte offset and not as an address,
    // so the value stays right if the bytes are later kept somewhere else. A later fog call in the
    // same recording overwrites it.
    if (m_ListDepth > 0)
        m_CurrentContext->fogPosition = static_cast<int32_t>(target - blockStart);
    // The mode is a plain number and needs no patch. It is copied as 32 bits so that its width in
    // the record is fixed.
    const int32_t recordedMode = mode;
    std::memcpy(target + offsetof(GfxFogParams, mode), &recordedMode, sizeof(recordedMode));
    GfxPatchLists& patches = m_CurrentContext->patches;
    PatchRecordVector(patches, color, target + offsetof(GfxFogParams, color), blockStart, sheet, secondSheet);
    PatchRecordFloat(patches, start, target + offsetof(GfxFogParams, start), blockStart, sheet, secondSheet);
    PatchRecordFloat(patches, end, target + offsetof(GfxFogParams, end), blockStart, sheet, secondSheet);
    PatchRecordFloat(patches, density, target + offsetof(GfxFogParams, density), blockStart, sheet, secondSheet);
    // The shared fog record takes the values as resolved now, as a plain fog set would.
    std::memcpy(&m_FogParams, target, sizeof(GfxFogParams));
}

void GfxDeviceClient::SetFogParams(const GfxFogParams& fog)
{
    static_assert(sizeof(GfxFogParams) == 32, "the fog record travels as 32 bytes");
    m_FogParams = fog;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetFogParams);
        // Reserves the space itself instead of using WriteRecord, because it needs the address of
        // the record to compute the fog position for a list being recorded.
        void* target = m_CurrentStream->GetWriteDataPointer(sizeof(GfxFogParams), 4);
        if (target != nullptr)
        {
            std::memcpy(target, &fog, sizeof(GfxFogParams));
            if (m_ListDepth > 0)
                m_CurrentContext->fogPosition =
                    static_cast<int32_t>(static_cast<uint8_t*>(target) - static_cast<uint8_t*>(m_CurrentStream->GetBuffer()));
        }
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetFogParams(fog);
}

void GfxDeviceClient::ClearFogParams()
{
    // Only the mode changes; the colour and distances of the last fog stay in the record.
    m_FogParams.mode = kFogDisabled;
    // -2 tells a cleared fog apart from one the recording never touched, which is -1.
    if (m_ListDepth > 0)
        m_CurrentContext->fogPosition = -2;
    if (m_Writing)
        WriteCommand(kGfxCmd_ClearFogParams);
    else if (m_RealDevice != nullptr)
        m_RealDevice->ClearFogParams();
}

// --- viewport and scissor ---

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetViewport);
        WriteRecord(&rect, sizeof(RectInt), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetViewport(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    // The state tells this thread whether the stored rectangle is in use. DisableScissor sets it
    // to 0 but leaves the rectangle as it was.
    m_ScissorState = 1;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetScissorRect);
        WriteRecord(&rect, sizeof(RectInt), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetScissorRect(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (m_Writing)
        WriteCommand(kGfxCmd_DisableScissor);
    else if (m_RealDevice != nullptr)
        m_RealDevice->DisableScissor();
}

// --- texture combiners ---

TextureCombiners* GfxDeviceClient::CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet* sheet,
                                                          bool litOrColored, bool separateSpecular)
{
    // Refuses an empty setup and one with more stages than the hardware has texture units. The
    // caller gets null and has to be prepared for it.
    if (stageCount <= 0 || stages == nullptr || stageCount > GetGraphicsCaps().maxTextureUnits)
        return nullptr;
    // All checks run before anything is allocated or written, so a refusal leaves nothing to undo.
    // When there is no API device the test for supported combiners is left out.
    for (int i = 0; i < stageCount; ++i)
        if (m_RealDevice != nullptr && !m_RealDevice->IsCombinerSupported(stages[i].combColor))
            return nullptr;
    for (int i = 0; i < stageCount; ++i)
        if (!LookUpCombinerSourceAllowed(stages[i], sheet))
            return nullptr;
    auto* block = new TextureCombinerBlock(stageCount, stages);
    if (m_Writing)
    {
        // A recorded list with this command must not be replayed: each replay would create the
        // combiners again for the same block. The mark makes EndRecording play the list once and
        // give it up.
        MarkUncacheable();
        WriteCommand(kGfxCmd_CreateTextureCombiners);
        Write<uint64_t>(AsWord(block));
        Write<int32_t>(stageCount);
        const uint8_t flags[4] = {static_cast<uint8_t>(litOrColored), static_cast<uint8_t>(separateSpecular), 0, 0};
        WriteRecord(flags, 4, 4);
    }
    else if (m_RealDevice != nullptr)
    {
        block->real = m_RealDevice->CreateTextureCombiners(stageCount, block->stages, sheet, litOrColored, separateSpecular);
        // Only the direct path can see a failure and return null for it. When writing, the block
        // is returned before the API device has seen it.
        if (block->real == nullptr)
        {
            delete block;
            return nullptr;
        }
    }
    return block;
}

void GfxDeviceClient::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    if (combiners == nullptr)
        return;
    auto* block = static_cast<TextureCombinerBlock*>(combiners);
    // The block is not deleted here, because commands already in the stream may still name it. Its
    // address goes along with the delete command, which has to be the last one to use it.
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_DeleteTextureCombiners);
        Write<uint64_t>(AsWord(block));
    }
    else
    {
        if (m_RealDevice != nullptr && block->real != nullptr)
            m_RealDevice->DeleteTextureCombiners(block->real);
        delete block;
    }
    // The caller's pointer is cleared in both modes, so it cannot be used or deleted again by
    // mistake.
    combiners = nullptr;
}

void GfxDeviceClient::SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    // A pass without texture stages goes on to the API device too, as a null block without stage
    // data: with nothing sent, the API device would keep the stage count of the pass before and build
    // this fixed-function pass with that pass's stages and textures.
    if (combiners == nullptr)
    {
        if (m_Writing)
        {
            WriteCommand(kGfxCmd_SetTextureCombiners);
            // A zero address ends the command: no texture or constant arrays follow it, and the
            // reader has to stop here for a null block.
            Write<uint64_t>(0);
        }
        else if (m_RealDevice != nullptr)
            m_RealDevice->SetTextureCombiners(nullptr, sheet, secondSheet);
        return;
    }
    auto* block = static_cast<TextureCombinerBlock*>(combiners);
    if (!m_Writing)
    {
        if (m_RealDevice != nullptr && block->real != nullptr)
            m_RealDevice->SetTextureCombiners(block->real, sheet, secondSheet);
        return;
    }
    // The stage count itself is not sent, since it can be read from the block. Both sides must
    // derive the size of the arrays from the same block.
    const int count = block->GetStageCount();
    WriteCommand(kGfxCmd_SetTextureCombiners);
    Write<uint64_t>(AsWord(block));
    StreamRingBuffer& stream = *m_CurrentStream;
    // One array holds the bindings of all stages, followed by the texel vectors of all stages.
    // With two stages it has 64 bytes: bindings at 0 and 16, texel vectors at 32 and 48. The
    // constants come in a second array of 16 bytes per stage.
    auto* textures = static_cast<uint8_t*>(stream.GetWriteDataPointer(static_cast<uint32_t>(2 * count * 16), 16));
    auto* constants = static_cast<uint8_t*>(stream.GetWriteDataPointer(static_cast<uint32_t>(count * 16), 4));
    if (textures == nullptr || constants == nullptr)
        return;
    const auto* start = static_cast<const uint8_t*>(stream.GetBuffer());
    for (int j = 0; j < count; ++j)
    {
        const TextureCombinerStage& stage = block->stages[j];
        uint8_t* binding = textures + 16 * j;
        uint8_t* texel = textures + 16 * count + 16 * j;
        // The textures of a recorded list may change between two calls, so they are entered as
        // patches. If that fails for one of them, the list would go on using the old texture, and
        // so it is marked as not replayable.
        if (m_ListDepth > 0)
        {
            if (!PatchRecordTexture(m_CurrentContext->patches, stage.texturePropertyID, 5, binding, texel, start, sheet, secondSheet))
                MarkUncacheable();
        }
        else
        {
            GfxTextureBinding found;
            float texelValues[4];
            int source = kPropertySourceMissing;
            LookUpTextureProperty(sheet, secondSheet, stage.texturePropertyID, 5, &found, texelValues, &source);
            std::memcpy(binding, &found, sizeof(found));
            std::memcpy(texel, texelValues, sizeof(texelValues));
        }
        float constant[4];
        // -1 means that the stage has no vector property for its constant. Each of the four
        // components is then taken on its own, as a fixed number or from a float property, so a
        // constant can mix both.
        if (stage.constantColorPropertyID == -1)
        {
            for (int c = 0; c < 4; ++c)
            {
                const TextureCombinerStage::FloatRef& ref = stage.constantColor[c];
                int source = kPropertySourceMissing;
                constant[c] = ref.propertyID == -1 ? ref.value : *LookUpFloatProperty(sheet, secondSheet, ref.propertyID, &source);
            }
        }
        else
        {
            int source = kPropertySourceMissing;
            const Vector4f* vector = LookUpVectorProperty(sheet, secondSheet, stage.constantColorPropertyID, &source);
            std::memcpy(constant, vector, sizeof(constant));
        }
        std::memcpy(constants + 16 * j, constant, sizeof(constant));
    }
    SubmitCommands();
}

// --- textures and programs ---

void GfxDeviceClient::SetTexture(int shaderStage, int unit, int sampler, TextureID texture, int dimension, float mipBias)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetTexture);
        GfxCmdSetTexture payload{static_cast<uint32_t>(shaderStage), static_cast<uint32_t>(unit), static_cast<uint32_t>(sampler), 0,
                                 texture.m_ID, static_cast<uint32_t>(dimension), mipBias};
        WriteRecord(&payload, sizeof(payload), 8);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetTexture(shaderStage, unit, sampler, texture, dimension, mipBias);
}

void GfxDeviceClient::ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMips,
                                                int colorSpace)
{
    // Queued whenever there is a render thread, even while the main thread holds the API context
    // and m_Writing is off. The current stream still points to the ring at that time.
    if (m_Threaded || m_Writing)
    {
        WriteCommand(kGfxCmd_ApplyTextureSamplerParams);
        GfxCmdSamplerParams payload{texture.m_ID, dimension, filter, wrap, anisoLevel, static_cast<uint8_t>(hasMips), {0, 0, 0},
                                    colorSpace};
        WriteRecord(&payload, sizeof(payload), 8);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ApplyTextureSamplerParams(texture, dimension, filter, wrap, anisoLevel, hasMips, colorSpace);
}

void GfxDeviceClient::ApplyPropertyBlock(const GfxPropertyBlockView& block)
{
    if (m_Writing)
    {
        // Both counts come before the arrays, so the reader knows how much to take. An empty array
        // writes nothing at all, not even padding. Records and values are copied, so the block may
        // be changed as soon as this returns.
        WriteCommand(kGfxCmd_ApplyPropertyBlock);
        Write<int32_t>(static_cast<int32_t>(block.recordCount));
        Write<int32_t>(static_cast<int32_t>(block.valueCount));
        if (block.recordCount > 0)
            WriteRecord(block.records, static_cast<uint32_t>(block.recordCount * sizeof(GfxPropertyRecord)), 4);
        if (block.valueCount > 0)
            WriteRecord(block.values, static_cast<uint32_t>(block.valueCount * sizeof(float)), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ApplyPropertyBlock(block);
}

// Builds a program and returns it in the same call, even with a render thread. The command holds
// the addresses of the source, the output record and a local variable for the result, so this
// function must not return before the worker has answered.
GpuProgram* GfxDeviceClient::BuildGpuProgramFromSource(const char* source, size_t length, GpuProgramCreationRecord& output)
{
    if (!m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->BuildGpuProgramFromSource(source, length, output) : nullptr;
    // Always on the live queue, so that a program is built at once even while a list is recorded.
    GpuProgram* result = nullptr;
    StreamRingBuffer* saved = m_CurrentStream;
    m_CurrentStream = m_Contexts[0].stream;
    WriteCommand(kGfxCmd_BuildGpuProgramFromSource);
    // A null source is sent with length 0, whatever length the caller gave, so the reader never
    // takes bytes from a null address.
    GfxCmdBuildProgram payload{AsWord(source), static_cast<uint64_t>(source != nullptr ? length : 0), AsWord(&output), AsWord(&result)};
    WriteRecord(&payload, sizeof(payload), 8);
    SubmitCommands();
    WaitForWorkerReply();
    // Puts the stream back, so that a recording in progress continues in its own buffer.
    m_CurrentStream = saved;
    return result;
}

// Binds one program per stage together with its parameter values. The values are resolved from the
// sheets on this thread, into the stream or into local blocks, so the side that executes the bind
// needs no access to the sheets.
void GfxDeviceClient::SetShadersMainThread(const GpuProgramStageBinding stages[kShaderStageCount], const PropertySheet* sheet,
                                           const PropertySheet* secondSheet)
{
    ClientRecordingContext& context = *m_CurrentContext;
    // All flags are cleared first, so a stage that this call leaves out counts as unbound.
    for (bool& bound : context.stageBound)
        bound = false;
    GfxCmdSetShaders record{};
    GpuProgram* programs[kShaderStageCount] = {};
    GpuProgramParameters* lists[kShaderStageCount] = {};
    for (int i = 0; i < kShaderStageCount; ++i)
    {
        // A stage needs both a program and its parameters. Otherwise its entries in the record
        // stay zero, and its size of 0 means that no value block follows.
        if (stages == nullptr || stages[i].program == nullptr || stages[i].parameters == nullptr)
            continue;
        programs[i] = stages[i].program;
        // The list is read-only once built; making it ready is the one change a bind may need.
        lists[i] = const_cast<GpuProgramParameters*>(stages[i].parameters);
        // Has to come before the size is read below, since that size decides how many bytes are
        // reserved for the stage's values.
        if (lists[i]->GetState() != GpuProgramParameters::kStateReady)
            lists[i]->MakeReady();
        record.programs[i] = AsWord(programs[i]);
        record.parameters[i] = AsWord(lists[i]);
        record.sizes[i] = lists[i]->GetValuesSize();
        // A program counts as bound only in the slot that belongs to its kind.
        context.stageBound[i] = programs[i]->kind == i;
        // A GLSL program sets the flags 4 and 5 in whatever slot it was passed, so
        // IsProgramStageBound reports those stages as bound too.
        if (programs[i]->kind == kGpuProgramKindGLSL)
            context.stageBound[4] = context.stageBound[5] = true;
    }
    context.shadersSet = true;
    if (m_Writing)
    {
        // The record with the programs, the lists and the sizes goes first, then one block of
        // values for each stage with a size above 0, in stage order. The reader needs the sizes to
        // find where each block ends.
        WriteCommand(kGfxCmd_SetShaders);
        WriteRecord(&record, sizeof(record), 8);
        StreamRingBuffer& stream = *m_CurrentStream;
        for (int i = 0; i < kShaderStageCount; ++i)
        {
            if (record.sizes[i] <= 0)
                continue;
            auto* block = static_cast<uint8_t*>(stream.GetWriteDataPointer(GfxStreamSpanOf(static_cast<size_t>(record.sizes[i])), 4));
            if (block == nullptr)
                continue;
            // While recording, the values are written together with patches relative to the start
            // of the buffer, so that later calls of the list can refresh them. On the live queue
            // they are used once, so they are written as final values without patches.
            if (m_ListDepth > 0)
            {
                bool failed = false;
                lists[i]->WriteValues(sheet, secondSheet, block, static_cast<const uint8_t*>(stream.GetBuffer()), &context.patches,
                                      &failed);
                // A value that could not be entered as a patch would stay frozen in the list, so
                // the list is given up after its first use.
                if (failed)
                    MarkUncacheable();
            }
            else
                lists[i]->WriteValues(sheet, secondSheet, block, block, nullptr, nullptr);
        }
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    // A device that is not yet initialized gets the call as it came, without prepared value
    // blocks.
    if (!m_RealDevice->IsInitialized())
    {
        m_RealDevice->SetShadersMainThread(stages, sheet, secondSheet);
        return;
    }
    // Without a stream the values need a home for the length of the call. The vectors provide it,
    // filled with zeros first, and a stage without values passes a null pointer.
    std::vector<uint8_t> blocks[kShaderStageCount];
    const uint8_t* blockPointers[kShaderStageCount] = {};
    const GpuProgramParameters* constLists[kShaderStageCount] = {};
    for (int i = 0; i < kShaderStageCount; ++i)
    {
        constLists[i] = lists[i];
        if (record.sizes[i] <= 0)
            continue;
        blocks[i].assign(static_cast<size_t>(record.sizes[i]), 0);
        lists[i]->WriteValues(sheet, secondSheet, blocks[i].data(), blocks[i].data(), nullptr, nullptr);
        blockPointers[i] = blocks[i].data();
    }
    m_RealDevice->SetProgramsFromRecording(programs, constLists, blockPointers);
}

// Answers from the current context, so during a recording it describes the programs the list has
// bound so far. An index out of range counts as not bound.
bool GfxDeviceClient::IsProgramStageBound(int shaderStage) const
{
    return shaderStage >= 0 && shaderStage < kShaderStageCount && m_CurrentContext->stageBound[shaderStage];
}

void GfxDeviceClient::SetCurrentStageBound(const bool bound[kShaderStageCount])
{
    for (int i = 0; i < kShaderStageCount; ++i)
        m_CurrentContext->stageBound[i] = bound[i];
}

void GfxDeviceClient::FreeGpuProgramObject(GpuProgram* program)
{
    if (m_Writing)
    {
        // Replaying the list would free the same program again, so a list with this command is
        // played only once.
        MarkUncacheable();
        WriteCommand(kGfxCmd_FreeGpuProgramObject);
        Write<uint64_t>(AsWord(program));
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->FreeGpuProgramObject(program);
}

void GfxDeviceClient::RegisterConstantBuffer(int nameID, int size)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_RegisterConstantBuffer);
        Write<int32_t>(nameID);
        Write<int32_t>(size);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->RegisterConstantBuffer(nameID, size);
}

// --- fixed-function lights ---

void GfxDeviceClient::SetFixedFunctionLightCount(int count)
{
    // Sets the diffuse colour of unused lights to zero, so that shaders reading all lights get no
    // light from them. With a count of 2, the lights 0 and 1 keep their values and the ones from 2
    // up are cleared. A negative count clears all of them.
    for (int i = count < 0 ? 0 : count; i < kMaxFixedFunctionLights; ++i)
        m_BuiltinParamValues.SetVector(kShaderVecLight0Diffuse + i, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetFixedFunctionLightCount);
        Write<int32_t>(count);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetFixedFunctionLightCount(count);
}

void GfxDeviceClient::SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light)
{
    static_assert(sizeof(GfxFixedFunctionLight) == 64, "a light travels as 64 bytes");
    // Lights outside the range are dropped before either the client's values or the API device are
    // touched.
    if (index < 0 || index >= kMaxFixedFunctionLights)
        return;
    // Updates the values on this thread in every mode; the command below carries the same light to
    // the API device.
    SetFixedFunctionLightParams(index, light);
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetFixedFunctionLight);
        Write<int32_t>(index);
        WriteRecord(&light, sizeof(light), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetFixedFunctionLight(index, light);
}

void GfxDeviceClient::SetFixedFunctionAmbient(const ColorRGBAf& ambient)
{
    // The shader values on this thread get the ambient colour at once, independent of when the
    // command is executed.
    m_BuiltinParamValues.SetVector(kShaderVecLightModelAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetFixedFunctionAmbient);
        WriteRecord(&ambient, sizeof(ColorRGBAf), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetFixedFunctionAmbient(ambient);
}

// --- buffers ---

namespace
{
// What sets the index and vertex buffer calls apart: the stand-in type, the commands and the API
// device's calls. Everything else they do is the same and lives in the member templates below.
struct ClientIndexBufferKind
{
    using Buffer = IndexBuffer;
    using Handle = ThreadedIndexBuffer;
    // The four commands have the same payload layouts for both kinds of buffer, because the same
    // templates write them.
    static constexpr uint32_t kCreate = kGfxCmd_CreateIndexBuffer, kUpdate = kGfxCmd_UpdateIndexBuffer,
                              kEndWrite = kGfxCmd_EndIndexBufferWrite, kDelete = kGfxCmd_DeleteIndexBuffer;
    static constexpr void (GfxDevice::*Register)(Buffer&) = &GfxDevice::RegisterIndexBuffer;
    static constexpr void (GfxDevice::*Unregister)(Buffer&) = &GfxDevice::UnregisterIndexBuffer;
    static constexpr Buffer* (GfxDevice::*Create)() = &GfxDevice::CreateIndexBuffer;
    static constexpr void (GfxDevice::*Update)(Buffer*, int, int, size_t, const void*, uint32_t) = &GfxDevice::UpdateIndexBuffer;
    static constexpr void* (GfxDevice::*BeginWrite)(Buffer*, size_t, size_t) = &GfxDevice::BeginIndexBufferWrite;
    static constexpr void (GfxDevice::*EndWrite)(Buffer*, size_t) = &GfxDevice::EndIndexBufferWrite;
    static constexpr void (GfxDevice::*Delete)(Buffer*) = &GfxDevice::DeleteIndexBuffer;
};

// Has to offer the same names as the index buffer kind, since the templates take everything
// through them.
struct ClientVertexBufferKind
{
    using Buffer = VertexBuffer;
    using Handle = ThreadedVertexBuffer;
    static constexpr uint32_t kCreate = kGfxCmd_CreateVertexBuffer, kUpdate = kGfxCmd_UpdateVertexBuffer,
                              kEndWrite = kGfxCmd_EndVertexBufferWrite, kDelete = kGfxCmd_DeleteVertexBuffer;
    static constexpr void (GfxDevice::*Register)(Buffer&) = &GfxDevice::RegisterVertexBuffer;
    static constexpr void (GfxDevice::*Unregister)(Buffer&) = &GfxDevice::UnregisterVertexBuffer;
    static constexpr Buffer* (GfxDevice::*Create)() = &GfxDevice::CreateVertexBuffer;
    static constexpr void (GfxDevice::*Update)(Buffer*, int, int, size_t, const void*, uint32_t) = &GfxDevice::UpdateVertexBuffer;
    static constexpr void* (GfxDevice::*BeginWrite)(Buffer*, size_t, size_t) = &GfxDevice::BeginVertexBufferWrite;
    static constexpr void (GfxDevice::*EndWrite)(Buffer*, size_t) = &GfxDevice::EndVertexBufferWrite;
    static constexpr void (GfxDevice::*Delete)(Buffer*) = &GfxDevice::DeleteVertexBuffer;
};
} // namespace

template<class Kind> typename Kind::Buffer* GfxDeviceClient::CreateBufferStandIn()
{
    auto* buffer = new typename Kind::Handle();
    (this->*Kind::Register)(*buffer);
    if (m_Writing)
    {
        WriteCommand(Kind::kCreate);
        Write<uint64_t>(AsWord(buffer));
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        buffer->real = (m_RealDevice->*Kind::Create)();
    return buffer;
}

// Passes on new contents or a new size for a buffer. Bit 0 of the flags sends only the address of
// the data, which then has to stay valid until the command has run; without it the bytes are
// copied.
template<class Kind>
void GfxDeviceClient::UpdateBufferStandIn(typename Kind::Buffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags)
{
    if (buffer == nullptr)
        return;
    buffer->SetUpdateInfo(usage, mode, size);
    if (m_Writing)
    {
        WriteCommand(Kind::kUpdate);
        // The last field tells the reader whether a data block follows. Without data the update
        // consists of this payload alone.
        GfxCmdUpdateBuffer payload{AsWord(buffer), usage, mode, size, flags, data != nullptr ? 1u : 0u};
        WriteRecord(&payload, sizeof(payload), 8);
        if (data != nullptr)
            WriteDataBlock(data, static_cast<uint32_t>(size), (flags & 1u) != 0);
    }
    else if (m_RealDevice != nullptr)
        (m_RealDevice->*Kind::Update)(RealOf(buffer), usage, mode, size, data, flags);
}

// Gives the caller memory to write to. In direct mode that is the API device's own memory; when
// writing it is a temporary copy, since the real buffer cannot be reached from this thread. Each
// begin has to be followed by the matching end.
template<class Kind> void* GfxDeviceClient::BeginBufferStandInWrite(typename Kind::Buffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    auto* handle = static_cast<typename Kind::Handle*>(buffer);
    if (!m_Writing)
        return m_RealDevice != nullptr ? (m_RealDevice->*Kind::BeginWrite)(handle->real, offset, size) : nullptr;
    if (offset == 0 && size == 0)
        size = static_cast<size_t>(handle->GetBufferSize());
    // Releases the copy of an earlier write that was never ended; freeing a null pointer does
    // nothing.
    std::free(handle->writeBuffer);
    handle->writeBuffer = static_cast<uint8_t*>(AllocateWriteCopy(size));
    handle->writeOffset = offset;
    handle->writeSize = size;
    return handle->writeBuffer;
}

// Sends the bytes that were written, counted from the start of the copy, to the offset given at
// the beginning. After a begin at offset 256 with 128 bytes, an end with 64 sends the first 64
// bytes for offset 256. With 0 bytes nothing is sent.
template<class Kind> void GfxDeviceClient::EndBufferStandInWrite(typename Kind::Buffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    auto* handle = static_cast<typename Kind::Handle*>(buffer);
    if (!m_Writing)
    {
        if (m_RealDevice != nullptr)
            (m_RealDevice->*Kind::EndWrite)(handle->real, bytesWritten);
        return;
    }
    if (bytesWritten != 0 && handle->writeBuffer != nullptr)
    {
        WriteCommand(Kind::kEndWrite);
        GfxCmdEndBufferWrite payload{AsWord(handle), handle->writeOffset, bytesWritten};
        WriteRecord(&payload, sizeof(payload), 8);
        WriteDataBlock(handle->writeBuffer, static_cast<uint32_t>(bytesWritten), false);
        SubmitCommands();
    }
    // The bytes were copied into the stream above and not passed by address, so the copy can be
    // released right here. The fields are reset so that the next begin starts clean.
    std::free(handle->writeBuffer);
    handle->writeBuffer = nullptr;
    handle->writeOffset = 0;
    handle->writeSize = 0;
}

template<class Kind> void GfxDeviceClient::DeleteBufferStandIn(typename Kind::Buffer* buffer)
{
    if (buffer == nullptr)
        return;
    auto* handle = static_cast<typename Kind::Handle*>(buffer);
    (this->*Kind::Unregister)(*handle);
    std::free(handle->writeBuffer);
    handle->writeBuffer = nullptr;
    if (m_Writing)
    {
        WriteCommand(Kind::kDelete);
        Write<uint64_t>(AsWord(handle));
        SubmitCommands();
        return;
    }
    if (m_RealDevice != nullptr && handle->real != nullptr)
        (m_RealDevice->*Kind::Delete)(handle->real);
    delete handle;
}

IndexBuffer* GfxDeviceClient::CreateIndexBuffer() { return CreateBufferStandIn<ClientIndexBufferKind>(); }

void GfxDeviceClient::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags)
{
    UpdateBufferStandIn<ClientIndexBufferKind>(buffer, usage, mode, size, data, flags);
}

void* GfxDeviceClient::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size)
{
    return BeginBufferStandInWrite<ClientIndexBufferKind>(buffer, offset, size);
}

void GfxDeviceClient::EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten)
{
    EndBufferStandInWrite<ClientIndexBufferKind>(buffer, bytesWritten);
}

void GfxDeviceClient::DeleteIndexBuffer(IndexBuffer* buffer) { DeleteBufferStandIn<ClientIndexBufferKind>(buffer); }

VertexBuffer* GfxDeviceClient::CreateVertexBuffer() { return CreateBufferStandIn<ClientVertexBufferKind>(); }

void GfxDeviceClient::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags)
{
    UpdateBufferStandIn<ClientVertexBufferKind>(buffer, usage, mode, size, data, flags);
}

void* GfxDeviceClient::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size)
{
    return BeginBufferStandInWrite<ClientVertexBufferKind>(buffer, offset, size);
}

void GfxDeviceClient::EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten)
{
    EndBufferStandInWrite<ClientVertexBufferKind>(buffer, bytesWritten);
}

void GfxDeviceClient::DeleteVertexBuffer(VertexBuffer* buffer) { DeleteBufferStandIn<ClientVertexBufferKind>(buffer); }

// Returns one declaration per layout from the client's cache and creates the real one on the first
// request. The created flag makes sure that this happens once.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    auto* declaration = static_cast<ThreadedVertexDeclaration*>(m_Declarations.GetDeclaration(layout));
    if (declaration == nullptr || declaration->created)
        return declaration;
    if (m_Threaded)
    {
        StreamRingBuffer* saved = m_CurrentStream;
        // A declaration outlives every recording: it is made through the live queue.
        m_CurrentStream = m_Contexts[0].stream;
        WriteCommand(kGfxCmd_GetVertexDeclaration);
        Write<uint64_t>(AsWord(declaration));
        WriteRecord(&layout, sizeof(layout), 4);
        SubmitCommands();
        m_CurrentStream = saved;
    }
    else if (m_RealDevice != nullptr)
        declaration->real = m_RealDevice->GetVertexDeclaration(layout);
    // With a render thread this means that the command has been sent, not that it has been
    // executed. Draws naming the declaration come behind it, so they find it ready.
    declaration->created = true;
    return declaration;
}

// --- drawing ---

void GfxDeviceClient::DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                      const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                      const ChannelAssigns& channels)
{
    TrackDrawInto();
    // The upper limit on streams is also the size of the local array used for the direct draw
    // below. A draw outside the limits is reported and dropped.
    if (streamCount < 0 || streamCount > kGfxMaxDrawStreams || rangeCount < 0)
    {
        ErrorString(FormatToString("GfxDeviceClient: a draw of %d streams and %d ranges cannot be sent (at most %d streams).",
                                   streamCount, rangeCount, kGfxMaxDrawStreams));
        return;
    }
    if (m_Threaded)
    {
        static_assert(sizeof(DrawBuffersRange) == 28, "draw ranges travel as 28 bytes");
        StreamRingBuffer* saved = m_CurrentStream;
        // While the main thread holds the API context, m_Writing is off but the draw still goes to
        // the live ring. While a list is being recorded m_Writing is on, and the current stream,
        // the list's buffer, is left alone.
        if (!m_Writing)
            m_CurrentStream = m_Contexts[0].stream;
        WriteCommand(kGfxCmd_DrawFromBuffers);
        GfxCmdDrawHeader header{AsWord(indices), streamCount, rangeCount, AsWord(declaration), channels, 0};
        WriteRecord(&header, sizeof(header), 8);
        for (int i = 0; i < streamCount; ++i)
        {
            GfxCmdDrawStream stream{AsWord(streams[i].buffer), streams[i].stride, 0};
            WriteRecord(&stream, sizeof(stream), 8);
        }
        if (rangeCount > 0)
            WriteRecord(ranges, static_cast<uint32_t>(rangeCount * sizeof(DrawBuffersRange)), 4);
        SubmitCommands();
        m_CurrentStream = saved;
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    VertexStreamSource real[kGfxMaxDrawStreams];
    for (int i = 0; i < streamCount; ++i)
    {
        real[i].buffer = RealOf(streams[i].buffer);
        real[i].stride = streams[i].stride;
    }
    m_RealDevice->DrawFromBuffers(RealOf(indices), real, streamCount, ranges, rangeCount, RealOf(declaration), channels);
}

// Passes on a function and the records it works on. The records are copied into the stream or into
// a local vector, so the caller may reuse its array after the call. An empty request sends
// nothing.
void GfxDeviceClient::QueueGeometryJobs(GeometryJobFunction function, GeometryJobRecord* records, int count)
{
    if (function == nullptr || records == nullptr || count <= 0)
        return;
    // The records' fence ids come from the client's own fence table (AllocateGeometryJobFence); the
    // API device's slots only see their low 24 bits.
    if (m_Threaded)
    {
        StreamRingBuffer* saved = m_CurrentStream;
        if (!m_Writing)
            m_CurrentStream = m_Contexts[0].stream;
        WriteCommand(kGfxCmd_QueueGeometryJobs);
        Write<uint64_t>(reinterpret_cast<uint64_t>(function));
        Write<int32_t>(count);
        WriteRecord(records, static_cast<uint32_t>(count * sizeof(GeometryJobRecord)), 8);
        SubmitCommands();
        m_CurrentStream = saved;
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    // The records name the client's buffers: the API device maps their real buffers.
    std::vector<GeometryJobRecord> real(records, records + count);
    for (GeometryJobRecord& record : real)
        record.buffer = RealOf(record.buffer);
    m_RealDevice->QueueGeometryJobs(function, real.data(), count);
}

// With a render thread this call does not block. It writes a wait into the stream, so that the
// worker waits before it reaches the commands that follow and need the results.
void GfxDeviceClient::WaitGeometryJobFence(uint32_t fence)
{
    IndexHandlePool& fences = GetGeometryJobSlots().GetFenceTable();
    if (!fences.IsValid(fence))
        return;
    // Freeing the fence first makes a second wait for it return at the test above. The index is
    // worked out from the number itself, so it can still be read after this.
    fences.Free(fence);
    const uint32_t id = IndexHandlePool::IndexOf(fence);
    if (m_Threaded)
    {
        StreamRingBuffer* saved = m_CurrentStream;
        if (!m_Writing)
            m_CurrentStream = m_Contexts[0].stream;
        WriteCommand(kGfxCmd_WaitGeometryJobFence);
        Write<uint32_t>(id);
        m_CurrentStream = saved;
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->GetGeometryJobSlots().Wait(*m_RealDevice, id);
}

void GfxDeviceClient::WaitAllGeometryJobs()
{
    // All fences become invalid at once, so later calls of WaitGeometryJobFence with one of them
    // return without sending anything.
    GetGeometryJobSlots().GetFenceTable().FreeAll();
    if (m_Threaded)
    {
        StreamRingBuffer* saved = m_CurrentStream;
        if (!m_Writing)
            m_CurrentStream = m_Contexts[0].stream;
        WriteCommand(kGfxCmd_WaitAllGeometryJobs);
        SubmitCommands();
        m_CurrentStream = saved;
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->GetGeometryJobSlots().WaitAll(*m_RealDevice);
}

namespace
{
// Operations decided by the threaded flag write to the live queue while the main thread owns the
// API context.
class LiveQueueScope
{
public:
    // Keeps a reference to the device's current stream and its old value. If the device is
    // writing, the stream is already the right one, ring or recording buffer, and is not changed.
    LiveQueueScope(StreamRingBuffer*& current, StreamRingBuffer* live, bool writing) : m_Current(current), m_Saved(current)
    {
        if (!writing)
            current = live;
    }
    // Restores the stream on every way out, so the functions that use the scope can return early
    // without leaving the device on the wrong stream.
    ~LiveQueueScope() { m_Current = m_Saved; }
    // A copy would put the old stream back a second time, perhaps after the device had already
    // moved on to another.
    LiveQueueScope(const LiveQueueScope&) = delete;
    LiveQueueScope& operator=(const LiveQueueScope&) = delete;

private:
    StreamRingBuffer*& m_Current;
    StreamRingBuffer* m_Saved;
};
} // namespace

void GfxDeviceClient::AddDrawStats(int primitives, int vertices, int objects)
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->AddDrawStats(primitives, vertices, objects);
        return;
    }
    // The command is not published by itself. The numbers reach the worker with the next publish,
    // which is soon enough for counters.
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_AddDrawStats);
    Write<int32_t>(primitives);
    Write<int32_t>(vertices);
    Write<int32_t>(objects);
}

void GfxDeviceClient::StartDynamicBatch(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride,
                                        VertexDeclaration* declaration, int vertexCount, int indexCount, GfxPrimitiveType topology)
{
    if (!m_Threaded)
    {
        GfxDevice::StartDynamicBatch(channels, channelMask, stride, declaration, vertexCount, indexCount, topology);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_StartDynamicBatch);
    // The vertex and index counts are widened to 64 bits, and the fixed zeros fill gaps in the
    // payload.
    GfxCmdStartBatch payload{channels, channelMask, stride, 0, AsWord(declaration), static_cast<uint64_t>(vertexCount),
                             static_cast<uint64_t>(indexCount), topology, 0};
    WriteRecord(&payload, sizeof(payload), 8);
}

// Without a render thread the batch is the client's own (StartDynamicBatch opened it on the client,
// over the client's shared dynamic VBO), so the appends and the flush go to the same batch here. Sent
// to the API device, which never saw the batch start, the batch's draws would be lost.
void GfxDeviceClient::AppendMeshToDynamicBatch(const BatchedDraw& node, const void* vertexView, int firstVertex, int vertexCount,
                                               const uint16_t* indices, int indexCount, uint32_t transformFlags)
{
    if (!m_Threaded)
    {
        GfxDevice::AppendMeshToDynamicBatch(node, vertexView, firstVertex, vertexCount, indices, indexCount, transformFlags);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_AppendMeshToDynamicBatch);
    GfxCmdAppendMesh payload{};
    payload.matrix = node.worldMatrix;
    // Copies as many bytes as the payload field holds, so the view passed in has to be at least
    // that large. Without a view the field stays zero, because the payload was cleared when it was
    // made.
    if (vertexView != nullptr)
        std::memcpy(payload.vertexView, vertexView, sizeof(payload.vertexView));
    payload.firstVertex = firstVertex;
    payload.vertexCount = vertexCount;
    // Only the address of the indices is sent, so the array has to stay valid and unchanged until
    // the worker has appended the mesh.
    payload.indices = AsWord(indices);
    payload.indexCount = indexCount;
    payload.transformFlags = transformFlags;
    WriteRecord(&payload, sizeof(payload), 8);
    SubmitCommands();
}

void GfxDeviceClient::FlushDynamicBatch(int transformKind)
{
    if (!m_Threaded)
    {
        GfxDevice::FlushDynamicBatch(transformKind);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_FlushDynamicBatch);
    Write<int32_t>(transformKind);
    SubmitCommands();
}

void GfxDeviceClient::AppendGeometryToDynamicBatch(const void* meshTable, const void* records, int recordCount)
{
    if (!m_Threaded)
    {
        GfxDevice::AppendGeometryToDynamicBatch(meshTable, records, recordCount);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_AppendGeometryToDynamicBatch);
    Write<int32_t>(2);
    // The table and the records are passed by address. Both have to stay alive until the worker
    // has run the command, which can be well after this call.
    Write<uint64_t>(AsWord(meshTable));
    Write<uint64_t>(AsWord(records));
    Write<int32_t>(1);
    Write<int32_t>(recordCount);
}

void GfxDeviceClient::AppendSpriteToDynamicBatch(const BatchedDraw& node, const uint8_t* vertices, int vertexCount,
                                                 const uint16_t* indices, int indexCount, uint32_t packedColor)
{
    if (!m_Threaded)
    {
        GfxDevice::AppendSpriteToDynamicBatch(node, vertices, vertexCount, indices, indexCount, packedColor);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_AppendSpriteToDynamicBatch);
    // The matrix and the colour travel by value, but the vertices and indices only as addresses,
    // so the caller has to keep the sprite's arrays until the batch append has run.
    GfxCmdAppendSprite payload{node.worldMatrix, AsWord(vertices), vertexCount, 0, AsWord(indices), indexCount, packedColor};
    WriteRecord(&payload, sizeof(payload), 8);
    SubmitCommands();
}

void GfxDeviceClient::AddBatchStats(int primitives, int vertices, int objects)
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->AddBatchStats(primitives, vertices, objects);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_AddBatchStats);
    Write<int32_t>(primitives);
    Write<int32_t>(vertices);
    Write<int32_t>(objects);
}

void GfxDeviceClient::AddSetPassCall()
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->AddSetPassCall();
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_AddSetPassCall);
}

// The release goes through the stream instead of happening at once. Commands written earlier may
// still read the mesh data, and they are executed first.
void GfxDeviceClient::ReleaseSharedMeshData(ThreadSharedObject* meshData)
{
    if (meshData == nullptr)
        return;
    if (!m_Threaded)
    {
        GfxDevice::ReleaseSharedMeshData(meshData);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_ReleaseSharedMeshData);
    Write<uint64_t>(AsWord(meshData));
}

// Same rule as for mesh data: an upload written earlier may still refer to this data, so its
// release takes its place behind it in the stream.
void GfxDeviceClient::ReleaseSharedTextureData(ThreadSharedObject* textureData)
{
    if (textureData == nullptr)
        return;
    if (!m_Threaded)
    {
        GfxDevice::ReleaseSharedTextureData(textureData);
        return;
    }
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_ReleaseSharedTextureData);
    Write<uint64_t>(AsWord(textureData));
}

// --- skinning ---

GPUSkinPoseBuffer* GfxDeviceClient::AllocateSkinPoseBuffer()
{
    auto* handle = new ThreadedGPUSkinPoseBuffer();
    if (m_Threaded)
    {
        LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
        WriteCommand(kGfxCmd_AllocateSkinPoseBuffer);
        Write<uint64_t>(AsWord(handle));
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        handle->real = m_RealDevice->AllocateSkinPoseBuffer();
    return handle;
}

void GfxDeviceClient::FreeSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    auto* handle = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    if (m_Threaded)
    {
        LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
        WriteCommand(kGfxCmd_FreeSkinPoseBuffer);
        Write<uint64_t>(AsWord(handle));
        SubmitCommands();
        return;
    }
    if (m_RealDevice != nullptr && handle->real != nullptr)
        m_RealDevice->FreeSkinPoseBuffer(handle->real);
    delete handle;
}

void GfxDeviceClient::UploadSkinPoses(GPUSkinPoseBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount)
{
    if (buffer == nullptr || boneCount < 0)
        return;
    auto* handle = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    handle->boneCount = boneCount;
    if (m_Threaded)
    {
        LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
        WriteCommand(kGfxCmd_UploadSkinPoses);
        Write<uint64_t>(AsWord(handle));
        Write<int32_t>(boneCount);
        // A bone matrix has 4 x 4 floats, that is 64 bytes, so 30 bones send 1920 bytes. They are
        // copied, so the caller can compute the next pose in the same array.
        WriteDataBlock(boneMatrices, static_cast<uint32_t>(boneCount) * 64u, false);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UploadSkinPoses(handle->real, boneMatrices, boneCount);
}

void GfxDeviceClient::RunGpuSkinning(const VertexStreamSource* streams, int streamCount, VertexBuffer* influences,
                                     GPUSkinPoseBuffer* poses, VertexBuffer* destination, int vertexCount, int bonesPerVertex,
                                     uint32_t channelMask, bool runNow)
{
    // Only the first stream (position, normal, tangent) is skinned.
    const VertexStreamSource source = streams != nullptr && streamCount > 0 ? streams[0] : VertexStreamSource{};
    if (m_Threaded)
    {
        LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
        WriteCommand(kGfxCmd_RunGpuSkinning);
        GfxCmdRunSkinning payload{AsWord(source.buffer), source.stride, 0, AsWord(destination), AsWord(poses), AsWord(influences),
                                  vertexCount, bonesPerVertex, channelMask, static_cast<uint8_t>(runNow), {0, 0, 0}};
        WriteRecord(&payload, sizeof(payload), 8);
        SubmitCommands();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    VertexStreamSource real{RealOf(source.buffer), source.stride};
    m_RealDevice->RunGpuSkinning(&real, 1, RealOf(influences), RealOf(poses), RealOf(destination), vertexCount, bonesPerVertex,
                                 channelMask, runNow);
}

// --- render targets ---

RenderSurfaceBase* GfxDeviceClient::CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth,
                                                      int dimension, int format, uint32_t flags)
{
    auto* surface = new ClientRenderSurface();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = volumeDepth;
    surface->samples = samples < 1 ? 1 : samples;
    surface->flags = flags;
    surface->colorSurface = 1;
    surface->format = format;
    surface->fourthValue = dimension;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CreateColorTarget);
        Write<uint64_t>(AsWord(surface));
        GfxCmdCreateColorTarget payload{texture.m_ID, width, height, samples, volumeDepth, dimension, format, flags, 0};
        WriteRecord(&payload, sizeof(payload), 8);
    }
    else if (m_RealDevice != nullptr)
        surface->real = m_RealDevice->CreateColorTarget(texture, width, height, samples, volumeDepth, dimension, format, flags);
    return surface;
}

RenderSurfaceBase* GfxDeviceClient::CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension,
                                                      int depthFormat, uint32_t flags)
{
    // Works like CreateColorTarget, but a depth surface has no volume depth to store and is marked
    // as not being a colour surface.
    auto* surface = new ClientRenderSurface();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples < 1 ? 1 : samples;
    surface->flags = flags;
    surface->colorSurface = 0;
    surface->format = depthFormat;
    surface->fourthValue = dimension;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CreateDepthTarget);
        Write<uint64_t>(AsWord(surface));
        GfxCmdCreateDepthTarget payload{texture.m_ID, width, height, samples, dimension, depthFormat, flags};
        WriteRecord(&payload, sizeof(payload), 8);
    }
    else if (m_RealDevice != nullptr)
        surface->real = m_RealDevice->CreateDepthTarget(texture, width, height, samples, dimension, depthFormat, flags);
    return surface;
}

// Clears the caller's pointer in every case, also when it names a display surface, which is itself
// left alone.
void GfxDeviceClient::DestroyTargetSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    auto* handle = static_cast<ClientRenderSurface*>(surface);
    surface = nullptr;
    // The display stand-ins belong to the client.
    if (handle == m_DisplayColorSurface || handle == m_DisplayDepthSurface)
        return;
    // A destroyed surface must not stay in the list of bound ones: the contents tracking would go
    // on writing to it after it was deleted.
    for (ClientRenderSurface*& bound : m_BoundColor)
        if (bound == handle)
            bound = nullptr;
    if (m_BoundDepth == handle)
        m_BoundDepth = nullptr;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_DestroyTargetSurface);
        Write<uint64_t>(AsWord(handle));
        return;
    }
    if (m_RealDevice != nullptr && handle->real != nullptr)
        m_RealDevice->DestroyTargetSurface(handle->real);
    delete handle;
}

// Binds a new set of targets: it settles the contents of the surfaces being left, stores the new
// ones on this thread and then passes the setup on. The first step has to come first, because it
// compares the new setup with the surfaces still stored as bound.
void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Limits the count to the range from 0 to kMaxColorTargets, since it is used as an index limit
    // from here on.
    const int count = setup.colorCount < 0 ? 0 : (setup.colorCount > RenderTargetSetup::kMaxColorTargets ? RenderTargetSetup::kMaxColorTargets
                                                                                                      : setup.colorCount);
    auto* newDepth = static_cast<ClientRenderSurface*>(setup.depth);
    if (m_TrackSurfaceContents)
    {
        // A surface that is no longer bound keeps its contents, unless they were marked as not
        // needed. The comparison goes slot by slot, so a surface that moves from slot 0 to slot 1
        // counts as leaving slot 0.
        for (int i = 0; i < RenderTargetSetup::kMaxColorTargets; ++i)
        {
            ClientRenderSurface* old = m_BoundColor[i];
            const bool same = i < count && old == static_cast<ClientRenderSurface*>(setup.color[i]);
            if (old != nullptr && !same && old->contentsState != kSurfaceContentsNone)
                old->contentsState = kSurfaceContentsKept;
        }
        if (m_BoundDepth != nullptr && m_BoundDepth != newDepth && m_BoundDepth->contentsState != kSurfaceContentsNone)
            m_BoundDepth->contentsState = kSurfaceContentsKept;
    }
    // Slots from the count up are cleared, so no surface of the previous setup stays bound there.
    for (int i = 0; i < RenderTargetSetup::kMaxColorTargets; ++i)
        m_BoundColor[i] = i < count ? static_cast<ClientRenderSurface*>(setup.color[i]) : nullptr;
    m_BoundDepth = newDepth;
    m_BoundColorCount = count;
    m_RenderTargetValue = setup.flags;

    // Only the first colour target is compared, and the back buffer is left out. A mismatch is
    // reported, but the targets are set all the same.
    const ClientRenderSurface* color = m_BoundColor[0];
    if (color != nullptr && color->backBuffer == 0 && m_BoundDepth != nullptr &&
        (m_BoundDepth->width != color->width || m_BoundDepth->height != color->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetRenderTargets);
        WriteRecord(&setup, sizeof(RenderTargetSetup), 8);
        SubmitCommands();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    RenderTargetSetup real = setup;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = RealOf(setup.color[i]);
        real.color[i] = surface != nullptr ? surface : m_RealDevice->GetDisplayColorTarget();
    }
    RenderSurfaceBase* depth = RealOf(setup.depth);
    real.depth = depth != nullptr ? depth : m_RealDevice->GetDisplayDepthTarget();
    m_RealDevice->SetRenderTargets(real);
}

void GfxDeviceClient::ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ResolveMultisampledColor);
        Write<uint64_t>(AsWord(source));
        Write<uint64_t>(AsWord(destination));
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ResolveMultisampledColor(RealOf(source), RealOf(destination));
}

void GfxDeviceClient::MarkContentsUnneeded(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // With this mark, SetRenderTargets does not turn the contents into kept ones when the surface
    // is unbound.
    static_cast<ClientRenderSurface*>(surface)->contentsState = kSurfaceContentsNone;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_MarkContentsUnneeded);
        Write<uint64_t>(AsWord(surface));
    }
    else if (m_RealDevice != nullptr && RealOf(surface) != nullptr)
        m_RealDevice->MarkContentsUnneeded(RealOf(surface));
}

// Changes only the marks on this thread and sends nothing; the API device is not told.
void GfxDeviceClient::ResetActiveSurfaceFlags()
{
    for (int i = 0; i < m_BoundColorCount; ++i)
        if (m_BoundColor[i] != nullptr)
            m_BoundColor[i]->contentsState = kSurfaceContentsNone;
    if (m_BoundDepth != nullptr)
        m_BoundDepth->contentsState = kSurfaceContentsNone;
}

void GfxDeviceClient::ResetSurfaceFlags(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        static_cast<ClientRenderSurface*>(surface)->contentsState = kSurfaceContentsNone;
}

void GfxDeviceClient::CopyDepthIntoTexture(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CopyDepthIntoTexture);
        Write<uint64_t>(AsWord(colorSurface));
        Write<uint64_t>(AsWord(depthSurface));
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->CopyDepthIntoTexture(RealOf(colorSurface), RealOf(depthSurface));
}

RenderSurfaceBase* GfxDeviceClient::GetCurrentColorTarget(int index)
{
    return index >= 0 && index < RenderTargetSetup::kMaxColorTargets ? m_BoundColor[index] : nullptr;
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height) const
{
    return m_RealDevice != nullptr ? m_RealDevice->IsRenderTargetSizeSupported(width, height)
                                   : GfxDevice::IsRenderTargetSizeSupported(width, height);
}

void GfxDeviceClient::SetSurfaceUsage(RenderSurfaceBase* surface, int usage, int reserved)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetSurfaceUsage);
        Write<uint64_t>(AsWord(surface));
        Write<int32_t>(usage);
        Write<int32_t>(reserved);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetSurfaceUsage(RealOf(surface), usage, reserved);
}

// --- textures ---

void GfxDeviceClient::BindOutsideTexture(TextureID texture, uintptr_t nativeHandle)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_BindOutsideTexture);
        Write<uint64_t>(texture.m_ID);
        Write<uint64_t>(static_cast<uint64_t>(nativeHandle));
        Write<uint64_t>(0);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->BindOutsideTexture(texture, nativeHandle);
}

void GfxDeviceClient::UnbindOutsideTexture(TextureID texture)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_UnbindOutsideTexture);
        Write<uint64_t>(texture.m_ID);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UnbindOutsideTexture(texture);
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                                      int format, int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace)
{
    if (m_Threaded || m_Writing)
    {
        // A replay would upload the same data again, and with an upload by address the data may be
        // gone by then. The mark keeps the list from being used a second time.
        MarkUncacheable();
        WriteCommand(kGfxCmd_UploadTexture2D);
        // Null data and negative sizes both become 0, so the payload and the data block always
        // agree on the length.
        const int size = data != nullptr && dataSize > 0 ? dataSize : 0;
        GfxCmdUploadTexture2D payload{texture.m_ID, dimension, size, width, height, format, mipCount, uploadFlags, lightmapFormat,
                                      colorSpace, 0};
        WriteRecord(&payload, sizeof(payload), 8);
        // Bit 0 of the flags sends the address instead of the bytes. The caller then has to keep
        // the data until the upload has been executed, for example by releasing it with
        // ReleaseSharedTextureData after this call.
        WriteDataBlock(data, static_cast<uint32_t>(size), (uploadFlags & 1u) != 0);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, lightmapFormat,
                                      colorSpace);
}

void GfxDeviceClient::UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int dataSize, int x, int y, int width, int height,
                                            int format, int colorSpace)
{
    if (m_Threaded || m_Writing)
    {
        MarkUncacheable();
        WriteCommand(kGfxCmd_UpdateTexture2DRegion);
        const int size = data != nullptr && dataSize > 0 ? dataSize : 0;
        GfxCmdUpdateTextureRegion payload{texture.m_ID, size, x, y, width, height, format, colorSpace, 0};
        WriteRecord(&payload, sizeof(payload), 8);
        // The data of a region is always copied, so the caller may reuse its memory at once; there
        // is no flag for sending only the address.
        WriteDataBlock(data, static_cast<uint32_t>(size), false);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UpdateTexture2DRegion(texture, data, dataSize, x, y, width, height, format, colorSpace);
}

void GfxDeviceClient::UploadCubemap(TextureID texture, const uint8_t* data, int dataSize, int bytesPerFace, int faceSize, int format,
                                    int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (m_Threaded || m_Writing)
    {
        MarkUncacheable();
        WriteCommand(kGfxCmd_UploadCubemap);
        const int size = data != nullptr && dataSize > 0 ? dataSize : 0;
        GfxCmdUploadCubemap payload{texture.m_ID, size, bytesPerFace, faceSize, format, mipCount, uploadFlags, colorSpace, 0};
        WriteRecord(&payload, sizeof(payload), 8);
        // Follows the same rule as the 2D upload: bit 0 decides between sending the bytes and
        // sending only their address.
        WriteDataBlock(data, static_cast<uint32_t>(size), (uploadFlags & 1u) != 0);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UploadCubemap(texture, data, dataSize, bytesPerFace, faceSize, format, mipCount, uploadFlags, colorSpace);
}

void GfxDeviceClient::UploadVolumeTexture(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                                          int format, int mipCount, uint32_t uploadFlags)
{
    if (m_Threaded || m_Writing)
    {
        MarkUncacheable();
        WriteCommand(kGfxCmd_UploadVolumeTexture);
        const int size = data != nullptr && dataSize > 0 ? dataSize : 0;
        GfxCmdUploadVolume payload{texture.m_ID, size, width, height, depth, format, mipCount, uploadFlags, 0};
        WriteRecord(&payload, sizeof(payload), 8);
        // All slices travel as one block of the given size, copied or by address depending on bit
        // 0 of the flags.
        WriteDataBlock(data, static_cast<uint32_t>(size), (uploadFlags & 1u) != 0);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->UploadVolumeTexture(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    // The texture is deleted when the command is reached, so draws written before it can still use
    // the texture.
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_DeleteTexture);
        Write<uint64_t>(texture.m_ID);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->DeleteTexture(texture);
}

void GfxDeviceClient::ReservedSyncQuery(void* handle, const int32_t arguments[5], int32_t results[2])
{
    // Both values start as 1, and that is what the caller receives when no API device is there to
    // answer.
    int32_t slot[2] = {1, 1};
    if (m_Writing)
    {
        MarkUncacheable();
        WriteCommand(kGfxCmd_ReservedSyncQuery);
        // The command holds the address of a local array, so the function has to wait for the
        // reply before it returns and the array disappears.
        GfxCmdSyncQuery payload{AsWord(handle), {}, 0, AsWord(slot)};
        if (arguments != nullptr)
            std::memcpy(payload.arguments, arguments, sizeof(payload.arguments));
        WriteRecord(&payload, sizeof(payload), 8);
        SubmitCommands();
        WaitForWorkerReply();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ReservedSyncQuery(handle, arguments, slot);
    if (results != nullptr)
    {
        results[0] = slot[0];
        results[1] = slot[1];
    }
}

void GfxDeviceClient::ReservedDataUpload(void* handle, const int32_t arguments[4], const uint8_t* bytes, size_t length)
{
    if (m_Writing)
    {
        MarkUncacheable();
        WriteCommand(kGfxCmd_ReservedDataUpload);
        // Data counts only if both the pointer and the length are given. The payload then carries
        // the length and a flag, so the reader knows whether a data block follows.
        const bool hasData = bytes != nullptr && length > 0;
        GfxCmdDataUpload payload{AsWord(handle), {}, hasData ? length : 0, hasData ? 1u : 0u, 0};
        if (arguments != nullptr)
            std::memcpy(payload.arguments, arguments, sizeof(payload.arguments));
        WriteRecord(&payload, sizeof(payload), 8);
        if (hasData)
        {
            WriteDataBlock(bytes, static_cast<uint32_t>(length), false);
            SubmitCommands();
        }
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ReservedDataUpload(handle, arguments, bytes, length);
}

// --- frames ---

bool GfxDeviceClient::IsReadyForFrame() const
{
    // With a render thread the pace is set in BeginFrame, which waits there if needed, so a frame
    // may always be started.
    if (m_Threaded)
        return true;
    return m_RealDevice == nullptr || m_RealDevice->IsReadyForFrame();
}

void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_Writing)
    {
        // At most one presented frame ahead of the render thread. No module interface that could let
        // a frame start skip this wait is registered in this system, so every pending present is
        // waited for.
        if (m_PresentPending && m_Worker != nullptr)
        {
            m_Worker->WaitForEvent(GfxDeviceWorker::kEventPresentDone);
            // The event has been used up, so the next frame waits again only after another
            // present.
            m_PresentPending = false;
        }
        WriteCommand(kGfxCmd_BeginFrame);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->BeginFrame();
}

void GfxDeviceClient::EndFrame()
{
    // An end without a begin is ignored, so a frame is never closed twice.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (m_Writing)
        WriteCommand(kGfxCmd_EndFrame);
    else if (m_RealDevice != nullptr)
        m_RealDevice->EndFrame();
}

void GfxDeviceClient::PresentToDisplay(void* display)
{
    m_Stats.ResetPerFrameTimes();
    if (!m_Writing)
    {
        // The display record reaches the API device in this mode too, as the render thread hands it
        // on when it executes a recorded present, so both modes present the same way.
        if (m_RealDevice != nullptr)
        {
            if (display != nullptr)
                m_RealDevice->PresentToDisplay(display);
            else
                m_RealDevice->PresentFrame();
        }
        return;
    }
    // The first byte of the payload is 1 only if no earlier present was still waiting. Two
    // presents without a BeginFrame between them send 1 and then 0; BeginFrame clears the mark
    // after its wait.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    WriteCommand(kGfxCmd_PresentFrame);
    GfxCmdPresent payload{static_cast<uint8_t>(wasPending ? 0 : 1), static_cast<uint8_t>(display != nullptr ? 1 : 0), {0, 0},
                          m_PresentCount};
    WriteRecord(&payload, sizeof(payload), 4);
    // Exactly 36 bytes are read from the display pointer, so it has to point to a record of at
    // least that size. The second payload byte tells the reader whether the record follows.
    if (display != nullptr)
        WriteRecord(display, 36, 4);
    SubmitCommands();
}

bool GfxDeviceClient::IsContextValid() const { return m_RealDevice == nullptr || m_RealDevice->IsContextValid(); }

// Returns true if the context is valid or could be restored. An open frame is closed before the
// restoration and opened again only if that succeeded; after a failure the client is no longer
// inside a frame.
bool GfxDeviceClient::RecoverDisturbedContext()
{
    if (IsContextValid())
        return true;
    ReloadGraphicsResources(kReloadRenderTextures);
    const bool wasInFrame = m_InsideFrame;
    // Has to come before the context is taken over, because afterwards m_Writing is off and the
    // end of the frame would not go through the stream.
    if (wasInFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool recovered = m_RealDevice != nullptr && m_RealDevice->RecoverDisturbedContext();
    ReleaseThreadOwnership();
    if (wasInFrame && recovered)
    {
        BeginFrame();
        return true;
    }
    return recovered;
}

void GfxDeviceClient::ReservedExecutingHook()
{
    GetExecutingGfxDevice().ReservedExecutingHook();
}

void GfxDeviceClient::DrainGpuWork()
{
    if (!m_Writing)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->DrainGpuWork();
        return;
    }
    // Returns only after the worker has replied, so the caller may rely on the work having been
    // drained.
    WriteBlockingCommand(kGfxCmd_DrainGpuWork);
}

// The command carries no number: the worker has to arrive at the same one by counting. Each call
// may therefore write only one fence command for each step of m_CpuFence. Without a render thread
// there is nothing to wait for, and 0 is returned.
uint32_t GfxDeviceClient::InsertCpuFence()
{
    if (!m_Threaded)
        return 0;
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_InsertCpuFence);
    SubmitCommands();
    return ++m_CpuFence;
}

void GfxDeviceClient::WaitOnCpuFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // Compares by the signed difference, so it keeps working when the counter wraps around. With
    // m_CpuFence at 5, the fences 3 and 5 give -2 and 0 and are waited for, while 6 gives 1 and is
    // refused: it was never inserted, and the wait could not end. With m_CpuFence at 2 after a
    // wrap, 0xFFFFFFFF gives -3 and is still valid.
    if (static_cast<int32_t>(fence - m_CpuFence) <= 0)
    {
        if (m_Worker != nullptr)
            m_Worker->WaitOnCpuFence(fence);
        return;
    }
    ErrorString("CPU fence is invalid or very old!");
}

// Lends the API context to the main thread. Calls can be nested, and each one needs its own
// ReleaseThreadOwnership. Only the outermost call does any work, which is a full wait for the
// render thread.
void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipDepth++ > 0)
        return;
    // The command is named from the worker's side: it releases so that this thread can acquire.
    // The context can be current in one thread only, so this thread takes it after the reply and
    // not before.
    WriteBlockingCommand(kGfxCmd_ReleaseThreadOwnership);
    if (m_RealDevice != nullptr)
        m_RealDevice->AcquireThreadOwnership();
    MarkRenderThread();
    // From here on calls go straight to the API device. The current stream is left as it is, since
    // calls that test m_Threaded still write to the ring.
    m_Writing = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    // A release without an acquire is ignored, as is any release without a render thread, where
    // nothing was counted.
    if (!m_Threaded || m_OwnershipDepth <= 0)
        return;
    // Returns while outer levels remain: a depth of 3 becomes 2 and nothing else happens. A depth
    // of 1 becomes 0, and the context is handed back.
    if (m_OwnershipDepth-- >= 2)
        return;
    // This thread lets go before the worker is told to take the context. The wait at the end makes
    // sure that the worker holds it before any further command is written.
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    m_Writing = true;
    WriteBlockingCommand(kGfxCmd_AcquireThreadOwnership);
}

// --- immediate mode ---

void GfxDeviceClient::ImmediateAddVertex(float x, float y, float z)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ImmediateAddVertex);
        // The three floats are collected in an array so that they travel as one record of 12
        // bytes.
        const float values[3] = {x, y, z};
        WriteRecord(values, sizeof(values), 4);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ImmediateAddVertex(x, y, z);
}

void GfxDeviceClient::ImmediateSetNormal(float x, float y, float z)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ImmediateSetNormal);
        const float values[3] = {x, y, z};
        WriteRecord(values, sizeof(values), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ImmediateSetNormal(x, y, z);
}

void GfxDeviceClient::ImmediateSetColor(float r, float g, float b, float a)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ImmediateSetColor);
        const float values[4] = {r, g, b, a};
        WriteRecord(values, sizeof(values), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ImmediateSetColor(r, g, b, a);
}

void GfxDeviceClient::ImmediateSetTexCoordAllUnits(float x, float y, float z)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ImmediateSetTexCoordAllUnits);
        const float values[3] = {x, y, z};
        WriteRecord(values, sizeof(values), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ImmediateSetTexCoordAllUnits(x, y, z);
}

void GfxDeviceClient::ImmediateSetTexCoord(int unit, float x, float y, float z)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ImmediateSetTexCoord);
        Write<int32_t>(unit);
        const float values[3] = {x, y, z};
        WriteRecord(values, sizeof(values), 4);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ImmediateSetTexCoord(unit, x, y, z);
}

void GfxDeviceClient::ImmediateBeginPrimitive(GfxPrimitiveType topology, const ChannelAssigns* channels)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ImmediateBeginPrimitive);
        Write<uint32_t>(static_cast<uint32_t>(topology));
        // A word tells the reader whether channel assignments follow, because they are optional
        // and nothing else in the command shows it.
        Write<uint32_t>(channels != nullptr ? 1u : 0u);
        if (channels != nullptr)
            WriteRecord(channels, sizeof(ChannelAssigns), 4);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ImmediateBeginPrimitive(topology, channels);
}

void GfxDeviceClient::ImmediateEndAndDraw()
{
    // Marks the render targets as drawn into, which DrawFromBuffers does for itself. It comes
    // before the draw in both modes.
    CommitPendingState();
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ImmediateEndAndDraw);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ImmediateEndAndDraw();
}

// --- read-back ---

bool GfxDeviceClient::CopyDisplayToImage(int x, int y, int width, int height, void* pixels)
{
    if (!m_Writing)
        return m_RealDevice != nullptr && m_RealDevice->CopyDisplayToImage(x, y, width, height, pixels);
    // Starts as failure, and the worker sets it through its address. Both this variable and the
    // caller's pixels are written by the other thread, so the function has to wait for the reply.
    uint8_t result = 0;
    WriteCommand(kGfxCmd_CopyDisplayToImage);
    GfxCmdCopyDisplay payload{x, y, width, height, AsWord(pixels), AsWord(&result)};
    WriteRecord(&payload, sizeof(payload), 8);
    SubmitCommands();
    WaitForWorkerReply();
    return result != 0;
}

bool GfxDeviceClient::ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY)
{
    if (!m_Writing)
        return m_RealDevice != nullptr && m_RealDevice->ReadPixels(image, x, y, width, height, destinationX, destinationY);
    // The image is passed by address and filled by the worker. The wait guarantees that the pixels
    // and the result are complete when the caller looks at them.
    uint8_t result = 0;
    WriteCommand(kGfxCmd_ReadPixels);
    GfxCmdReadPixels payload{AsWord(&image), x, y, width, height, destinationX, destinationY, AsWord(&result)};
    WriteRecord(&payload, sizeof(payload), 8);
    SubmitCommands();
    WaitForWorkerReply();
    return result != 0;
}

void GfxDeviceClient::CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CopyFramebufferToTexture);
        GfxCmdCopyFramebuffer payload{AsWord(destination), sourceKind, x, y, width, height, 0};
        WriteRecord(&payload, sizeof(payload), 8);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->CopyFramebufferToTexture(RealOf(destination), sourceKind, x, y, width, height);
}

// The client holds no state back, so all that is left to do before a draw is to note that the
// bound surfaces are drawn into.
void GfxDeviceClient::CommitPendingState() { TrackDrawInto(); }

void GfxDeviceClient::RestoreBackBufferTargets()
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_RestoreBackBufferTargets);
        Write<uint64_t>(0);
        SubmitCommands();
        // The caller may go on to use the back buffer directly, so this returns only once the
        // worker has dealt with the command.
        WaitForWorkerReply();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->RestoreBackBufferTargets();
}

// --- statistics ---

void GfxDeviceClient::ResetFrameStats()
{
    m_Stats.ResetFrame();
    if (m_Writing)
        WriteCommand(kGfxCmd_ResetFrameStats);
    else if (m_RealDevice != nullptr)
        m_RealDevice->ResetFrameStats();
}

void GfxDeviceClient::BeginFrameTiming()
{
    m_Stats.ResetPerFrameTimes();
    GfxDevice::BeginFrameTiming();
    if (m_Writing)
    {
        // Starts the waiting time at zero for this frame, so that EndFrameTiming subtracts only
        // the waits that happened between the two calls.
        m_CurrentStream->ResetWriterWaitTime();
        WriteCommand(kGfxCmd_BeginFrameTiming);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->BeginFrameTiming();
}

void GfxDeviceClient::EndFrameTiming()
{
    GfxDevice::EndFrameTiming();
    if (m_Writing)
    {
        // The time this thread waited for room in the ring is the render thread's, not its own.
        m_Stats.SubtractFrameTime(static_cast<float>(m_CurrentStream->GetWriterWaitTime()));
        WriteCommand(kGfxCmd_EndFrameTiming);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->EndFrameTiming();
}

void GfxDeviceClient::SaveStats()
{
    GfxDevice::SaveStats();
    if (m_Writing)
        WriteCommand(kGfxCmd_SaveStats);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SaveStats();
}

void GfxDeviceClient::RestoreStats()
{
    GfxDevice::RestoreStats();
    if (m_Writing)
        WriteCommand(kGfxCmd_RestoreStats);
    else if (m_RealDevice != nullptr)
        m_RealDevice->RestoreStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
            GfxDeviceStats::CopyAll(m_Stats, m_RealDevice->GetFrameStats());
        return;
    }
    // Takes over the figures that the worker already has and only then asks for new ones. The
    // numbers therefore belong to an earlier request, but the main thread does not have to wait
    // for them.
    if (m_Worker != nullptr)
        m_Worker->GetLastFrameStats(m_Stats);
    LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
    WriteCommand(kGfxCmd_SynchronizeStats);
}

// --- the interface's tail ---

void GfxDeviceClient::SetExtraDepthBias(float bias, float slopeBias)
{
    m_ExtraDepthBias = bias;
    m_ExtraSlopeBias = slopeBias;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetExtraDepthBias);
        Write<float>(bias);
        Write<float>(slopeBias);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetExtraDepthBias(bias, slopeBias);
}

void GfxDeviceClient::SetTextureDebugName(TextureID texture, const char* name)
{
    if (m_Writing)
        WriteName(kGfxCmd_SetTextureDebugName, texture.m_ID, name);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetTextureDebugName(texture, name);
}

void GfxDeviceClient::SetRenderSurfaceDebugName(RenderSurfaceBase* surface, const char* name)
{
    if (m_Writing)
        WriteName(kGfxCmd_SetRenderSurfaceDebugName, AsWord(surface), name);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetRenderSurfaceDebugName(RealOf(surface), name);
}

void GfxDeviceClient::SetVertexBufferDebugName(VertexBuffer* buffer, const char* name)
{
    if (m_Writing)
        WriteName(kGfxCmd_SetVertexBufferDebugName, AsWord(buffer), name);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetVertexBufferDebugName(RealOf(buffer), name);
}

void GfxDeviceClient::SetIndexBufferDebugName(IndexBuffer* buffer, const char* name)
{
    if (m_Writing)
        WriteName(kGfxCmd_SetIndexBufferDebugName, AsWord(buffer), name);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetIndexBufferDebugName(RealOf(buffer), name);
}

void GfxDeviceClient::SetGpuProgramDebugName(GpuProgram* program, const char* name)
{
    if (m_Writing)
        WriteName(kGfxCmd_SetGpuProgramDebugName, AsWord(program), name);
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetGpuProgramDebugName(program, name);
}

int GfxDeviceClient::GetPreferredRenderTextureFormat() const
{
    // Asked directly, without going through the stream; with no API device the answer of the base
    // is used.
    return m_RealDevice != nullptr ? m_RealDevice->GetPreferredRenderTextureFormat() : GfxDevice::GetPreferredRenderTextureFormat();
}

int GfxDeviceClient::GetPreferredHDRRenderTextureFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetPreferredHDRRenderTextureFormat()
                                   : GfxDevice::GetPreferredHDRRenderTextureFormat();
}

namespace
{
// Asks the API device from this thread while holding its context.
template<class Answer> Answer AskOwned(GfxDeviceClient& client, GfxThreadableDevice* device, Answer (*ask)(GfxThreadableDevice&, uint64_t),
                                      uint64_t argument, Answer fallback)
{
    if (device == nullptr)
        return fallback;
    // The API device may be asked from this thread only while it holds the context. With a render
    // thread that costs two waits for the worker, one to take the context and one to return it,
    // but none if the caller already holds it.
    client.AcquireThreadOwnership();
    Answer answer = ask(*device, argument);
    client.ReleaseThreadOwnership();
    return answer;
}
} // namespace

void* GfxDeviceClient::GetApiDeviceHandle() const
{
    // The query is const for its callers, but taking the context changes the client's ownership
    // count and writing mode. Both are back to their old values when it returns.
    auto& self = const_cast<GfxDeviceClient&>(*this);
    return AskOwned<void*>(self, m_RealDevice, [](GfxThreadableDevice& d, uint64_t) { return d.GetApiDeviceHandle(); }, 0, nullptr);
}

void* GfxDeviceClient::GetApiTextureHandle(TextureID texture) const
{
    auto& self = const_cast<GfxDeviceClient&>(*this);
    // The lambda captures nothing, so that it can be passed as a plain function pointer. The
    // texture therefore travels as its number and is rebuilt inside.
    return AskOwned<void*>(self, m_RealDevice, [](GfxThreadableDevice& d, uint64_t id) { return d.GetApiTextureHandle(TextureID(id)); },
                           texture.m_ID, nullptr);
}

int32_t GfxDeviceClient::GetNativeTextureName(TextureID texture) const
{
    auto& self = const_cast<GfxDeviceClient&>(*this);
    return AskOwned<int32_t>(self, m_RealDevice,
                             [](GfxThreadableDevice& d, uint64_t id) { return d.GetNativeTextureName(TextureID(id)); }, texture.m_ID,
                             0);
}

void GfxDeviceClient::IssuePluginEvent(int eventID)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_IssuePluginEvent);
        Write<int32_t>(eventID);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->IssuePluginEvent(eventID);
}

// --- compute ---

ClientConstantBuffer* GfxDeviceClient::FindConstantBuffer(ComputeBufferID id) const
{
    // An unknown id gives null. BindComputeResources passes that on as a zero, so an unused slot
    // needs no special treatment by its callers.
    auto found = m_ConstantBuffers.find(id);
    return found != m_ConstantBuffers.end() ? found->second : nullptr;
}

void GfxDeviceClient::WriteComputeBufferData(ComputeBufferID buffer, const void* data, int size)
{
    if (m_Writing)
    {
        MarkUncacheable();
        // Null data or a size of 0 or less is sent as 0 bytes. The count goes ahead of the data so
        // that the reader can collect the chunks.
        const uint32_t bytes = data != nullptr && size > 0 ? static_cast<uint32_t>(size) : 0;
        WriteCommand(kGfxCmd_WriteComputeBufferData);
        Write<uint64_t>(buffer);
        Write<uint64_t>(bytes);
        m_CurrentStream->WriteChunked(data, bytes, kGfxStreamAlignment, kGfxStreamChunkSize);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->WriteComputeBufferData(buffer, data, size);
}

void GfxDeviceClient::ReadComputeBufferData(ComputeBufferID buffer, void* destination, int size)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ReadComputeBufferData);
        Write<uint64_t>(buffer);
        Write<uint64_t>(static_cast<uint64_t>(size < 0 ? 0 : size));
        // The worker writes straight into the caller's memory, so the call blocks until that is
        // done. A negative size is sent as 0.
        Write<uint64_t>(AsWord(destination));
        SubmitCommands();
        WaitForWorkerReply();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ReadComputeBufferData(buffer, destination, size);
}

void GfxDeviceClient::CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_CopyComputeBufferCounter);
        Write<uint64_t>(source);
        Write<uint64_t>(destination);
        Write<uint32_t>(offset);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->CopyComputeBufferCounter(source, destination, offset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
        Write<int32_t>(index);
        Write<uint64_t>(texture.m_ID);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetRandomWriteTargetTexture(index, texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
        Write<int32_t>(index);
        Write<uint64_t>(buffer);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetRandomWriteTargetBuffer(index, buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    if (m_Writing)
        WriteCommand(kGfxCmd_ClearRandomWriteTargets);
    else if (m_RealDevice != nullptr)
        m_RealDevice->ClearRandomWriteTargets();
}

ComputeProgramHandle* GfxDeviceClient::BuildComputeProgram(const uint8_t* code, size_t size)
{
    auto* handle = new ClientComputeProgram();
    if (m_Writing)
    {
        MarkUncacheable();
        // Without code the length is 0, whatever size was given, so nothing is read from a null
        // pointer.
        const uint32_t bytes = code != nullptr ? static_cast<uint32_t>(size) : 0;
        WriteCommand(kGfxCmd_BuildComputeProgram);
        Write<uint64_t>(AsWord(handle));
        Write<uint64_t>(bytes);
        m_CurrentStream->WriteChunked(code, bytes, kGfxStreamAlignment, kGfxStreamChunkSize);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        handle->real = m_RealDevice->BuildComputeProgram(code, size);
    return reinterpret_cast<ComputeProgramHandle*>(handle);
}

void GfxDeviceClient::ReleaseComputeProgram(ComputeProgramHandle** program)
{
    if (program == nullptr || *program == nullptr)
        return;
    auto* handle = reinterpret_cast<ClientComputeProgram*>(*program);
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ReleaseComputeProgram);
        Write<uint64_t>(AsWord(handle));
    }
    else
    {
        if (m_RealDevice != nullptr && handle->real != nullptr)
            m_RealDevice->ReleaseComputeProgram(&handle->real);
        delete handle;
    }
    *program = nullptr;
}

void GfxDeviceClient::AllocateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* buffers)
{
    if (count <= 0 || sizes == nullptr || buffers == nullptr)
        return;
    // The local arrays hold kGfxMaxComputeHandles entries, so a larger request is refused as a
    // whole. All outputs are set to 0, so the caller does not go on with undefined ids.
    if (count > kGfxMaxComputeHandles)
    {
        ErrorString(FormatToString("GfxDeviceClient: at most %d compute constant buffers are allocated at once, not %d.",
                                   kGfxMaxComputeHandles, count));
        for (int i = 0; i < count; ++i)
            buffers[i] = 0;
        return;
    }
    ClientConstantBuffer* handles[kGfxMaxComputeHandles] = {};
    for (int i = 0; i < count; ++i)
    {
        handles[i] = new ClientConstantBuffer();
        handles[i]->size = static_cast<int32_t>(sizes[i]);
        buffers[i] = CreateComputeBufferID();
        m_ConstantBuffers[buffers[i]] = handles[i];
    }
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_AllocateComputeConstantBuffers);
        Write<int32_t>(count);
        for (int i = 0; i < count; ++i)
            Write<uint64_t>(AsWord(handles[i]));
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    ComputeBufferID real[kGfxMaxComputeHandles] = {};
    m_RealDevice->AllocateComputeConstantBuffers(count, sizes, real);
    for (int i = 0; i < count; ++i)
        handles[i]->real = real[i];
}

void GfxDeviceClient::FreeComputeConstantBuffers(int count, ComputeBufferID* buffers)
{
    if (count <= 0 || buffers == nullptr)
        return;
    const int used = count > kGfxMaxComputeHandles ? kGfxMaxComputeHandles : count;
    ClientConstantBuffer* handles[kGfxMaxComputeHandles] = {};
    for (int i = 0; i < used; ++i)
    {
        auto found = m_ConstantBuffers.find(buffers[i]);
        // The caller's id is cleared before the lookup result is checked, so it is reset even if
        // it was unknown.
        buffers[i] = 0;
        if (found == m_ConstantBuffers.end())
            continue;
        handles[i] = found->second;
        m_ConstantBuffers.erase(found);
    }
    if (m_Writing)
    {
        // Unknown ids stay in the list as zero words. This keeps the number of words equal to the
        // count sent before them.
        WriteCommand(kGfxCmd_FreeComputeConstantBuffers);
        Write<int32_t>(used);
        for (int i = 0; i < used; ++i)
            Write<uint64_t>(AsWord(handles[i]));
        return;
    }
    ComputeBufferID real[kGfxMaxComputeHandles] = {};
    for (int i = 0; i < used; ++i)
    {
        real[i] = handles[i] != nullptr ? handles[i]->real : 0;
        delete handles[i];
    }
    if (m_RealDevice != nullptr)
        m_RealDevice->FreeComputeConstantBuffers(used, real);
}

void GfxDeviceClient::AllocateComputeBuffer(ComputeBufferID buffer, int count, int stride, uint32_t flags)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_AllocateComputeBuffer);
        Write<uint64_t>(buffer);
        // The conversion through int64_t keeps the sign when the numbers are widened to 64 bits.
        Write<uint64_t>(static_cast<uint64_t>(static_cast<int64_t>(count)));
        Write<uint64_t>(static_cast<uint64_t>(static_cast<int64_t>(stride)));
        Write<uint32_t>(flags);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->AllocateComputeBuffer(buffer, count, stride, flags);
}

void GfxDeviceClient::FreeComputeBuffer(ComputeBufferID buffer)
{
    // 0 stands for no buffer, so freeing it sends nothing.
    if (buffer == 0)
        return;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_FreeComputeBuffer);
        Write<uint64_t>(buffer);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->FreeComputeBuffer(buffer);
}

// Binds constant buffers and sends their contents in one data block, from which each buffer takes
// its part by size and offset. Missing arrays are allowed and replaced by default values in the
// stream.
void GfxDeviceClient::BindComputeResources(int constantBufferCount, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                           const uint8_t* data, const int* sizes, const int* offsets, const int* bindPoints)
{
    if (constantBufferCount <= 0)
        return;
    const int count = constantBufferCount > kGfxMaxComputeHandles ? kGfxMaxComputeHandles : constantBufferCount;
    // The block travels up to the end of the furthest buffer.
    uint64_t dataSize = 0;
    // Finds how much of the block is needed: with the sizes 64 and 32 at the offsets 0 and 256, it
    // is max(64, 288) = 288 bytes. The sum is made in 64 bits so that two large int values cannot
    // overflow. Entries with a negative offset or without a size do not count.
    for (int i = 0; data != nullptr && sizes != nullptr && offsets != nullptr && i < count; ++i)
        if (sizes[i] > 0 && offsets[i] >= 0)
            dataSize = std::max<uint64_t>(dataSize, uint64_t(offsets[i]) + uint64_t(sizes[i]));
    // More than the largest signed 32-bit number is not sent at all; the command then carries no
    // data.
    if (dataSize > 0x7FFFFFFFu)
        dataSize = 0;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_BindComputeResources);
        Write<int32_t>(count);
        Write<uint32_t>(dirtyMask);
        for (int i = 0; i < count; ++i)
        {
            // An unknown or missing buffer is written as 0 and a missing bind point as -1. Each
            // entry therefore has the same length, and the reader can step through them without
            // further flags.
            Write<uint64_t>(AsWord(FindConstantBuffer(buffers != nullptr ? buffers[i] : 0)));
            Write<int32_t>(sizes != nullptr ? sizes[i] : 0);
            Write<int32_t>(offsets != nullptr ? offsets[i] : 0);
            Write<int32_t>(bindPoints != nullptr ? bindPoints[i] : -1);
        }
        Write<uint64_t>(dataSize);
        m_CurrentStream->WriteChunked(data, static_cast<uint32_t>(dataSize), kGfxStreamAlignment, kGfxStreamChunkSize);
        SubmitCommands();
        return;
    }
    if (m_RealDevice == nullptr)
        return;
    ComputeBufferID real[kGfxMaxComputeHandles] = {};
    for (int i = 0; i < count; ++i)
    {
        const ClientConstantBuffer* handle = FindConstantBuffer(buffers != nullptr ? buffers[i] : 0);
        real[i] = handle != nullptr ? handle->real : 0;
    }
    m_RealDevice->BindComputeResources(count, real, dirtyMask, data, sizes, offsets, bindPoints);
}

// Sends the textures, buffers and random-write targets of a compute program as four groups:
// textures, their dimensions, buffers, random writes. Each group starts with its own count, which
// the reader needs to find the next one.
void GfxDeviceClient::SetComputeTextures(const ComputeResourceBindings& resources)
{
    const auto clampCount = [](int count) { return count < 0 ? 0 : (count > kGfxMaxComputeHandles ? kGfxMaxComputeHandles : count); };
    ComputeResourceBindings used = resources;
    // A count is only kept if its array exists, so the loops below never read from a null array.
    // Negative counts become 0, and counts above the limit are cut to it.
    used.textureCount = resources.textures != nullptr ? clampCount(resources.textureCount) : 0;
    used.bufferCount = resources.buffers != nullptr ? clampCount(resources.bufferCount) : 0;
    used.randomWriteCount = resources.randomWriteBindings != nullptr ? clampCount(resources.randomWriteCount) : 0;
    if (!m_Writing)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetComputeTextures(used);
        return;
    }
    WriteCommand(kGfxCmd_SetComputeTextures);
    Write<uint32_t>(static_cast<uint32_t>(used.textureCount));
    for (int i = 0; i < used.textureCount; ++i)
    {
        // One number holds two 16-bit halves, and the low one is written first: 0x00030001 is sent
        // as 1 and then 3. Without an array the index of the texture is used, so the upper half is
        // 0.
        const uint32_t unit = used.textureUnits != nullptr ? used.textureUnits[i] : uint32_t(i);
        Write<uint64_t>(used.textures[i].m_ID);
        Write<int32_t>(static_cast<int32_t>(unit & 0xFFFFu));
        Write<int32_t>(static_cast<int32_t>(unit >> 16));
    }
    // The texture words: one dimension per texture.
    Write<uint32_t>(static_cast<uint32_t>(used.textureCount));
    for (int i = 0; i < used.textureCount; ++i)
        Write<uint32_t>(static_cast<uint32_t>(used.textureDimensions != nullptr ? used.textureDimensions[i] : 2));
    Write<uint32_t>(static_cast<uint32_t>(used.bufferCount));
    for (int i = 0; i < used.bufferCount; ++i)
    {
        Write<uint64_t>(used.buffers[i]);
        Write<int32_t>(used.bufferBindings != nullptr ? used.bufferBindings[i] : i);
        // Optional arrays get default values: the index as the binding, and -1 where no counter is
        // bound.
        Write<int32_t>(used.bufferCounterBindings != nullptr ? used.bufferCounterBindings[i] : -1);
    }
    Write<uint32_t>(static_cast<uint32_t>(used.randomWriteCount));
    for (int i = 0; i < used.randomWriteCount; ++i)
    {
        // Each entry carries both a buffer id and a texture id, with 0 for an array that is
        // missing. All entries thus have the same length, whichever of the two they use.
        Write<uint64_t>(used.randomWriteBuffers != nullptr ? used.randomWriteBuffers[i] : 0);
        Write<uint64_t>(used.randomWriteTextures != nullptr ? used.randomWriteTextures[i].m_ID : 0);
        Write<int32_t>(static_cast<int32_t>(used.randomWriteBindings[i]));
        Write<int32_t>(used.randomWriteCounterBindings != nullptr ? used.randomWriteCounterBindings[i] : -1);
        Write<int32_t>(0);
    }
}

// Recorded like the other compute calls rather than left to the base's empty body on the client:
// without it no compute program behind the client would ever receive its loose uniforms.
void GfxDeviceClient::SetComputeUniform(ComputeProgramHandle* program, const ComputeUniformDesc& uniform, int byteSize, const void* data)
{
    // A negative byte size is refused here, because below it is converted to an unsigned number
    // and would become a huge length.
    if (program == nullptr || data == nullptr || byteSize < 0)
        return;
    if (!m_Writing)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetComputeUniform(RealOf(program), uniform, byteSize, data);
        return;
    }
    WriteCommand(kGfxCmd_SetComputeUniform);
    // The payload describes the uniform and gives the length of the values that follow in chunks.
    // The values are copied, so the caller's memory is free after the call.
    GfxCmdSetComputeUniform payload{AsWord(program), uniform.baseType, uniform.location, uniform.arraySize, uniform.rows,
                                    uniform.columns, byteSize};
    WriteRecord(&payload, sizeof(payload), 8);
    m_CurrentStream->WriteChunked(data, static_cast<uint32_t>(byteSize), kGfxStreamAlignment, kGfxStreamChunkSize);
    SubmitCommands();
}

// Sent to the API device rather than left to the base's empty body on the client: the records it
// fills are what the compute code binds its resources by, and the base would leave them empty.
void GfxDeviceClient::LinkComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources& kernel,
                                                  std::vector<ComputeConstantBufferLayout>& layouts,
                                                  std::vector<ComputeUniformEntry>& globals, bool updateOnly)
{
    if (program == nullptr)
        return;
    if (m_Threaded)
    {
        // The records are the caller's and are read as soon as this returns: the render thread fills
        // them before it signals, so the command goes live and is waited for, even while recording.
        LiveQueueScope scope(m_CurrentStream, m_Contexts[0].stream, m_Writing);
        WriteCommand(kGfxCmd_LinkComputeProgramResources);
        GfxCmdLinkComputeProgramResources payload{AsWord(program), AsWord(&kernel), AsWord(&layouts), AsWord(&globals),
                                                  updateOnly ? 1u : 0u, 0};
        WriteRecord(&payload, sizeof(payload), 8);
        SubmitCommands();
        WaitForWorkerReply();
        return;
    }
    if (m_RealDevice != nullptr)
        m_RealDevice->LinkComputeProgramResources(RealOf(program), kernel, layouts, globals, updateOnly);
}

void GfxDeviceClient::ReleaseComputeHandle(ComputeProgramHandle** handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ReleaseComputeHandle);
        Write<uint64_t>(AsWord(*handle));
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseComputeHandle(handle);
    *handle = nullptr;
}

void GfxDeviceClient::RunComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z)
{
    // A missing program is ignored in both modes. The three sizes are passed on unchanged, behind
    // the address of the program.
    if (program == nullptr)
        return;
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_RunComputeProgram);
        Write<uint64_t>(AsWord(program));
        Write<uint32_t>(x);
        Write<uint32_t>(y);
        Write<uint32_t>(z);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->RunComputeProgram(RealOf(program), x, y, z);
}

void GfxDeviceClient::DrawWithoutVertexBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // A draw without vertex buffers changes the render targets like any other, so it has to be
    // tracked as well.
    TrackDrawInto();
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_DrawWithoutVertexBuffers);
        Write<int32_t>(topology);
        Write<int32_t>(vertexCount);
        Write<int32_t>(instanceCount);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->DrawWithoutVertexBuffers(topology, vertexCount, instanceCount);
}

void GfxDeviceClient::DrawWithoutVertexBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t offset)
{
    TrackDrawInto();
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_DrawWithoutVertexBuffersIndirect);
        Write<int32_t>(topology);
        // The counts for this draw are in the buffer and not in the command, so they are read when
        // the draw is executed. Writes to the buffer that come earlier in the stream are therefore
        // taken into account.
        Write<uint64_t>(buffer);
        Write<uint32_t>(offset);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->DrawWithoutVertexBuffersIndirect(topology, buffer, offset);
}

void GfxDeviceClient::SetStereoTarget(int eye)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_SetStereoTarget);
        Write<int32_t>(eye);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->SetStereoTarget(eye);
}

void GfxDeviceClient::ModuleHookA(int value)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ModuleHookA);
        Write<int32_t>(value);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ModuleHookA(value);
}

void GfxDeviceClient::ModuleHookB(int value)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ModuleHookB);
        Write<int32_t>(value);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ModuleHookB(value);
}

void GfxDeviceClient::ModuleHookC(int value)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_ModuleHookC);
        Write<int32_t>(value);
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->ModuleHookC(value);
}

bool GfxDeviceClient::ReservedQueryA() const { return m_RealDevice == nullptr || m_RealDevice->ReservedQueryA(); }

// The tag depends on the descriptor the pool asks with, so the client cannot keep one copy of it
// from the frame start; it asks the API device with that descriptor. Every back end answers a
// constant there, which makes the call a read of a device property that is safe from this thread.
uint64_t GfxDeviceClient::GetPoolKeyTag(const RenderTextureDesc& descriptor) const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetPoolKeyTag(descriptor) : 0;
}

bool GfxDeviceClient::FlushToDevice(int argument)
{
    if (m_Writing)
    {
        WriteCommand(kGfxCmd_FlushToDevice);
        Write<int32_t>(argument);
        SubmitCommands();
    }
    else if (m_RealDevice != nullptr)
        m_RealDevice->FlushToDevice(argument);
    return true;
}

// The destructor casts the shared buffer back to ThreadedDynamicVBO before deleting it, so this
// must go on creating that type.
DynamicVBO* GfxDeviceClient::CreateSharedDynamicVBO() { return new ThreadedDynamicVBO(*this); }

// --- display lists ---

bool GfxDeviceClient::BeginRecording()
{
    // Redirects all writing into the growable buffer of the recording context. m_Writing is
    // switched on even without a render thread, so that calls are recorded instead of going to the
    // API device. EndRecording reverses this.
    ++m_ListDepth;
    m_IsRecording = true;
    // Taken before the context is switched. The list begins with the programs that are bound now,
    // so the flags are copied and IsProgramStageBound stays correct while recording.
    ClientRecordingContext& previous = *m_CurrentContext;
    m_CurrentContext = &m_Contexts[1];
    for (int i = 0; i < kShaderStageCount; ++i)
        m_CurrentContext->stageBound[i] = previous.stageBound[i];
    // A fresh recording has not set any shaders of its own; SetShadersMainThread sets this again
    // when it does.
    m_CurrentContext->shadersSet = false;
    m_CurrentContext->stencilMask = 0;
    m_CurrentStream = m_CurrentContext->stream;
    m_Writing = true;
    return true;
}

// Closes the recording, makes a list of it, puts the device back into its earlier mode and plays
// the list once. It returns true if the list may be replayed; outList then holds it, and the
// caller owns that reference.
bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const PropertySheet* sheet)
{
    // Without an open recording there is nothing to build, and the caller gets a null list.
    if (m_ListDepth <= 0)
    {
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    // Written while the recording buffer is still the current stream, so that the list carries its
    // own end and a reader knows where to stop.
    WriteCommand(kGfxCmd_DisplayListEnd);
    ClientRecordingContext& context = *m_CurrentContext;
    StreamRingBuffer& stream = *context.stream;
    // The list is made from the buffer and the context, with the patches and the fog position it
    // holds. This has to happen before the reset below, which prepares both for the next
    // recording.
    ThreadedDisplayList* list = NewThreadShared<ThreadedDisplayList>(
        kMemGfxThread, *this, static_cast<const uint8_t*>(stream.GetBuffer()), stream.GetWrittenSize(), context);
    // Read now, because Reset clears the mark and it is needed again after the list has been
    // played.
    const bool uncacheable = context.uncacheable;
    list->AdoptCalledLists(context.calledLists);
    // The references to the called lists now belong to the new list. Without this line, Reset
    // would drop them and the new list would refer to lists that may be gone.
    context.calledLists.clear();
    context.Reset();

    --m_ListDepth;
    m_IsRecording = m_ListDepth != 0;
    // Writing goes on if an outer recording is open or if there is a render thread. Without
    // either, calls go directly to the API device again.
    m_Writing = m_ListDepth != 0 || m_Threaded;
    // If the main thread held the API context when the recording ended, writing has to be switched
    // off again: with a render thread, the line above has just turned it on.
    if (m_OwnershipDepth > 0 && m_ListDepth == 0)
        m_Writing = false;
    m_CurrentContext = &m_Contexts[m_ListDepth];
    // Leads back to the outer recording's buffer or to the live ring, or to null if there is no
    // render thread.
    m_CurrentStream = m_ListDepth != 0 || m_Writing ? m_CurrentContext->stream : (m_Threaded ? m_Contexts[0].stream : nullptr);

    // Up to here the recorded commands have only been stored, so the list is called once to make
    // them take effect. It comes after the device's mode was restored, since the call has to go
    // where commands went before the recording.
    list->Call(sheet);
    // The list has had its effect but must not be played again, so its only reference here is
    // dropped. False tells the caller to record anew the next time.
    if (uncacheable)
    {
        list->DropReference();
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    // The reference from the creation goes to the caller. If the caller does not want the list, it
    // is dropped, and the commands have still been played once.
    if (outList != nullptr)
        *outList = list;
    else
        list->DropReference();
    return true;
}
