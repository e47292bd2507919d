#pragma once
#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GLES/GlesEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GlesTranslation.h"

struct GlesStencilState;

// The cached description of one vertex attribute, compared whole before any GL call.
struct GlesVertexAttribute
{
    uint64_t offset = ~uint64_t(0);
    uint32_t stride = 0;
    uint32_t buffer = ~0u;
    // kind (0 float, 1 normalized, 2 integer, 3 no call) in bits 0-1, component count in bits 2-4,
    // component format (0 float, 1 half, 2 unsigned byte, 3 signed byte, 4 unsigned int) from bit 5.
    uint32_t key = ~0u;

    friend bool operator==(const GlesVertexAttribute&, const GlesVertexAttribute&) = default;
};

// What GlesApi::GetFramebufferInfo reports of the bound draw framebuffer.
struct GlesFramebufferInfo
{
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int samples = 0;
    int sampleBuffers = 0;   // with multisampling caps only
    int coverageSamples = 0; // with "GL_NV_coverage_sample" only
    int coverageBuffers = 0;
};

struct RectInt;

// The GLES device's only door to OpenGL: the entry-point table, the GL version and extensions, the
// translation of engine values, debug output and labels, and caches of bindings and enables.
//
// Every cached wrapper follows one rule: while caching is on and the cached value equals the
// request, no GL call is made; otherwise the cache is written and the call issued. Caching is off
// from construction until the end of the first Reset. A cache holding -1 (or its unsigned form)
// knows nothing, so the next request always reaches GL. Owned by the thread that owns its context.
class GlesApi
{
public:
    static constexpr int kMaxTextureUnits = 32;
    static constexpr int kMaxVertexAttributes = 11;
    static constexpr int kMaxUniformBufferBindings = 64;
    static constexpr int kMaxTransformFeedbackBindings = 4;
    static constexpr int kMaxShaderStorageBindings = 24;
    static constexpr int kMaxAtomicCounterBindings = 8;

    GlesApi();
    GlesApi(const GlesApi&) = delete;
    GlesApi& operator=(const GlesApi&) = delete;

    GlesEntryPoints gl;

    // Start-up on the thread whose context is current: entry points, version, caps, translation.
    // False, before any other GL call, when the implementation lacks an ES 2.0 core entry point
    // (GetMissingEntryPoint names the first).
    bool Init(int level, int type);
    const std::string& GetMissingEntryPoint() const { return m_MissingEntryPoint; }
    void LoadEntryPoints(int level);

    // Whether the implementation offers the extension: a whole name of the extension list, false
    // for every name when the program was started with "-no-extensions".
    bool HasExtension(const char* name) const;
    // Every extension name, each after one blank at levels above 1; the list as GL gives it at level 1.
    std::string GetExtensionString() const;
    // glGetString(GL_VENDOR + index): 0 vendor, 1 renderer, 2 version, 3 extensions; empty when null.
    std::string GetString(int index) const;
    int GetVersion() const { return m_Version; } // major * 10 + minor
    int GetDeviceLevel() const;
    int GetLevel() const { return m_Level; }
    int GetRendererType() const { return m_Type; }
    bool HasDirectStateAccess() const { return m_HasDirectStateAccess; }
    int GetBufferUploadTarget() const { return m_BufferUploadTarget; }
    const GlesTranslation& GetTranslation() const { return *m_Translation; }
    void* GetResetContext() const { return m_ResetContext; }
    bool IsCaching() const { return m_Caching; }

    // The cached glEnable / glDisable of a GlesCapability.
    void Enable(int capability);
    void Disable(int capability);
    bool IsEnabled(int capability) const { return (m_EnabledMask >> capability) & 1u; }

    // Object labels through the KHR or EXT entry point; nothing without "GL_EXT_debug_label".
    void SetObjectLabel(int labelType, GLuint name, int length, const char* text);
    std::string GetObjectLabel(int labelType, GLuint name);
    // Sends the text into GL's debug output when debug output is on.
    void DebugLog(const char* text);
    void EnableDebugOutput();

    // Puts the current context into the known default state with every call issued, then turns
    // caching on. The context's default vertex-array object is bound again (where the caps use
    // vertex-array objects): the context set names it before each reset.
    void Reset();
    void SetContextDefaultVertexArray(GLuint name) { m_ContextDefaultVertexArray = name; }
    GLuint GetContextDefaultVertexArray() const { return m_ContextDefaultVertexArray; }

