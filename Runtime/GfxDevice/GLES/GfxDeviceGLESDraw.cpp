// The GLES device's drawing: the per-draw commit of built-in values, fixed-function programs and
// matrices, DrawFromBuffers, the program binding slots and the fixed-function texture stages.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFixedFunctionProgram.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Matrix3x3f.h"

namespace
{
// The stage set CreateTextureCombiners hands out: the caller's stage records, not copied.
class GlesTextureCombiners : public TextureCombiners
{
public:
    GlesTextureCombiners(int stageCount, const TextureCombinerStage* stages) : TextureCombiners(stageCount), m_Stages(stages) {}
    const TextureCombinerStage* GetStages() const { return m_Stages; }

private:
    const TextureCombinerStage* m_Stages;
};

GLenum DrawModeFor(const GlesApi& api, int topology)
{
    if (api.CurrentProgramUsesPatches())
        return GL_PATCHES;
    return topology >= 0 && topology < kPrimitiveTypeCount ? kGlesPrimitiveTopology[topology] : kGlesInvalidEnum;
}

int DrawPrimitiveCount(int topology, int count)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return count - 2;
        case kPrimitiveQuads: return (count / 4) * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count - 1;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}
} // namespace

// ---- GlesApi draw calls ----

void GlesApi::DrawArrays(int topology, int first, int count, int instances)
{
    const GLenum mode = DrawModeFor(*this, topology);
    if (GetGraphicsCaps().hasInstancing && instances > 1)
        gl.DrawArraysInstanced(mode, first, count, instances);
    else
        gl.DrawArrays(mode, first, count);
}

void GlesApi::DrawElements(int topology, uintptr_t byteOffset, int count, int baseVertex, int instances)
{
    const GLenum mode = DrawModeFor(*this, topology);
    const void* offset = reinterpret_cast<const void*>(byteOffset);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasInstancing)
    {
        if (caps.gles.hasDrawBaseVertex && baseVertex != 0 && gl.DrawElementsInstancedBaseVertex != nullptr)
        {
            gl.DrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, offset, std::max(instances, 1), baseVertex);
            return;
        }
        if (instances > 1)
        {
            gl.DrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, offset, instances);
            return;
        }
    }
    gl.DrawElements(mode, count, GL_UNSIGNED_SHORT, offset);
}

void GlesApi::DrawCapture(int topology, int count)
{
    const GLenum mode = DrawModeFor(*this, topology);
    gl.BeginTransformFeedback(mode);
    gl.DrawArrays(mode, 0, count);
    gl.EndTransformFeedback();
}

void GlesApi::DrawArraysIndirect(int topology, uintptr_t offset)
{
    gl.DrawArraysIndirect(DrawModeFor(*this, topology), reinterpret_cast<const void*>(offset));
}

// ---- Program binding ----

bool GfxDeviceGLES::IsProgramStageBound(int shaderStage) const
{
    if (m_BoundProgram == nullptr)
        return false;
    switch (shaderStage)
    {
        case kShaderStageVertex:
        case kShaderStageFragment: return m_BoundProgram->IsBuilt();
        case kShaderStageHull: return m_BoundProgram->HasHull();
        case kShaderStageDomain: return m_BoundProgram->HasDomain();
        case kShaderStageGeometry: return m_BoundProgram->HasGeometry();
        default: return false;
    }
}

void GfxDeviceGLES::RegisterConstantBuffer(int nameID, int size) { m_ConstantBuffers.Create(m_Api, nameID, size); }

void GfxDeviceGLES::WriteConstantBufferValue(int nameId, int size, int binding, int offset, const void* data, size_t length)
{
    const int index = m_ConstantBuffers.Find(nameId, binding, size);
    if (index >= 0 && offset >= 0)
        m_ConstantBuffers.Write(index, static_cast<size_t>(offset), data, length);
}

