/*
 * Builds a GL program from one combined GLSL text, finds out which parameters it takes and feeds
 * it their values for a draw. The constructor cuts the text into stages, compiles and links them
 * or loads a cached binary, then queries the linked program into a parameter list. That list fixes
 * the layout of the value stream read by ApplyOnRenderThread, so whoever writes the stream has to
 * follow the same order. A cache of vector values in each program skips glUniform calls that would
 * change nothing. Many steps set uniforms and therefore need the program to be current.
 */
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// Both 0 and this all-ones value count as having no program; FillParameters and
// ApplyOnRenderThread return early on either.
constexpr GLuint kGlslNoName = static_cast<GLuint>(-1);

// One vertex input: its two possible spellings in the shader text, the location it is bound to,
// and the mesh channel and channel target that feed it.
struct GlslVertexAttributeRow
{
    const char* fixedFunctionName;
    const char* translatedName;
    int location; // -1: not bound
    int target;
    const char* semantic; // null: no mesh channel
};

// From TexCoord on, the location is the target minus one: TexCoord has target 4 and location 3,
// TexCoord7 target 11 and location 10. The tangent step of GlslBindVertexAttributes relies on that
// gap.
const GlslVertexAttributeRow kGlslVertexAttributeTable[12] = {
    {"_glesVertex", "in_POSITION0", 0, 0, "Vertex"},
    {"_glesColor", "in_COLOR0", 1, 1, "Color"},
    {"_glesNormal", "in_NORMAL0", 2, 2, "Normal"},
    {"_gles_unused__", "_gles_unused__", -1, 3, nullptr},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, 4, "TexCoord"},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, 5, "TexCoord1"},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, 6, "TexCoord2"},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, 7, "TexCoord3"},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, 8, "TexCoord4"},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, 9, "TexCoord5"},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, 10, "TexCoord6"},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, 11, "TexCoord7"},
};

struct GlslBuiltinUniformRow
{
    const char* glslName;
    const char* builtinName;
};

