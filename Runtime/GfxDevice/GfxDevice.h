#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Runtime/Core/NativePluginTable.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GeometryJobSlots.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Math/Matrix4x4f.h"

// Types of other areas that only pass through the device.
class GpuProgram;
class GpuProgramParameters;
class DynamicVBO;

// The shared dynamic VBO is created by the back end (CreateSharedDynamicVBO) and destroyed by the
// base through this function, which the area that defines DynamicVBO installs; without one the
// device leaves the object to its creator.
using DynamicVBODeleter = void (*)(DynamicVBO* vbo);
void SetDynamicVBODeleter(DynamicVBODeleter deleter);
// The same area installs the maker the back ends create their shared dynamic VBO with, in a buffer
// mode and with initial sizes in bytes. CreateDynamicVBOForDevice gives null while none is installed.
class GfxDevice;
using DynamicVBOFactory = DynamicVBO* (*)(GfxDevice& device, uint32_t bufferMode, uint32_t vertexBytes, uint32_t indexBytes);
void SetDynamicVBOFactory(DynamicVBOFactory factory);
DynamicVBO* CreateDynamicVBOForDevice(GfxDevice& device, uint32_t bufferMode, uint32_t vertexBytes, uint32_t indexBytes);

// The program source splitter: picks the section of a compiled program text that the executing
// device can use and builds its program, filling the creation record. BuildGpuProgramFromSource
// hands every source to CreateGpuProgramFromSource, or to a splitter installed here (null puts
// CreateGpuProgramFromSource back).
struct GpuProgramCreationRecord;
using GpuProgramSourceSplitter = GpuProgram* (*)(std::string_view text, GpuProgramCreationRecord& output);
void SetGpuProgramSourceSplitter(GpuProgramSourceSplitter splitter);

// What ReloadGraphicsResources asks of the texture and shader areas after a context loss; each
// area installs its own entry.
struct GraphicsResourceReloaders
{
    void (*reuploadAllTextures)() = nullptr;       // every texture object sends its pixels again
    void (*reloadAllShaders)() = nullptr;          // every shader is built again
    void (*recreateAllRenderTextures)() = nullptr; // no render texture active, every one recreated
};
void SetGraphicsResourceReloaders(const GraphicsResourceReloaders& reloaders);
// The installed entries, so that an area can replace its own and keep the others'.
const GraphicsResourceReloaders& GetGraphicsResourceReloaders();

enum GraphicsResourceReloadFlags : uint32_t
{
    kReloadRenderTextures = 1 << 0,
    kReloadShaders = 1 << 1,
    kReloadTextures = 1 << 2,
    kReloadAllGraphicsResources = 7,
};
class ThreadSharedObject;
namespace ShaderLang
{
class PropertySheet;
}
using ShaderLang::PropertySheet;
struct GfxPropertyBlockView;
class RenderTexture;
class ImageView;
class ComputeProgramHandle; // a back end's compute program
struct ImmediateModeState;
struct BatchedDraw;
struct RenderTextureDesc;

using ComputeBufferID = uint32_t;

// One loose uniform of a compute program, as its parameter list describes it.
struct ComputeUniformDesc
{
    int baseType = 0;  // 0 float, 1 signed integer, anything else unsigned integer
    int location = -1; // the back end's uniform location
    int arraySize = 1;
    int rows = 1;    // components of a vector, 1 to 4
    int columns = 1; // 1 for vectors, 2 to 4 for matrices
};

// The textures, buffers and random-write targets one dispatch reads and writes. A texture unit
// entry holds the unit in its low 16 bits and the built-in sampler index in its high 16 bits. A
// random-write binding with bit 31 set names an image unit (in the other bits) for the texture id;
// any other binding is a buffer binding for the buffer handle.
struct ComputeResourceBindings
{
    int textureCount = 0;
    const TextureID* textures = nullptr;
    const int* textureDimensions = nullptr;
    const uint32_t* textureUnits = nullptr;
    int bufferCount = 0;
    const ComputeBufferID* buffers = nullptr;
    const int* bufferBindings = nullptr;
    const int* bufferCounterBindings = nullptr;
    int randomWriteCount = 0;
    const ComputeBufferID* randomWriteBuffers = nullptr;
    const TextureID* randomWriteTextures = nullptr;
    const uint32_t* randomWriteBindings = nullptr;
    const int* randomWriteCounterBindings = nullptr;
};

