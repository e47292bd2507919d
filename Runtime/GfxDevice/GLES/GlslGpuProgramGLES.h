#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class ChannelAssigns;
class GfxDeviceGLES;
class GlesApi;
class GpuProgramParameters;
struct BuiltinParamValues;
struct GpuProgramPropertyNameSet;

// The last value sent to each uniform location: 16-byte slots from location 0 up to the highest
// one it was sized for. Every byte starts as 0xFF, so the first value set at a location always
// differs and reaches GL. Owned by one program and used on the thread that owns the GL context.
class GlslUniformCache
{
public:
    GlslUniformCache() = default;
    ~GlslUniformCache() { Free(); }
    GlslUniformCache(const GlslUniformCache&) = delete;
    GlslUniformCache& operator=(const GlslUniformCache&) = delete;

    // Sized from the highest location among the list's single vector values, at least minimumA and
    // minimumB + 1 slots.
    void Init(const GpuProgramParameters& parameters, int minimumA, int minimumB);
    void Free();
    int GetSlotCount() const { return m_Count; }

    // Sends columnCount (1 to 4) words of value when they differ bit for bit from the slot; integer
    // parameters convert each float to int by truncation. Other column counts, and locations
    // outside the slots, send nothing.
    void SetVector(GlesApi& api, bool isInteger, int location, const float* value, int columnCount);

private:
    uint32_t* m_Slots = nullptr;
    int m_Count = 0;
};

// The OpenGL ES form of a GPU program: one GLSL text holding every stage inside "#ifdef VERTEX" /
// "#ifdef FRAGMENT" (and geometry, hull, domain) blocks, linked into one GL program whose uniforms
// fill the creation record's parameter list. Built completely in the constructor with the GL
// context current; a build that fails leaves the program in existence, marked not supported.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    enum ShaderSlot
    {
        kSlotUnused = 0,
        kSlotVertex,
        kSlotFragment,
        kSlotGeometry,
        kSlotHull,
        kSlotDomain,
        kSlotCount
    };

    GlslGpuProgramGLES(std::string_view source, GpuProgramCreationRecord& record);
    ~GlslGpuProgramGLES() override;

    // GLES applies values only on the thread that owns the context, through ApplyOnRenderThread.
    void ApplyParameters(const GpuProgramParameters&, const uint8_t*) override {}
    // Makes the program current and applies one packed value block: the list's values in order, then
    // 16 bytes per texture, then 8 bytes per buffer.
    void ApplyOnRenderThread(GfxDeviceGLES& device, const GpuProgramParameters& parameters, const uint8_t* values);

    GLuint GetProgram() const { return m_Program; }
    GLuint GetShader(int slot) const { return m_Shaders[slot]; }
    bool HasHull() const { return m_HasHull; }
    bool HasDomain() const { return m_HasDomain; }
    bool HasGeometry() const { return m_HasGeometry; }
    bool IsBuilt() const { return m_BuiltVertex && m_BuiltFragment; }
    int GetPatchVertexCount() const { return m_PatchVertexCount; }
    GLenum GetGeometryInputType() const { return m_GeometryInputType; }
    GlslUniformCache& GetUniformCache() { return m_UniformCache; }

private:
    bool CreateFromSource(std::string_view source, ChannelAssigns& channels);
    bool CompileAndLink(const std::string& vertex, const std::string& fragment, const std::string& geometry,
                        const std::string& hull, const std::string& domain, ChannelAssigns& channels);
    bool CompileStage(int slot, int stageIndex, const std::string& text);
    void FinishBuild(GlesApi& api, const std::string& geometry, const std::string& hull, const std::string& domain);
    void FillParameters(GpuProgramParameters& parameters, GpuProgramPropertyNameSet* names);

    GlslUniformCache m_UniformCache;
    GLuint m_Shaders[kSlotCount] = {};
    bool m_BuiltVertex = false;
    bool m_BuiltFragment = false;
    bool m_HasGeometry = false;
    bool m_HasHull = false;
    bool m_HasDomain = false;
    GLuint m_Program = 0;
    GLenum m_GeometryInputType = 0;
    int m_PatchVertexCount = 0;
    // The name of the binary cache file, a hash of the whole source text.
    std::string m_SourceHash;
};

// The creator CreateGpuProgramFromSource calls for GLSL sections.
GpuProgram* CreateGlslGpuProgramGLES(std::string_view source, GpuProgramCreationRecord& record);

// Splits a GLSL text after its leading blanks and '#' lines: header gets them, body the rest.
void SplitGlslHeader(std::string_view text, std::string& header, std::string& body);
// The built-in parameter a GLSL uniform name stands for, or null.
const char* GlslFindBuiltinUniform(const char* name);
// Binds the attribute names the vertex text uses to their fixed locations and records which mesh
// channel feeds each input. False, after reporting, when a location is beyond the device's limit.
bool GlslBindVertexAttributes(GlesApi& api, const std::string& vertexText, ChannelAssigns& channels, GLuint program);
// Fills the list from the linked program's uniforms, blocks, samplers, images, atomic counters and
// storage blocks. With assignSamplerUnits every sampler gets the next texture unit.
void GlslDiscoverUniforms(GlesApi& api, GLuint program, GpuProgramParameters& parameters, GpuProgramPropertyNameSet* names,
                          bool assignSamplerUnits);
// Sends the list's top-level vector and matrix values: from the cursor when given (which advances
// past them), else from the device's built-in values by each parameter's built-in index.
void GlslApplyVectorAndMatrixValues(GlesApi& api, GlslUniformCache& cache, const GpuProgramParameters& parameters,
                                    const BuiltinParamValues* builtins, const uint8_t** cursor);
// glUniformMatrix4fv with count 1, uncached.
void GlslSetUniformMatrix4(GlesApi& api, int location, const float* value);