// Shader names on the left, engine names on the right. The lookup compares whole strings, so every
// light index and field needs its own row.
const GlslBuiltinUniformRow kGlslBuiltinUniformTable[23] = {
    {"gl_ProjectionMatrix", "glstate_matrix_projection"},
    {"gl_NormalMatrix", "_glesNormalMatrix"},
    {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
    {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
    {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
    {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    {"_glesLightSource[0].diffuse", "quarn_LightColor0"},
    {"_glesLightSource[1].diffuse", "quarn_LightColor1"},
    {"_glesLightSource[2].diffuse", "quarn_LightColor2"},
    {"_glesLightSource[3].diffuse", "quarn_LightColor3"},
    {"_glesLightSource[0].position", "quarn_LightPosition0"},
    {"_glesLightSource[1].position", "quarn_LightPosition1"},
    {"_glesLightSource[2].position", "quarn_LightPosition2"},
    {"_glesLightSource[3].position", "quarn_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "quarn_SpotDirection0"},
    {"_glesLightSource[1].spotDirection", "quarn_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "quarn_SpotDirection2"},
    {"_glesLightSource[3].spotDirection", "quarn_SpotDirection3"},
    {"_glesLightSource[0].atten", "quarn_LightAtten0"},
    {"_glesLightSource[1].atten", "quarn_LightAtten1"},
    {"_glesLightSource[2].atten", "quarn_LightAtten2"},
    {"_glesLightSource[3].atten", "quarn_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

bool GlslContains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// Counts matches that do not overlap. The search moves on by the length of what, which therefore
// must not be empty.
int GlslCountOccurrences(const std::string& text, const char* what)
{
    int count = 0;
    const size_t length = std::strlen(what);
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + length))
        ++count;
    return count;
}

// A text of nothing but spaces, tabs and newlines comes back empty, which CompileAndLink takes as
// a missing geometry, hull or domain stage.
std::string GlslTrim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \n\t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \n\t");
    return text.substr(first, last - first + 1);
}

const char* GlslPrecisionStatement()
{
    return GetGraphicsCaps().gles.useHighpDefault ? "precision highp float;\n" : "precision mediump float;\n";
}

// A geometry, hull or domain text gets the precision statement after its header unless it
// declares both precisions itself.
std::string GlslPatchPrecision(const std::string& text)
{
    if (GlslContains(text, "precision highp float") && GlslContains(text, "precision mediump float"))
        return text;
    // GLSL wants #version before anything else and #extension before other code, so the statement
    // cannot go at the very front.
    std::string header, body;
    SplitGlslHeader(text, header, body);
    return header + GlslPrecisionStatement() + body;
}

bool GlslIsIntegerType(int dataType) { return dataType != kShaderParamFloat; }

void GlslAddVectorUniform(GlesApi& api, GLuint program, GpuProgramParameters& parameters, GpuProgramPropertyNameSet* names,
                          int dataType, int columns, GLint location, int size, int blockIndex, const char* parameterName,
                          const char* rawName, size_t namePosition)
{
    if (size <= 1)
    {
        parameters.AddVectorParam(parameterName, location, dataType, columns, blockIndex, names);
        return;
    }
    // An array is registered once as a whole and once per element: foo[0] with size 3 gives foo
    // with a column count of 0, then foo0, foo1 and foo2 with the real one. The caller has already
    // turned the raw name into foo0, so the GL name is rebuilt from the part before namePosition.
    const std::string base(rawName, std::min(namePosition, std::strlen(rawName)));
    const GLint baseLocation = api.gl.GetUniformLocation(program, base.c_str());
    parameters.AddVectorParam(base.c_str(), baseLocation != -1 ? baseLocation : location, dataType, 0, blockIndex, names);
    for (int i = 0; i < size; ++i)
    {
        GLint elementLocation;
        // Members of a uniform block have no location, and location then holds the byte offset of
        // the first element. Array elements are taken as 16 bytes apart, as std140 lays them out:
        // offset 32 puts element 2 at 64.
        if (baseLocation == -1)
            elementLocation = location + 16 * i;
        else
            elementLocation = api.gl.GetUniformLocation(program, (base + "[" + std::to_string(i) + "]").c_str());
        parameters.AddVectorParam((base + std::to_string(i)).c_str(), elementLocation, dataType, columns, blockIndex, names);
    }
}

void GlslAddMatrixUniform(GlesApi& api, GLuint program, GpuProgramParameters& parameters, GpuProgramPropertyNameSet* names, int rows,
                          int columns, GLint location, int size, int blockIndex, const char* parameterName, const char* rawName,
                          size_t namePosition)
{
    if (size < 2)
    {
        parameters.AddMatrixParam(parameterName, location, 0, rows, columns, blockIndex, names);
        return;
    }
    // Unlike a vector array, a matrix array gets no parameter for the whole: bones[0] with size 2
    // gives just bones0 and bones1.
    const std::string base(rawName, std::min(namePosition, std::strlen(rawName)));
    for (int i = 0; i < size; ++i)
    {
        const GLint elementLocation = api.gl.GetUniformLocation(program, (base + "[" + std::to_string(i) + "]").c_str());
        parameters.AddMatrixParam((base + std::to_string(i)).c_str(), elementLocation, 0, rows, columns, blockIndex, names);
    }
}

// Returns false for matrices, samplers, images and counters and leaves both outputs as they were;
// GlslDiscoverUniforms then tries its other branches.
bool GlslVectorType(GLenum type, int& dataType, int& columns)
{
    switch (type)
    {
        case GL_FLOAT: dataType = kShaderParamFloat; columns = 1; return true;
        case GL_FLOAT_VEC2: dataType = kShaderParamFloat; columns = 2; return true;
        case GL_FLOAT_VEC3: dataType = kShaderParamFloat; columns = 3; return true;
        case GL_FLOAT_VEC4: dataType = kShaderParamFloat; columns = 4; return true;
        case GL_INT: dataType = kShaderParamInt; columns = 1; return true;
        case GL_INT_VEC2: dataType = kShaderParamInt; columns = 2; return true;
        case GL_INT_VEC3: dataType = kShaderParamInt; columns = 3; return true;
        case GL_INT_VEC4: dataType = kShaderParamInt; columns = 4; return true;
        case GL_BOOL: dataType = kShaderParamBool; columns = 1; return true;
        case GL_BOOL_VEC2: dataType = kShaderParamBool; columns = 2; return true;
        case GL_BOOL_VEC3: dataType = kShaderParamBool; columns = 3; return true;
        case GL_BOOL_VEC4: dataType = kShaderParamBool; columns = 4; return true;
        case GL_UNSIGNED_INT: dataType = kShaderParamUInt; columns = 1; return true;
        case GL_UNSIGNED_INT_VEC2: dataType = kShaderParamUInt; columns = 2; return true;
        case GL_UNSIGNED_INT_VEC3: dataType = kShaderParamUInt; columns = 3; return true;
        case GL_UNSIGNED_INT_VEC4: dataType = kShaderParamUInt; columns = 4; return true;
        default: return false;
    }
}

// Gives the engine's dimension numbers. 0 stands for types that are not samplers and also for
// samplers without a case here, such as array samplers, which end up without a texture parameter.
int GlslSamplerDimension(GLenum type)
{
    switch (type)
    {
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW: return 2;
        case GL_SAMPLER_3D: return 3;
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW: return 4;
        default: return 0;
    }
}

bool GlslIsImageType(GLenum type)
{
    switch (type)
    {
        case GL_IMAGE_2D:
        case GL_IMAGE_3D:
        case GL_IMAGE_CUBE:
        case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D:
        case GL_INT_IMAGE_3D:
        case GL_INT_IMAGE_CUBE:
        case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_3D:
        case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY: return true;
        default: return false;
    }
}
} // namespace

// ---- Uniform value cache ----

void GlslUniformCache::Init(const GpuProgramParameters& parameters, int minimumA, int minimumB)
{
    // Releasing the old slots first lets Init be called again without leaking them.
    Free();
    int highest = -1;
    // Single vectors are what SetVector caches, so matrices and arrays do not make the table
    // longer.
    for (const GpuProgramParameters::ValueParameter& value : parameters.GetValues())
        if (!value.isMatrix && value.rowCount == 1 && value.arraySize == 1)
            highest = std::max(highest, value.index);
    // Slots are indexed directly by uniform location. A highest location of 7 gives 8 slots, 128
    // bytes. The minimums let a caller reserve room for higher locations, and -1 reserves nothing.
    m_Count = std::max(std::max(highest, minimumA), minimumB) + 1;
    m_Slots = static_cast<uint32_t*>(std::aligned_alloc(16, static_cast<size_t>(m_Count) * 16));
    // All bits set is a NaN pattern that ordinary values do not match, so the first vector for a
    // location reaches GL.
    std::memset(m_Slots, 0xFF, static_cast<size_t>(m_Count) * 16);
}

void GlslUniformCache::Free()
{
    std::free(m_Slots);
    m_Slots = nullptr;
    m_Count = 0;
}

// Sends a vector only when its bits differ from the last one sent to that location. Locations
// outside the table are ignored, among them the -1 that GL gives for a uniform it does not know.
// The cache cannot tell which program is current, so its own program must be in use, and setting
// these uniforms by another way would leave the slots stale.
void GlslUniformCache::SetVector(GlesApi& api, bool isInteger, int location, const float* value, int columnCount)
{
    if (columnCount < 1 || columnCount > 4 || location < 0 || location >= m_Count)
        return;
    uint32_t* slot = m_Slots + location * 4;
    const size_t bytes = static_cast<size_t>(columnCount) * 4;
    // Compares just the columns in use, bit by bit: 0 and -0 count as different, two NaNs with the
    // same bits as equal.
    if (std::memcmp(slot, value, bytes) == 0)
        return;
    std::memcpy(slot, value, bytes);
    if (isInteger)
    {
        // Integer values arrive as floats and are cut to whole numbers, 2.9 to 2. The slot keeps
        // the float bits, so 2.9 after 2.1 is sent again although GL sees the same integer.
        GLint values[4] = {};
        for (int i = 0; i < columnCount; ++i)
            values[i] = static_cast<GLint>(value[i]);
        using Setter = void(GL_APIENTRYP)(GLint, GLsizei, const GLint*);
        const Setter setters[4] = {api.gl.Uniform1iv, api.gl.Uniform2iv, api.gl.Uniform3iv, api.gl.Uniform4iv};
        setters[columnCount - 1](location, 1, values);
    }
    else
    {
        using Setter = void(GL_APIENTRYP)(GLint, GLsizei, const GLfloat*);
        const Setter setters[4] = {api.gl.Uniform1fv, api.gl.Uniform2fv, api.gl.Uniform3fv, api.gl.Uniform4fv};
        setters[columnCount - 1](location, 1, value);
    }
}

// ---- Helpers shared with the fixed-function programs and the binary cache ----

void SplitGlslHeader(std::string_view text, std::string& header, std::string& body)
{
    // The header is the leading run of white space and lines that begin with #. With #version 300
    // es on the first line and void main() on the second, the split falls just before void. A
    // comment ends the header too, and a text of directives alone leaves the body empty.
    size_t at = 0;
    while (at < text.size())
    {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            ++at;
        else if (c == '#')
        {
            // Stops at the line end and leaves it to the white-space branch, so the line break
            // stays in the header and a statement added after it starts on a line of its own.
            while (at < text.size() && text[at] != '\n' && text[at] != '\r')
                ++at;
        }
        else
            break;
    }
    header.assign(text.substr(0, at));
    body.assign(text.substr(at));
}

const char* GlslFindBuiltinUniform(const char* name)
{
    for (const GlslBuiltinUniformRow& row : kGlslBuiltinUniformTable)
        if (std::strcmp(name, row.glslName) == 0)
            return row.builtinName;
    // The prefix is 11 characters long and is cut off: hlslcc_zcmp_Map gives _Map. The result
    // points into name, so it lives no longer than the caller's buffer and changes when that
    // buffer is edited.
    if (std::strncmp(name, "hlslcc_zcmp", 11) == 0)
        return name + 11;
    return nullptr;
}

// Gives each vertex input found in the text its fixed location and tells channels which mesh
// channel feeds it. It must run before linking, because glBindAttribLocation takes effect at the
// next link. It returns false at the first input whose location the device lacks; the rows after
// it and the tessellation and tangent steps are then skipped.
bool GlslBindVertexAttributes(GlesApi& api, const std::string& vertexText, ChannelAssigns& channels, GLuint program)
{
    const int limit = GetGraphicsCaps().gles.maxVertexAttribs;
    for (const GlslVertexAttributeRow& row : kGlslVertexAttributeTable)
    {
        if (row.location < 0)
            continue;
        for (const char* name : {row.fixedFunctionName, row.translatedName})
        {
            if (!GlslContains(vertexText, name))
                continue;
            // With a limit of 8, locations 0 to 7 pass and TexCoord5 at location 8 is the first to
            // fail.
            if (row.location >= limit)
            {
                ReportMessage("Shader uses too many vertex attributes for this platform", 0, __FILE__, __LINE__, kLogModeError, 0);
                return false;
            }
            api.gl.BindAttribLocation(program, static_cast<GLuint>(row.location), name);
            const int channel = row.semantic != nullptr ? FindShaderChannelByName(row.semantic) : -1;
            if (channel >= 0)
                channels.Bind(channel, row.target);
        }
    }
    // Asks for two occurrences, as a declaration and a use would give; a single mention binds
    // nothing. The position takes target 0 and location 0, like the Vertex row.
    if (GlslCountOccurrences(vertexText, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(0, 0);
        api.gl.BindAttribLocation(program, 0,
                                  GlslContains(vertexText, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos");
    }
    if (GlslCountOccurrences(vertexText, "TANGENT") >= 2)
    {
        // Tangents have no row in the table and take the first target from 6 up that nothing feeds
        // yet, so this has to follow the loop over the rows. With TexCoord, TexCoord1 and
        // TexCoord2 in use, targets 4 to 6 are taken and the tangent goes to target 7, location 6.
        for (int target = 6; target <= 26; ++target)
        {
            if (channels.GetSourceForTarget(target) != -1)
                continue;
            channels.Bind(7, target);
            api.gl.BindAttribLocation(program, static_cast<GLuint>(target - 1),
                                      GlslContains(vertexText, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT");
            break;
        }
    }
    return true;
}

// Queries a linked program and fills parameters: uniform blocks, then uniforms, then storage
// buffers. Atomic counters are gathered along with the uniforms because each storage buffer looks
// up its counter at the end. With assignSamplerUnits the program must be current, since
// glUniform1i writes to the program in use; without it samplers are left out.
void GlslDiscoverUniforms(GlesApi& api, GLuint program, GpuProgramParameters& parameters, GpuProgramPropertyNameSet* names,
                          bool assignSamplerUnits)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GlesEntryPoints& gl = api.gl;
    char name[1024];

    if (caps.gles.hasUniformBuffers && gl.GetActiveUniformBlockName != nullptr)
    {
        GLint blocks = 0;
        gl.GetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            name[0] = '\0';
            gl.GetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof(name), nullptr, name);
            GLint size = 0;
            gl.GetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            parameters.AddConstantBuffer(name, size, i);
            // Block i is tied to binding point i, the same number given to AddConstantBuffer. The
            // two must change together.
            gl.UniformBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(i));
        }
    }

    const bool compute = caps.hasComputeShaders && gl.GetProgramInterfaceiv != nullptr && gl.GetProgramResourceiv != nullptr;
    std::vector<GLint> atomicBindings;
    if (compute)
    {
        GLint count = 0;
        gl.GetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
        for (GLint i = 0; i < count; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            gl.GetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(i), 1, &property, 1, nullptr, &binding);
            // The position in this list is the resource index that a counter reports later, so an
            // entry is pushed even when the binding stayed -1.
            atomicBindings.push_back(binding);
        }
    }
    std::vector<std::pair<int32_t, GLint>> counters; // property id, atomic binding

    GLint uniforms = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        name[0] = '\0';
        gl.GetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        name[sizeof(name) - 1] = '\0';
        if (std::strcmp(name, "_quarn_FogParams") == 0 || std::strcmp(name, "_quarn_FogColor") == 0)
            continue;
        // Built-in names are replaced before the gl_ test. So gl_ModelViewMatrix goes on as
        // glstate_matrix_modelview0, while a gl_ name without a row in the table is dropped.
        const char* builtin = GlslFindBuiltinUniform(name);
        const char* parameterName = builtin != nullptr ? builtin : name;
        if (std::strncmp(parameterName, "gl_", 3) == 0)
            continue;

        // GL knows the name with its [0], so the location is asked for before the edit further
        // down.
        GLint location = gl.GetUniformLocation(program, name);
        GLint blockIndex = -1;
        if (location == -1 && gl.GetActiveUniformsiv != nullptr)
        {
            // Without a location the uniform sits in a block or is an atomic counter. location now
            // becomes a byte offset and blockIndex the uniform block. For a counter that index is
            // -1, and the third query replaces it with the index of its atomic counter buffer.
            const GLuint index = static_cast<GLuint>(i);
            gl.GetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            gl.GetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            if (blockIndex < 0 && compute)
            {
                const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
                gl.GetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &blockIndex);
            }
        }

        const size_t nameLength = std::strlen(name);
        const bool endsWithIndex = nameLength >= 4 && std::strcmp(name + nameLength - 3, "[0]") == 0;
        size_t namePosition = nameLength;
        if (endsWithIndex || size > 1)
        {
            if (size > 99)
            {
                // An array of 120 vectors reports the error and is still registered with its first
                // 99 elements, foo0 to foo98.
                ReportMessage("GLSL: array sizes larger than 99 not supported", 0, __FILE__, __LINE__, kLogModeError, 0);
                size = 99;
            }
            if (endsWithIndex)
            {
                // "foo[0]" reads "foo0" from here on.
                namePosition = nameLength - 3;
                // The buffer is edited in place, and unless parameterName came from the built-in
                // table it points into the same buffer and changes along. foo[0] has 6 characters,
                // so namePosition is 3 and the digit lands right after foo.
                name[namePosition] = '0';
                name[namePosition + 1] = '\0';
            }
        }

        int dataType = 0;
        int columns = 0;
        if (GlslVectorType(type, dataType, columns))
            GlslAddVectorUniform(api, program, parameters, names, dataType, columns, location, size, blockIndex, parameterName, name,
                                 namePosition);
        else if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4)
        {
            const int rows = type == GL_FLOAT_MAT3 ? 3 : 4;
            GlslAddMatrixUniform(api, program, parameters, names, rows, rows, location, size, blockIndex, parameterName, name,
                                 namePosition);
        }
        else if (const int dimension = GlslSamplerDimension(type))
        {
            if (!assignSamplerUnits)
                continue;
            // The number of textures registered so far serves as the next free unit, so the first
            // sampler gets 0 and the second 1. AddTextureParam has to follow before the next
            // sampler is looked at.
            const int unit = static_cast<int>(parameters.GetTextures().size());
            gl.Uniform1i(location, unit);
            parameters.AddTextureParam(unit, -1, parameterName, dimension, names);
        }
        else if (GlslIsImageType(type))
        {
            // The unit is read back, not assigned, because in GLES the layout binding in the
            // shader text fixes it.
            GLint unit = 0;
            gl.GetUniformiv(program, location, &unit);
            parameters.AddImageParam(GpuProgramPropertyID(parameterName), unit);
        }
        else if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER && compute)
        {
            // A counter called foo_counter belongs to the storage buffer foo. The 8 characters of
            // the suffix are cut off, and the id of foo waits with the counter's binding for the
            // buffer loop below. blockIndex is an index into atomicBindings here, not a uniform
            // block.
            const size_t length = std::strlen(parameterName);
            if (length > 8 && std::strcmp(parameterName + length - 8, "_counter") == 0 && blockIndex >= 0 &&
                static_cast<size_t>(blockIndex) < atomicBindings.size())
            {
                const std::string stem(parameterName, length - 8);
                counters.emplace_back(GpuProgramPropertyID(stem.c_str()), atomicBindings[static_cast<size_t>(blockIndex)]);
            }
        }
    }

    if (compute)
    {
        GLint blocks = 0;
        gl.GetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            name[0] = '\0';
            gl.GetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), sizeof(name), nullptr, name);
            name[sizeof(name) - 1] = '\0';
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = 0;
            gl.GetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, &property, 1, nullptr, &binding);
            const int32_t id = GpuProgramPropertyID(name);
            // A buffer whose name matches no gathered counter is registered with -1.
            int counterBinding = -1;
            for (const auto& [counterId, counterBindingValue] : counters)
                if (counterId == id)
                {
                    counterBinding = counterBindingValue;
                    break;
                }
            parameters.AddBufferParam(binding, name, names, counterBinding);
        }
    }
}