void GfxDeviceGLES::SetProgramsFromRecording(GpuProgram* const programs[kShaderStageCount],
                                             const GpuProgramParameters* const parameters[kShaderStageCount],
                                             const uint8_t* const valueBlocks[kShaderStageCount])
{
    // One linked GLSL program covers every stage: only the vertex slot is read.
    GpuProgram* program = programs[kShaderStageVertex];
    const GpuProgramParameters* list = parameters[kShaderStageVertex];
    if (program == nullptr || program->kind != kGpuProgramKindGLSL || list == nullptr)
    {
        m_BoundProgram = nullptr;
        m_BoundParameters = nullptr;
        m_BoundDataSize = 0;
        return;
    }
    m_BoundProgram = static_cast<GlslGpuProgramGLES*>(program);
    m_BoundParameters = list;
    m_BoundDataSize = static_cast<size_t>(std::max(list->GetValuesSize(), 0));
    if (m_BoundData.size() < m_BoundDataSize)
        m_BoundData.resize(m_BoundDataSize);
    if (m_BoundDataSize != 0 && valueBlocks[kShaderStageVertex] != nullptr)
        std::memcpy(m_BoundData.data(), valueBlocks[kShaderStageVertex], m_BoundDataSize);
    else if (m_BoundDataSize != 0)
        std::memset(m_BoundData.data(), 0, m_BoundDataSize);
    m_BoundProgram->ApplyOnRenderThread(*this, *list, m_BoundData.data());
    m_MatrixParameters = list;
}

// ---- Fixed-function texture stages ----

TextureCombiners* GfxDeviceGLES::CreateTextureCombiners(int stageCount, const TextureCombinerStage* stages, const PropertySheet*, bool, bool)
{
    if (stageCount + 3 >= GetGraphicsCaps().maxTextureUnits)
        return nullptr;
    return new GlesTextureCombiners(stageCount, stages);
}

