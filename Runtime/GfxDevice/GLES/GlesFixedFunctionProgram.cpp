/*
 * Builds GL programs that emulate the fixed-function pipeline and keeps them in three process-wide
 * maps. BuildFixedFunctionKeyGLES condenses the device record into a key; GetProgram turns that
 * key into GLSL text, shaders and a linked program, reusing whatever an earlier key already
 * produced. The constructor does the work needed once per program, and Prepare does what is needed
 * per draw. The maps have no lock, so calls must stay on the thread that executes device commands.
 */
#include "Runtime/GfxDevice/GLES/GlesFixedFunctionProgram.h"

#include <algorithm>
#include <map>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
struct FixedFunctionAttributeRow
{
    const char* name;
    int location;
};

// "_gles_unused__" has no location and is never bound.
const FixedFunctionAttributeRow kFixedFunctionAttributes[] = {
    {"_glesVertex", 0},          {"_glesColor", 1},           {"_glesNormal", 2},          {"_glesMultiTexCoord0", 3},
    {"_glesMultiTexCoord1", 4},  {"_glesMultiTexCoord2", 5},  {"_glesMultiTexCoord3", 6},  {"_glesMultiTexCoord4", 7},
    {"_glesMultiTexCoord5", 8},  {"_glesMultiTexCoord6", 9},  {"_glesMultiTexCoord7", 10},
};

std::map<FixedFunctionKey, GlesFixedFunctionProgram*, FixedFunctionKeyLess> g_FixedFunctionPrograms;
// Both shader maps take the whole key, but their comparators look at one part of it. Two keys that
// differ only in their fragment part therefore meet in one vertex entry, stored under whichever
// key came first.
std::map<FixedFunctionKey, GLuint, FixedFunctionKeyVertexLess> g_FixedFunctionVertexShaders;
std::map<FixedFunctionKey, GLuint, FixedFunctionKeyFragmentLess> g_FixedFunctionFragmentShaders;

// Rejects two names at once through unsigned wrap-around: 0 + 1 is 1 and 0xFFFFFFFF + 1 is 0, and
// neither is greater than 1.
bool FixedFunctionLiveName(GLuint name) { return name + 1 > 1; }

// Level 1 is OpenGL ES 2, which takes GLSL ES 1.00. Both shaders of a program get the same
// version, since GL does not link mixed ES versions.
int FixedFunctionGlslVersion() { return GetGraphicsCaps().gles.level == 1 ? 100 : 300; }
} // namespace

GlesFixedFunctionProgram::GlesFixedFunctionProgram(GlesApi& api, GLuint vertexShader, GLuint fragmentShader)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_Program = api.CreateGraphicsProgram(vertexShader, 0, 0, 0, fragmentShader);
    // GL applies attribute locations at the next link, so this must come before LinkProgram. Rows
    // past the driver's limit are skipped because GL rejects such an index: with 8 attributes,
    // locations 0 to 7 are bound and the rows for 8 to 10 are not.
    for (const FixedFunctionAttributeRow& row : kFixedFunctionAttributes)
        if (row.location < caps.gles.maxVertexAttribs)
            api.gl.BindAttribLocation(m_Program, static_cast<GLuint>(row.location), row.name);
    api.LinkProgram(m_Program);
    if (!api.CheckProgram(m_Program))
    {
        // The zero name is how GetProgram learns that the link failed; the parameters and the
        // uniform cache stay unfilled.
        m_Program = 0;
        return;
    }
    api.SetObjectLabel(kGlesLabelProgram, m_Program, 0, "FFP emulation");
    // Uniform1i below writes to the current program, so this one must be made current first. Going
    // through the device record keeps its idea of the bound program true; the direct call serves
    // when no record is active.
    if (GlesDeviceState* state = GetCurrentGlesDeviceState())
        state->UseProgram(m_Program, false, 0);
    else
        api.UseProgram(m_Program, false);
    GlslDiscoverUniforms(api, m_Program, m_Parameters, nullptr, false);
    for (int i = 0; i < 4; ++i)
    {
        // Sampler uniforms are program state, so setting them once is enough: u_sampler2 reads
        // unit 2 for the program's whole life. Location -1 means the linked program has no such
        // active uniform, as when fewer stages are used.
        const std::string sampler = "u_sampler" + std::to_string(i);
        const GLint location = api.gl.GetUniformLocation(m_Program, sampler.c_str());
        if (location != -1)
            api.gl.Uniform1i(location, i);
    }
    if (GfxDeviceGLES* device = GetExecutingGfxDeviceGLES())
        for (const GpuProgramParameters::ConstantBufferInfo& buffer : m_Parameters.GetConstantBuffers())
            device->RegisterConstantBuffer(buffer.nameId, buffer.size);
    // The uniform cache is built from the parameters, so it comes after they have been discovered
    // and made ready.
    m_Parameters.MakeReady();
    m_UniformCache.Init(m_Parameters, -1, -1);
}

GlesFixedFunctionProgram::~GlesFixedFunctionProgram()
{
    // With no current GlesApi the object goes away without any GL call.
    if (GlesApi* api = GetCurrentGlesApi())
        api->DeleteProgram(m_Program);
}

void GlesFixedFunctionProgram::Prepare(GfxDeviceGLES& device)
{
    // Must precede the uniform upload at the end, which acts on the program in use.
    device.GetState().UseProgram(m_Program, false, 0);
    if (GetGraphicsCaps().gles.hasUniformBuffers)
        device.GetConstantBufferSet().ResetBindings();
    GlslApplyVectorAndMatrixValues(device.GetApi(), m_UniformCache, m_Parameters, &device.GetBuiltinParamValues(), nullptr);
}