void GlslSetUniformMatrix4(GlesApi& api, int location, const float* value) { api.gl.UniformMatrix4fv(location, 1, GL_FALSE, value); }

// Sends the top-level values from one of two sources. With a cursor, each parameter has an entry
// in the stream and the cursor ends just behind the last one. Without it, values come from
// builtins, and parameters that are not built-in are skipped. A stream entry is 16 bytes for a
// single vector, otherwise a 4-byte count followed by that many floats.
void GlslApplyVectorAndMatrixValues(GlesApi& api, GlslUniformCache& cache, const GpuProgramParameters& parameters,
                                    const BuiltinParamValues* builtins, const uint8_t** cursor)
{
    for (const GpuProgramParameters::ValueParameter& value : parameters.GetValues())
    {
        // The id keeps a kind and an index in separate bits. An id of -1 has all bits set, so it
        // is ruled out before the kind is compared.
        const uint32_t id = static_cast<uint32_t>(value.nameId);
        const uint32_t builtinIndex = id & kShaderPropBuiltinIndexMask;
        if (!value.isMatrix && value.rowCount == 1 && value.arraySize == 1)
        {
            float words[4];
            if (cursor != nullptr)
            {
                // A vector takes 16 bytes in the stream whatever its column count; SetVector then
                // uses the first columnCount words.
                std::memcpy(words, *cursor, 16);
                *cursor += 16;
            }
            else if (value.nameId != -1 && (id & kShaderPropBuiltinKindMask) == kShaderPropBuiltinVector && builtins != nullptr &&
                     builtinIndex < kBuiltinVectorCount)
                std::memcpy(words, &builtins->GetVector(static_cast<int>(builtinIndex)), 16);
            else
                continue;
            cache.SetVector(api, GlslIsIntegerType(value.dataType), value.index, words, value.columnCount);
            continue;
        }
        float matrix[16];
        if (cursor != nullptr)
        {
            uint32_t count = 0;
            std::memcpy(&count, *cursor, 4);
            // At most 16 floats fit into matrix, but the cursor moves past the whole entry: a
            // count of 20 copies 64 bytes and advances 84. Moving by the copied size would misread
            // everything behind it. With fewer than 16 floats the rest stay zero.
            const uint32_t copied = std::min<uint32_t>(count, 16);
            std::memset(matrix, 0, sizeof(matrix));
            std::memcpy(matrix, *cursor + 4, copied * 4);
            *cursor += 4 + static_cast<size_t>(count) * 4;
        }
        else if (value.nameId != -1 && (id & kShaderPropBuiltinKindMask) == kShaderPropBuiltinMatrix && builtins != nullptr &&
                 builtinIndex < kBuiltinMatrixCount)
            std::memcpy(matrix, builtins->GetMatrix(static_cast<int>(builtinIndex)).GetPtr(), sizeof(matrix));
        else
            continue;
        if (value.rowCount == 3 && value.columnCount == 3)
        {
            // glUniformMatrix3fv reads nine packed floats, so the 3 x 3 part is taken out of the 4
            // x 4 value first.
            Matrix4x4f full;
            std::memcpy(full.GetPtr(), matrix, sizeof(matrix));
            const Matrix3x3f upper(full);
            api.gl.UniformMatrix3fv(value.index, 1, GL_FALSE, &upper[0]);
        }
        else
            GlslSetUniformMatrix4(api, value.index, matrix);
    }
}