void GfxDeviceGLES::SetTextureCombiners(TextureCombiners* combiners, const PropertySheet* sheet, const PropertySheet* secondSheet)
{
    // A fixed-function pass without texture stages sets none: left alone, the stage count of the
    // pass before would build this pass's program with that pass's stages and textures.
    if (combiners == nullptr)
    {
        SetTextureCombinersThreadable(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    GfxTextureBinding textures[4];
    Vector4f texels[4];
    Vector4f colors[4];
    const TextureCombinerStage* stages = static_cast<GlesTextureCombiners*>(combiners)->GetStages();
    LookUpTextureCombinerValues(stages, combiners->GetStageCount(), sheet, secondSheet, textures, texels, colors);
    SetTextureCombinersThreadable(combiners, textures, texels, colors);
}

void GfxDeviceGLES::SetTextureCombinersThreadable(TextureCombiners* combiners, const GfxTextureBinding* textures,
                                                  const Vector4f* texelValues, const Vector4f* constantColors)
{
    const int requested = combiners != nullptr ? combiners->GetStageCount() : 0;
    const int count = std::clamp(std::min(requested, GetGraphicsCaps().maxTextureUnits), 0, 4);
    const TextureCombinerStage* stages =
        combiners != nullptr ? static_cast<GlesTextureCombiners*>(combiners)->GetStages() : nullptr;
    m_FixedFunctionStageCount = count;
    m_LightmapStageMask = 0;
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& texture = textures[i];
        SetTexture(kShaderStageFragment, i, i, texture.texID, texture.flags & 0xF, texture.mipBias);
        FixedFunctionStage& stage = m_FixedFunctionStages[i];
        stage.color = constantColors[i];
        stage.scaleOffset = texelValues[i];
        stage.colorCombiner = stages != nullptr ? stages[i].combColor : 0;
        stage.alphaCombiner = stages != nullptr ? stages[i].combAlpha : 0;
        // The first flag byte marks a stage that reads the lightmap's scale and offset.
        if (stages != nullptr && stages[i].flags[0] != 0)
            m_LightmapStageMask |= 1u << i;
        m_State.units[i].colorCombiner = static_cast<int32_t>(stage.colorCombiner);
        m_State.units[i].alphaCombiner = static_cast<int32_t>(stage.alphaCombiner);
    }
    m_BoundProgram = nullptr;
    m_BoundParameters = nullptr;
    m_BoundDataSize = 0;
}

// ---- The per-draw commit ----

void GfxDeviceGLES::UpdateFixedFunctionValues()
{
    BuiltinParamValues& values = m_BuiltinParamValues;
    const float* ff = m_State.fixedFunctionValues;
    if (m_State.lightingOn)
    {
        // The record holds ambient, diffuse, specular, emissive, then the shininess.
        values.SetVector(kShaderVecFFMatEmission, Vector4f(ff[12], ff[13], ff[14], ff[15]));
        values.SetVector(kShaderVecFFMatAmbient, Vector4f(ff[0], ff[1], ff[2], ff[3]));
        values.SetVector(kShaderVecFFMatDiffuse, Vector4f(ff[4], ff[5], ff[6], ff[7]));
        values.SetVector(kShaderVecFFMatSpecular, Vector4f(ff[8], ff[9], ff[10], ff[11]));
        values.SetVector(kShaderVecFFMatShininess, Vector4f(ff[16], ff[16], ff[16], ff[16]));
        for (int i = 0; i < m_State.lightCount && i < 8; ++i)
        {
            const Vector4f& diffuse = values.GetVector(kShaderVecLight0Diffuse + i);
            values.SetVector(kShaderVecFFLightColor0 + i, Vector4f(diffuse.x * 0.5f, diffuse.y * 0.5f, diffuse.z * 0.5f, diffuse.w * 0.5f));
        }
    }
    if (m_FogParams.mode > kFogDisabled)
    {
        const GfxFogParams& fog = m_FogParams;
        values.SetVector(kShaderVecFFFogColor, Vector4f(fog.color.r, fog.color.g, fog.color.b, fog.color.a));
        float k = 0.0f;
        if (fog.mode == kFogLinear)
        {
            const float range = fog.end - fog.start;
            k = std::fabs(range) > 1e-4f ? 1.0f / range : 0.0f;
        }
        const bool linear = fog.mode == kFogLinear;
        values.SetVector(kShaderVecFFFogParams, Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f, linear ? -k : 0.0f,
                                                         linear ? fog.end * k : 0.0f));
    }
    const float reference = m_State.alphaReference;
    values.SetVector(kShaderVecFFAlphaTestRef, Vector4f(reference, reference, reference, reference));
}

void GfxDeviceGLES::SetBuiltinMatrix(int entry, const float* matrix)
{
    if (m_MatrixParameters == nullptr)
        return;
    const GpuProgramParameters::PerDrawMatrixSlot& slot = m_MatrixParameters->GetPerDrawMatrix(entry);
    const bool normalMatrix = entry == kShaderMatNormalMatrix;
    if (slot.bufferKey == 0)
    {
        if (normalMatrix)
            m_Api.gl.UniformMatrix3fv(slot.index, 1, GL_FALSE, matrix);
        else
            m_Api.gl.UniformMatrix4fv(slot.index, 1, GL_FALSE, matrix);
        return;
    }
    for (const GpuProgramParameters::ConstantBufferInfo& buffer : m_MatrixParameters->GetConstantBuffers())
    {
        if (GlesConstantBufferSet::MakeKey(buffer.nameId, buffer.size) != static_cast<uint32_t>(slot.bufferKey))
            continue;
        const int index = m_ConstantBuffers.Find(buffer.nameId, buffer.bindIndex, buffer.size);
        if (normalMatrix)
        {
            // A mat3 in a uniform block is three columns padded to four components.
            float padded[12] = {matrix[0], matrix[1], matrix[2], 0.0f, matrix[3], matrix[4], matrix[5], 0.0f,
                                matrix[6], matrix[7], matrix[8], 0.0f};
            m_ConstantBuffers.Write(index, static_cast<size_t>(slot.index), padded, sizeof(padded));
        }
        else
            m_ConstantBuffers.Write(index, static_cast<size_t>(slot.index), matrix, 64);
        return;
    }
}

