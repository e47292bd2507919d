// Drawing on Metal: the transforms and per-draw matrices, the state setters with their dirty flags,
// texture and vertex-stream binding with their caches, and the draw calls.
#include <cstring>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Math/Matrix3x3f.h"

namespace
{
// Turns the engine's draw requests into Metal encoder calls. The setters record state and raise
// dirty flags, while DrawFromBuffers does the deferred work in a fixed order: it fills in
// fixed-function programs where a stage is missing, builds a pipeline key, lets CommitPendingState
// open the encoder and write the per-draw matrices, then sends whatever is marked dirty. Blend
// state has no flag because it is part of the key, which is rebuilt for each draw. Cached bindings
// and flags describe the current encoder, and Metal starts a new encoder with no state, so they
// lose their meaning when the encoder changes.
struct MetalTopology
{
    uint64_t primitive;
};

// Topologies without a case of their own are drawn as a triangle list.
uint64_t MetalPrimitiveFor(int topology)
{
    switch (topology)
    {
        case kPrimitiveTriangleStrip: return kMtlPrimTriangleStrip;
        case kPrimitiveLines: return kMtlPrimLine;
        case kPrimitiveLineStrip: return kMtlPrimLineStrip;
        case kPrimitivePoints: return kMtlPrimPoint;
        default: return kMtlPrimTriangle;
    }
}

// Gives the primitive count for the statistics; the draw calls themselves take index or vertex
// counts. Integer division drops an incomplete last primitive, so 10 triangle indices count as 3.
int MetalPrimitiveCount(int topology, int n)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return n / 3;
        // A strip of 5 vertices makes 3 triangles; the test keeps 0 or 1 vertices from giving a
        // negative count.
        case kPrimitiveTriangleStrip: return n >= 2 ? n - 2 : 0;
        // Dividing before multiplying drops a partial quad: 8 vertices give 4 triangles, and 6
        // give 2, not 3.
        case kPrimitiveQuads: return n / 4 * 2;
        case kPrimitiveLines: return n / 2;
        case kPrimitiveLineStrip: return n >= 1 ? n - 1 : 0;
        default: return n;
    }
}

} // namespace

// The alpha reference goes into all four components of its built-in vector. The state is kept by
// pointer and read again at draw time, so it must outlive the draws that use it.
void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    m_BlendState = state;
    m_BuiltinParamValues.SetVector(kShaderVecFFAlphaTestRef, Vector4f(alphaRef, alphaRef, alphaRef, alphaRef));
}

// States are compared by address, so changing the contents behind the same pointer does not raise
// the flag.
void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state != m_RasterState)
    {
        m_RasterState = state;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetGlobalCullFlip(bool flip)
{
    if (flip != m_GlobalCullFlip)
    {
        m_GlobalCullFlip = flip;
        m_RasterDirty = true;
    }
}

// Kept apart from the global flip because ApplyRasterState compares the two: setting both cancels
// out.
void GfxDeviceMetal::SetTransformCullFlip(bool flip)
{
    if (flip != m_TransformCullFlip)
    {
        m_TransformCullFlip = flip;
        m_RasterDirty = true;
    }
}

// kCullUnknown means nothing is forced and the raster state's own cull mode applies.
void GfxDeviceMetal::SetForcedCullMode(int cullMode)
{
    if (cullMode != m_ForcedCullMode)
    {
        m_ForcedCullMode = cullMode;
        m_RasterDirty = true;
    }
}

void GfxDeviceMetal::SetWireframeDrawing(bool wireframe)
{
    if (wireframe != m_Wireframe)
    {
        m_Wireframe = wireframe;
        m_RasterDirty = true;
    }
}

// Marks the raster state dirty without a comparison. The two values are added to the raster
// state's own biases in ApplyRasterState.
void GfxDeviceMetal::SetExtraDepthBias(float bias, float slopeBias)
{
    m_ExtraDepthBias = bias;
    m_ExtraSlopeBias = slopeBias;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_DepthState)
    {
        m_DepthState = state;
        m_DepthStencilDirty = true;
    }
}