// ---- The program ----

GlslGpuProgramGLES::GlslGpuProgramGLES(std::string_view source, GpuProgramCreationRecord& record)
{
    kind = kGpuProgramKindGLSL;
    // An empty text builds nothing and stays unsupported, where the base's default would call it
    // usable: a pass taking it would bind no GL program and draw with whatever program the pass
    // before left current.
    notSupported = true;
    if (source.empty() || GetCurrentGlesApi() == nullptr)
        return;
    const char* shaderName = record.shaderName != nullptr ? record.shaderName : "<unknown>";
    ChannelAssigns* channels = record.CreateChannelAssigns();
    // Must be set before CreateFromSource, because CompileAndLink uses it to find the cached
    // binary and to store a new one.
    m_SourceHash = ProgramBinaryCacheFileName(source);
    if (!CreateFromSource(source, *channels))
    {
        LogPrintf("Note: Creation of internal variant of shader '%s' failed.\n", shaderName);
        return;
    }
    GpuProgramParameters* parameters = record.CreateParameters();
    FillParameters(*parameters, record.propertyNames);
    // With -1 for both minimums the cache is sized by this program's own uniforms.
    m_UniformCache.Init(*parameters, -1, -1);
    // The number of samplers is known only after FillParameters. Exactly maxTextureUnits samplers
    // still pass; one more leaves notSupported true, though the GL program stays until the
    // destructor.
    if (static_cast<int>(parameters->GetTextures().size()) > GetGraphicsCaps().maxTextureUnits)
    {
        LogPrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", shaderName);
        return;
    }
    notSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // GL names can be deleted only through a current API; without one the destructor leaves them
    // alone.
    GlesApi* api = GetCurrentGlesApi();
    if (api == nullptr)
        return;
    for (GLuint& shader : m_Shaders)
        api->DeleteShader(shader);
    api->DeleteProgram(m_Program);
}

