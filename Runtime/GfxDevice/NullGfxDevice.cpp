/*
 * Implements a graphics device that draws nothing and keeps its bookkeeping in ordinary memory.
 * Buffer contents go into byte vectors, textures are remembered by id alone, and state objects and
 * surfaces are plain records. Many calls pass their name to Log, while uploads, draws and target
 * changes are counted in m_Stats, so a caller can observe what would have been sent to a GPU. The
 * device owns what it creates for states, declarations and surfaces until it is destroyed; buffers
 * are registered in the base class's lists, from which the destructor frees those left over.
 */
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Holds the vertex data in a vector in place of GPU memory. BytesOf recognises this type and the
// index version by dynamic_cast.
class NullVertexBuffer : public VertexBuffer
{
public:
    std::vector<uint8_t> bytes;
};

class NullIndexBuffer : public IndexBuffer
{
public:
    std::vector<uint8_t> bytes;
};

// Has no content: only its address matters, one for each distinct layout.
class NullVertexDeclaration : public VertexDeclaration
{
};

// GetBufferBytes returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<uint8_t> kNoBytes;

// Yields null for a null buffer and for one of a type not defined here, which the callers treat as
// nothing to do.
std::vector<uint8_t>* BytesOf(GfxBuffer* buffer)
{
    if (auto* vb = dynamic_cast<NullVertexBuffer*>(buffer))
        return &vb->bytes;
    if (auto* ib = dynamic_cast<NullIndexBuffer*>(buffer))
        return &ib->bytes;
    return nullptr;
}

// Replaces the whole content. The zero fill comes first, so a call without data leaves a buffer of
// the requested size full of zeros. Resizing may move the bytes, so pointers obtained from Map
// before this call must not be used afterwards.
void Store(GfxBuffer* buffer, int usage, int mode, size_t size, const void* data)
{
    std::vector<uint8_t>* bytes = BytesOf(buffer);
    if (bytes == nullptr)
        return;
    bytes->assign(size, 0);
    if (data != nullptr && size > 0)
        std::memcpy(bytes->data(), data, size);
    buffer->SetUpdateInfo(usage, mode, size);
}

void* Map(GfxBuffer* buffer, size_t offset, size_t size)
{
    std::vector<uint8_t>* bytes = BytesOf(buffer);
    // Compares with the space behind the offset instead of adding offset and size, a sum that
    // could overflow. In a 16-byte buffer, offset 12 with size 8 fails because only 4 bytes
    // remain.
    if (bytes == nullptr || offset > bytes->size() || size > bytes->size() - offset)
        return nullptr;
    return bytes->data() + offset;
}

// Turns an index or vertex count into primitives for the statistics, dropping an incomplete last
// one: 7 triangle indices give 2. Strips are held at 0 for counts too small to form a primitive.
int PrimitiveCount(int topology, int count)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return std::max(count - 2, 0);
        // Each quad counts as two triangles. Dividing first drops incomplete quads: 10 gives 2 * 2
        // = 4.
        case kPrimitiveQuads: return count / 4 * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return std::max(count - 1, 0);
        case kPrimitivePoints: return count;
        default: return 0;
    }
}

// Returns the same object for equal descriptions, so callers can compare states by pointer. The
// search is linear. The list owns the objects and nothing is removed from it before the device's
// destructor, so callers must not delete the result.
template<class State, class Description>
State* FindOrCreate(std::vector<State*>& states, const Description& description)
{
    for (State* state : states)
        if (state->sourceState == description)
            return state;
    State* state = new State;
    state->sourceState = description;
    states.push_back(state);
    return state;
}
} // namespace

NullGfxDevice::NullGfxDevice(GfxDeviceRenderer renderer)
{
    m_Renderer = renderer;
    // Every renderer except Metal is treated as using OpenGL's clip depth range, which
    // SetProjectionMatrix passes on when it adjusts the matrix.
    m_UsesOpenGLClipDepth = renderer != kGfxRendererMetal;
    m_IsInitialized = true;
    // SetViewMatrix multiplies with m_World, so it needs a defined value even if no world matrix
    // was set before.
    m_World.SetIdentity();
    m_WorldView.SetIdentity();
    m_Projection.SetIdentity();
    m_ApiProjection.SetIdentity();
}

NullGfxDevice::~NullGfxDevice()
{
    // The wait comes before any release, so that running geometry jobs do not meet freed buffers.
    WaitAllGeometryJobs();
    ReleaseHelperBuffers();
    FreeSharedDynamicVBO();
    // Buffers the callers never deleted still belong to this device.
    while (GfxBuffer* buffer = GetIndexBufferList().GetFirst())
        delete buffer;
    // Takes the first entry afresh each time, which relies on a deleted buffer leaving the list.
    while (GfxBuffer* buffer = GetVertexBufferList().GetFirst())
        delete buffer;
    // FindOrCreate lists each state once even when many callers share it, so each is deleted once.
    for (auto* s : m_BlendStates)
        delete s;
    for (auto* s : m_DepthStates)
        delete s;
    for (auto* s : m_StencilStates)
        delete s;
    for (auto* s : m_RasterStates)
        delete s;
    for (auto* s : m_Surfaces)
        delete s;
    for (auto& d : m_Declarations)
        delete d.second;
}