// The reference value is sent together with the depth-stencil state, so a change of the reference
// alone must raise the flag too.
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state != m_StencilState || stencilRef != m_StencilRef)
    {
        m_StencilState = state;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetProjectionFlipY(bool flip)
{
    if (flip == m_ProjectionFlipY)
        return;
    GfxDevice::SetProjectionFlipY(flip);
    // Bits of m_TransformDirty: 1 for the world matrix, 2 for the view, 4 for the projection.
    m_TransformDirty |= 4;
    // Winding and the stencil faces follow the flip.
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_TransformDirty |= 1;
}

// Also resets the world matrix to identity, so a caller must set the view first and the world
// matrix after it. The projection should be in place before the view, because the view-projection
// product is formed here from the projection held at this moment.
void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    // 3 marks both world and view, since both change in this method.
    m_TransformDirty |= 3;
    m_BuiltinParamValues.SetMatrix(kShaderMatView, matrix);
    m_BuiltinParamValues.SetMatrix(kShaderMatViewProj, m_BuiltinParamValues.GetMatrix(kShaderMatProj) * matrix);
    m_WorldMatrix.SetIdentity();
}

// Keeps the caller's matrix untouched in m_UserProjection and adjusts a second copy for the clip
// depth convention and the vertical flip. The adjusted copy is the one the shaders' products are
// built from.
void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_UserProjection = matrix;
    // This is a reference into the built-in values, so the assignment and the adjustment below
    // change the stored matrix in place.
    Matrix4x4f& api = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    api = matrix;
    AdjustProjectionForApi(api, m_UsesOpenGLClipDepth, m_ProjectionFlipY);
    m_TransformDirty |= 4;
}

// Computes the product on demand and caches it, which is why a const method writes members.
// CommitPendingState does the same refresh, and whichever runs first clears the bits for both.
const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix() const
{
    if (m_TransformDirty & 3)
    {
        m_WorldViewMatrix = m_BuiltinParamValues.GetMatrix(kShaderMatView) * m_WorldMatrix;
        // Clears the world and view bits and leaves the projection bit as it is.
        m_TransformDirty &= ~3u;
    }
    return m_WorldViewMatrix;
}

void GfxDeviceMetal::SetTexture(int shaderStage, int unit, int sampler, TextureID texture, int, float)
{
    // The bounds match the 6 by 32 binding table; anything outside it is ignored without an error.
    if (shaderStage < 0 || shaderStage >= 6 || unit < 0 || unit >= 32)
        return;
    if (m_BoundTextures[shaderStage][unit] == texture)
        return;
    // The table is updated only when the bind succeeds, so a failed bind is tried again on the
    // next call instead of being taken for done.
    if (SetMetalTextureForStage(m_SamplerCache, shaderStage, unit, sampler, texture))
        m_BoundTextures[shaderStage][unit] = texture;
}

void GfxDeviceMetal::ApplyTextureSamplerParams(TextureID texture, int, int filter, int wrap, int anisoLevel, bool hasMips, int)
{
    SetMetalSamplerParams(texture, filter, wrap, anisoLevel, hasMips);
}