    // Cached bindings.
    void ActiveTexture(int unit);
    // Binds on the active unit; dimension is the engine's (2 2D, 3 3D, 4 cube).
    void BindTexture(GLuint name, int dimension);
    // Forgets the texture on every unit that holds it (GL unbinds a texture it deletes).
    void ForgetTexture(GLuint name);
    void BindSampler(int unit, GLuint sampler);
    // A new sampler object: filter 0 nearest, 1 linear; wrap 0 repeat, 1 clamp to edge.
    GLuint CreateSampler(int filter, int wrap, int anisoLevel);
    void UseProgram(GLuint program, bool usesPatches);
    GLuint GetCurrentProgram() const { return m_Program; }
    void SetPatchVertices(int count);
    void BindBuffer(int target, GLuint buffer); // target: GlesBufferTarget
    void BindBufferBase(int target, int index, GLuint buffer);
    void BindFramebuffer(int kind, GLuint framebuffer); // kind 0 draw, 1 read
    GLuint GetBoundFramebuffer(int kind) const { return m_Framebuffers[kind]; }
    void BindVertexArray(GLuint name);
    // 0 off, 1 front, 2 back.
    void SetCullMode(int mode);
    void SetStencilState(const GlesStencilState* state, int reference);
    void DisableVertexAttributes();

    // Buffers. Every data transfer binds the buffer on the upload target (copy-write where the
    // device can copy between buffers, else array), so vertex input bindings stay undisturbed.
    GLenum BindUploadBuffer(GLuint name);
    void BindElementArrayBuffer(GLuint name) { BindBuffer(kGlesBufferElementArray, name); }
    void BindDrawIndirectBuffer(GLuint name) { BindBuffer(kGlesBufferDrawIndirect, name); }
    void BindUniformBuffer(int index, GLuint name) { BindBufferBase(kGlesBufferUniform, index, name); }
    void BindTransformFeedbackBuffer(int index, GLuint name) { BindBufferBase(kGlesBufferTransformFeedback, index, name); }
    void BindShaderStorageBuffer(int index, GLuint name) { BindBufferBase(kGlesBufferShaderStorage, index, name); }
    void BindAtomicCounterBuffer(int index, GLuint name) { BindBufferBase(kGlesBufferAtomicCounter, index, name); }
    // The target index is not used: every buffer is created through the upload target.
    GLuint CreateBuffer(int targetIndex, GLsizeiptr size, const void* data, GLenum usage);
    void BufferData(GLuint name, GLsizeiptr size, const void* data, GLenum usage);
    void BufferSubData(GLuint name, GLintptr offset, GLsizeiptr size, const void* data);
    void* MapBuffer(GLuint name, GLintptr offset, GLsizeiptr length, GLbitfield access);
    GLboolean UnmapBuffer(GLuint name);
    void FlushMappedBufferRange(GLuint name, GLintptr offset, GLsizeiptr length);
    void CopyBufferSubData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size);
    // Unbinds the buffer from every cached binding that holds it, deletes it and sets the name to -1.
    // Names 0 and -1 are ignored.
    void DeleteBuffer(GLuint& name);

    // Vertex input.
    GLuint CreateVertexArray();
    void DeleteVertexArray(GLuint& name);
    void EnableVertexAttribute(int index, GLuint buffer, int kind, int count, int format, uint32_t stride, uint64_t offset);
    void DisableVertexAttribute(int index);
    void SetPolygonMode(bool wireframe);
    uint32_t GetEnabledAttributeMask() const { return m_EnabledAttributes; }

    // Textures and samplers.
    void BindTextureOnUnit(int unit, GLuint name, int dimension);
    int GetActiveTextureUnit() const { return m_ActiveUnit; }
    GLuint GetBoundTexture(int unit) const { return unit >= 0 && unit < kMaxTextureUnits ? m_UnitTextures[unit] : 0; }
    GLuint CreateTextureName(int dimension);
    // Filter 0 point, 1 bilinear, 2 trilinear; wrap 0 repeat, 1 clamp. On the texture bound to the active unit.
    void SetTextureSamplerParams(int dimension, int filter, int wrap, int anisotropy, bool hasMips);
    // Uploads a rectangle of one level into the texture, bound for the call; the unit's previous
    // binding is restored. compressedSize > 0 marks a compressed upload of that many bytes.
    void UploadTextureSubData(GLuint name, int dimension, int level, int x, int y, int z, int width, int height, int depth,
                              GLenum format, GLenum type, const void* data, int compressedSize, GLenum compressedFormat);
    void GenerateMipmaps(GLuint name, int dimension);
    // Unbinds the texture from every unit that holds it, deletes it and sets the name to -1.
    void DeleteTexture(GLuint& name);
    void DeleteSampler(GLuint& name);

    // Framebuffers and renderbuffers. kind for blits and resolves: 0 colour, 1 depth, 2 stencil,
    // 3 depth and stencil.
    // True when the framebuffer is complete; otherwise, with bit 0 of reportFlags, the status and
    // every attachment go to the log. The draw binding is left as it was.
    bool CheckFramebufferStatus(GLuint framebuffer, int reportFlags);
    // Unbinds it where bound, deletes it and sets the name to -1. Names 0 and -1 are ignored.
    void DeleteFramebuffer(GLuint& name);
    // Copies the source rectangle of one framebuffer onto the destination rectangle of another. A
    // multisampled source scaled without the scaled-resolve extension is resolved into the
    // intermediate framebuffer first. The read and draw bindings are left as they were.
    void BlitFramebuffer(GLuint source, GLuint destination, GLuint intermediate, const RectInt& sourceRect,
                         const RectInt& destinationRect, int kind);
    // The multisample resolve of width x height from the origin; nothing without blits or the
    // APPLE resolve.
    void ResolveFramebuffer(GLuint source, GLuint destination, int width, int height, int kind);
    GLuint CreateRenderbuffer(int samples, GLenum internalFormat, int width, int height);
    void DeleteRenderbuffer(GLuint& name);
    // The bits and samples of the bound draw framebuffer; values the caps cannot query stay 0.
    GlesFramebufferInfo GetFramebufferInfo() const;
    // Clears the buffers of the mask to the values.
    void Clear(GLbitfield mask, const float color[4], int stencil, float depth);

    // Shaders and programs. Names 0 and -1 mean "no object".
    // Stage index 0 vertex to 5 compute; the shader is compiled but not checked.
    GLuint CreateShader(int stage, const char* source);
    // True when compiled; otherwise reports the source and the driver's log, deletes the shader and
    // sets the name to -1.
    bool CheckShader(GLuint& name);
    void DeleteShader(GLuint& name);
    GLuint CreateProgram();
    // Creates, attaches and links.
    GLuint CreateComputeProgram(GLuint compute);
    // A program with the given shaders attached (0 skips a stage); not linked.
    GLuint CreateGraphicsProgram(GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry, GLuint fragment);
    void LinkProgram(GLuint program);
    // True when linked; otherwise reports the driver's log, deletes the program and sets the name to -1.
    bool CheckProgram(GLuint& name);
    // Unbinds it when current, deletes it and sets the name to -1.
    void DeleteProgram(GLuint& name);
    bool CurrentProgramUsesPatches() const { return m_ProgramUsesPatches; }

    // Draws with the engine topology, as GL_PATCHES while the current program has tessellation
    // stages. Indices are 16-bit; base vertex and instances need the instancing caps.
    void DrawArrays(int topology, int first, int count, int instances);
    void DrawElements(int topology, uintptr_t byteOffset, int count, int baseVertex, int instances);
    void DrawCapture(int topology, int count);
    void DrawArraysIndirect(int topology, uintptr_t offset);
    GLuint GetBoundBuffer(int target) const { return m_Buffers[target]; }