// What linking a compute program's resources fills in: the kernel's bindings by property name id.
struct ComputeResourceBinding
{
    int nameId = 0;
    int binding = 0;
    int counterBinding = -1; // storage buffers: the atomic counter's binding, -1 for none
};
struct ComputeKernelResources
{
    std::vector<ComputeResourceBinding> constantBuffers;
    std::vector<ComputeResourceBinding> textures; // samplers
    std::vector<ComputeResourceBinding> buffers; // storage blocks
    std::vector<ComputeResourceBinding> images; // random-write images
    std::vector<int> imageDimensions; // one per image
};
// A loose uniform, or a member of a constant buffer (offset in bytes, or the uniform location).
struct ComputeUniformEntry
{
    int nameId = 0;
    int type = 0;
    int offset = 0;
    int arraySize = 1;
    uint8_t rows = 1;
    uint8_t columns = 1;
};
struct ComputeConstantBufferLayout
{
    int nameId = 0;
    int size = 0;
    std::vector<ComputeUniformEntry> members;
};

// A fixed-function texture-stage set-up made by CreateTextureCombiners; back ends derive from it.
class TextureCombiners
{
public:
    explicit TextureCombiners(int stageCount) : m_StageCount(stageCount) {}
    virtual ~TextureCombiners() = default;
    int GetStageCount() const { return m_StageCount; }

private:
    int m_StageCount;
};

enum ShaderStage : int32_t
{
    kShaderStageVertex = 0,
    kShaderStageFragment,
    kShaderStageHull,
    kShaderStageDomain,
    kShaderStageGeometry,
    kShaderStageCompute,
    kShaderStageCount
};

// A program bound to one stage together with its parameter list.
struct GpuProgramStageBinding
{
    GpuProgram* program = nullptr;
    const GpuProgramParameters* parameters = nullptr;
};

// A texture as the fixed-function and program binding code hands it to the device (16 bytes).
struct GfxTextureBinding
{
    TextureID texID;
    float mipBias = 0.0f;
    uint8_t flags = 0; // the dimension in the low 4 bits
    uint8_t reserved[3] = {0, 0, 0};
};

// A value that is a literal or taken from a material property (-1: the literal).
struct GfxFloatRef
{
    float value = 0.0f;
    int32_t propertyID = -1;
};

// A vector that is four literal-or-property components, or one vector property (-1: the components).
struct GfxVectorRef
{
    GfxFloatRef components[4];
    int32_t propertyID = -1;
};

struct GfxPatchLists;

// One geometry job: the device maps size bytes at offset of the buffer, stores the mapped pointer in
// the first field of the data block, runs the job and unmaps when the job is waited for.
struct GeometryJobRecord
{
    uint32_t fence = 0; // the low 24 bits are the fence id
    uint32_t reserved = 0;
    void* data = nullptr;
    VertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
};
static_assert(sizeof(GeometryJobRecord) == 32, "geometry job records are 32 bytes");

// The engine's one abstract graphics device. Every back end (and the recording client) implements
// these operations in this order; the order is part of the contract between the base and them.
// Operations a back end does not support keep the base's neutral body (nothing happens; null, zero
// or false comes back), and callers treat a null result as a feature that is absent. Every operation
// is called on the thread that owns the device, except AllocateTextureId and CreateComputeBufferID.
class GfxDevice : public PluginEventDevice
{
public:
    GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    virtual ~GfxDevice();

    virtual void ResetCachedState();
    void BeforePluginRenderEvent() override;
    void AfterPluginRenderEvent() override;
    virtual int GetApiLevel() const { return 0; }
    virtual void SetReservedHint(int value) { m_ReservedHint = value; }
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    virtual void SetProjectionFlipY(bool flip);
    virtual void BlendBarrier() {}

    // Render state objects.
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void RecordSetBlendState(const DeviceBlendState* state, const GfxFloatRef& alphaRef, const PropertySheet* sheet,
                                     const PropertySheet* secondSheet);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetStencilRefMask(int mask) { m_StencilRefMask = mask; }
    virtual void SetSRGBWriteMode(bool enable) = 0;
    virtual bool GetSRGBWriteMode() = 0;
    virtual void SetGlobalCullFlip(bool flip) = 0;
    virtual void SetForcedCullMode(int cullMode) = 0;
    virtual void SetWireframeDrawing(bool wireframe) = 0;
    virtual bool IsWireframeDrawing() const = 0;