// Refers to the live storage rather than a copy, so a later update shows through and deleting the
// buffer ends its validity. A buffer of another type gives the empty vector.
const std::vector<uint8_t>& NullGfxDevice::GetBufferBytes(const GfxBuffer& buffer)
{
    const std::vector<uint8_t>* bytes = BytesOf(const_cast<GfxBuffer*>(&buffer));
    return bytes != nullptr ? *bytes : kNoBytes;
}

void NullGfxDevice::Clear(uint32_t, const ColorRGBAf&, float, uint32_t) { Log("Clear"); }

DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& state) { return FindOrCreate(m_BlendStates, state); }
DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& state) { return FindOrCreate(m_DepthStates, state); }
DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& state) { return FindOrCreate(m_StencilStates, state); }
DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& state) { return FindOrCreate(m_RasterStates, state); }

// Keeps the pointer without owning it and logs each call, even one that repeats the current state.
void NullGfxDevice::SetBlendState(const DeviceBlendState* state, float)
{
    m_BlendState = state;
    Log("SetBlendState");
}

void NullGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    m_RasterState = state;
    Log("SetRasterState");
}

void NullGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    m_DepthState = state;
    Log("SetDepthState");
}

void NullGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    m_StencilState = state;
    m_StencilRef = stencilRef;
    Log("SetStencilState");
}

// Recomputes the world-view product, as SetViewMatrix does too, so m_WorldView is current
// whichever of the two was called last.
void NullGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_WorldView = GetViewMatrix();
    m_WorldView.MultiplyInPlace(m_World);
}

void NullGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues.SetMatrix(kShaderMatView, matrix);
    m_WorldView = matrix;
    m_WorldView.MultiplyInPlace(m_World);
}

// Keeps the matrix as given in m_Projection and in the shader parameters; only the copy in
// m_ApiProjection is adjusted for clip depth and vertical flip.
void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ApiProjection = matrix;
    AdjustProjectionForApi(m_ApiProjection, m_UsesOpenGLClipDepth, m_ProjectionFlipY);
    m_BuiltinParamValues.SetMatrix(kShaderMatProj, matrix);
}

TextureCombiners* NullGfxDevice::CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet*, bool, bool)
{
    // Three units beyond the stages must fit strictly below the limit: with 8 units, 4 stages pass
    // (7 < 8) and 5 are refused (8 >= 8). Null is the answer then, as for missing stages.
    if (stageCount <= 0 || stages == nullptr || stageCount + 3 >= GetGraphicsCaps().maxTextureUnits)
        return nullptr;
    return new TextureCombiners(stageCount);
}

// Takes the pointer by reference so that the caller's copy is cleared too; a null one is accepted.
void NullGfxDevice::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

void NullGfxDevice::SetTexture(int, int, int, TextureID, int, float) { Log("SetTexture"); }

void NullGfxDevice::FreeGpuProgramObject(GpuProgram* program) { delete program; }

// Counts outside 0 to kMaxFixedFunctionLights are moved to the nearer end.
void NullGfxDevice::SetFixedFunctionLightCount(int count) { m_LightCount = std::clamp(count, 0, int(kMaxFixedFunctionLights)); }

void NullGfxDevice::SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light) { SetFixedFunctionLightParams(index, light); }

void NullGfxDevice::SetFixedFunctionAmbient(const ColorRGBAf& ambient)
{
    m_BuiltinParamValues.SetVector(kShaderVecLightModelAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
}

// Registration puts the buffer in the list that the destructor empties, so one never deleted by
// its caller is still freed.
IndexBuffer* NullGfxDevice::CreateIndexBuffer()
{
    auto* buffer = new NullIndexBuffer;
    RegisterIndexBuffer(*buffer);
    return buffer;
}

void NullGfxDevice::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t)
{
    Store(buffer, usage, mode, size, data);
    m_Stats.AddIndexBufferUpload(static_cast<int>(size));
}

// The pointer leads straight into the stored bytes, so writes take effect at once. It is null when
// the range does not fit, and valid until the next update or deletion.
void* NullGfxDevice::BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) { return Map(buffer, offset, size); }

void NullGfxDevice::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Taken off the device's list while the object still exists.
    UnregisterIndexBuffer(*buffer);
    delete buffer;
}

VertexBuffer* NullGfxDevice::CreateVertexBuffer()
{
    auto* buffer = new NullVertexBuffer;
    RegisterVertexBuffer(*buffer);
    return buffer;
}

// Stores the data like the index version but adds the size to the vertex upload count.
void NullGfxDevice::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t)
{
    Store(buffer, usage, mode, size, data);
    m_Stats.AddVertexBufferUpload(static_cast<int>(size));
}

void* NullGfxDevice::BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) { return Map(buffer, offset, size); }