bool GlslGpuProgramGLES::CreateFromSource(std::string_view source, ChannelAssigns& channels)
{
    std::string rest1, rest2, rest3, rest4, shared;
    // Each call takes out one stage and hands the remainder to the next, so what is left after the
    // fifth is the code common to the stages. A stage missing from this chain would have its code
    // put in front of the others.
    const std::string vertexSection = ExtractDefineBlocks("VERTEX", source, &rest1);
    const std::string fragmentSection = ExtractDefineBlocks("FRAGMENT", rest1, &rest2);
    std::string geometry = ExtractDefineBlocks("GEOMETRY", rest2, &rest3);
    std::string domain = ExtractDefineBlocks("DOMAIN", rest3, &rest4);
    std::string hull = ExtractDefineBlocks("HULL", rest4, &shared);
    const std::string vertex = shared + vertexSection;
    const std::string fragment = shared + fragmentSection;
    // Sections of one or two characters are kept as cut, without the shared code.
    for (std::string* section : {&hull, &domain, &geometry})
        if (section->size() > 2)
            *section = shared + *section;
    return CompileAndLink(GlslTrim(vertex), GlslTrim(fragment), GlslTrim(geometry), GlslTrim(hull), GlslTrim(domain), channels);
}

bool GlslGpuProgramGLES::CompileStage(int slot, int stageIndex, const std::string& text)
{
    GlesApi& api = *GetCurrentGlesApi();
    // The name is stored before the check, so the destructor also deletes a shader that did not
    // compile.
    m_Shaders[slot] = api.CreateShader(stageIndex, text.c_str());
    return api.CheckShader(m_Shaders[slot]);
}