void GfxDeviceGLES::CommitPendingState()
{
    const uint32_t dirty = m_State.matrixDirtyMask | m_MatrixUploadPending;
    m_MatrixUploadPending = 0;

    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
        framebuffer->BindCurrentTargets();

    if ((dirty & 3) != 0)
    {
        m_WorldView = m_BuiltinParamValues.GetMatrix(kShaderMatView) * m_World;
        m_State.matrixDirtyMask &= ~3u;
    }
    UpdateFixedFunctionValues();

    if (m_BoundProgram == nullptr)
    {
        const ColorRGBAf color(m_State.fixedFunctionValues[17], m_State.fixedFunctionValues[18], m_State.fixedFunctionValues[19],
                               m_State.fixedFunctionValues[20]);
        m_BuiltinParamValues.SetVector(kShaderVecFFColor, Vector4f(color.r, color.g, color.b, color.a));
        for (int i = 0; i < m_FixedFunctionStageCount; ++i)
        {
            const FixedFunctionStage& stage = m_FixedFunctionStages[i];
            m_BuiltinParamValues.SetVector(kShaderVecFFTextureEnvColor0 + i, stage.color);
            m_BuiltinParamValues.SetVector(kShaderVecFFTextureST0 + i, ((m_LightmapStageMask >> i) & 1u) != 0
                                                                          ? m_BuiltinParamValues.GetVector(kShaderVecLightmapST)
                                                                          : stage.scaleOffset);
        }
        // The key's stages are those of the texture combiners in force, not every unit bound since the
        // last reset: units a shader program bound beyond them hold its textures and no combiners, and
        // counting them would sample them as further stages.
        const FixedFunctionKey key = BuildFixedFunctionKeyGLES(m_State, m_FixedFunctionStageCount, m_FogParams.mode);
        GlesFixedFunctionProgram* program = GlesFixedFunctionProgramCache::GetProgram(m_Api, key);
        m_MatrixParameters = nullptr;
        if (program != nullptr)
        {
            program->Prepare(*this);
            m_MatrixParameters = &program->GetParameters();
        }
    }
    else
        m_MatrixParameters = m_BoundParameters;

    // Binding a program above marks every matrix again; the set read at the start decides.
    const uint32_t upload = dirty | m_State.matrixDirtyMask;
    if (m_MatrixParameters != nullptr)
    {
        auto has = [this](int entry) { return m_MatrixParameters->GetPerDrawMatrix(entry).index >= 0; };
        const Matrix4x4f& view = m_BuiltinParamValues.GetMatrix(kShaderMatView);
        if ((upload & 3) != 0)
            m_WorldView = view * m_World;
        if ((upload & 7) != 0 && has(kShaderMatMVP))
        {
            const Matrix4x4f mvp = m_BuiltinParamValues.GetMatrix(kShaderMatProj) * m_WorldView;
            SetBuiltinMatrix(kShaderMatMVP, mvp.GetPtr());
        }
        if ((upload & 3) != 0)
        {
            if (has(kShaderMatMV))
                SetBuiltinMatrix(kShaderMatMV, m_WorldView.GetPtr());
            if (has(kShaderMatTransMV))
            {
                Matrix4x4f transposed = m_WorldView;
                transposed.Transpose();
                SetBuiltinMatrix(kShaderMatTransMV, transposed.GetPtr());
            }
            if (has(kShaderMatInvTransMV))
            {
                Matrix4x4f inverse;
                Matrix4x4f::InvertAffine(m_WorldView, inverse);
                inverse.Transpose();
                SetBuiltinMatrix(kShaderMatInvTransMV, inverse.GetPtr());
            }
        }
        if ((upload & 1) != 0)
        {
            if (has(kShaderMatObject2World))
                SetBuiltinMatrix(kShaderMatObject2World, m_World.GetPtr());
            if (has(kShaderMatWorld2Object))
            {
                Matrix4x4f inverse;
                Matrix4x4f::InvertAffine(m_World, inverse);
                SetBuiltinMatrix(kShaderMatWorld2Object, inverse.GetPtr());
            }
        }
        if ((upload & 3) != 0 && has(kShaderMatNormalMatrix))
        {
            Matrix3x3f normal(m_WorldView);
            normal.InvertTranspose();
            SetBuiltinMatrix(kShaderMatNormalMatrix, &normal[0]);
        }
    }
    // World and view are uploaded; the projection bit stays, so the MVP goes up at every commit.
    m_State.matrixDirtyMask &= ~3u;
    m_ConstantBuffers.Commit(m_Api);
    BindRandomWriteTargets();
    // What shaders wrote before this draw becomes visible to it.
    IssuePendingBarriers();
}