// Makes the encoder and the shader constants ready for one draw. It must run after the stages have
// their programs and before the draw call is recorded.
void GfxDeviceMetal::CommitPendingState()
{
    // The product has to be current before the loop, because most matrices below derive from
    // m_WorldViewMatrix.
    if (m_TransformDirty & 3)
    {
        m_WorldViewMatrix = m_BuiltinParamValues.GetMatrix(kShaderMatView) * m_WorldMatrix;
        m_TransformDirty &= ~3u;
    }
    // The encoder must be open before the loop, where BindStage needs it.
    MetalEnsureRenderEncoder();
    MetalState& state = GetMetalState();
    for (int slot = 0; slot < 5; ++slot)
    {
        const ProgramStage& stage = m_Stages[slot];
        if (stage.program == nullptr)
            continue;
        if (stage.parameters != nullptr)
            m_StagePerDrawMatrices[slot] = stage.parameters->GetPerDrawMatrices();
        // The constant ring numbers its stages from 1, so program slot 0 is ring stage 1.
        uint8_t* destination = m_ConstantRing.StageConstants(slot + 1);
        if (stage.parameters != nullptr && destination != nullptr)
        {
            const Matrix4x4f& projection = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
            Matrix4x4f matrices[kBuiltinPerDrawMatrixCount];
            // Matrices apply from right to left: world, then view, then projection.
            matrices[kShaderMatMVP] = projection * m_WorldViewMatrix;
            matrices[kShaderMatMV] = m_WorldViewMatrix;
            matrices[kShaderMatObject2World] = m_WorldMatrix;
            Matrix4x4f::InvertAffine(m_WorldMatrix, matrices[kShaderMatWorld2Object]);
            matrices[kShaderMatTransMV] = m_WorldViewMatrix;
            matrices[kShaderMatTransMV].Transpose();
            // Inverted first and transposed on the next line, which gives the inverse transpose of
            // world-view.
            Matrix4x4f::InvertAffine(m_WorldViewMatrix, matrices[kShaderMatInvTransMV]);
            matrices[kShaderMatInvTransMV].Transpose();
            // Normals need the inverse transpose of the upper 3x3 part to stay perpendicular to
            // surfaces under uneven scale. It is widened to 4x4 so that it can be copied like the
            // others.
            Matrix3x3f normal(m_WorldViewMatrix);
            normal.InvertTranspose();
            matrices[kShaderMatNormalMatrix] = Matrix4x4f(normal);
            // Bytes from the start of this stage to the end of the whole block. With a block of
            // 512 and a stage offset of 256 the limit is 256, so a matrix at offset 192 fits
            // exactly (192 + 64) and one at 208 is skipped.
            const int32_t blockLimit = m_ConstantRing.blockSize - m_ConstantRing.stageOffset[slot + 1];
            for (int which = 0; which < kBuiltinPerDrawMatrixCount; ++which)
            {
                // A negative index marks a matrix that is not written for this program.
                const int32_t offset = stage.parameters->GetPerDrawMatrix(which).index;
                // A slot outside the stage's block would write into the next draw's constants.
                if (offset < 0 || offset + 64 > blockLimit)
                    continue;
                std::memcpy(destination + offset, matrices[which].GetPtr(), 64);
            }
        }
        if (state.renderEncoder != nullptr)
            m_ConstantRing.BindStage(slot + 1, *state.renderEncoder);
    }
    // Runs once, after all stages have been written and bound.
    m_ConstantRing.CarryBlockForward();
}

// Sends the whole raster state at once. The caller must make sure that m_RasterState is not null.
void GfxDeviceMetal::ApplyRasterState(MetalRenderCommandEncoder& encoder)
{
    const GfxRasterState& raster = m_RasterState->sourceState;
    const int cull = m_ForcedCullMode != kCullUnknown ? m_ForcedCullMode : raster.cullMode;
    encoder.setCullMode(cull == kCullFront ? kMtlCullFront : cull == kCullBack ? kMtlCullBack : kMtlCullNone);
    // With both cull flips equal and no projection flip, the test is true == false and the winding
    // is clockwise. A projection flip alone makes it counter-clockwise, and one cull flip on top
    // of that turns it back. With culling off the winding stays clockwise.
    const bool counterClockwise = cull != kCullOff && ((m_TransformCullFlip == m_GlobalCullFlip) == m_ProjectionFlipY);
    encoder.setFrontFacingWinding(counterClockwise ? kMtlWindingCounterClockwise : kMtlWindingClockwise);
    encoder.setDepthBias(static_cast<float>(raster.depthBias) + m_ExtraDepthBias, raster.slopeScaledDepthBias + m_ExtraSlopeBias, 0.0f);
    encoder.setTriangleFillMode(m_Wireframe ? kMtlFillLines : kMtlFillFill);
}