// Nothing is left to copy, because BeginVertexBufferWrite handed out the storage itself.
void NullGfxDevice::EndVertexBufferWrite(VertexBuffer*, size_t) { Log("EndVertexBufferWrite"); }

void NullGfxDevice::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterVertexBuffer(*buffer);
    delete buffer;
}

// Equal layouts share one declaration, owned by the device. The list holds pointers, so its growth
// does not move declarations already handed out.
VertexDeclaration* NullGfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    for (auto& entry : m_Declarations)
        if (entry.first == layout)
            return entry.second;
    m_Declarations.emplace_back(layout, new NullVertexDeclaration);
    return m_Declarations.back().second;
}

// Counts one draw call however many ranges it has, even none, then adds each range's primitives
// and vertices.
void NullGfxDevice::DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource*, int, const DrawBuffersRange* ranges,
                                    int rangeCount, VertexDeclaration*, const ChannelAssigns&)
{
    Log("DrawFromBuffers");
    m_Stats.AddDrawCall();
    for (int i = 0; ranges != nullptr && i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // Indexed draws form primitives from the indices: a triangle range with 36 indices and 24
        // vertices counts as 12 primitives but still 24 vertices.
        const int count = static_cast<int>(indices != nullptr ? range.indexCount : range.vertexCount);
        m_Stats.AddDrawRange(PrimitiveCount(range.topology, count), static_cast<int>(range.vertexCount));
    }
}

// Enters the surface in m_Surfaces, which makes the device its owner and lets DestroyTargetSurface
// recognise it. A sample count below 1 becomes 1.
RenderSurfaceBase* NullGfxDevice::CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth, int,
                                                    int, uint32_t flags)
{
    auto* surface = new RenderSurfaceBase;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = volumeDepth;
    surface->samples = std::max(samples, 1);
    surface->flags = flags;
    surface->colorSurface = 1;
    m_Surfaces.push_back(surface);
    return surface;
}

// Goes through the colour version so that ownership is recorded in one place, then marks the
// surface as depth.
RenderSurfaceBase* NullGfxDevice::CreateDepthTarget(TextureID texture, int width, int height, int samples, int, int, uint32_t flags)
{
    RenderSurfaceBase* surface = CreateColorTarget(texture, width, height, samples, 1, 2, 0, flags);
    surface->colorSurface = 0;
    return surface;
}

// Acts only on surfaces this device made and still owns; for null or an unknown pointer it returns
// with the caller's handle unchanged. Otherwise the handle is cleared, and the local copy serves
// the remaining steps.
void NullGfxDevice::DestroyTargetSurface(RenderSurfaceBase*& handle)
{
    RenderSurfaceBase* surface = handle;
    auto it = std::find(m_Surfaces.begin(), m_Surfaces.end(), surface);
    if (it == m_Surfaces.end())
        return;
    handle = nullptr;
    m_Surfaces.erase(it);
    // The bound set-up must never point at freed surfaces.
    for (RenderSurfaceBase*& color : m_Targets.color)
        if (color == surface)
            color = nullptr;
    if (m_Targets.depth == surface)
        m_Targets.depth = nullptr;
    delete surface;
}

void NullGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Compared before the assignment, so setting the same targets again is logged but not counted
    // as a change.
    if (!(setup == m_Targets))
        m_Stats.AddRenderTargetChange();
    m_Targets = setup;
    Log("SetRenderTargets");
}

// Records that the old contents need not be loaded when the surface is next used.
void NullGfxDevice::MarkContentsUnneeded(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        surface->loadAction = kSurfaceLoadDontCare;
}

RenderSurfaceBase* NullGfxDevice::GetCurrentColorTarget(int index)
{
    // An index outside the colour slots gives null instead of reading past the array.
    return index >= 0 && index < RenderTargetSetup::kMaxColorTargets ? m_Targets.color[index] : nullptr;
}

// Keeps only the id, once however often it is uploaded, so HasTexture can answer for it; size,
// format and pixels are ignored.
void NullGfxDevice::UploadTexture2D(TextureID texture, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int)
{
    if (!HasTexture(texture))
        m_Textures.push_back(texture);
    Log("UploadTexture2D");
}

void NullGfxDevice::UploadCubemap(TextureID texture, const uint8_t*, int, int, int, int, int, uint32_t, int)
{
    if (!HasTexture(texture))
        m_Textures.push_back(texture);
    Log("UploadCubemap");
}

void NullGfxDevice::UploadVolumeTexture(TextureID texture, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    if (!HasTexture(texture))
        m_Textures.push_back(texture);
    Log("UploadVolumeTexture");
}

// An id that was never uploaded is simply not found, and nothing changes.
void NullGfxDevice::DeleteTexture(TextureID texture) { std::erase(m_Textures, texture); }

bool NullGfxDevice::HasTexture(TextureID texture) const
{
    return std::find(m_Textures.begin(), m_Textures.end(), texture) != m_Textures.end();
}

void NullGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    Log("BeginFrame");
}

void NullGfxDevice::EndFrame()
{
    m_InsideFrame = false;
    Log("EndFrame");
}