// ---- Drawing ----

void GfxDeviceGLES::DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                    const ChannelAssigns& channels)
{
    if (declaration == nullptr)
        return;
    // A channel the mesh lacks reads the constant default stream, which must reach as far as the draw
    // reads: up to the end of the furthest range, since a range's indices count from vertex 0 of the
    // streams. Sized by the largest vertex count alone, a range whose first vertex is above 0 would make
    // the GPU read past the stream's end.
    uint64_t vertexReach = 1;
    for (int i = 0; i < rangeCount; ++i)
        vertexReach = std::max(vertexReach, uint64_t(ranges[i].firstVertex) + ranges[i].vertexCount);
    SetupVertexAttributesGLES(*this, channels, declaration, streams, streamCount, true,
                              static_cast<int>(std::min<uint64_t>(vertexReach, INT32_MAX)));
    // The fixed-function key's colour input follows whether the mesh feeds colour.
    m_State.vertexColorPresent = channels.GetSourceForTarget(1) == kShaderChannelColor;

    DataBufferGLES* indexData = indices != nullptr ? static_cast<IndexBufferGLES*>(indices)->GetDataBuffer() : nullptr;
    const GLuint indexName = indexData != nullptr ? indexData->GetName() : 0;
    // Binding a different element-array buffer marks the matrices for upload again; bound before the
    // commit, the matrices go up with this draw rather than again with the next one.
    if (indices != nullptr)
        m_Api.BindElementArrayBuffer(indexName);

    CommitPendingState();

    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        const int instances = static_cast<int>(range.instanceCount);
        int count;
        if (indices != nullptr)
        {
            m_Api.BindElementArrayBuffer(indexName);
            m_Api.DrawElements(range.topology, range.firstIndexByte, static_cast<int>(range.indexCount), 0, instances);
            count = static_cast<int>(range.indexCount);
        }
        else
        {
            m_Api.DrawArrays(range.topology, static_cast<int>(range.firstVertex), static_cast<int>(range.vertexCount), instances);
            count = static_cast<int>(range.vertexCount);
        }
        const int primitives = DrawPrimitiveCount(range.topology, count);
        // This device's drawing rules count one draw call for every range and the range counter for
        // the first range only, where the statistics record's own description has one draw call per
        // DrawFromBuffers and one range count per range; the drawing rules own this draw and hold.
        m_Stats.AddDrawCall();
        if (i == 0)
            m_Stats.AddDrawRange(primitives, static_cast<int>(range.vertexCount));
        else
            m_Stats.AddRangePrimitives(primitives, static_cast<int>(range.vertexCount));
    }

    if (indexData != nullptr)
        indexData->MarkUsed();
    for (int i = 0; streams != nullptr && i < streamCount; ++i)
        if (streams[i].buffer != nullptr)
            if (DataBufferGLES* data = static_cast<VertexBufferGLES*>(streams[i].buffer)->GetDataBuffer())
                data->MarkUsed();
}

void GfxDeviceGLES::SetLineSmoothing(bool enable)
{
    const int level = m_Api.GetDeviceLevel();
    if (level < 7 || level > 15)
        return;
    if (enable)
        m_Api.Enable(kGlesCapLineSmooth);
    else
        m_Api.Disable(kGlesCapLineSmooth);
}

void GfxDeviceGLES::DrawWithoutVertexBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    CommitPendingState();
    m_Api.DrawArrays(topology, 0, vertexCount, instanceCount);
}