FixedFunctionKey BuildFixedFunctionKeyGLES(const GlesDeviceState& state, int stageCount, int fogMode)
{
    FixedFunctionKeyInputs inputs;
    inputs.lightingOn = state.lightingOn;
    inputs.separateSpecular = state.separateSpecular;
    inputs.colorMaterialMode = state.colorMaterialMode;
    inputs.lightCount = state.lightCount;
    for (int i = 0; i < 8; ++i)
        inputs.lightTypes[i] = state.lightTypes[i];
    // A negative count becomes 0 and gives no stages; a larger one is cut to
    // kMaxFixedFunctionStages, which bounds the loop below.
    inputs.stageCount = std::clamp(stageCount, 0, static_cast<int>(kMaxFixedFunctionStages));
    for (int i = 0; i < inputs.stageCount; ++i)
    {
        // A combiner that was never set is -1 in the record and enters the key as 0xFFFFFFFF.
        inputs.colorCombiners[i] = static_cast<uint32_t>(state.units[i].colorCombiner);
        inputs.alphaCombiners[i] = static_cast<uint32_t>(state.units[i].alphaCombiner);
        inputs.stageDimensions[i] = state.units[i].dimension;
    }
    inputs.fogMode = fogMode;
    inputs.alphaTest = state.blendState != nullptr ? state.blendState->sourceState.alphaTest : 0;
    // The key reads the colour input from the channel assignments: colour feeds target 1 or not.
    ChannelAssigns channels;
    if (state.vertexColorPresent)
        channels.Bind(2, 1);
    // The last argument says whether the driver has GL_QCOM_alpha_test, which lets GL do the alpha
    // test itself instead of the fragment shader.
    return BuildFixedFunctionKey(inputs, channels, kFixedFunctionKeyGLES, GetGraphicsCaps().gles.hasAlphaTestQCOM);
}

GlesFixedFunctionProgram* GlesFixedFunctionProgramCache::GetProgram(GlesApi& api, const FixedFunctionKey& key)
{
    // A hit may be a null pointer, so callers must be ready for null on any call, not just the
    // first.
    const auto found = g_FixedFunctionPrograms.find(key);
    if (found != g_FixedFunctionPrograms.end())
        return found->second;

    const int version = FixedFunctionGlslVersion();
    bool vertexOk;
    GLuint vertex;
    const auto vertexFound = g_FixedFunctionVertexShaders.find(key);
    if (vertexFound == g_FixedFunctionVertexShaders.end())
    {
        const std::string text = GenerateFixedFunctionVertexGLSL(key, version);
        vertex = api.CreateShader(0, text.c_str());
        vertexOk = api.CheckShader(vertex);
        // Stored whatever the check returned, so the text for this vertex part is generated and
        // compiled once.
        g_FixedFunctionVertexShaders.emplace(key, vertex);
    }
    else
    {
        vertex = vertexFound->second;
        vertexOk = FixedFunctionLiveName(vertex);
    }

    bool fragmentOk;
    GLuint fragment;
    const auto fragmentFound = g_FixedFunctionFragmentShaders.find(key);
    if (fragmentFound == g_FixedFunctionFragmentShaders.end())
    {
        const std::string text = GenerateFixedFunctionFragmentGLSL(key, version);
        // Stage code 4 is the fragment shader and 0 above the vertex shader, matching their places
        // among the five arguments of CreateGraphicsProgram.
        fragment = api.CreateShader(4, text.c_str());
        fragmentOk = api.CheckShader(fragment);
        g_FixedFunctionFragmentShaders.emplace(key, fragment);
    }
    else
    {
        fragment = fragmentFound->second;
        fragmentOk = FixedFunctionLiveName(fragment);
    }

    GlesFixedFunctionProgram* program = nullptr;
    if (vertexOk && fragmentOk)
    {
        program = new GlesFixedFunctionProgram(api, vertex, fragment);
        // A link failure keeps a null record too, so the key is not tried again.
        if (program->GetProgram() == 0)
        {
            delete program;
            program = nullptr;
        }
    }
    g_FixedFunctionPrograms.emplace(key, program);
    return program;
}

// Pointers returned by GetProgram dangle after this call. The program destructors use the current
// GlesApi rather than the parameter, so one must still be set here for their GL names to be
// deleted.
void GlesFixedFunctionProgramCache::Clear(GlesApi& api)
{
    for (auto& [key, shader] : g_FixedFunctionVertexShaders)
        api.DeleteShader(shader);
    for (auto& [key, shader] : g_FixedFunctionFragmentShaders)
        api.DeleteShader(shader);
    // Null records of failed keys need no test, as deleting null does nothing.
    for (auto& [key, program] : g_FixedFunctionPrograms)
        delete program;
    g_FixedFunctionVertexShaders.clear();
    g_FixedFunctionFragmentShaders.clear();
    g_FixedFunctionPrograms.clear();
}

// Counts keys, including those whose build failed.
size_t GlesFixedFunctionProgramCache::GetProgramCount() { return g_FixedFunctionPrograms.size(); }
size_t GlesFixedFunctionProgramCache::GetVertexShaderCount() { return g_FixedFunctionVertexShaders.size(); }
size_t GlesFixedFunctionProgramCache::GetFragmentShaderCount() { return g_FixedFunctionFragmentShaders.size(); }
