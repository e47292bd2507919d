#pragma once
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

// A device that draws nothing: it keeps the state it is given, owns the objects it hands out and
// writes the name of every state-changing or drawing call into a log, so that code above the device
// can be run and checked without a GPU. Buffers keep their bytes in memory.
class NullGfxDevice : public GfxThreadableDevice
{
public:
    explicit NullGfxDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x);
    ~NullGfxDevice() override;

    // The calls seen, oldest first ("SetRenderTargets", "DrawFromBuffers", ...).
    const std::vector<std::string>& GetCallLog() const { return m_CallLog; }
    void ClearCallLog() { m_CallLog.clear(); }
    // Bytes of a buffer made by this device.
    static const std::vector<uint8_t>& GetBufferBytes(const GfxBuffer& buffer);

    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWriteMode(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWriteMode() override { return m_SRGBWrite; }
    void SetGlobalCullFlip(bool flip) override { m_GlobalCullFlip = flip; }
    void SetForcedCullMode(int cullMode) override { m_ForcedCullMode = cullMode; }
    void SetWireframeDrawing(bool wireframe) override { m_Wireframe = wireframe; }
    bool IsWireframeDrawing() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override { return m_WorldView; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatView); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetApiProjectionMatrix() const override { return m_ApiProjection; }
    void SetTransformCullFlip(bool flip) override { m_TransformCullFlip = flip; }
    bool GetTransformCullFlip() const { return m_TransformCullFlip; }
    void SetFogParams(const GfxFogParams& fog) override { m_FogParams = fog; }
    void ClearFogParams() override
    {
        m_FogParams.mode = kFogDisabled;
        m_FogParams.density = 0.0f;
    }
    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override
    {
        m_Scissor = rect;
        m_ScissorEnabled = true;
    }
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    TextureCombiners* CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet* sheet, bool litOrColored,
                                             bool separateSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;
    void SetTexture(int shaderStage, int unit, int sampler, TextureID texture, int dimension, float mipBias) override;
    void ApplyTextureSamplerParams(TextureID, int, int, int, int, bool, int) override {}
    void ApplyPropertyBlock(const GfxPropertyBlockView&) override { Log("ApplyPropertyBlock"); }
    bool IsProgramStageBound(int) const override { return false; }
    void FreeGpuProgramObject(GpuProgram* program) override;
    void SetFixedFunctionLightCount(int count) override;
    int GetFixedFunctionLightCount() const { return m_LightCount; }
    void SetFixedFunctionLight(int index, const GfxFixedFunctionLight& light) override;
    void SetFixedFunctionAmbient(const ColorRGBAf& ambient) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override;
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, size_t bytesWritten) override {}
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, size_t bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    RenderSurfaceBase* CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth, int dimension,
                                         int format, uint32_t flags) override;
    RenderSurfaceBase* CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension, int depthFormat,
                                         uint32_t flags) override;
    void DestroyTargetSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveMultisampledColor(RenderSurfaceBase*, RenderSurfaceBase*) override { Log("ResolveMultisampledColor"); }
    void MarkContentsUnneeded(RenderSurfaceBase* surface) override;
    void NotifyTargetNotCleared() override { Log("NotifyTargetNotCleared"); }
    RenderSurfaceBase* GetCurrentColorTarget(int index) override;
    RenderSurfaceBase* GetCurrentDepthTarget() override { return m_Targets.depth; }
    int GetActiveColorTargetCount() const override { return m_Targets.colorCount; }
    void SetSurfaceUsage(RenderSurfaceBase*, int, int) override {}
    void UploadTexture2D(TextureID texture, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override;
    void UpdateTexture2DRegion(TextureID, const uint8_t*, int, int, int, int, int, int, int) override { Log("UpdateTexture2DRegion"); }
    void UploadCubemap(TextureID texture, const uint8_t*, int, int, int, int, int, uint32_t, int) override;
    void UploadVolumeTexture(TextureID texture, const uint8_t*, int, int, int, int, int, int, uint32_t) override;
    void DeleteTexture(TextureID texture) override;
    bool HasTexture(TextureID texture) const;
    bool IsReadyForFrame() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { Log("PresentFrame"); }
    bool IsContextValid() const override { return m_ContextValid; }
    void SetContextValid(bool valid) { m_ContextValid = valid; }
    void DrainGpuWork() override { Log("DrainGpuWork"); }
    bool CopyDisplayToImage(int, int, int, int, void*) override { return false; }
    bool ReadPixels(ImageView&, int, int, int, int, int, int) override { return false; }
    void CopyFramebufferToTexture(RenderSurfaceBase*, int, int, int, int, int) override { Log("CopyFramebufferToTexture"); }
    void CommitPendingState() override {}
    void ReleaseGpuPrograms() override { FreeSharedDynamicVBO(); }
    // Re-specify mode with empty buffers, as the GLES device makes it.
    DynamicVBO* CreateSharedDynamicVBO() override { return CreateDynamicVBOForDevice(*this, 1, 0, 0); }
    void SetTextureCombinersThreadable(TextureCombiners*, const GfxTextureBinding*, const Vector4f*, const Vector4f*) override {}
    void SetProgramsFromRecording(GpuProgram* const[kShaderStageCount], const GpuProgramParameters* const[kShaderStageCount],
                                  const uint8_t* const[kShaderStageCount]) override
    {
        Log("SetProgramsFromRecording");
    }

    const RenderTargetSetup& GetRenderTargets() const { return m_Targets; }
    const DeviceBlendState* GetBlendState() const { return m_BlendState; }
    const DeviceDepthState* GetDepthState() const { return m_DepthState; }
    const DeviceStencilState* GetStencilState() const { return m_StencilState; }
    const DeviceRasterState* GetRasterState() const { return m_RasterState; }
    int GetStencilRef() const { return m_StencilRef; }
    size_t GetLiveSurfaceCount() const { return m_Surfaces.size(); }

private:
    void Log(const char* call) { m_CallLog.emplace_back(call); }

    std::vector<std::string> m_CallLog;
    std::vector<DeviceBlendState*> m_BlendStates;
    std::vector<DeviceDepthState*> m_DepthStates;
    std::vector<DeviceStencilState*> m_StencilStates;
    std::vector<DeviceRasterState*> m_RasterStates;
    std::vector<RenderSurfaceBase*> m_Surfaces;
    std::vector<std::pair<VertexChannelsLayout, VertexDeclaration*>> m_Declarations;
    std::vector<TextureID> m_Textures;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    int m_StencilRef = 0;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_TransformCullFlip = false;
    bool m_ScissorEnabled = false;
    bool m_ContextValid = true;
    int m_LightCount = 0;
    Matrix4x4f m_World;
    Matrix4x4f m_WorldView;
    Matrix4x4f m_Projection;
    Matrix4x4f m_ApiProjection;
    RectInt m_Viewport;
    RectInt m_Scissor;
    RenderTargetSetup m_Targets;
};
