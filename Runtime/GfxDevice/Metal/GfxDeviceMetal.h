#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Metal/MetalBuffers.h"
#include "Runtime/GfxDevice/Metal/MetalState.h"
#include "Runtime/GfxDevice/Metal/MetalTextures.h"

class MetalDevice;
class MetalBuffer;
class MetalFunction;
class MetalLibrary;
class MetalRenderPipelineState;
class MetalDepthStencilState;
struct GraphicsCaps;

// A Metal program: one function of a compiled library, for one stage (1 vertex, 2 fragment; the
// base's kind is the same). The debug name labels pipelines made with it. Applying a program writes
// the values of its list's first constant buffer into the executing device's constants for its stage
// and binds its textures.
class GpuProgramMetal : public GpuProgram
{
public:
    explicit GpuProgramMetal(int programStage = kGpuProgramKindMetalVertex);
    void ApplyParameters(const GpuProgramParameters& parameters, const uint8_t* values) override;
    // The first constant buffer's members straight from the built-in values (lists that name only
    // built-ins, as the fixed-function programs' do); no textures.
    void ApplyBuiltinValues(const GpuProgramParameters& parameters, const BuiltinParamValues& builtins);

    std::shared_ptr<MetalFunction> function;
    int32_t stage = kGpuProgramKindMetalVertex;
    std::string debugName;
};
// The library compiled from the source, or null. Every error object that comes back (warnings too)
// is printed with its description, its reason and the whole source; the library is returned all the same.
std::shared_ptr<MetalLibrary> CompileMetalLibrary(const std::string& source);
// The program of a "metal_vs" or "metal_fs" section: vertex for "metal_vs", else fragment, over the
// source after the marker and one separator, with the entry "xlatMtlMain". A failed build still
// returns the program, marked not supported. The Metal device installs it as the Metal creator.
GpuProgram* CreateGpuProgramMetalFromSection(std::string_view text, GpuProgramCreationRecord& output);
// A program of that stage from source text or from a compiled library; null when the library or the
// entry point is missing.
GpuProgramMetal* CreateGpuProgramMetalFromSource(int stage, const std::string& source, const char* entry);
GpuProgramMetal* CreateGpuProgramMetalFromLibrary(const std::shared_ptr<MetalLibrary>& library, const char* entry, int stage);

// The pipeline-cache key: zero-filled, then filled, and compared bytewise over its whole size.
struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclarationMetal* declaration;
    const DeviceBlendState* blendState;
    uint32_t slotMask;
    uint32_t channelMask;
    int8_t slotChannels[28];
    uint8_t streamStrides[4];
    uint64_t colorFormats[8];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    uint32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t fixedFunctionLayout;
    uint8_t needsDefaultAttribute;
};

struct MetalDepthStencilKey
{
    const DeviceDepthState* depthState;
    const DeviceStencilState* stencilState;
    uint8_t projectionFlip;
};

// The frame figures handed to the shell's present callback, in the order of its method signature.
struct QuarnMetalFrameStats
{
    uint64_t timing[7];
    uint64_t shadowCasters;
    uint64_t renderLoopTicks;
    int32_t frameTimingCount;
    int32_t drawCalls;
    uint64_t statsGroup9;
    int32_t ranges;
    int32_t primitives;
    int32_t vertices;
    uint64_t dynamicBatchingTicks;
    int32_t dynamicBatches[4];
    int32_t staticBatches[4];
};