private:
    void LoadProc(void* slot, const char* name) const;
    template <class F>
    void Load(F& slot, const char* name) const
    {
        LoadProc(reinterpret_cast<void*>(&slot), name);
    }
    template <class F>
    void LoadRequired(F& slot, const char* name)
    {
        LoadProc(reinterpret_cast<void*>(&slot), name);
        NoteMissing(reinterpret_cast<const void*>(&slot), name);
    }
    void NoteMissing(const void* slot, const char* name);
    template <class F>
    void LoadIfNull(F& slot, const char* name) const
    {
        if (slot == nullptr)
            LoadProc(reinterpret_cast<void*>(&slot), name);
    }

    GlesTranslation* m_Translation;
    GLuint m_Program = 0;
    bool m_ProgramUsesPatches = false;
    GLuint m_Framebuffers[2];
    GLuint m_Buffers[kGlesBufferTargetCount];
    GLuint m_UniformBuffers[kMaxUniformBufferBindings];
    GLuint m_TransformFeedbackBuffers[kMaxTransformFeedbackBindings];
    GLuint m_ShaderStorageBuffers[kMaxShaderStorageBindings];
    GLuint m_AtomicCounterBuffers[kMaxAtomicCounterBindings];
    GLuint m_VertexArray;
    uint32_t m_EnabledAttributes = 0;
    GlesVertexAttribute m_Attributes[kMaxVertexAttributes];
    int m_PolygonMode = -1;
    int m_CullMode = -1;
    int m_PatchVertices = -1;
    const GlesStencilState* m_StencilState = nullptr;
    int m_StencilReference = -1;
    uint64_t m_EnabledMask = 0;
    int m_ActiveUnit = -1;
    GLuint m_UnitTextures[kMaxTextureUnits];
    int m_UnitDimensions[kMaxTextureUnits];
    GLuint m_UnitSamplers[kMaxTextureUnits];
    int m_Level = 0;
    int m_Type = 0;
    int m_Version = 0;
    void* m_ResetContext = nullptr;
    int m_BufferUploadTarget = kGlesBufferArray;
    GLuint m_ContextDefaultVertexArray = 0;
    bool m_HasDirectStateAccess = false;
    bool m_Caching = false;
    std::string m_MissingEntryPoint;
    GlesTranslation m_TranslationTable;
};

// The process-wide GlesApi that code without a device at hand uses (written by GlesApi::Init).
GlesApi* GetCurrentGlesApi();
void SetCurrentGlesApi(GlesApi* api);

// The debug-output callback GlesApi::EnableDebugOutput installs; prints one console line.
void GL_APIENTRY GlesDebugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                         const GLchar* message, const void* userParam);