bool GlslGpuProgramGLES::CompileAndLink(const std::string& vertex, const std::string& fragment, const std::string& geometry,
                                        const std::string& hull, const std::string& domain, ChannelAssigns& channels)
{
    GlesApi& api = *GetCurrentGlesApi();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A cached binary takes the place of compiling and linking, so m_Shaders is not filled on this
    // path. FinishBuild still has to run, since the stage flags and the patch size come from it.
    if (caps.gles.programBinaryCacheEnabled && LoadProgramBinaryFromCache(api, m_SourceHash, vertex, channels, m_Program))
    {
        FinishBuild(api, geometry, hull, domain);
        return true;
    }
    if (caps.gles.maxVertexTextureUnits == 0 && (GlslContains(vertex, "texture2D") || GlslContains(vertex, "tex2D")))
    {
        ReportMessage("GLES20: vprog textures are used, but not supported.\n", 0, __FILE__, __LINE__, kLogModeError, 0);
        return false;
    }
    if (!CompileStage(kSlotVertex, 0, vertex))
        return false;

    std::string fragmentText = fragment;
    // At level 1 a fragment text that sets a float precision gets the device's default statement
    // right after its header, ahead of its own. Geometry, hull and domain texts go through
    // GlslPatchPrecision at any level.
    if (caps.gles.level == 1 &&
        (GlslContains(fragment, "precision highp float") || GlslContains(fragment, "precision mediump float")))
    {
        std::string header, body;
        SplitGlslHeader(fragment, header, body);
        fragmentText = header + GlslPrecisionStatement() + body;
    }
    // The second argument follows kGlesShaderStage: 0 vertex, 1 hull, 2 domain, 3 geometry, 4
    // fragment. The slot is the place in m_Shaders and need not be the same number.
    if (!CompileStage(kSlotFragment, 4, fragmentText))
        return false;
    if (!geometry.empty() && !CompileStage(kSlotGeometry, 3, GlslPatchPrecision(geometry)))
        return false;
    if (!hull.empty() && !CompileStage(kSlotHull, 1, GlslPatchPrecision(hull)))
        return false;
    if (!domain.empty() && !CompileStage(kSlotDomain, 2, GlslPatchPrecision(domain)))
        return false;

    m_Program = api.CreateGraphicsProgram(m_Shaders[kSlotVertex], m_Shaders[kSlotHull], m_Shaders[kSlotDomain],
                                          m_Shaders[kSlotGeometry], m_Shaders[kSlotFragment]);
    // A failed binding has been reported; the program links without the rows past the limit.
    GlslBindVertexAttributes(api, vertex, channels, m_Program);
    api.LinkProgram(m_Program);
    if (!api.CheckProgram(m_Program))
        return false;
    // Storing comes after the link check, so a program that failed to link does not enter the
    // cache.
    if (caps.gles.programBinaryCacheEnabled)
        StoreProgramBinaryInCache(api, m_Program, m_SourceHash);
    FinishBuild(api, geometry, hull, domain);
    return true;
}

