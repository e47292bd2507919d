#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBufferSet.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GLES/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class GlesContextSet;
class GlesFramebufferState;
class GlslGpuProgramGLES;

// The OpenGL ES implementation of the graphics device. Every GL call goes through m_Api, which
// caches GL state; m_State records what the device told GL. The device runs on the thread that owns
// its current GL context.
class DataBufferGLES;

// A compute program of the GLES device: the linked GL program.
class ComputeProgramHandle
{
public:
    GLuint program = 0;
};

// A compute buffer: its data, the 4-byte atomic counter of buffers made with flags 2 or 4, and the
// barrier counter value of its last write.
struct GlesComputeBufferRecord
{
    DataBufferGLES* data = nullptr;
    DataBufferGLES* counter = nullptr;
    int count = 0;
    int stride = 0;
    uint32_t flags = 0;
    uint64_t stamp = 0;
};

// Barrier kinds (the index into kGlesMemoryBarrier) that the device's call sites owe.
constexpr int kGlesBarrierKindTextureFetch = 3;
constexpr int kGlesBarrierKindImageAccess = 4;
constexpr int kGlesBarrierKindTextureUpdate = 7;
constexpr int kGlesBarrierKindFramebuffer = 9;

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    static constexpr int kBarrierKindCount = 13;
    static constexpr int kRandomWriteSlotCount = 8;

    GfxDeviceGLES();
    ~GfxDeviceGLES() override;
    // The device is graphics-device memory: made and freed under its label.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    // Start-up at the given device level and renderer type (5 for the ES levels, 15 for desktop).
    // False when the shell can make no GL context.
    bool Init(int level, int type);

    GlesApi& GetApi() { return m_Api; }
    GlesDeviceState& GetState() { return m_State; }
    GlesContextSet* GetContextSet() { return m_Contexts; }
    // The framebuffer state of the current context (null before Init).
    GlesFramebufferState* GetGlesFramebufferState();
    const GlesFramebufferState* GetGlesFramebufferState() const;
    // Makes the context of that key current (1: the main context) and binds its back buffer.
    void RestoreBackBufferTargets(uintptr_t contextKey);

    void ResetCachedState() override;
    void BeforePluginRenderEvent() override;
    void AfterPluginRenderEvent() override;
    int GetApiLevel() const override { return m_Api.GetDeviceLevel(); }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    GPUSkinPoseBuffer* AllocateSkinPoseBuffer() override;
    void FreeSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    // Transform-feedback skinning: the pose goes into the pose buffer's storage; requests queue
    // by program and run together when one asks to run now.
    void UploadSkinPoses(GPUSkinPoseBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount) override;
    void RunGpuSkinning(const VertexStreamSource* streams, int streamCount, VertexBuffer* influences, GPUSkinPoseBuffer* poses,
                        VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetProjectionFlipY(bool) override {}
    void BlendBarrier() override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWriteMode(bool) override {}
    bool GetSRGBWriteMode() override { return false; }
    void SetGlobalCullFlip(bool flip) override;
    void SetForcedCullMode(int cullMode) override;
    void SetWireframeDrawing(bool) override {}
    bool IsWireframeDrawing() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatView); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetApiProjectionMatrix() const override { return m_Projection; }
    void SetTransformCullFlip(bool flip) override;

    void SetFixedFunctionLighting(bool lightingOn, bool separateSpecular, int colorMaterialMode) override;
    void SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material) override;
    void SetFixedFunctionColor(const ColorRGBAf& color) override;
    void SetFogParams(const GfxFogParams& fog) override;
    void ClearFogParams() override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    TextureCombiners* CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet* sheet, bool litOrColored,
                                             bool separateSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* sheet, const PropertySheet* secondSheet) override;
    void SetTexture(int shaderStage, int unit, int sampler, TextureID texture, int dimension, float mipBias) override;
    void ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMips,
                                   int colorSpace) override;
    // Over the bound GLSL program (nothing without one): textures through SetTexture, matrices
    // straight to their uniforms, vectors through the program's uniform cache, so that the values the
    // next material sets are compared with what the block left in GL.
    void ApplyPropertyBlock(const GfxPropertyBlockView& block) override;
    bool IsProgramStageBound(int shaderStage) const override;
    void FreeGpuProgramObject(GpuProgram* program) override;
    void RegisterConstantBuffer(int nameID, int size) override;

    void SetFixedFunctionLightCount(int count) override;
    void SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light) override;
    void SetFixedFunctionAmbient(const ColorRGBAf& ambient) override;

    RenderSurfaceBase* CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth, int dimension,
                                         int format, uint32_t flags) override;
    RenderSurfaceBase* CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension, int depthFormat,
                                         uint32_t flags) override;
    void DestroyTargetSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override { ChangeRenderTargets(setup); }
    // The body of SetRenderTargets: false, with nothing counted, when the setup is the current one.
    bool ChangeRenderTargets(const RenderTargetSetup& setup);
    void ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void MarkContentsUnneeded(RenderSurfaceBase* surface) override;
    void CopyDepthIntoTexture(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface) override;
    RenderSurfaceBase* GetCurrentColorTarget(int index) override;
    RenderSurfaceBase* GetCurrentDepthTarget() override;
    int GetActiveColorTargetCount() const override;
    int GetCurrentTargetValue() const;
    void SetSurfaceUsage(RenderSurfaceBase*, int, int) override {}

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace) override;
    void UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int dataSize, int x, int y, int width, int height, int format,
                               int colorSpace) override;
    void UploadCubemap(TextureID texture, const uint8_t* data, int dataSize, int bytesPerFace, int faceSize, int format, int mipCount,
                       uint32_t uploadFlags, int colorSpace) override;
    void UploadVolumeTexture(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                             int mipCount, uint32_t uploadFlags) override;
    void* GetApiTextureHandle(TextureID texture) const override;
    int GetPreferredHDRRenderTextureFormat() const override;
    void DeleteTexture(TextureID texture) override;
    // Textures made outside the engine: the handle is their GL name, kept in a texture record.
    void BindOutsideTexture(TextureID texture, uintptr_t nativeHandle) override;
    void UnbindOutsideTexture(TextureID texture) override;
    int32_t GetNativeTextureName(TextureID texture) const override;
    void SetTextureDebugName(TextureID texture, const char* name) override;
    // Labels on the GL objects (only with debug labels): a surface's texture, or its renderbuffer when
    // it has no texture; a buffer's current GL buffer; a program's linked GL program.
    void SetRenderSurfaceDebugName(RenderSurfaceBase* surface, const char* name) override;
    void SetVertexBufferDebugName(VertexBuffer* buffer, const char* name) override;
    void SetIndexBufferDebugName(IndexBuffer* buffer, const char* name) override;
    void SetGpuProgramDebugName(GpuProgram* program, const char* name) override;

    bool IsReadyForFrame() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsContextValid() const override;
    bool RecoverDisturbedContext() override;
    void DrainGpuWork() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    bool CopyDisplayToImage(int x, int y, int width, int height, void* pixels) override;
    bool ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY) override;
    void CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height) override;
    void CommitPendingState() override;
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void RestoreBackBufferTargets() override;
    // Procedural geometry: the bound program makes its vertices from their index.
    void DrawWithoutVertexBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    // Line smoothing exists on desktop GL levels only; on OpenGL ES the call does nothing.
    void SetLineSmoothing(bool enable);

    void ReleaseGpuPrograms() override;
    int GetPreferredRenderTextureFormat() const override;
    int ReservedQueryB() const override { return 0; }
    bool FlushToDevice(int) override { return false; }
    // Re-specify mode with empty buffers, as the GLES device makes it.
    DynamicVBO* CreateSharedDynamicVBO() override { return CreateDynamicVBOForDevice(*this, 1, 0, 0); }

    bool IsCombinerSupported(uint32_t) const override { return true; }
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const GfxTextureBinding* textures, const Vector4f* texelValues,
                                       const Vector4f* constantColors) override;
    void SetProgramsFromRecording(GpuProgram* const programs[kShaderStageCount],
                                  const GpuProgramParameters* const parameters[kShaderStageCount],
                                  const uint8_t* const valueBlocks[kShaderStageCount]) override;

    // The bound GLSL program (null: fixed function) and its parameter list.
    GlslGpuProgramGLES* GetBoundProgram() const { return m_BoundProgram; }
    const GpuProgramParameters* GetBoundParameters() const { return m_BoundParameters; }
    GlesConstantBufferSet& GetConstantBufferSet() { return m_ConstantBuffers; }
    int GetFixedFunctionStageCount() const { return m_FixedFunctionStageCount; }
    // Writes one value into the shadow of a program's uniform buffer (bound at its slot at the commit).
    void WriteConstantBufferValue(int nameId, int size, int binding, int offset, const void* data, size_t length);
    // Uploads one per-draw matrix of the current program: a plain uniform, or 64 bytes (36 for the
    // normal matrix, as three padded columns) into the uniform buffer its key names.
    void SetBuiltinMatrix(int entry, const float* matrix);

    const GlesDepthState* GetDepthOffState() const { return m_DepthOff; }
    const GlesBlendState* GetNoColorBlendState() const { return m_NoColorBlend; }
    // A compute kernel from its GLSL text; null without compute or when it does not compile or link.
    ComputeProgramHandle* BuildComputeProgram(const uint8_t* code, size_t size) override;
    void ReleaseComputeProgram(ComputeProgramHandle** program) override;
    // Sets a loose uniform of the kernel through the setter its type names; too much data warns and
    // the excess is dropped, too little reports and sets nothing.
    void SetComputeUniform(ComputeProgramHandle* program, const ComputeUniformDesc& uniform, int byteSize, const void* data) override;
    // Uploads the dirty constant buffers (a buffer the GPU still reads is swapped for a pooled one,
    // stored back into the array) and binds every one with a binding point of 0 or more.
    void BindComputeConstantBuffers(int count, DataBufferGLES** buffers, uint32_t dirtyMask, const uint8_t* data, const int* sizes,
                                    const int* offsets, const int* bindings);
    // Constant buffers by handle: one pooled buffer of each size. The slot's data block holds the
    // buffers' bytes one after another, every one of them new.
    void AllocateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* buffers) override;
    void FreeComputeConstantBuffers(int count, ComputeBufferID* buffers) override;
    void BindComputeResources(int constantBufferCount, const ComputeBufferID* buffers, uint32_t dirtyMask, const uint8_t* data,
                              const int* sizes, const int* offsets, const int* bindPoints) override;
    // Binds a kernel's textures for sampling, its buffers for reading and its random-write targets.
    void SetComputeTextures(const ComputeResourceBindings& resources) override;
    void LinkComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources& kernel,
                                     std::vector<ComputeConstantBufferLayout>& layouts, std::vector<ComputeUniformEntry>& globals,
                                     bool updateOnly) override;
    DataBufferGLES* FindComputeConstantBuffer(ComputeBufferID buffer) const;
    // Makes the kernel current, issues the barriers a dispatch can observe and dispatches it.
    void RunComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z) override;
    // Draws with the arguments a compute buffer holds at the offset; nothing for an unknown buffer.
    void DrawWithoutVertexBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t offset) override;
    // Compute buffers by handle; every call does nothing without compute.
    void AllocateComputeBuffer(ComputeBufferID buffer, int count, int stride, uint32_t flags) override;
    void FreeComputeBuffer(ComputeBufferID buffer) override;
    void WriteComputeBufferData(ComputeBufferID buffer, const void* data, int size) override;
    void ReadComputeBufferData(ComputeBufferID buffer, void* destination, int size) override;
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    const GlesComputeBufferRecord* FindComputeBuffer(ComputeBufferID buffer) const;
    // Binds a compute buffer as shader storage at the binding (its counter, when it has one and the
    // counter binding is 0 or more, as an atomic counter) and notes the barriers a reader owes it.
    void BindRandomWriteBuffer(ComputeBufferID buffer, int binding, int counterBinding, bool resetCounter, bool markUsed,
                               bool markWritten);

    // Binds a render texture's level 0 to the image unit for reading and writing; a render format
    // without an image-unit equivalent is reported and binds nothing.
    void BindRandomWriteTexture(TextureID texture, int unit);
    // Random-write targets: 8 texture and 8 buffer slots; a slot holds one kind at a time.
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    int GetHighestRandomWriteSlot() const { return m_HighestRandomWriteSlot; }
    TextureID GetRandomWriteTexture(int index) const { return m_RandomWriteTextures[index]; }
    ComputeBufferID GetRandomWriteBuffer(int index) const { return m_RandomWriteBuffers[index]; }

    // Memory barriers. A resource carries the counter value of its last shader write; a kind is owed
    // when that stamp is above the kind's own (the counter when the kind was last issued).
    // Issues the kind's barrier now when the resource owes it.
    void IssueBarrierIfNeeded(uint64_t resourceStamp, int kind);
    // Notes the kind as owed, to go with the next draw or dispatch that can observe it.
    void AddPendingBarrier(uint64_t resourceStamp, int kind);
    // One glMemoryBarrier for the pending kinds the next operation can observe; the others wait.
    void IssuePendingBarriers();
    uint64_t GetBarrierCounter() const { return m_BarrierCounter; }
    uint64_t GetBarrierStamp(int kind) const { return m_BarrierStamps[kind]; }
    uint32_t GetPendingBarriers() const { return m_PendingBarriers; }
    uint32_t GetAllowedBarriers() const { return m_AllowedBarriers; }
    // The kinds a dispatch and an indirect draw can observe, set just before them.
    void AllowBarriers(uint32_t glBits) { m_AllowedBarriers = glBits; }