// The Metal back end of the graphics device. Everything runs on the thread that drives the player
// loop; the only other thread is Metal's completion thread, which stores the finished frame number.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(const std::shared_ptr<MetalDevice>& device);
    ~GfxDeviceMetal() override;
    // The device is graphics-device memory: made and freed under its label.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    void ResetCachedState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetProjectionFlipY(bool flip) override;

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
    void SetWireframeDrawing(bool wireframe) override;
    bool IsWireframeDrawing() const override { return m_Wireframe; }
    void SetExtraDepthBias(float bias, float slopeBias) override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_WorldMatrix; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatView); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_UserProjection; }
    const Matrix4x4f& GetApiProjectionMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatProj); }
    void SetTransformCullFlip(bool flip) override;

    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    TextureCombiners* CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet* sheet, bool litOrColored,
                                             bool separateSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* sheet, const PropertySheet* secondSheet) override;
    void SetTexture(int shaderStage, int unit, int sampler, TextureID texture, int dimension, float mipBias) override;
    void ApplyTextureSamplerParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMips,
                                   int colorSpace) override;
    // Per-renderer overrides written into the constants of every bound stage.
    void ApplyPropertyBlock(const GfxPropertyBlockView& block) override;
    bool IsProgramStageBound(int shaderStage) const override;
    void FreeGpuProgramObject(GpuProgram* program) override;
    void RegisterConstantBuffer(int, int) override {}
    void SetFixedFunctionLighting(bool lightingOn, bool separateSpecular, int colorMaterialMode) override;
    void SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material) override;
    void SetFixedFunctionColor(const ColorRGBAf& color) override;
    void SetFogParams(const GfxFogParams& fog) override;
    void ClearFogParams() override;
    void SetFixedFunctionLightCount(int count) override;
    void SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light) override;
    void SetFixedFunctionAmbient(const ColorRGBAf& ambient) override;

    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override;
    void EndIndexBufferWrite(IndexBuffer*, size_t) override {}
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override;
    void EndVertexBufferWrite(VertexBuffer*, size_t) override {}
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    DynamicVBO* CreateSharedDynamicVBO() override { return CreateDynamicVBOForDevice(*this, 2, 4194304, 65536); }

    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void CommitPendingState() override;

    RenderSurfaceBase* CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth, int dimension,
                                         int format, uint32_t flags) override;
    RenderSurfaceBase* CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension, int depthFormat,
                                         uint32_t flags) override;
    void DestroyTargetSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void MarkContentsUnneeded(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetCurrentColorTarget(int index) override;
    RenderSurfaceBase* GetCurrentDepthTarget() override;
    int GetActiveColorTargetCount() const override;
    int GetBoundTargetWidth() const override;
    int GetBoundTargetHeight() const override;
    void SetSurfaceUsage(RenderSurfaceBase*, int, int) override {}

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
    void* GetApiTextureHandle(TextureID texture) const override;
    void* GetApiDeviceHandle() const override;

    void SetTextureDebugName(TextureID texture, const char* name) override;
    void SetRenderSurfaceDebugName(RenderSurfaceBase* surface, const char* name) override;
    void SetVertexBufferDebugName(VertexBuffer* buffer, const char* name) override;
    void SetIndexBufferDebugName(IndexBuffer* buffer, const char* name) override;
    void SetGpuProgramDebugName(GpuProgram* program, const char* name) override;

    bool IsReadyForFrame() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsContextValid() const override { return true; }
    void DrainGpuWork() override {}

    bool CopyDisplayToImage(int x, int y, int width, int height, void* pixels) override;
    bool ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY) override;
    void CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height) override;

    void ReleaseGpuPrograms() override {}
    int ReservedQueryB() const override { return 0; }
    bool FlushToDevice(int) override { return false; }

    bool IsCombinerSupported(uint32_t) const override { return true; }
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const GfxTextureBinding* textures, const Vector4f* texelValues,
                                       const Vector4f* constantColors) override;
    void SetProgramsFromRecording(GpuProgram* const programs[kShaderStageCount],
                                  const GpuProgramParameters* const parameters[kShaderStageCount],
                                  const uint8_t* const valueBlocks[kShaderStageCount]) override;

    // The pipeline and depth-stencil caches: the cached state for the key, made on a miss.
    std::shared_ptr<MetalRenderPipelineState> MetalGetPipelineState(const MetalPipelineKey& key);
    std::shared_ptr<MetalDepthStencilState> MetalGetDepthStencilState(const MetalDepthStencilKey& key);
    size_t GetPipelineCacheSize() const { return m_PipelineCache.size(); }
    size_t GetDepthStencilCacheSize() const { return m_DepthStencilCache.size(); }
    // The operating system's version as major x 10 + minor (80 for 8.0), read from the device
    // information at construction; the stencil faces follow it.
    void SetSystemVersionForStencilFaces(int version) { m_SystemVersion = version; }

    MetalConstantRing& GetConstantRing() { return m_ConstantRing; }
    MetalSamplerCache& GetSamplerCache() { return m_SamplerCache; }
    const std::shared_ptr<MetalBuffer>& GetDefaultAttributeBuffer() const { return m_DefaultAttributeBuffer; }
    int GetLastSeenFrame() const { return m_LastSeenFrame; }
    // The generated fixed-function programs made so far (each kind keyed by what it depends on).
    size_t GetFixedFunctionVertexProgramCount() const { return m_FixedFunctionVertexPrograms.size(); }
    size_t GetFixedFunctionFragmentProgramCount() const { return m_FixedFunctionFragmentPrograms.size(); }
    const GfxFixedFunctionMaterial& GetFixedFunctionMaterial() const { return m_Material; }
    int GetFixedFunctionStageCount() const { return m_FixedFunctionStageCount; }
    void FillFrameStats(QuarnMetalFrameStats& stats) const;

