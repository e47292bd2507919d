#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPatchLists.h"
#include "Runtime/GfxDevice/Threaded/ThreadedResources.h"

class StreamRingBuffer;
class GfxDeviceWorker;
class GfxDisplayList;
class ThreadedDisplayList;

// One recording level of the client: [0] the live queue to the render thread, [1] display-list
// recording. The patch lists note the recorded values that a replay resolves again.
struct ClientRecordingContext
{
    ClientRecordingContext();
    ~ClientRecordingContext();
    ClientRecordingContext(const ClientRecordingContext&) = delete;
    ClientRecordingContext& operator=(const ClientRecordingContext&) = delete;
    // At the end of every recording: positions 0, lists emptied, flags cleared, no fog.
    void Reset();

    StreamRingBuffer* stream = nullptr; // owned
    GfxPatchLists patches;
    bool uncacheable = false; // something was recorded that a replay cannot repeat
    bool shadersSet = false;
    bool stageBound[kShaderStageCount] = {};
    int32_t fogPosition = -1; // stream position of the last fog record; -1 none, -2 fog cleared
    int32_t stencilMask = 0;
    // Lists called while this context recorded: the recording holds one reference to each.
    std::vector<ThreadedDisplayList*> calledLists;
};

// The device rendering code uses when the engine renders through a render thread. Each operation
// either calls the API device itself or writes a render command that the worker executes on the
// API device on its thread. Queries are answered from copies the client keeps; objects the render
// thread makes later are handed out at once as stand-ins (ThreadedResources.h); only the few
// operations that need an answer of the API device wait for the render thread.
//
// Modes, by (threaded, writing, recording): direct (false, false) calls the API device for every
// operation; threaded (true, true) writes everything to the ring; owned (true, false), between
// AcquireThreadOwnership and ReleaseThreadOwnership, calls the API device for state and still
// writes draws; recording writes into the display-list stream until EndRecording.
//
// One thread (the main thread) owns the client; no operation takes a lock.
class GfxDeviceClient : public GfxDevice
{
public:
    // withoutApiDevice: commands are recorded, nothing executes them and no worker is made.
    GfxDeviceClient(bool threaded, bool withoutApiDevice);
    ~GfxDeviceClient() override;
    // Counted under the graphics-device memory label, 32-byte aligned.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    // Called by creation once the worker made the API device (null when there is none): copies the
    // device's identity and lets it know it runs behind a client.
    void AttachRealDevice(GfxThreadableDevice* device);
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsWriting() const { return m_Writing; }
    // The stream commands go to now (null in direct mode outside recording).
    StreamRingBuffer* GetCurrentStream() const { return m_CurrentStream; }
    ClientRecordingContext& GetCurrentContext() { return *m_CurrentContext; }
    uint32_t GetPresentCount() const { return m_PresentCount; }
    bool IsPresentPending() const { return m_PresentPending; }

    // Display lists: every command between the two goes into the recording stream. EndRecording
    // plays the recorded work once and hands out the list (null, answering false, when it holds
    // something a replay cannot repeat).
    bool BeginRecording();
    bool EndRecording(GfxDisplayList** outList, const PropertySheet* sheet);

    // The data-block writer every command with bulk bytes uses.
    void WriteDataBlock(const void* data, uint32_t size, bool pointerOnly);
    void SubmitCommands();
    // Blocks until the render thread signals the command just submitted.
    void WaitForWorkerReply();
    // Called by a display list after it was played: the state the recording left.
    void SetCurrentStageBound(const bool bound[kShaderStageCount]);
    void SetTrackedFog(const GfxFogParams& fog) { m_FogParams = fog; }
    void SetTrackedFogMode(int mode) { m_FogParams.mode = mode; }