private:
    struct FixedFunctionStage
    {
        Vector4f color;
        Vector4f scaleOffset;
        uint32_t colorCombiner = 0;
        uint32_t alphaCombiner = 0;
    };

    void CreateDefaultStates();
    void UpdateFixedFunctionValues();
    // The GL name recorded for the texture id, made (with a new record) when there is none.
    GLuint GetOrCreateTextureName(TextureID texture, int dimension);
    // Notes the texture-update barrier an upload into the texture owes.
    void OweTextureUpdate(TextureID texture);
    void ApplyFrontFace();
    // The current framebuffer state's targets bound, for work that draws, clears or reads now.
    GlesFramebufferState* BindCurrentTargetsForWork();
    void ApplyRasterState(const GlesRasterState* state);

    GlesContextSet* m_Contexts = nullptr;
    GlesApi m_Api;
    GlesDeviceState m_State;
    VertexDeclarationCacheGLES m_VertexDeclarations;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    // Matrix dirty bits that GetWorldViewMatrix cleared before a commit saw them.
    mutable uint32_t m_MatrixUploadPending = 0;

    GlslGpuProgramGLES* m_BoundProgram = nullptr;
    const GpuProgramParameters* m_BoundParameters = nullptr;
    std::vector<uint8_t> m_BoundData;
    size_t m_BoundDataSize = 0;
    // Where the per-draw matrices and uniform buffers of the draw's program come from: the bound
    // program's list or the fixed-function program's.
    const GpuProgramParameters* m_MatrixParameters = nullptr;
    GlesConstantBufferSet m_ConstantBuffers;
    int m_FixedFunctionStageCount = 0;
    uint32_t m_LightmapStageMask = 0;
    FixedFunctionStage m_FixedFunctionStages[4];

    bool m_ScissorEnabled = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_TransformCullFlip = false;

    const GlesDepthState* m_DepthOff = nullptr;
    const GlesBlendState* m_NoColorBlend = nullptr;

    // Memory-barrier bookkeeping: the counter value at which each kind was last issued.
    uint64_t m_BarrierStamps[kBarrierKindCount] = {};
    uint64_t m_BarrierCounter = 1;
    uint32_t m_PendingBarriers = 0;
    uint32_t m_AllowedBarriers = 0;
    TextureID m_RandomWriteTextures[kRandomWriteSlotCount];
    ComputeBufferID m_RandomWriteBuffers[kRandomWriteSlotCount] = {};
    int m_HighestRandomWriteSlot = -1;
    std::map<ComputeBufferID, GlesComputeBufferRecord> m_ComputeBuffers;
    std::map<ComputeBufferID, DataBufferGLES*> m_ComputeConstantBuffers;
    // The render format of every colour target's texture, for binding it as an image.
    std::map<TextureID, int> m_ColorTargetFormats;
    void ReleaseComputeBuffers();
    // The per-draw commit's binding of the random-write buffer slots.
    void BindRandomWriteTargets();
};

// The GLES device whose Init ran last on this process (null after its destruction): the device that
// executes commands, for the program builders.
GfxDeviceGLES* GetExecutingGfxDeviceGLES();

// Makes and starts a GLES device for the creation argument (5: the level follows the rendering API
// the shell chose); null when start-up fails.
GfxThreadableDevice* CreateGfxDeviceGLES(int creationArgument);
// Registers CreateGfxDeviceGLES as the creator of renderer kinds 8, 11 and 17.
void RegisterGfxDeviceGLES();