private:
    struct ProgramStage
    {
        GpuProgramMetal* program = nullptr;
        const GpuProgramParameters* parameters = nullptr;
    };
    struct FixedFunctionStage
    {
        Vector4f color;
        Vector4f scaleOffset;
        uint32_t colorCombiner = 0;
        uint32_t alphaCombiner = 0;
        uint8_t dimension = 0;
        uint8_t lightmap = 0;
    };
    template <class Key, class Value>
    using StateMap = std::map<Key, Value>;
    using StateKey12 = std::array<uint8_t, 12>;

    void ApplyRasterState(MetalRenderCommandEncoder& encoder);
    // The fixed-function key of the device's state for a draw with these channel assignments.
    void BuildFixedFunctionKeyMetal(FixedFunctionKey& key, const ChannelAssigns& channels) const;
    // Binds generated programs for a draw that lacks a vertex or a fragment program, and fills their constants.
    void MetalPrepareFixedFunction(const ChannelAssigns& channels);
    void ReleaseFixedFunctionPrograms();

    std::shared_ptr<MetalDevice> m_Device;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_UserProjection;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable uint32_t m_TransformDirty = 0;

    MetalConstantRing m_ConstantRing;
    ProgramStage m_Stages[5];

    std::map<std::vector<uint8_t>, std::shared_ptr<MetalRenderPipelineState>> m_PipelineCache;
    std::map<std::vector<uint8_t>, std::shared_ptr<MetalDepthStencilState>> m_DepthStencilCache;
    StateMap<StateKey12, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    StateMap<std::array<uint8_t, 2>, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    StateMap<StateKey12, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    StateMap<StateKey12, std::unique_ptr<DeviceRasterState>> m_RasterStates;

    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    int m_StencilRef = -1;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;

    std::shared_ptr<MetalBuffer> m_BoundVertexBuffers[4];
    int32_t m_BoundVertexOffsets[4] = {-1, -1, -1, -1};
    TextureID m_BoundTextures[6][32];
    bool m_TexturesDirty = true;
    std::shared_ptr<MetalRenderPipelineState> m_CurrentPipeline;

    VertexDeclarationCacheMetal m_VertexDeclarations;
    MetalSamplerCache m_SamplerCache;
    std::shared_ptr<MetalBuffer> m_DefaultAttributeBuffer;
    uint32_t m_DefaultChannel = 0;

    int m_LastSeenFrame = -1;
    bool m_TransformCullFlip = false;
    bool m_Wireframe = false;
    int m_SystemVersion = 81;
    bool m_VertexColorPresent = false;

    // Kept with the device, not for the whole process: the programs hold functions of this device's
    // library, and a device made later would be handed functions of one that is gone.
    std::map<FixedFunctionKey, GpuProgramMetal*, FixedFunctionKeyVertexLess> m_FixedFunctionVertexPrograms;
    std::map<FixedFunctionKey, GpuProgramMetal*, FixedFunctionKeyFragmentLess> m_FixedFunctionFragmentPrograms;
    std::unique_ptr<GpuProgramParameters> m_FixedFunctionVertexParameters;
    std::unique_ptr<GpuProgramParameters> m_FixedFunctionFragmentParameters;
    GfxFixedFunctionMaterial m_Material;
    bool m_LightingOn = false;
    bool m_SpecularOn = false;
    int m_ColorMaterialMode = 0;
    FixedFunctionStage m_FixedFunctionStages[4];
    int m_FixedFunctionStageCount = 0;
    int m_LightCount = 0;
    int32_t m_LightTypes[8] = {};

    RectInt m_Viewport;
    RectInt m_Scissor;
};

// The engine's quad clear, which draws a clear inside an open pass (installed by the area that draws it).
using MetalQuadClear = void (*)(uint32_t flags, const ColorRGBAf& color);
void SetMetalQuadClear(MetalQuadClear clear);
MetalQuadClear GetMetalQuadClear();

// The combiner handle of the Metal device: the stage count and the caller's stage records, which the
// caller keeps alive. The fixed-function draws read their stage state from the device, not from it.
TextureCombiners* CreateMetalTextureCombiners(int stageCount, const TextureCombinerStage* stages);

// The Metal capability record.
void InitMetalCaps(GraphicsCaps& caps, const MetalDevice& device, int physicalMemoryMB);
// Makes the device on the shell's Metal device; null when there is none.
GfxThreadableDevice* CreateGfxDeviceMetal();
// Registers CreateGfxDeviceMetal as the creator of renderer kind 16.
void RegisterGfxDeviceMetal();