    // --- the device operations ---
    void ResetCachedState() override;
    void BeforePluginRenderEvent() override {}
    void AfterPluginRenderEvent() override {}
    void SetReservedHint(int value) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetProjectionFlipY(bool flip) override;
    void BlendBarrier() override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void RecordSetBlendState(const DeviceBlendState* state, const GfxFloatRef& alphaRef, const PropertySheet* sheet,
                             const PropertySheet* secondSheet) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefMask(int mask) override;
    void SetSRGBWriteMode(bool enable) override;
    bool GetSRGBWriteMode() override { return m_SRGBWrite; }
    void SetGlobalCullFlip(bool flip) override;
    void SetForcedCullMode(int cullMode) override;
    void SetWireframeDrawing(bool wireframe) override;
    bool IsWireframeDrawing() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatView); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetApiProjectionMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatProj); }
    void SetLodFadeParam(float fade) override;
    void SetLightmapScaleOffset(const Vector4f& scaleOffset) override;
    void SetTransformCullFlip(bool flip) override;

    void SetFixedFunctionLighting(bool lightingOn, bool separateSpecular, int colorMaterialMode) override;
    void RecordSetFixedFunctionMaterial(const GfxVectorRef& ambient, const GfxVectorRef& diffuse, const GfxVectorRef& specular,
                                        const GfxVectorRef& emissive, const GfxFloatRef& shininess, const PropertySheet* sheet,
                                        const PropertySheet* secondSheet) override;
    void SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material) override;
    void RecordSetFixedFunctionColor(const GfxVectorRef& color, const PropertySheet* sheet, const PropertySheet* secondSheet) override;
    void SetFixedFunctionColor(const ColorRGBAf& color) override;
    void RecordSetFogParams(int mode, const GfxVectorRef& color, const GfxFloatRef& start, const GfxFloatRef& end, const GfxFloatRef& density,
                            const PropertySheet* sheet, const PropertySheet* secondSheet) override;
    void SetFogParams(const GfxFogParams& fog) override;
    void ClearFogParams() override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    TextureCombiners* CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet* sheet, bool litOrColored,
                                             bool separateSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* sheet, const PropertySheet* secondSheet) override;

    void SetTexture(int shaderStage, int unit, int sampler, TextureID texture, int dimension, float mipBias) override;
    void ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMips,
                                   int colorSpace) override;
    void ApplyPropertyBlock(const GfxPropertyBlockView& block) override;
    GpuProgram* BuildGpuProgramFromSource(const char* source, size_t length, GpuProgramCreationRecord& output) override;
    void SetShadersMainThread(const GpuProgramStageBinding stages[kShaderStageCount], const PropertySheet* sheet,
                              const PropertySheet* secondSheet) override;
    bool IsProgramStageBound(int shaderStage) const override;
    void FreeGpuProgramObject(GpuProgram* program) override;
    void RegisterConstantBuffer(int nameID, int size) override;

    void SetFixedFunctionLightCount(int count) override;
    void SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light) override;
    void SetFixedFunctionAmbient(const ColorRGBAf& ambient) override;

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
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;

    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void QueueGeometryJobs(GeometryJobFunction function, GeometryJobRecord* records, int count) override;
    void WaitGeometryJobFence(uint32_t fence) override;
    void WaitAllGeometryJobs() override;
    void AddDrawStats(int primitives, int vertices, int objects) override;
    void StartDynamicBatch(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration,
                           int vertexCount, int indexCount, GfxPrimitiveType topology) override;
    void AppendMeshToDynamicBatch(const BatchedDraw& node, const void* vertexView, int firstVertex, int vertexCount,
                                  const uint16_t* indices, int indexCount, uint32_t transformFlags) override;
    void FlushDynamicBatch(int transformKind = 0) override;
    void AppendGeometryToDynamicBatch(const void* meshTable, const void* records, int recordCount) override;
    void AppendSpriteToDynamicBatch(const BatchedDraw& node, const uint8_t* vertices, int vertexCount, const uint16_t* indices,
                                    int indexCount, uint32_t packedColor) override;
    void AddBatchStats(int primitives, int vertices, int objects) override;
    void AddSetPassCall() override;
    void ReleaseSharedMeshData(ThreadSharedObject* meshData) override;
    void ReleaseSharedTextureData(ThreadSharedObject* textureData) override;

    GPUSkinPoseBuffer* AllocateSkinPoseBuffer() override;
    void FreeSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override;
    void UploadSkinPoses(GPUSkinPoseBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount) override;
    void RunGpuSkinning(const VertexStreamSource* streams, int streamCount, VertexBuffer* influences, GPUSkinPoseBuffer* poses,
                        VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow) override;

    RenderSurfaceBase* CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth, int dimension,
                                         int format, uint32_t flags) override;
    RenderSurfaceBase* CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension, int depthFormat,
                                         uint32_t flags) override;
    void DestroyTargetSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void MarkContentsUnneeded(RenderSurfaceBase* surface) override;
    void ResetActiveSurfaceFlags() override;
    void ResetSurfaceFlags(RenderSurfaceBase* surface) override;
    // The current targets' contents are kept as they are: their tracked state starts over.
    void NotifyTargetNotCleared() override { ResetActiveSurfaceFlags(); }
    void CopyDepthIntoTexture(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface) override;
    RenderSurfaceBase* GetCurrentColorTarget(int index) override;
    RenderSurfaceBase* GetCurrentDepthTarget() override { return m_BoundDepth; }
    int GetActiveColorTargetCount() const override { return m_BoundColorCount; }
    int GetBoundTargetWidth() const override { return 0; }
    int GetBoundTargetHeight() const override { return 0; }
    bool IsRenderTargetSizeSupported(int width, int height) const override;
    void SetSurfaceUsage(RenderSurfaceBase* surface, int usage, int reserved) override;

    void BindOutsideTexture(TextureID texture, uintptr_t nativeHandle) override;
    void UnbindOutsideTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace) override;
    void UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int dataSize, int x, int y, int width, int height, int format,
                               int colorSpace) override;
    void UploadCubemap(TextureID texture, const uint8_t* data, int dataSize, int bytesPerFace, int faceSize, int format, int mipCount,
                       uint32_t uploadFlags, int colorSpace) override;
    void UploadVolumeTexture(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth, int format,
                             int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void ReservedSyncQuery(void* handle, const int32_t arguments[5], int32_t results[2]) override;
    void ReservedDataUpload(void* handle, const int32_t arguments[4], const uint8_t* bytes, size_t length) override;

    bool IsReadyForFrame() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { PresentToDisplay(nullptr); }
    // The display record, when given, is 36 bytes that travel with the present.
    void PresentToDisplay(void* display) override;
    bool IsContextValid() const override;
    bool RecoverDisturbedContext() override;
    void ReservedExecutingHook() override;
    void DrainGpuWork() override;
    uint32_t InsertCpuFence() override;
    uint32_t GetNextCpuFence() const override { return m_Threaded ? m_CpuFence + 1 : 0; }
    void WaitOnCpuFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateAddVertex(float x, float y, float z) override;
    void ImmediateSetNormal(float x, float y, float z) override;
    void ImmediateSetColor(float r, float g, float b, float a) override;
    void ImmediateSetTexCoordAllUnits(float x, float y, float z) override;
    void ImmediateSetTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBeginPrimitive(GfxPrimitiveType topology, const ChannelAssigns* channels) override;
    void ImmediateEndAndDraw() override;

    bool CopyDisplayToImage(int x, int y, int width, int height, void* pixels) override;
    bool ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY) override;
    void CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height) override;
    void CommitPendingState() override;
    void RestoreBackBufferTargets() override;

    void ResetFrameStats() override;
    void BeginFrameTiming() override;
    void EndFrameTiming() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;

    void SetExtraDepthBias(float bias, float slopeBias) override;
    void SetTextureDebugName(TextureID texture, const char* name) override;
    void SetRenderSurfaceDebugName(RenderSurfaceBase* surface, const char* name) override;
    void SetVertexBufferDebugName(VertexBuffer* buffer, const char* name) override;
    void SetIndexBufferDebugName(IndexBuffer* buffer, const char* name) override;
    void SetGpuProgramDebugName(GpuProgram* program, const char* name) override;
    void ReleaseGpuPrograms() override {}
    int GetPreferredRenderTextureFormat() const override;
    int GetPreferredHDRRenderTextureFormat() const override;
    void* GetApiDeviceHandle() const override;
    void* GetApiTextureHandle(TextureID texture) const override;
    int32_t GetNativeTextureName(TextureID texture) const override;
    void IssuePluginEvent(int eventID) override;

    void WriteComputeBufferData(ComputeBufferID buffer, const void* data, int size) override;
    void ReadComputeBufferData(ComputeBufferID buffer, void* destination, int size) override;
    void CopyComputeBufferCounter(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    ComputeProgramHandle* BuildComputeProgram(const uint8_t* code, size_t size) override;
    void ReleaseComputeProgram(ComputeProgramHandle** program) override;
    void AllocateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* buffers) override;
    void FreeComputeConstantBuffers(int count, ComputeBufferID* buffers) override;
    void AllocateComputeBuffer(ComputeBufferID buffer, int count, int stride, uint32_t flags) override;
    void FreeComputeBuffer(ComputeBufferID buffer) override;
    void BindComputeResources(int constantBufferCount, const ComputeBufferID* buffers, uint32_t dirtyMask, const uint8_t* data,
                              const int* sizes, const int* offsets, const int* bindPoints) override;
    void SetComputeTextures(const ComputeResourceBindings& resources) override;
    // Recorded like the other compute calls; the uniform's bytes travel with it.
    void SetComputeUniform(ComputeProgramHandle* program, const ComputeUniformDesc& uniform, int byteSize, const void* data) override;
    // Sent to the render thread, which fills the caller's records; returns once it has.
    void LinkComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources& kernel,
                                     std::vector<ComputeConstantBufferLayout>& layouts, std::vector<ComputeUniformEntry>& globals,
                                     bool updateOnly) override;
    void ReleaseComputeHandle(ComputeProgramHandle** handle) override;
    void RunComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z) override;
    void DrawWithoutVertexBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawWithoutVertexBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t offset) override;

    void SetStereoTarget(int eye) override;
    void ModuleHookA(int value) override;
    void ModuleHookB(int value) override;
    void ModuleHookC(int value) override;
    bool ReservedQueryA() const override;
    uint64_t GetPoolKeyTag(const RenderTextureDesc& descriptor) const override;
    bool FlushToDevice(int argument) override;
    DynamicVBO* CreateSharedDynamicVBO() override;

    // The client's constant-buffer stand-in for an id it handed out (null for an unknown id).
    ClientConstantBuffer* FindConstantBuffer(ComputeBufferID id) const;