// Runs for freshly linked and for cached programs alike. Which stages exist is read from the
// texts, because a program from the cache comes without shader objects.
void GlslGpuProgramGLES::FinishBuild(GlesApi& api, const std::string& geometry, const std::string& hull, const std::string& domain)
{
    m_BuiltVertex = true;
    m_BuiltFragment = true;
    m_HasHull = !hull.empty();
    m_HasDomain = !domain.empty();
    m_HasGeometry = !geometry.empty();
    if (m_HasHull)
    {
        // GL raises an error for this query on a program without a tessellation control stage,
        // hence the test. The starting 0 stays if the query writes nothing.
        GLint vertices = 0;
        api.gl.GetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &vertices);
        m_PatchVertexCount = vertices;
    }
    if (m_HasGeometry)
    {
        // Like the patch size, this can be asked only of a program that has the stage, here a
        // geometry shader.
        GLint type = 0;
        api.gl.GetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &type);
        m_GeometryInputType = static_cast<GLenum>(type);
    }
}

void GlslGpuProgramGLES::FillParameters(GpuProgramParameters& parameters, GpuProgramPropertyNameSet* names)
{
    if (m_Program == 0 || m_Program == kGlslNoName)
        return;
    GlesApi& api = *GetCurrentGlesApi();
    // Discovery sets sampler units with glUniform1i, so this program has to be current first. When
    // there is a device state the switch goes through it, so that the change is not made behind
    // its back.
    if (GlesDeviceState* state = GetCurrentGlesDeviceState())
        state->UseProgram(m_Program, m_HasHull || m_HasDomain, m_PatchVertexCount);
    else
        api.UseProgram(m_Program, m_HasHull || m_HasDomain);
    GlslDiscoverUniforms(api, m_Program, parameters, names, true);
    if (GfxDeviceGLES* device = GetExecutingGfxDeviceGLES())
        for (const GpuProgramParameters::ConstantBufferInfo& buffer : parameters.GetConstantBuffers())
            device->RegisterConstantBuffer(buffer.nameId, buffer.size);
    // Comes last, once discovery has added every parameter.
    parameters.MakeReady();
}