    // Transforms.
    virtual void SetWorldTransform(const Matrix4x4f& matrix, int transformKind);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetApiProjectionMatrix() const = 0;
    virtual void SetLodFadeParam(float fade);
    virtual void SetLightmapScaleOffset(const Vector4f& scaleOffset);
    virtual void SetTransformCullFlip(bool flip) = 0;

    // Fixed-function state.
    virtual void SetFixedFunctionLighting(bool lightingOn, bool separateSpecular, int colorMaterialMode) {}
    // The recording forms take their values unresolved: the display list resolves each one from its
    // property when it plays.
    virtual void RecordSetFixedFunctionMaterial(const GfxVectorRef& ambient, const GfxVectorRef& diffuse, const GfxVectorRef& specular,
                                                const GfxVectorRef& emissive, const GfxFloatRef& shininess, const PropertySheet* sheet,
                                                const PropertySheet* secondSheet);
    virtual void SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material) {}
    virtual void RecordSetFixedFunctionColor(const GfxVectorRef& color, const PropertySheet* sheet, const PropertySheet* secondSheet);
    virtual void SetFixedFunctionColor(const ColorRGBAf& color) {}
    virtual void RecordSetFogParams(int mode, const GfxVectorRef& color, const GfxFloatRef& start, const GfxFloatRef& end,
                                    const GfxFloatRef& density, const PropertySheet* sheet, const PropertySheet* secondSheet);
    virtual void SetFogParams(const GfxFogParams& fog) {}
    virtual void ClearFogParams() {}

    // Viewport and scissor.
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // Fixed-function texture stages; CreateTextureCombiners gives null for an unsupported count. The
    // sheet holds the stages' textures; the first flag says the pass lights or colours its vertices
    // (lighting, a vertex program, a bound colour channel or a colour-material mode), the second that
    // it adds specular separately. The API devices use only the count and the stages.
    virtual TextureCombiners* CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet* sheet,
                                                     bool litOrColored, bool separateSpecular) = 0;
    virtual void DeleteTextureCombiners(TextureCombiners*& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* sheet, const PropertySheet* secondSheet) {}

    // Textures and programs.
    virtual void SetTexture(int shaderStage, int unit, int sampler, TextureID texture, int dimension, float mipBias) = 0;
    virtual void ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMips,
                                           int colorSpace) = 0;
    // A renderer's property block over the bound programs (a MaterialPropertyBlock converts to its view).
    virtual void ApplyPropertyBlock(const GfxPropertyBlockView& block) = 0;
    // Forwards to the program source splitter.
    virtual GpuProgram* BuildGpuProgramFromSource(const char* source, size_t length, GpuProgramCreationRecord& output);
    virtual void SetShadersMainThread(const GpuProgramStageBinding stages[kShaderStageCount], const PropertySheet* sheet,
                                      const PropertySheet* secondSheet) = 0;
    virtual bool IsProgramStageBound(int shaderStage) const = 0;
    virtual void FreeGpuProgramObject(GpuProgram* program) = 0;
    virtual void DeleteGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int nameID, int size) {}

    // Fixed-function lights.
    virtual void SetFixedFunctionLightCount(int count) = 0;
    virtual void SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light) = 0;
    virtual void SetFixedFunctionAmbient(const ColorRGBAf& ambient) = 0;

    // Buffers. Flags bit 0 of the updates: the data stays valid after the call.
    virtual IndexBuffer* CreateIndexBuffer() { return nullptr; }
    virtual void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) {}
    virtual void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) { return nullptr; }
    virtual void EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten) {}
    virtual void DeleteIndexBuffer(IndexBuffer* buffer) {}
    virtual VertexBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) {}
    virtual void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) { return nullptr; }
    virtual void EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten) {}
    virtual void DeleteVertexBuffer(VertexBuffer* buffer) {}
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) { return nullptr; }

    // Drawing.
    virtual void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                 const ChannelAssigns& channels) {}
    // Draws a triangle list whose 16-bit indices are in memory through the custom index buffer.
    // The third argument is kept for the interface's callers; the base does not read it.
    virtual void DrawIndexedFromMemory(const uint16_t* indices, int indexCount, int reserved, const VertexStreamSource* streams,
                                       int streamCount, int firstVertex, int vertexCount, VertexDeclaration* declaration,
                                       const ChannelAssigns& channels);
    // Geometry jobs name their fence by an id of AllocateGeometryJobFence. A wait finishes the job
    // only while its id is live, and frees the id; waiting for all frees every id.
    virtual void QueueGeometryJobs(GeometryJobFunction function, GeometryJobRecord* records, int count);
    virtual void WaitGeometryJobFence(uint32_t fence);
    virtual void WaitAllGeometryJobs();
    virtual void AddDrawStats(int primitives, int vertices, int objects);
    // Dynamic batching: StartDynamicBatch maps room for vertexCount vertices of the stride and
    // indexCount indices in the shared dynamic VBO, the appends write transformed geometry into it,
    // and FlushDynamicBatch draws it with the saved channels and declaration. One batch is open at a
    // time; quads are written and drawn as triangles.
    virtual void StartDynamicBatch(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride,
                                   VertexDeclaration* declaration, int vertexCount, int indexCount, GfxPrimitiveType topology);
    // vertexView is the mesh area's view of the mesh's CPU vertices (VertexDataInfo); indices are the
    // sub-mesh's own, relative to the mesh's first vertex. Flags: kDynamicBatchInverseTransposeNormals.
    virtual void AppendMeshToDynamicBatch(const BatchedDraw& node, const void* vertexView, int firstVertex, int vertexCount,
                                          const uint16_t* indices, int indexCount, uint32_t transformFlags);
    // transformKind goes with the identity world matrix the batch is drawn under; callers pass 0.
    virtual void FlushDynamicBatch(int transformKind = 0);
    virtual void AppendGeometryToDynamicBatch(const void* meshTable, const void* records, int recordCount);
    // Sprite vertices are 20 bytes (position, uv); the indices are relative to the sprite's first vertex.
    virtual void AppendSpriteToDynamicBatch(const BatchedDraw& node, const uint8_t* vertices, int vertexCount,
                                            const uint16_t* indices, int indexCount, uint32_t packedColor);
    virtual void AddBatchStats(int primitives, int vertices, int objects);
    virtual void AddSetPassCall();
    // Drop one reference of a shared mesh or texture data object (the client defers the drop to the
    // render thread).
    virtual void ReleaseSharedMeshData(ThreadSharedObject* meshData);
    virtual void ReleaseSharedTextureData(ThreadSharedObject* textureData);

    // GPU skinning; absent unless a back end overrides it.
    virtual GPUSkinPoseBuffer* AllocateSkinPoseBuffer() { return nullptr; }
    virtual void FreeSkinPoseBuffer(GPUSkinPoseBuffer* buffer) {}
    virtual void UploadSkinPoses(GPUSkinPoseBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount) {}
    // Skins the vertex stream (position, normal, tangent: streams[0]) with the bone indices and
    // weights of the influence buffer into the destination; with runNow every queued request runs.
    virtual void RunGpuSkinning(const VertexStreamSource* streams, int streamCount, VertexBuffer* influences, GPUSkinPoseBuffer* poses,
                                VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow) {}

    // Render targets.
    virtual RenderSurfaceBase* CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth,
                                                 int dimension, int format, uint32_t flags) = 0;
    virtual RenderSurfaceBase* CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension,
                                                 int depthFormat, uint32_t flags) = 0;
    // Destroys the surface and clears the caller's pointer to it.
    virtual void DestroyTargetSurface(RenderSurfaceBase*& surface) = 0;
    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    virtual void ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination) = 0;
    virtual void MarkContentsUnneeded(RenderSurfaceBase* surface) = 0;
    virtual void ResetActiveSurfaceFlags() {}
    virtual void ResetSurfaceFlags(RenderSurfaceBase* surface) {}
    // A render draws over the current targets without clearing them first (the API devices need no word).
    virtual void NotifyTargetNotCleared() {}
    virtual void CopyDepthIntoTexture(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface) {}
    virtual RenderSurfaceBase* GetCurrentColorTarget(int index) = 0;
    virtual RenderSurfaceBase* GetCurrentDepthTarget() = 0;
    virtual int GetActiveColorTargetCount() const = 0;
    virtual RenderSurfaceBase* GetDisplayColorTarget() { return m_DisplayColor; }
    virtual RenderSurfaceBase* GetDisplayDepthTarget() { return m_DisplayDepth; }
    virtual void SetDisplayColorTarget(RenderSurfaceBase* surface) { m_DisplayColor = surface; }
    virtual void SetDisplayDepthTarget(RenderSurfaceBase* surface) { m_DisplayDepth = surface; }
    virtual bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetSurfaceUsage(RenderSurfaceBase* surface, int usage, int reserved) = 0;

    // Texture ids and uploads.
    virtual TextureID AllocateTextureId();
    virtual void ReleaseTextureId(TextureID texture) {}
    virtual void BindOutsideTexture(TextureID texture, uintptr_t nativeHandle);
    virtual void UnbindOutsideTexture(TextureID texture);
    // uploadFlags bit 0: the data stays valid after the call.
    virtual void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                                 int format, int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace) = 0;
    virtual void UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int dataSize, int x, int y, int width, int height,
                                       int format, int colorSpace) = 0;
    virtual void UploadCubemap(TextureID texture, const uint8_t* data, int dataSize, int bytesPerFace, int faceSize, int format,
                               int mipCount, uint32_t uploadFlags, int colorSpace) = 0;
    virtual void UploadVolumeTexture(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                                     int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual void ReservedSyncQuery(void* handle, const int32_t arguments[5], int32_t results[2]);
    virtual void ReservedDataUpload(void* handle, const int32_t arguments[4], const uint8_t* bytes, size_t length) {}

    // Frame.
    virtual bool IsReadyForFrame() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentToDisplay(void* display) { PresentFrame(); }
    virtual bool IsContextValid() const = 0;
    virtual bool RecoverDisturbedContext() { return true; }
    virtual void ReservedExecutingHook() {}
    virtual void DrainGpuWork() = 0;
    virtual uint32_t InsertCpuFence() { return 0; }
    virtual uint32_t GetNextCpuFence() const { return 0; }
    virtual void WaitOnCpuFence(uint32_t fence) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // Immediate-mode drawing.
    virtual void DrawImmediateShape(int shapeKind, float x, float y, float z, float size);
    virtual void ImmediateAddVertex(float x, float y, float z);
    virtual void ImmediateSetNormal(float x, float y, float z);
    virtual void ImmediateSetColor(float r, float g, float b, float a);
    virtual void ImmediateSetTexCoordAllUnits(float x, float y, float z);
    virtual void ImmediateSetTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBeginPrimitive(GfxPrimitiveType topology, const ChannelAssigns* channels);
    virtual void ImmediateEndAndDraw();

    // Read-back and copies.
    virtual bool CopyDisplayToImage(int x, int y, int width, int height, void* pixels) = 0;
    virtual bool ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY) = 0;
    virtual void CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height) = 0;
    virtual void CommitPendingState() = 0;
    virtual void ReservedHookA() {}
    virtual void RestoreBackBufferTargets() {}

    // Statistics.
    virtual void ResetFrameStats();
    virtual void BeginFrameTiming();
    virtual void EndFrameTiming();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void SynchronizeStats() {}

    virtual void SetExtraDepthBias(float bias, float slopeBias)
    {
        m_ExtraDepthBias = bias;
        m_ExtraSlopeBias = slopeBias;
    }
    virtual void SetTextureDebugName(TextureID texture, const char* name) {}
    virtual void SetRenderSurfaceDebugName(RenderSurfaceBase* surface, const char* name) {}
    virtual void SetVertexBufferDebugName(VertexBuffer* buffer, const char* name) {}
    virtual void SetIndexBufferDebugName(IndexBuffer* buffer, const char* name) {}
    virtual void SetGpuProgramDebugName(GpuProgram* program, const char* name) {}
    // Size of the bound first colour target (0 without one).
    virtual int GetBoundTargetWidth() const;
    virtual int GetBoundTargetHeight() const;
    virtual void ReservedHookB() {}
    virtual void ReservedHookC() {}
    virtual void AdjustProjectionForApi(Matrix4x4f& matrix, bool openGLStyleClipDepth, bool flipY) const;
    virtual void ReleaseGpuPrograms() = 0;
    virtual int GetPreferredRenderTextureFormat() const { return 0; }
    virtual int GetPreferredHDRRenderTextureFormat() const { return 2; }
    virtual void* GetApiDeviceHandle() const { return nullptr; }
    virtual void* GetApiTextureHandle(TextureID texture) const { return nullptr; }
    virtual int32_t GetNativeTextureName(TextureID texture) const;
    virtual void IssuePluginEvent(int eventID);

    // Compute.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void ReleaseComputeBufferID(ComputeBufferID id) {}
    virtual void WriteComputeBufferData(ComputeBufferID buffer, const void* data, int size) {}
    virtual void ReadComputeBufferData(ComputeBufferID buffer, void* destination, int size) {}
    virtual void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) {}
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture) {}
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) {}
    virtual void ClearRandomWriteTargets() {}
    virtual ComputeProgramHandle* BuildComputeProgram(const uint8_t* code, size_t size) { return nullptr; }
    virtual void ReleaseComputeProgram(ComputeProgramHandle** program) {}
    // Fills the kernel's binding lists, the constant-buffer layouts and the loose uniforms from the
    // program; updateOnly rebinds the entries the kernel already has.
    virtual void LinkComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources& kernel,
                                             std::vector<ComputeConstantBufferLayout>& layouts, std::vector<ComputeUniformEntry>& globals,
                                             bool updateOnly) {}
    virtual void AllocateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* buffers) {}
    // Frees the buffers and sets the caller's entries to 0.
    virtual void FreeComputeConstantBuffers(int count, ComputeBufferID* buffers) {}
    virtual void AllocateComputeBuffer(ComputeBufferID buffer, int count, int stride, uint32_t flags) {}
    virtual void FreeComputeBuffer(ComputeBufferID buffer) {}
    virtual void SetComputeUniform(ComputeProgramHandle* program, const ComputeUniformDesc& uniform, int byteSize, const void* data) {}
    // Constant buffer i takes sizes[i] bytes at data + offsets[i] when bit i of the dirty mask is set,
    // and is bound at bindPoints[i] (-1: not bound).
    virtual void BindComputeResources(int constantBufferCount, const ComputeBufferID* buffers, uint32_t dirtyMask, const uint8_t* data,
                                      const int* sizes, const int* offsets, const int* bindPoints) {}
    virtual void SetComputeTextures(const ComputeResourceBindings& resources) {}
    virtual void ReleaseComputeHandle(ComputeProgramHandle** handle) {}
    virtual void RunComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z) {}
    virtual void DrawWithoutVertexBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount) {}
    virtual void DrawWithoutVertexBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t offset) {}

    virtual void SetStereoTarget(int eye) {}
    virtual void ModuleHookA(int value) {}
    virtual void ModuleHookB(int value) {}
    virtual void ModuleHookC(int value) {}
    virtual bool ReservedQueryA() const { return true; }
    virtual uint64_t GetPoolKeyTag(const RenderTextureDesc& descriptor) const { return 0; }
    virtual int ReservedQueryB() const { return 0; }
    virtual bool FlushToDevice(int argument) { return false; }
    virtual DynamicVBO* CreateSharedDynamicVBO() = 0;

    // Non-virtual support used by the back ends and callers.
    DynamicVBO* GetSharedDynamicVBO();
    void FreeSharedDynamicVBO();
    // The reusable index buffer for drawing from memory, created on first use and grown to hold at
    // least bytes (rounded up to a power of two); null when it cannot be made that large.
    IndexBuffer* GetCustomIndexBuffer(size_t bytes = 0);
    // Whether a dynamic batch is open (between StartDynamicBatch and FlushDynamicBatch).
    bool IsDynamicBatchOpen() const { return m_DynamicBatch.open; }
    // A new live fence id for a geometry job, from this device's fence table (0 when none is left).
    uint32_t AllocateGeometryJobFence();
    // The job slots themselves, for a client that keeps the fence ids and only has the jobs waited for.
    GeometryJobSlots& GetGeometryJobSlots() { return m_GeometryJobs; }
    // A vertex stream of at least vertexCount elements (8 bytes each) of kind 0 or 1, for meshes that
    // lack a channel a program reads.
    VertexStreamSource GetDefaultVertexStream(int kind, int vertexCount);
    void SetFixedFunctionLightParams(int index, const GfxFixedFunctionLight& light);
    void RegisterIndexBuffer(IndexBuffer& buffer) { m_IndexBuffers.PushFront(buffer); }
    void UnregisterIndexBuffer(IndexBuffer& buffer) { GfxBufferList::Remove(buffer); }
    void RegisterVertexBuffer(VertexBuffer& buffer) { m_VertexBuffers.PushFront(buffer); }
    void UnregisterVertexBuffer(VertexBuffer& buffer) { GfxBufferList::Remove(buffer); }
    const GfxBufferList& GetIndexBufferList() const { return m_IndexBuffers; }
    const GfxBufferList& GetVertexBufferList() const { return m_VertexBuffers; }
    // Back ends call this from their destructors while their buffer operations still work.
    void ReleaseHelperBuffers();
    // After a context loss: textures uploaded again (kReloadTextures), then shaders rebuilt
    // (kReloadShaders), then render textures recreated (kReloadRenderTextures).
    void ReloadGraphicsResources(uint32_t flags);

    // Parameter writers used while a display list is recorded. Each writes the value it finds to the
    // destination inside the recorded block and notes a patch (at the destination's offset from the
    // block start) when the value may change before replay: values from the second sheet, the
    // device's built-in values and defaults; a material's own values are fixed.
    // A literal (property id -1) is written and nothing is noted.
    static void PatchRecordFloat(GfxPatchLists& lists, const GfxFloatRef& value, void* destination, const uint8_t* blockStart,
                                 const PropertySheet* sheet, const PropertySheet* secondSheet);
    // Without a vector property the four components are written one by one as float references.
    static void PatchRecordVector(GfxPatchLists& lists, const GfxVectorRef& value, void* destination, const uint8_t* blockStart,
                                  const PropertySheet* sheet, const PropertySheet* secondSheet);
    // Writes the 16-byte binding and, when texel is given, the property's four scale-and-offset
    // values. False when the texture came from no sheet (a default): the recording cannot be replayed
    // and is not cached.
    static bool PatchRecordTexture(GfxPatchLists& lists, int32_t propertyID, int dimension, void* binding, void* texel,
                                   const uint8_t* blockStart, const PropertySheet* sheet, const PropertySheet* secondSheet);
    // Empties all five lists.
    static void ClearPatchLists(GfxPatchLists& lists);

    // State the base keeps for every back end.
    BuiltinParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    // The per-draw matrix table of a shader stage (kShaderStageCount of them), as the back end last set it.
    const PerDrawMatrixSlot* GetStagePerDrawMatrices(int stage) const { return m_StagePerDrawMatrices[stage]; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLStyleClipDepth() const { return m_UsesOpenGLClipDepth; }
    bool UsesSecondConvention() const { return m_SecondConvention; }
    int GetReservedHint() const { return m_ReservedHint; }
    int GetRenderTargetValue() const { return m_RenderTargetValue; }
    bool GetProjectionFlipY() const { return m_ProjectionFlipY; }
    bool GetGlobalCullFlip() const { return m_GlobalCullFlip; }
    int GetForcedCullMode() const { return m_ForcedCullMode; }
    float GetExtraDepthBias() const { return m_ExtraDepthBias; }
    float GetExtraSlopeBias() const { return m_ExtraSlopeBias; }
    int GetStencilRefMask() const { return m_StencilRefMask; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }
    bool IsRecording() const { return m_IsRecording; }
    bool IsInitialized() const { return m_IsInitialized; }
    RenderTexture* GetActiveRenderTexture() const { return m_ActiveRenderTexture; }
    // Whether render textures are drawn the same way up as the back buffer: then no projection flip
    // and no negative texel height for them.
    bool RenderTexturesNeedNoFlip() const { return m_RenderTexturesNeedNoFlip; }
    void SetRenderTexturesNeedNoFlip(bool value) { m_RenderTexturesNeedNoFlip = value; }
    void SetActiveRenderTexture(RenderTexture* texture) { m_ActiveRenderTexture = texture; }
    // The cube face the targets were last set for (-1 none), recorded beside the active render
    // texture so that a caller can put back what it found.
    int GetActiveCubeFace() const { return m_ActiveCubeFace; }
    void SetActiveCubeFace(int face) { m_ActiveCubeFace = face; }
    // Null after ReleaseHelperBuffers.
    const ImmediateModeState* GetImmediateModeState() const { return m_Immediate; }

protected:
    // Hands the shared dynamic VBO over to a caller that destroys it itself (null when none was made).
    DynamicVBO* TakeSharedDynamicVBO()
    {
        DynamicVBO* vbo = m_SharedDynamicVBO;
        m_SharedDynamicVBO = nullptr;
        return vbo;
    }

    BuiltinParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    bool m_IsInitialized = false;
    GfxDeviceRenderer m_Renderer = kGfxRendererClientOnly;
    bool m_UsesOpenGLClipDepth = true;
    bool m_SecondConvention = false;
    int m_ReservedHint = 0;
    bool m_ProjectionFlipY = false;
    bool m_GlobalCullFlip = false;
    int m_ForcedCullMode = kCullUnknown;
    float m_ExtraDepthBias = 0.0f;
    float m_ExtraSlopeBias = 0.0f;
    int m_StencilRefMask = 0;
    RenderSurfaceBase* m_DisplayColor = nullptr;
    RenderSurfaceBase* m_DisplayDepth = nullptr;
    RenderTexture* m_ActiveRenderTexture = nullptr;
    int m_ActiveCubeFace = -1;
    bool m_RenderTexturesNeedNoFlip = false;
    int m_RenderTargetValue = -1;
    // Each stage's per-draw matrix table: the bound program's, or this table of absent slots before a
    // back end points the stage at a program's.
    PerDrawMatrixSlot m_DefaultStagePerDrawMatrices[kBuiltinPerDrawMatrixCount];
    const PerDrawMatrixSlot* m_StagePerDrawMatrices[kShaderStageCount];

private:
    // Room left in the open batch for a further append; reports and says false when there is none.
    bool DynamicBatchHasRoom(uint32_t vertexCount, uint32_t indexCount);
    void AdvanceDynamicBatch(uint32_t vertexCount, uint32_t indexCount, uint32_t objects);

    // The open dynamic batch. Not locked: batching runs on the thread that issues rendering.
    struct DynamicBatchState
    {
        bool open = false;
        bool mapped = false; // the chunk request succeeded
        int64_t startTicks = 0;
        ChannelAssigns channels;
        uint32_t channelMask = 0;
        uint32_t stride = 0;
        VertexDeclaration* declaration = nullptr;
        uint32_t vertexCount = 0; // announced at start: the room of the chunk
        uint32_t indexCount = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        uint32_t verticesWritten = 0;
        uint32_t indicesWritten = 0;
        uint32_t objects = 0;
    };
    DynamicBatchState m_DynamicBatch;

    ImmediateModeState* m_Immediate = nullptr;
    IndexBuffer* m_CustomIndexBuffer = nullptr;
    VertexBuffer* m_DefaultStreams[2] = {nullptr, nullptr};
    DynamicVBO* m_SharedDynamicVBO = nullptr;
    GeometryJobSlots m_GeometryJobs;
    GfxBufferList m_IndexBuffers;
    GfxBufferList m_VertexBuffers;
};

// Base of the two API devices: what a render-thread worker needs besides the device operations.
class GfxThreadableDevice : public GfxDevice
{
public:
    virtual void OnDeviceThreadActivated(bool onRenderThread) {}
    // Whether the device can run a stage whose first combiner word is the given one.
    virtual bool IsCombinerSupported(uint32_t combiner) const { return true; }
    virtual void SetTextureCombinersThreadable(TextureCombiners* combiners, const GfxTextureBinding* textures,
                                               const Vector4f* texelValues, const Vector4f* constantColors) = 0;
    virtual void SetProgramsFromRecording(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const parameters[kShaderStageCount],
                                          const uint8_t* const valueBlocks[kShaderStageCount]) = 0;

    // Threadable devices bind programs through the recorded path only.
    void SetShadersMainThread(const GpuProgramStageBinding stages[kShaderStageCount], const PropertySheet* sheet,
                              const PropertySheet* secondSheet) override;
};