private:
    template<class T> void Write(const T& value);
    void WriteCommand(uint32_t command);
    void WriteRecord(const void* record, uint32_t size, uint32_t alignment);
    // Writes the command and reserves its record of size bytes for the patch writers to fill; null
    // when the stream cannot take it.
    uint8_t* WritePatchedRecord(uint32_t command, uint32_t size);
    void WriteName(uint32_t command, uint64_t object, const char* name);
    void MarkUncacheable() { m_CurrentContext->uncacheable = true; }
    void TrackClear(uint32_t clearFlags);
    void TrackDrawInto();
    void WriteBlockingCommand(uint32_t command);
    // The steps the index and vertex buffer calls share; Kind (in the .cpp) names the stand-in type,
    // the commands and the API device's calls.
    template<class Kind> typename Kind::Buffer* CreateBufferStandIn();
    template<class Kind>
    void UpdateBufferStandIn(typename Kind::Buffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags);
    template<class Kind> void* BeginBufferStandInWrite(typename Kind::Buffer* buffer, size_t offset, size_t size);
    template<class Kind> void EndBufferStandInWrite(typename Kind::Buffer* buffer, size_t bytesWritten);
    template<class Kind> void DeleteBufferStandIn(typename Kind::Buffer* buffer);

    GfxDeviceWorker* m_Worker = nullptr;
    GfxThreadableDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Writing;
    int m_ListDepth = 0;
    StreamRingBuffer* m_CurrentStream = nullptr;
    ClientRecordingContext m_Contexts[2];
    ClientRecordingContext* m_CurrentContext = &m_Contexts[0];

    std::map<std::array<uint8_t, 12>, ClientBlendState*> m_BlendStates;
    std::map<std::array<uint8_t, 2>, ClientDepthState*> m_DepthStates;
    std::map<std::array<uint8_t, 12>, ClientStencilState*> m_StencilStates;
    std::map<std::array<uint8_t, 12>, ClientRasterState*> m_RasterStates;
    ThreadedVertexDeclarationCache m_Declarations;
    std::map<ComputeBufferID, ClientConstantBuffer*> m_ConstantBuffers;

    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    mutable int m_TransformDirty = 7;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int m_ScissorState = -1;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    ClientRenderSurface* m_BoundColor[RenderTargetSetup::kMaxColorTargets] = {};
    ClientRenderSurface* m_BoundDepth = nullptr;
    int m_BoundColorCount = 1;
    ClientRenderSurface* m_DisplayColorSurface = nullptr;
    ClientRenderSurface* m_DisplayDepthSurface = nullptr;
    // Whether SurfaceContentsState is kept up to date.
    bool m_TrackSurfaceContents = false;

    int m_OwnershipDepth = 0;
    uint32_t m_CpuFence = 0;
    uint32_t m_PresentCount = 0;
    bool m_PresentPending = false;

public:
    void SetSurfaceContentsTracking(bool enabled) { m_TrackSurfaceContents = enabled; }
};