void GlslGpuProgramGLES::ApplyOnRenderThread(GfxDeviceGLES& device, const GpuProgramParameters& parameters, const uint8_t* values)
{
    if (m_Program == 0 || m_Program == kGlslNoName)
        return;
    GlesApi& api = device.GetApi();
    device.GetState().UseProgram(m_Program, m_HasHull || m_HasDomain, m_PatchVertexCount);
    // One cursor runs through the stream: top-level values, block values, textures, then buffers.
    // One vector, one 4 x 4 matrix and one texture take 16 + 68 + 16 = 100 bytes, so the buffer
    // handles begin at 100. Skipping an entry without moving the cursor would shift all that
    // follow.
    const uint8_t* cursor = values;
    GlslApplyVectorAndMatrixValues(api, m_UniformCache, parameters, nullptr, &cursor);
    // Values inside uniform blocks follow the top-level ones; they go into the blocks' shadows.
    const std::vector<GpuProgramParameters::ConstantBufferInfo>& buffers = parameters.GetConstantBuffers();
    for (const GpuProgramParameters::ConstantBufferInfo& buffer : buffers)
        for (const GpuProgramParameters::ValueParameter& value : buffer.values)
        {
            if (value.isMatrix || value.arraySize > 1)
            {
                uint32_t count = 0;
                std::memcpy(&count, cursor, 4);
                const uint32_t bytes = std::min<uint32_t>(count, 16) * 4;
                // A matrix of three rows fills three 16-byte steps of a block. With a count of 16
                // the entry holds 64 bytes, but 48 are written, so what lies behind the matrix in
                // the block is kept.
                const size_t written = value.isMatrix && value.rowCount == 3 ? 48 : bytes;
                device.WriteConstantBufferValue(buffer.nameId, buffer.size, buffer.bindIndex, value.index, cursor + 4, std::min<size_t>(written, bytes));
                cursor += 4 + static_cast<size_t>(count) * 4;
            }
            else
            {
                // Writes the columns in use and no more: a three-column vector writes 12 bytes,
                // since std140 may place a scalar in the last 4. The stream entry is 16 bytes all
                // the same.
                device.WriteConstantBufferValue(buffer.nameId, buffer.size, buffer.bindIndex, value.index, cursor, static_cast<size_t>(value.columnCount) * 4);
                cursor += 16;
            }
        }
    for (const GpuProgramParameters::TextureParameter& texture : parameters.GetTextures())
    {
        uint64_t id = 0;
        float bias = 0.0f;
        // An entry is 8 bytes of id, 4 of bias and the dimension in the low four bits of byte 12.
        // memcpy is needed because an entry can start off an 8-byte boundary, for example behind a
        // 68-byte matrix.
        std::memcpy(&id, cursor, 8);
        std::memcpy(&bias, cursor + 8, 4);
        const int dimension = cursor[12] & 0xF;
        device.SetTexture(2, texture.index, texture.index, TextureID(id), dimension, bias);
        cursor += 16;
    }
    // Buffers the program reads: bound at their storage bindings (with the counter, kept), used by
    // this draw, not written.
    for (const GpuProgramParameters::BufferParameter& buffer : parameters.GetBuffers())
    {
        uint64_t handle = 0;
        std::memcpy(&handle, cursor, 8);
        cursor += 8;
        // The cursor has already moved, so an empty handle is passed over without putting later
        // handles out of step.
        if (handle != 0)
            device.BindRandomWriteBuffer(static_cast<ComputeBufferID>(handle), buffer.index, buffer.counterBinding, false, true, false);
    }
}

GpuProgram* CreateGlslGpuProgramGLES(std::string_view source, GpuProgramCreationRecord& record)
{
    // Returns an object even when building failed; the caller owns it and learns of the failure
    // from notSupported.
    return new GlslGpuProgramGLES(source, record);
}