// Records one draw call per range, all sharing one pipeline and one set of constants. Only the
// vertex offsets, topology and counts differ between ranges.
void GfxDeviceMetal::DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                     const ChannelAssigns& channels)
{
    m_VertexColorPresent = channels.GetSourceForTarget(1) == kShaderChannelColor;
    // If either the vertex or the fragment program is missing, both are replaced by generated
    // ones. This must come before the key is filled, since the key reads the programs from
    // m_Stages.
    if (m_Stages[0].program == nullptr || m_Stages[1].program == nullptr)
        MetalPrepareFixedFunction(channels);
    auto* metalDeclaration = static_cast<VertexDeclarationMetal*>(declaration);
    if (metalDeclaration == nullptr)
        return;
    // Streams take vertex buffer indices 1 to 4, which leaves index 5 for the default attributes.
    streamCount = std::clamp(streamCount, 0, 4);
    MetalState& state = GetMetalState();

    MetalPipelineKey key;
    // Entries that the loops below leave alone, such as strides past streamCount, stay zero, so
    // equal draws give equal keys.
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Stages[0].program;
    key.fragmentProgram = m_Stages[1].program;
    key.declaration = metalDeclaration;
    key.blendState = m_BlendState;
    key.slotMask = channels.GetTargetMask();
    key.channelMask = channels.GetSourceMask();
    for (int slot = 0; slot < ChannelAssigns::kSlotCount; ++slot)
        key.slotChannels[slot] = static_cast<int8_t>(channels.GetSourceForTarget(slot));
    for (int i = 0; i < streamCount; ++i)
        key.streamStrides[i] = static_cast<uint8_t>(streams[i].stride & 0xFF);
    const RenderTargetSetup& targets = state.currentTargets;
    const int colorCount = std::clamp(targets.colorCount, 0, 8);
    for (int i = 0; i < colorCount; ++i)
        key.colorFormats[i] = GetMetalColorSurfaceFormat(static_cast<const RenderSurfaceMetal*>(targets.color[i]));
    // The sample count comes from colour target 0; without one it is taken as 1.
    key.sampleCount = targets.color[0] != nullptr ? static_cast<uint32_t>(targets.color[0]->samples) : 1;
    const auto* depthSurface = static_cast<const RenderSurfaceMetal*>(targets.depth);
    key.depthFormat = GetMetalColorSurfaceFormat(depthSurface);
    key.stencilFormat = GetMetalStencilFormat(depthSurface);
    key.depthWrite = m_DepthState != nullptr ? m_DepthState->sourceState.depthWrite : 0;
    key.hasStencil = depthSurface != nullptr && (depthSurface->flags & kSurfaceCreateNeverUsed) == 0 && key.stencilFormat != 0;
    // A source channel from 0 to 7 in any of the first 12 slots selects the fixed-function layout,
    // which uses slots 0 to 11. Otherwise the layout uses slots 12 to 27.
    for (int slot = 0; slot < 12; ++slot)
        if (key.slotChannels[slot] >= 0 && key.slotChannels[slot] <= 7)
            key.fixedFunctionLayout = 1;
    const int firstSlot = key.fixedFunctionLayout ? 0 : 12, lastSlot = key.fixedFunctionLayout ? 12 : 28;
    for (int slot = firstSlot; slot < lastSlot; ++slot)
    {
        if ((key.slotMask & (1u << slot)) == 0)
            continue;
        const int channel = key.slotChannels[slot];
        // A slot in use whose channel is unassigned, or whose declaration entry has a zero top
        // byte, has no vertex data and reads the default attribute buffer instead.
        if (channel < 0 || channel >= kShaderChannelCount || (metalDeclaration->channels[channel] >> 24) == 0)
            key.needsDefaultAttribute = 1;
    }

    std::shared_ptr<MetalRenderPipelineState> pipeline = MetalGetPipelineState(key);
    // Must come before the encoder is read, because this call may be what opens it.
    CommitPendingState();
    MetalRenderCommandEncoder* encoder = state.renderEncoder.get();
    // No encoder exists when there is no command buffer. Returning here leaves the dirty flags
    // raised, so the state is still sent with a later draw.
    if (encoder == nullptr)
        return;
    if (pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        encoder->setRenderPipelineState(pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        MetalDepthStencilKey depthKey;
        std::memset(&depthKey, 0, sizeof(depthKey));
        depthKey.depthState = m_DepthState;
        depthKey.stencilState = m_StencilState;
        depthKey.projectionFlip = m_ProjectionFlipY;
        encoder->setDepthStencilState(MetalGetDepthStencilState(depthKey));
        encoder->setStencilReferenceValue(static_cast<uint32_t>(m_StencilRef));
    }
    // Without a raster state the flag stays raised until one is set.
    if (m_RasterDirty && m_RasterState != nullptr)
    {
        m_RasterDirty = false;
        ApplyRasterState(*encoder);
    }
    if (m_TexturesDirty)
    {
        // Calls the binding function directly, because SetTexture would skip textures that the
        // table already lists. An ID of all ones marks an empty entry.
        for (int stage = 0; stage < 6; ++stage)
            for (int unit = 0; unit < 32; ++unit)
                if (m_BoundTextures[stage][unit].m_ID != ~uint64_t(0))
                    SetMetalTextureForStage(m_SamplerCache, stage, unit, unit, m_BoundTextures[stage][unit]);
        m_TexturesDirty = false;
    }
    auto* indexBuffer = static_cast<IndexBufferMetal*>(indices);
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // Buffers are looked at again only when the base vertex differs from the previous range's.
        if ((r == 0 || range.baseVertex != ranges[r - 1].baseVertex) && streamCount > 0)
            for (int j = 0; j < streamCount; ++j)
            {
                auto* vertexBuffer = static_cast<VertexBufferMetal*>(streams[j].buffer);
                std::shared_ptr<MetalBuffer> metalBuffer = vertexBuffer != nullptr ? vertexBuffer->buffer : nullptr;
                // The base vertex is applied as a byte offset, since the indexed draw below does
                // not receive one: stride 32 and base vertex 100 give 3200.
                const int32_t offset = static_cast<int32_t>(streams[j].stride) * range.baseVertex;
                if (metalBuffer != m_BoundVertexBuffers[j] || offset != m_BoundVertexOffsets[j])
                {
                    m_BoundVertexBuffers[j] = metalBuffer;
                    m_BoundVertexOffsets[j] = offset;
                    encoder->setVertexBuffer(metalBuffer, static_cast<uint64_t>(std::max(offset, 0)), static_cast<uint64_t>(j + 1));
                }
            }
        if (key.needsDefaultAttribute)
            encoder->setVertexBuffer(m_DefaultAttributeBuffer, 0, 5);
        const uint64_t primitive = MetalPrimitiveFor(range.topology);
        int primitives;
        if (indexBuffer != nullptr)
        {
            encoder->drawIndexedPrimitives(primitive, range.indexCount, kMtlIndexUInt16, indexBuffer->buffer, range.firstIndexByte);
            primitives = MetalPrimitiveCount(range.topology, static_cast<int>(range.indexCount));
        }
        else
        {
            encoder->drawPrimitives(primitive, range.firstVertex, range.vertexCount);
            primitives = MetalPrimitiveCount(range.topology, static_cast<int>(range.vertexCount));
        }
        m_Stats.AddDrawRange(primitives, static_cast<int>(range.vertexCount));
        // All ranges together count as one draw call, while primitives and vertices are added up
        // per range.
        if (r == 0)
            m_Stats.AddDrawCall();
    }
}
