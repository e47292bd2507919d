// The Metal device's fixed-function side: the state it keeps for draws without programs, and the
// generated programs that draw them.
#include <algorithm>
#include <cmath>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/FixedFunctionMetal.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

// Keeps the lighting, material, fog and texture stage state for draws without programs and turns
// it into generated shaders plus their constants. The setters only store values;
// MetalPrepareFixedFunction does the work when DrawFromBuffers finds a stage missing. It reduces
// the state to a key, finds or compiles the programs for that key, installs them in the first two
// stages, lays out a constant block and fills in the built-in values. Settings that select shader
// code go into the key, whereas colours and distances travel as constants and need no new program.
void GfxDeviceMetal::SetFixedFunctionLighting(bool lightingOn, bool separateSpecular, int colorMaterialMode)
{
    m_LightingOn = lightingOn;
    m_SpecularOn = separateSpecular;
    m_ColorMaterialMode = colorMaterialMode;
}

// Alpha is overwritten after the copy, so the caller's values for ambient, specular and emissive
// alpha have no effect.
void GfxDeviceMetal::SetFixedFunctionMaterial(const GfxFixedFunctionMaterial& material)
{
    m_Material = material;
    // Only the diffuse colour keeps its alpha.
    m_Material.ambient.a = 1.0f;
    m_Material.specular.a = 1.0f;
    m_Material.emissive.a = 1.0f;
    // Maps the 0 to 1 range to an exponent of 0 to 128: 0.5 becomes 64, and 2.0 is clamped and
    // becomes 128.
    m_Material.shininess = std::clamp(material.shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceMetal::SetFixedFunctionColor(const ColorRGBAf& color)
{
    m_BuiltinParamValues.SetVector(kShaderVecFFColor, Vector4f(color.r, color.g, color.b, color.a));
}

void GfxDeviceMetal::SetFogParams(const GfxFogParams& fog) { m_FogParams = fog; }

// Only the mode and density are reset; the colour, start and end keep their last values.
void GfxDeviceMetal::ClearFogParams()
{
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

void GfxDeviceMetal::ReleaseFixedFunctionPrograms()
{
    // The stages hold raw pointers to the programs and parameters freed below, so they are emptied
    // first. This clears all stages, including any that hold other programs.
    for (ProgramStage& stage : m_Stages)
        stage = ProgramStage();
    // The two maps own their programs through raw pointers, so each must be deleted before the
    // maps are cleared.
    for (auto& [key, program] : m_FixedFunctionVertexPrograms)
        delete program;
    for (auto& [key, program] : m_FixedFunctionFragmentPrograms)
        delete program;
    m_FixedFunctionVertexPrograms.clear();
    m_FixedFunctionFragmentPrograms.clear();
    // A null vertex parameter set makes the next preparation build both sets again.
    m_FixedFunctionVertexParameters.reset();
    m_FixedFunctionFragmentParameters.reset();
}

// Gathers what the generated source depends on. Any state that is to change the generated code
// must be added here, or draws with different settings would share one program.
void GfxDeviceMetal::BuildFixedFunctionKeyMetal(FixedFunctionKey& key, const ChannelAssigns& channels) const
{
    FixedFunctionKeyInputs inputs;
    inputs.lightingOn = m_LightingOn;
    inputs.separateSpecular = m_SpecularOn;
    inputs.colorMaterialMode = m_ColorMaterialMode;
    inputs.lightCount = m_LightCount;
    for (int i = 0; i < 8; ++i)
        inputs.lightTypes[i] = m_LightTypes[i];
    inputs.stageCount = m_FixedFunctionStageCount;
    for (int i = 0; i < 4; ++i)
    {
        inputs.colorCombiners[i] = m_FixedFunctionStages[i].colorCombiner;
        inputs.alphaCombiners[i] = m_FixedFunctionStages[i].alphaCombiner;
        inputs.stageDimensions[i] = m_FixedFunctionStages[i].dimension;
    }
    inputs.fogMode = m_FogParams.mode;
    // Without a blend state the alpha test input is 0.
    inputs.alphaTest = m_BlendState != nullptr ? m_BlendState->sourceState.alphaTest : 0;
    key = BuildFixedFunctionKey(inputs, channels, kFixedFunctionKeyMetal, false);
}

// Leaves both fixed-function stages installed and their constants filled, ready for
// CommitPendingState to add the matrices. The programs stay owned by the caches and the parameters
// by the device; the stages only point to them.
void GfxDeviceMetal::MetalPrepareFixedFunction(const ChannelAssigns& channels)
{
    FixedFunctionKey key;
    BuildFixedFunctionKeyMetal(key, channels);

    auto vertexFound = m_FixedFunctionVertexPrograms.find(key);
    auto fragmentFound = m_FixedFunctionFragmentPrograms.find(key);
    if (vertexFound == m_FixedFunctionVertexPrograms.end() && fragmentFound == m_FixedFunctionFragmentPrograms.end())
    {
        // When both programs are missing, one library is compiled from the combined source and
        // both entry points are taken from it. If only one is missing, the branches below compile
        // just that one.
        std::shared_ptr<MetalLibrary> library = CompileMetalLibrary(GenerateFixedFunctionMetalSource(key));
        // The result is stored under the key whatever it is, so a null program would be found
        // again later and not compiled anew. The loop at the end of this method checks for null.
        vertexFound = m_FixedFunctionVertexPrograms
                          .emplace(key, CreateGpuProgramMetalFromLibrary(library, "ffpMtlVProgMain", kGpuProgramKindMetalVertex))
                          .first;
        fragmentFound = m_FixedFunctionFragmentPrograms
                            .emplace(key, CreateGpuProgramMetalFromLibrary(library, "ffpMtlFShaderMain", kGpuProgramKindMetalFragment))
                            .first;
    }
    else if (vertexFound == m_FixedFunctionVertexPrograms.end())
        vertexFound = m_FixedFunctionVertexPrograms
                          .emplace(key, CreateGpuProgramMetalFromSource(kGpuProgramKindMetalVertex, GenerateFixedFunctionMetalVertex(key),
                                                                        "ffpMtlVProgMain"))
                          .first;
    else if (fragmentFound == m_FixedFunctionFragmentPrograms.end())
        fragmentFound = m_FixedFunctionFragmentPrograms
                            .emplace(key, CreateGpuProgramMetalFromSource(kGpuProgramKindMetalFragment,
                                                                          GenerateFixedFunctionMetalFragment(key), "ffpMtlFShaderMain"))
                            .first;

    // One pair of parameter sets serves all keys. Both are created together, so testing the vertex
    // set is enough.
    if (m_FixedFunctionVertexParameters == nullptr)
    {
        m_FixedFunctionVertexParameters = std::make_unique<GpuProgramParameters>();
        m_FixedFunctionFragmentParameters = std::make_unique<GpuProgramParameters>();
        BuildFixedFunctionMetalParameters(*m_FixedFunctionVertexParameters, *m_FixedFunctionFragmentParameters);
    }
    m_Stages[0] = ProgramStage{vertexFound->second, m_FixedFunctionVertexParameters.get()};
    m_Stages[1] = ProgramStage{fragmentFound->second, m_FixedFunctionFragmentParameters.get()};

    MetalEnsureRenderEncoder();
    // Stages 1 and 2 of the ring belong to slots 0 and 1. Their sizes must be declared between
    // BeginBlock and EndBlock, and the block has to exist before constants are written for the
    // draw.
    m_ConstantRing.BeginBlock();
    m_ConstantRing.AddStage(1, m_FixedFunctionVertexParameters->GetConstantBuffers()[0].size);
    m_ConstantRing.AddStage(2, m_FixedFunctionFragmentParameters->GetConstantBuffers()[0].size);
    m_ConstantRing.EndBlock();

    BuiltinParamValues& values = m_BuiltinParamValues;
    // Capped at 4, the number of stages the key describes.
    for (int i = 0; i < std::min(m_FixedFunctionStageCount, 4); ++i)
    {
        const FixedFunctionStage& stage = m_FixedFunctionStages[i];
        values.SetVector(kShaderVecFFTextureEnvColor0 + i, stage.color);
        // A lightmap stage takes the shared lightmap scale and offset instead of its own.
        values.SetVector(kShaderVecFFTextureST0 + i, stage.lightmap ? values.GetVector(kShaderVecLightmapST) : stage.scaleOffset);
    }
    // With lighting off these vectors keep their earlier values.
    if (m_LightingOn)
    {
        const auto vec = [](const ColorRGBAf& c) { return Vector4f(c.r, c.g, c.b, c.a); };
        values.SetVector(kShaderVecFFMatEmission, vec(m_Material.emissive));
        values.SetVector(kShaderVecFFMatAmbient, vec(m_Material.ambient));
        values.SetVector(kShaderVecFFMatDiffuse, vec(m_Material.diffuse));
        values.SetVector(kShaderVecFFMatSpecular, vec(m_Material.specular));
        const float s = m_Material.shininess;
        values.SetVector(kShaderVecFFMatShininess, Vector4f(s, s, s, s));
        for (int i = 0; i < m_LightCount; ++i)
        {
            // Reads the light's diffuse vector and writes the halved colour to a separate one, so
            // preparing twice does not halve it twice. A component of 1.0 becomes 0.5.
            const Vector4f& c = values.GetVector(kShaderVecLight0Diffuse + i);
            values.SetVector(kShaderVecFFLightColor0 + i, Vector4f(c.x * 0.5f, c.y * 0.5f, c.z * 0.5f, c.w * 0.5f));
        }
    }
    if (m_FogParams.mode >= 1)
    {
        const GfxFogParams& fog = m_FogParams;
        values.SetVector(kShaderVecFFFogColor, Vector4f(fog.color.r, fog.color.g, fog.color.b, fog.color.a));
        const float range = fog.end - fog.start;
        // Start and end that nearly coincide give 0 here instead of a division by almost zero.
        const float s = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        const bool linear = fog.mode == kFogLinear;
        // The last two components describe a line for linear fog and are 0 in other modes. With
        // start 10 and end 60, s is 0.02 and they become -0.02 and 1.2, so distance * -0.02 + 1.2
        // is 1 at distance 10 and 0 at 60.
        values.SetVector(kShaderVecFFFogParams,
                         Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f, linear ? -s : 0.0f, linear ? fog.end * s : 0.0f));
    }
    // The constants of both stages from the built-in values; the per-draw matrices follow at the commit.
    for (int slot = 0; slot < 2; ++slot)
        if (m_Stages[slot].program != nullptr)
            m_Stages[slot].program->ApplyBuiltinValues(*m_Stages[slot].parameters, values);
}
