/*
 * Loads the GL functions for a level and keeps a cache of the context's bindings and switches, so
 * that a call which would change nothing is not sent to the driver. Init resolves the functions,
 * reads the version, detects the caps and builds the translation table; the binding methods then
 * turn small engine indices into GL enums through that table. The cache holds only while GL state
 * is changed through these methods. Reset establishes it by forcing a known state with caching off
 * and then turning caching on. Init has to come before Reset, which calls the loaded functions and
 * bounds its loops by the caps.
 */
#include "Runtime/GfxDevice/GLES/GlesApi.h"

#include <algorithm>
#include <cstring>

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Init points this at the object being initialised, so a later Init on another object takes its
// place. The pointer does not own the object.
GlesApi* g_CurrentGlesApi = nullptr;
// Marks a cached binding as unknown. Zero cannot do this, because binding 0 is a real request to
// unbind and would be skipped if the cache already held 0.
constexpr GLuint kNoName = static_cast<GLuint>(-1);

bool IsDesktopLevel(int level) { return level >= 7 && level <= 15; }

const char* DebugSourceName(GLenum source)
{
    switch (source)
    {
        case GL_DEBUG_SOURCE_API_KHR: return "OpenGL";
        case GL_DEBUG_SOURCE_WINDOW_SYSTEM_KHR: return "Windows";
        case GL_DEBUG_SOURCE_SHADER_COMPILER_KHR: return "Shader Compiler";
        case GL_DEBUG_SOURCE_THIRD_PARTY_KHR: return "Third Party";
        case GL_DEBUG_SOURCE_APPLICATION_KHR: return "Application";
        case GL_DEBUG_SOURCE_OTHER_KHR: return "Other";
        default: return "unknown";
    }
}

const char* DebugTypeName(GLenum type)
{
    switch (type)
    {
        case GL_DEBUG_TYPE_ERROR_KHR: return "error";
        case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_KHR: return "deprecated behavior";
        case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_KHR: return "undefined behavior";
        case GL_DEBUG_TYPE_PORTABILITY_KHR: return "portability";
        case GL_DEBUG_TYPE_PERFORMANCE_KHR: return "performance";
        case GL_DEBUG_TYPE_OTHER_KHR: return "message";
        case GL_DEBUG_TYPE_MARKER_KHR: return "marker";
        case GL_DEBUG_TYPE_PUSH_GROUP_KHR: return "push group";
        case GL_DEBUG_TYPE_POP_GROUP_KHR: return "pop group";
        default: return "unknown";
    }
}

const char* DebugSeverityName(GLenum severity)
{
    switch (severity)
    {
        case GL_DEBUG_SEVERITY_HIGH_KHR: return "high";
        case GL_DEBUG_SEVERITY_MEDIUM_KHR: return "medium";
        case GL_DEBUG_SEVERITY_LOW_KHR: return "low";
        case GL_DEBUG_SEVERITY_NOTIFICATION_KHR: return "notification";
        default: return "unknown";
    }
}
} // namespace

GlesApi* GetCurrentGlesApi() { return g_CurrentGlesApi; }
void SetCurrentGlesApi(GlesApi* api) { g_CurrentGlesApi = api; }

// GL calls this through a C function pointer, so GL_APIENTRY has to match the driver's calling
// convention. The length argument is ignored because the message is null-terminated. The id is
// printed as signed, so values above 0x7FFFFFFF show as negative.
void GL_APIENTRY GlesDebugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                                         const void*)
{
    LogPrintf("OPENGL DEBUG: %s: %s(%s) %d: %s\n", DebugSourceName(source), DebugTypeName(type), DebugSeverityName(severity),
              static_cast<int>(id), message != nullptr ? message : "");
}

// m_Translation points at a table inside this same object, so a member-wise copy would go on
// reading the source object's table.
GlesApi::GlesApi() : m_Translation(&m_TranslationTable)
{
    std::fill(std::begin(m_Framebuffers), std::end(m_Framebuffers), kNoName);
    std::fill(std::begin(m_Buffers), std::end(m_Buffers), kNoName);
    std::fill(std::begin(m_UniformBuffers), std::end(m_UniformBuffers), kNoName);
    std::fill(std::begin(m_TransformFeedbackBuffers), std::end(m_TransformFeedbackBuffers), kNoName);
    std::fill(std::begin(m_ShaderStorageBuffers), std::end(m_ShaderStorageBuffers), kNoName);
    std::fill(std::begin(m_AtomicCounterBuffers), std::end(m_AtomicCounterBuffers), kNoName);
    std::fill(std::begin(m_UnitTextures), std::end(m_UnitTextures), kNoName);
    // Dimensions need no unknown marker: BindTexture compares only names, and those start out
    // unknown.
    std::fill(std::begin(m_UnitDimensions), std::end(m_UnitDimensions), 0);
    std::fill(std::begin(m_UnitSamplers), std::end(m_UnitSamplers), kNoName);
    m_VertexArray = kNoName;
    m_Program = kNoName;
    // A plain level 1 table with all optional features off serves until Init knows the caps and
    // builds the real one.
    m_TranslationTable.Build(1, false, false, false);
}

// Types 5 and 15 defer to the level given to Init; any other type is itself the level. Init(3, 5)
// gives 3, while Init(3, 2) gives 2.
int GlesApi::GetDeviceLevel() const { return (m_Type == 5 || m_Type == 15) ? m_Level : m_Type; }

bool GlesApi::Init(int level, int type)
{
    m_ResetContext = CurrentContextGLES();
    // Set before anything can fail, so this object stays the current one even when Init returns
    // false.
    SetCurrentGlesApi(this);
    m_Level = level;
    m_Type = type;

    // Loading goes by the level argument, while the caps and the translation table go by
    // GetDeviceLevel. The two can differ: Init(4, 2) loads the functions of level 4 but detects
    // caps for level 2.
    LoadEntryPoints(level);
    // Every implementation has the ES 2.0 core; one without it cannot be driven at all.
    if (!m_MissingEntryPoint.empty())
        return false;

    // An ES 2.0 context does not know GL_MAJOR_VERSION and would raise an error, so the version is
    // set without asking.
    if (level == 1)
        m_Version = 20;
    else
    {
        // Zeroed first because a failed query leaves its output untouched; the version then comes
        // out as 0 instead of garbage.
        GLint major = 0, minor = 0;
        if (gl.GetIntegerv != nullptr)
        {
            gl.GetIntegerv(GL_MAJOR_VERSION, &major);
            gl.GetIntegerv(GL_MINOR_VERSION, &minor);
        }
        // The version is kept as two digits: major 3 and minor 1 give 31.
        m_Version = major * 10 + minor;
    }

    // HasExtension reads through gl.GetString, so this works only after the entry points are
    // loaded.
    m_HasDirectStateAccess = HasExtension("GL_EXT_direct_state_access");

    GraphicsCaps& caps = GetGraphicsCaps();
    const int effectiveLevel = GetDeviceLevel();
    // Fills the caps that the upload target, the translation table, the texture format detection
    // and the debug setup below read, so it has to run before them.
    DetectGraphicsCapsGLES(*this, caps, effectiveLevel);

    // Uploading through the copy-write target leaves the array buffer binding alone. Without copy
    // targets, uploads have to share the array target with vertex data.
    m_BufferUploadTarget = caps.gles.hasCopyBuffer ? kGlesBufferCopyWrite : kGlesBufferArray;
    m_TranslationTable.Build(effectiveLevel, caps.has3DTextures, caps.gles.hasDebugOutput,
                             caps.gles.hasSeparateReadDrawFramebuffers);
    DetectTextureFormatCapsGLES(*this, caps);
    // Comes late because EnableDebugOutput needs both the detected caps and the debug functions
    // loaded earlier.
    if (caps.gles.enableDebugOutput)
        EnableDebugOutput();
    return true;
}

// The slot is a function pointer of varying type passed as void*, so the address is copied as
// bytes rather than cast. A null result is written too, which wipes whatever the slot held before.
void GlesApi::LoadProc(void* slot, const char* name) const
{
    void* proc = ResolveGlesProc(name);
    std::memcpy(slot, &proc, sizeof(proc));
}

// Keeps only the first missing name. That string doubles as the failure flag: Init gives up when
// it is not empty.
void GlesApi::NoteMissing(const void* slot, const char* name)
{
    void* proc = nullptr;
    std::memcpy(&proc, slot, sizeof(proc));
    if (proc == nullptr && m_MissingEntryPoint.empty())
        m_MissingEntryPoint = name;
}

// Fills the function table in an order that matters: core names first, then extension forms that
// replace them, then fallbacks for slots still empty. Moving a block changes which function wins
// when a driver offers several.
void GlesApi::LoadEntryPoints(int level)
{
    // Starting from a fresh table keeps pointers of an earlier context from surviving a second
    // load, where LoadIfNull would take them for valid ones.
    gl = GlesEntryPoints();
    m_MissingEntryPoint.clear();

    // Always.
    LoadRequired(gl.ActiveTexture, "glActiveTexture");
    LoadRequired(gl.AttachShader, "glAttachShader");
    LoadRequired(gl.BindAttribLocation, "glBindAttribLocation");
    LoadRequired(gl.BindBuffer, "glBindBuffer");
    LoadRequired(gl.BindFramebuffer, "glBindFramebuffer");
    LoadRequired(gl.BindRenderbuffer, "glBindRenderbuffer");
    LoadRequired(gl.BindTexture, "glBindTexture");
    LoadRequired(gl.BlendEquation, "glBlendEquation");
    LoadRequired(gl.BlendEquationSeparate, "glBlendEquationSeparate");
    LoadRequired(gl.BlendFuncSeparate, "glBlendFuncSeparate");
    LoadRequired(gl.BufferData, "glBufferData");
    LoadRequired(gl.BufferSubData, "glBufferSubData");
    LoadRequired(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    LoadRequired(gl.Clear, "glClear");
    LoadRequired(gl.ClearColor, "glClearColor");
    LoadRequired(gl.ClearDepthf, "glClearDepthf");
    LoadRequired(gl.ClearStencil, "glClearStencil");
    LoadRequired(gl.ColorMask, "glColorMask");
    LoadRequired(gl.CompileShader, "glCompileShader");
    LoadRequired(gl.CompressedTexImage2D, "glCompressedTexImage2D");
    LoadRequired(gl.CompressedTexSubImage2D, "glCompressedTexSubImage2D");
    LoadRequired(gl.CopyTexImage2D, "glCopyTexImage2D");
    LoadRequired(gl.CopyTexSubImage2D, "glCopyTexSubImage2D");
    LoadRequired(gl.CreateProgram, "glCreateProgram");
    LoadRequired(gl.CreateShader, "glCreateShader");
    LoadRequired(gl.CullFace, "glCullFace");
    LoadRequired(gl.DeleteBuffers, "glDeleteBuffers");
    LoadRequired(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    LoadRequired(gl.DeleteProgram, "glDeleteProgram");
    LoadRequired(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    LoadRequired(gl.DeleteShader, "glDeleteShader");
    LoadRequired(gl.DeleteTextures, "glDeleteTextures");
    LoadRequired(gl.DepthFunc, "glDepthFunc");
    LoadRequired(gl.DepthMask, "glDepthMask");
    LoadRequired(gl.Disable, "glDisable");
    LoadRequired(gl.DisableVertexAttribArray, "glDisableVertexAttribArray");
    LoadRequired(gl.DrawArrays, "glDrawArrays");
    LoadRequired(gl.DrawElements, "glDrawElements");
    LoadRequired(gl.IsEnabled, "glIsEnabled");
    LoadRequired(gl.Enable, "glEnable");
    LoadRequired(gl.EnableVertexAttribArray, "glEnableVertexAttribArray");
    LoadRequired(gl.Finish, "glFinish");
    LoadRequired(gl.Flush, "glFlush");
    LoadRequired(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    LoadRequired(gl.FramebufferTexture2D, "glFramebufferTexture2D");
    LoadRequired(gl.FrontFace, "glFrontFace");
    LoadRequired(gl.GenBuffers, "glGenBuffers");
    LoadRequired(gl.GenerateMipmap, "glGenerateMipmap");
    LoadRequired(gl.GenFramebuffers, "glGenFramebuffers");
    LoadRequired(gl.GenRenderbuffers, "glGenRenderbuffers");
    LoadRequired(gl.GenTextures, "glGenTextures");
    LoadRequired(gl.GetActiveAttrib, "glGetActiveAttrib");
    LoadRequired(gl.GetActiveUniform, "glGetActiveUniform");
    LoadRequired(gl.GetAttribLocation, "glGetAttribLocation");
    LoadRequired(gl.GetError, "glGetError");
    LoadRequired(gl.GetFramebufferAttachmentParameteriv, "glGetFramebufferAttachmentParameteriv");
    LoadRequired(gl.GetIntegerv, "glGetIntegerv");
    LoadRequired(gl.GetProgramiv, "glGetProgramiv");
    LoadRequired(gl.GetProgramInfoLog, "glGetProgramInfoLog");
    LoadRequired(gl.ValidateProgram, "glValidateProgram");
    LoadRequired(gl.GetShaderiv, "glGetShaderiv");
    LoadRequired(gl.GetShaderSource, "glGetShaderSource");
    LoadRequired(gl.GetShaderInfoLog, "glGetShaderInfoLog");
    // Each HasExtension test below reads through this pointer, so it has to be loaded before the
    // first of them. While it is null, they all answer false.
    LoadRequired(gl.GetString, "glGetString");
    LoadRequired(gl.GetTexParameteriv, "glGetTexParameteriv");
    LoadRequired(gl.GetUniformiv, "glGetUniformiv");
    LoadRequired(gl.GetUniformLocation, "glGetUniformLocation");
    LoadRequired(gl.GetVertexAttribfv, "glGetVertexAttribfv");
    LoadRequired(gl.GetVertexAttribiv, "glGetVertexAttribiv");
    LoadRequired(gl.GetVertexAttribPointerv, "glGetVertexAttribPointerv");
    LoadRequired(gl.LinkProgram, "glLinkProgram");
    LoadRequired(gl.PixelStorei, "glPixelStorei");
    LoadRequired(gl.PolygonOffset, "glPolygonOffset");
    LoadRequired(gl.ReadPixels, "glReadPixels");
    LoadRequired(gl.RenderbufferStorage, "glRenderbufferStorage");
    LoadRequired(gl.Scissor, "glScissor");
    LoadRequired(gl.ShaderSource, "glShaderSource");
    LoadRequired(gl.StencilFunc, "glStencilFunc");
    LoadRequired(gl.StencilFuncSeparate, "glStencilFuncSeparate");
    LoadRequired(gl.StencilMask, "glStencilMask");
    LoadRequired(gl.StencilOp, "glStencilOp");
    LoadRequired(gl.StencilOpSeparate, "glStencilOpSeparate");
    LoadRequired(gl.TexImage2D, "glTexImage2D");
    LoadRequired(gl.TexParameteri, "glTexParameteri");
    LoadRequired(gl.TexSubImage2D, "glTexSubImage2D");
    LoadRequired(gl.Uniform1fv, "glUniform1fv");
    LoadRequired(gl.Uniform1i, "glUniform1i");
    LoadRequired(gl.Uniform1iv, "glUniform1iv");
    LoadRequired(gl.Uniform2fv, "glUniform2fv");
    LoadRequired(gl.Uniform2iv, "glUniform2iv");
    LoadRequired(gl.Uniform3fv, "glUniform3fv");
    LoadRequired(gl.Uniform3iv, "glUniform3iv");
    LoadRequired(gl.Uniform4fv, "glUniform4fv");
    LoadRequired(gl.Uniform4iv, "glUniform4iv");
    LoadRequired(gl.UniformMatrix3fv, "glUniformMatrix3fv");
    LoadRequired(gl.UniformMatrix4fv, "glUniformMatrix4fv");
    LoadRequired(gl.UseProgram, "glUseProgram");
    LoadRequired(gl.VertexAttrib4f, "glVertexAttrib4f");
    LoadRequired(gl.VertexAttribPointer, "glVertexAttribPointer");
    LoadRequired(gl.Viewport, "glViewport");

    // From here on the functions are optional and a gap does not make Init fail. Users such as
    // BindVertexArray, BindSampler and CreateSampler test the pointer for null instead.
    if (level > 1)
    {
        Load(gl.GenQueries, "glGenQueries");
        Load(gl.DeleteQueries, "glDeleteQueries");
        Load(gl.BeginQuery, "glBeginQuery");
        Load(gl.EndQuery, "glEndQuery");
        Load(gl.GetQueryObjectuiv, "glGetQueryObjectuiv");
        Load(gl.BindVertexArray, "glBindVertexArray");
        Load(gl.DeleteVertexArrays, "glDeleteVertexArrays");
        Load(gl.GenVertexArrays, "glGenVertexArrays");
        Load(gl.BeginTransformFeedback, "glBeginTransformFeedback");
        Load(gl.EndTransformFeedback, "glEndTransformFeedback");
        Load(gl.TransformFeedbackVaryings, "glTransformFeedbackVaryings");
        Load(gl.BindTransformFeedback, "glBindTransformFeedback");
        Load(gl.DeleteTransformFeedbacks, "glDeleteTransformFeedbacks");
        Load(gl.GenTransformFeedbacks, "glGenTransformFeedbacks");
        Load(gl.TexImage3D, "glTexImage3D");
        Load(gl.TexSubImage3D, "glTexSubImage3D");
        Load(gl.TexStorage2D, "glTexStorage2D");
        Load(gl.TexStorage3D, "glTexStorage3D");
        Load(gl.BlitFramebuffer, "glBlitFramebuffer");
        Load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
        Load(gl.GetStringi, "glGetStringi");
        Load(gl.GetIntegeri_v, "glGetIntegeri_v");
        Load(gl.MapBufferRange, "glMapBufferRange");
        Load(gl.UnmapBuffer, "glUnmapBuffer");
        Load(gl.FlushMappedBufferRange, "glFlushMappedBufferRange");
        Load(gl.InvalidateFramebuffer, "glInvalidateFramebuffer");
        Load(gl.DrawArraysInstanced, "glDrawArraysInstanced");
        Load(gl.DrawElementsInstanced, "glDrawElementsInstanced");
        Load(gl.CopyBufferSubData, "glCopyBufferSubData");
        Load(gl.DrawBuffers, "glDrawBuffers");
        Load(gl.ReadBuffer, "glReadBuffer");
        Load(gl.BindBufferBase, "glBindBufferBase");
        Load(gl.GetActiveUniformsiv, "glGetActiveUniformsiv");
        Load(gl.GetUniformBlockIndex, "glGetUniformBlockIndex");
        Load(gl.GetActiveUniformBlockiv, "glGetActiveUniformBlockiv");
        Load(gl.GetActiveUniformBlockName, "glGetActiveUniformBlockName");
        Load(gl.UniformBlockBinding, "glUniformBlockBinding");
        Load(gl.VertexAttribIPointer, "glVertexAttribIPointer");
        Load(gl.GetProgramBinary, "glGetProgramBinary");
        Load(gl.ProgramBinary, "glProgramBinary");
        Load(gl.GenSamplers, "glGenSamplers");
        Load(gl.DeleteSamplers, "glDeleteSamplers");
        Load(gl.BindSampler, "glBindSampler");
        Load(gl.SamplerParameteri, "glSamplerParameteri");
        Load(gl.GetInternalformativ, "glGetInternalformativ");
    }

    if (level > 2)
    {
        Load(gl.ProgramUniform1fv, "glProgramUniform1fv");
        Load(gl.ProgramUniform1iv, "glProgramUniform1iv");
        Load(gl.ProgramUniform2fv, "glProgramUniform2fv");
        Load(gl.ProgramUniform2iv, "glProgramUniform2iv");
        Load(gl.ProgramUniform3fv, "glProgramUniform3fv");
        Load(gl.ProgramUniform3iv, "glProgramUniform3iv");
        Load(gl.ProgramUniform4fv, "glProgramUniform4fv");
        Load(gl.ProgramUniform4iv, "glProgramUniform4iv");
        Load(gl.ProgramUniformMatrix2fv, "glProgramUniformMatrix2fv");
        Load(gl.ProgramUniformMatrix3fv, "glProgramUniformMatrix3fv");
        Load(gl.ProgramUniformMatrix4fv, "glProgramUniformMatrix4fv");
        Load(gl.ProgramUniformMatrix2x3fv, "glProgramUniformMatrix2x3fv");
        Load(gl.ProgramUniformMatrix3x2fv, "glProgramUniformMatrix3x2fv");
        Load(gl.ProgramUniformMatrix2x4fv, "glProgramUniformMatrix2x4fv");
        Load(gl.ProgramUniformMatrix4x2fv, "glProgramUniformMatrix4x2fv");
        Load(gl.ProgramUniformMatrix3x4fv, "glProgramUniformMatrix3x4fv");
        Load(gl.ProgramUniformMatrix4x3fv, "glProgramUniformMatrix4x3fv");
        Load(gl.ProgramUniform1uiv, "glProgramUniform1uiv");
        Load(gl.ProgramUniform2uiv, "glProgramUniform2uiv");
        Load(gl.ProgramUniform3uiv, "glProgramUniform3uiv");
        Load(gl.ProgramUniform4uiv, "glProgramUniform4uiv");
        Load(gl.BindImageTexture, "glBindImageTexture");
        Load(gl.DispatchCompute, "glDispatchCompute");
        Load(gl.GetProgramInterfaceiv, "glGetProgramInterfaceiv");
        Load(gl.GetProgramResourceName, "glGetProgramResourceName");
        Load(gl.GetProgramResourceiv, "glGetProgramResourceiv");
        Load(gl.DrawArraysIndirect, "glDrawArraysIndirect");
        // Level 3 takes only the memory barrier from this split; the multisample texture storage
        // and patch functions start at level 4.
        if (level == 3)
            Load(gl.MemoryBarrier, "glMemoryBarrier");
        else
        {
            Load(gl.TexStorage2DMultisample, "glTexStorage2DMultisample");
            // The core name is tried first, then the EXT and OES spellings, each only while the
            // slot is still empty. SetPatchVertices skips the GL call if all three fail.
            Load(gl.PatchParameteri, "glPatchParameteri");
            LoadIfNull(gl.PatchParameteri, "glPatchParameteriEXT");
            LoadIfNull(gl.PatchParameteri, "glPatchParameteriOES");
            Load(gl.PatchParameterfv, "glPatchParameterfv");
            LoadIfNull(gl.PatchParameterfv, "glPatchParameterfvEXT");
            LoadIfNull(gl.PatchParameterfv, "glPatchParameterfvOES");
        }
    }
    // Together with the level 3 case above, this loads the barrier for levels 3, 4, 5 and 12 to
    // 15. Levels 6 to 11 leave the pointer null.
    if (level == 4 || level == 5 || (level >= 12 && level <= 15))
        Load(gl.MemoryBarrier, "glMemoryBarrier");

    if (HasExtension("GL_ARB_direct_state_access"))
    {
        Load(gl.CreateBuffers, "glCreateBuffers");
        Load(gl.NamedBufferData, "glNamedBufferData");
        Load(gl.NamedBufferSubData, "glNamedBufferSubData");
        Load(gl.CopyNamedBufferSubData, "glCopyNamedBufferSubData");
        Load(gl.FlushMappedNamedBufferRange, "glFlushMappedNamedBufferRange");
        Load(gl.MapNamedBufferRange, "glMapNamedBufferRange");
        Load(gl.UnmapNamedBuffer, "glUnmapNamedBuffer");
        Load(gl.BlitNamedFramebuffer, "glBlitNamedFramebuffer");
        Load(gl.CheckNamedFramebufferStatus, "glCheckNamedFramebufferStatus");
        Load(gl.GetNamedFramebufferParameteriv, "glGetNamedFramebufferParameteriv");
        Load(gl.GetNamedFramebufferAttachmentParameteriv, "glGetNamedFramebufferAttachmentParameteriv");
        Load(gl.CreateRenderbuffers, "glCreateRenderbuffers");
        Load(gl.NamedRenderbufferStorage, "glNamedRenderbufferStorage");
        Load(gl.NamedRenderbufferStorageMultisample, "glNamedRenderbufferStorageMultisample");
    }

    // Above 6 the desktop levels begin, the range IsDesktopLevel tests. Draw buffer selection by
    // glDrawBuffer and polygon mode belong to desktop GL and are not in core ES.
    if (level > 6)
    {
        Load(gl.DrawBuffer, "glDrawBuffer");
        Load(gl.PolygonMode, "glPolygonMode");
        Load(gl.DrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertex");
    }

    // Extension forms; each replaces what a core name gave.
    if (HasExtension("GL_EXT_multisampled_render_to_texture"))
    {
        // Replaces the core function loaded above, since storage made for this extension's
        // implicit resolve has to come from its own entry point.
        Load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        Load(gl.FramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT");
    }
    // Runs after the EXT block and writes the same slot, so where both extensions are listed the
    // APPLE function is the one that stays.
    if (HasExtension("GL_APPLE_framebuffer_multisample"))
    {
        Load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        Load(gl.ResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    }
    // Both extensions are required because multisampled storage is of use only if it can be
    // resolved by a blit. The blit function itself is picked up by the glBlitFramebufferNV
    // fallback near the end.
    if (level == 1 && HasExtension("GL_NV_framebuffer_multisample") && HasExtension("GL_NV_framebuffer_blit"))
        Load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    if (HasExtension("GL_QCOM_alpha_test"))
        Load(gl.AlphaFuncQCOM, "glAlphaFuncQCOM");
    if (HasExtension("GL_KHR_debug"))
    {
        // On ES the functions of this extension carry a KHR suffix, on desktop they have none. A
        // level outside both ranges, such as 6, gets neither set.
        if (level >= 1 && level <= 5)
        {
            Load(gl.DebugMessageControl, "glDebugMessageControlKHR");
            Load(gl.DebugMessageCallback, "glDebugMessageCallbackKHR");
            Load(gl.DebugMessageInsert, "glDebugMessageInsertKHR");
            Load(gl.ObjectLabel, "glObjectLabelKHR");
            Load(gl.GetObjectLabel, "glGetObjectLabelKHR");
            Load(gl.PushDebugGroup, "glPushDebugGroupKHR");
            Load(gl.PopDebugGroup, "glPopDebugGroupKHR");
        }
        else if (IsDesktopLevel(level))
        {
            Load(gl.DebugMessageControl, "glDebugMessageControl");
            Load(gl.DebugMessageCallback, "glDebugMessageCallback");
            Load(gl.DebugMessageInsert, "glDebugMessageInsert");
            Load(gl.ObjectLabel, "glObjectLabel");
            Load(gl.GetObjectLabel, "glGetObjectLabel");
            Load(gl.PushDebugGroup, "glPushDebugGroup");
            Load(gl.PopDebugGroup, "glPopDebugGroup");
        }
    }
    // One missing function is enough to reload both, so that the control and the callback come
    // from the same extension.
    if ((gl.DebugMessageControl == nullptr || gl.DebugMessageCallback == nullptr) && HasExtension("GL_ARB_debug_output"))
    {
        Load(gl.DebugMessageControl, "glDebugMessageControlARB");
        Load(gl.DebugMessageCallback, "glDebugMessageCallbackARB");
    }
    if (HasExtension("GL_EXT_debug_marker"))
    {
        Load(gl.PushGroupMarkerEXT, "glPushGroupMarkerEXT");
        Load(gl.PopGroupMarkerEXT, "glPopGroupMarkerEXT");
    }
    if (HasExtension("GL_EXT_debug_label"))
    {
        Load(gl.LabelObjectEXT, "glLabelObjectEXT");
        Load(gl.GetObjectLabelEXT, "glGetObjectLabelEXT");
    }

    // Level 1 skipped the optional core block above, so its 3D textures, vertex arrays, queries
    // and buffer mapping have to come from extensions.
    if (level == 1)
    {
        if (HasExtension("GL_OES_texture_3D"))
        {
            LoadIfNull(gl.TexImage3D, "glTexImage3DOES");
            LoadIfNull(gl.TexSubImage3D, "glTexSubImage3DOES");
        }
        if (HasExtension("GL_OES_vertex_array_object"))
        {
            Load(gl.BindVertexArray, "glBindVertexArrayOES");
            Load(gl.DeleteVertexArrays, "glDeleteVertexArraysOES");
            Load(gl.GenVertexArrays, "glGenVertexArraysOES");
        }
        // Only the first query function is loaded here; the EXT forms of the others are filled in
        // by the fallbacks further down.
        if (HasExtension("GL_EXT_disjoint_timer_query"))
            Load(gl.GenQueries, "glGenQueriesEXT");
        if (HasExtension("GL_NV_draw_buffers"))
            Load(gl.DrawBuffers, "glDrawBuffersNV");
        if (HasExtension("GL_OES_map_buffer"))
        {
            Load(gl.MapBuffer, "glMapBufferOES");
            Load(gl.UnmapBuffer, "glUnmapBufferOES");
        }
        // Comes after the GL_OES_map_buffer block and writes the unmap slot again. The OES
        // spelling is tried first and the EXT one only if that yields nothing.
        if (HasExtension("GL_EXT_map_buffer_range"))
        {
            Load(gl.MapBufferRange, "glMapBufferRangeEXT");
            Load(gl.FlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
            Load(gl.UnmapBuffer, "glUnmapBufferOES");
            LoadIfNull(gl.UnmapBuffer, "glUnmapBufferEXT");
        }
    }

    if (level >= 1 && level <= 5)
    {
        if (HasExtension("GL_EXT_draw_elements_base_vertex"))
            Load(gl.DrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
        // If both extensions are listed, the OES function overwrites the EXT one loaded just
        // before.
        if (HasExtension("GL_OES_draw_elements_base_vertex"))
            Load(gl.DrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }

    // First found wins.
    LoadIfNull(gl.QueryCounter, "glQueryCounter");
    // No extension test guards these fallbacks. Some platforms return an address even for
    // functions the context does not support, so a non-null pointer alone does not prove the
    // feature; the caps have to decide that.
    LoadIfNull(gl.QueryCounter, "glQueryCounterEXT");
    LoadIfNull(gl.QueryCounter, "glQueryCounterNV");
    LoadIfNull(gl.GetQueryObjectui64v, "glGetQueryObjectui64v");
    LoadIfNull(gl.GetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    LoadIfNull(gl.GetQueryObjectui64v, "glGetQueryObjectui64vNV");
    LoadIfNull(gl.BlendBarrier, "glBlendBarrierKHR");
    LoadIfNull(gl.BlendBarrier, "glBlendBarrierNV");

    // Extension forms for whatever is still missing.
    LoadIfNull(gl.GenQueries, "glGenQueriesEXT");
    // A core function found earlier keeps its slot, as only empty ones are filled. At level 1,
    // where the core query names were not tried, these are what supply the functions.
    LoadIfNull(gl.DeleteQueries, "glDeleteQueriesEXT");
    LoadIfNull(gl.BeginQuery, "glBeginQueryEXT");
    LoadIfNull(gl.EndQuery, "glEndQueryEXT");
    LoadIfNull(gl.GetQueryObjectuiv, "glGetQueryObjectuivEXT");
    LoadIfNull(gl.GetProgramBinary, "glGetProgramBinaryOES");
    LoadIfNull(gl.ProgramBinary, "glProgramBinaryOES");
    LoadIfNull(gl.MapBuffer, "glMapBufferOES");
    LoadIfNull(gl.MapBufferRange, "glMapBufferRangeEXT");
    LoadIfNull(gl.FlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
    LoadIfNull(gl.UnmapBuffer, "glUnmapBufferOES");
    LoadIfNull(gl.DrawBuffers, "glDrawBuffersNV");
    LoadIfNull(gl.ReadBuffer, "glReadBufferNV");
    // glDiscardFramebufferEXT takes the same arguments as glInvalidateFramebuffer, so callers can
    // use one slot for both.
    LoadIfNull(gl.InvalidateFramebuffer, "glDiscardFramebufferEXT");
    LoadIfNull(gl.BlitFramebuffer, "glBlitFramebufferNV");
    LoadIfNull(gl.TexStorage2D, "glTexStorage2DEXT");
    // Reached with an empty slot mainly at level 1, where the core name was not tried above. The
    // EXT name goes first and the unsuffixed one second.
    LoadIfNull(gl.TexStorage2D, "glTexStorage2D");
    LoadIfNull(gl.TexStorage3D, "glTexStorage3DEXT");
    LoadIfNull(gl.TexStorage3D, "glTexStorage3D");
}

// Answers from the driver's string on each call and caches nothing. With the no-extensions flag
// every test fails, which turns off the guarded loads in LoadEntryPoints, though its unguarded
// LoadIfNull fallbacks still run.
bool GlesApi::HasExtension(const char* name) const
{
    if (HasCommandLineFlag("no-extensions"))
        return false;
    // An empty name is refused because strstr would match it at the very start of the list.
    if (name == nullptr || name[0] == '\0' || gl.GetString == nullptr)
        return false;
    // The string belongs to the driver and must not be freed. A desktop core profile returns null
    // for this query, which counts as not having the extension.
    const GLubyte* raw = gl.GetString(GL_EXTENSIONS);
    if (raw == nullptr)
        return false;
    // A whole blank-separated name only: "GL_EXT_foo" must not match "GL_EXT_foo_bar".
    const char* list = reinterpret_cast<const char*>(raw);
    const size_t length = std::strlen(name);
    // A rejected hit moves the search on by one character. Looking for "GL_EXT_foo" in
    // "GL_EXT_foo_bar GL_EXT_foo", the hit at 0 is followed by an underscore and fails; the next,
    // at 15, follows a blank and ends the string, so it counts.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        // The start of the list is tested first, so at[-1] is not read in front of the string.
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Level 1 returns the driver's single string. Higher levels join the names one by one, as the
// single string is gone from desktop core profiles. The joined result starts with a blank, because
// one is put before each name.
std::string GlesApi::GetExtensionString() const
{
    if (GetDeviceLevel() == 1)
        return GetString(3);
    std::string result;
    if (gl.GetIntegerv == nullptr || gl.GetStringi == nullptr)
        return result;
    // Stays 0 if the query fails, and the loop then adds nothing.
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLubyte* name = gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        result += ' ';
        if (name != nullptr)
            result += reinterpret_cast<const char*>(name);
    }
    return result;
}

// Works because GL_VENDOR, GL_RENDERER, GL_VERSION and GL_EXTENSIONS are consecutive enums, so
// index 0 to 3 selects them in that order. A bad index, a missing function or a null answer gives
// an empty string.
std::string GlesApi::GetString(int index) const
{
    if (gl.GetString == nullptr || index < 0 || index > 3)
        return std::string();
    const GLubyte* text = gl.GetString(static_cast<GLenum>(GL_VENDOR + index));
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The capability is an index into kGlesCapabilityEnum, not a GL enum. It is not range-checked and
// must stay below 64 to fit the mask; index 3, for instance, uses bit value 8.
void GlesApi::Enable(int capability)
{
    const uint64_t bit = uint64_t(1) << capability;
    if (m_Caching && (m_EnabledMask & bit) != 0)
        return;
    // The mask is updated even while caching is off, which is how Reset leaves it matching the
    // switches it sets.
    m_EnabledMask |= bit;
    gl.Enable(kGlesCapabilityEnum[capability]);
}

void GlesApi::Disable(int capability)
{
    const uint64_t bit = uint64_t(1) << capability;
    // With caching off the call goes out even if the bit is already clear. Reset depends on this:
    // it zeroes the mask first and then has to turn switches off for real.
    if (m_Caching && (m_EnabledMask & bit) == 0)
        return;
    m_EnabledMask &= ~bit;
    gl.Disable(kGlesCapabilityEnum[capability]);
}

// Tries one path only: with hasDebugOutput set the KHR_debug function is used, otherwise the EXT
// label function. A null pointer on the chosen path means no label is set, with no switch to the
// other.
void GlesApi::SetObjectLabel(int labelType, GLuint name, int length, const char* text)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (!caps.hasDebugLabel || labelType < 0 || labelType >= kGlesLabelTypeCount)
        return;
    const GLenum type = m_Translation->objectLabelType[labelType];
    if (caps.hasDebugOutput)
    {
        if (gl.ObjectLabel != nullptr)
            gl.ObjectLabel(type, name, length, text);
    }
    else if (gl.LabelObjectEXT != nullptr)
        gl.LabelObjectEXT(type, name, length, text);
}

std::string GlesApi::GetObjectLabel(int labelType, GLuint name)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (!caps.hasDebugLabel || labelType < 0 || labelType >= kGlesLabelTypeCount)
        return std::string();
    const GLenum type = m_Translation->objectLabelType[labelType];
    // Names longer than the buffer are cut by GL, which is told its size. The result holds at most
    // 255 characters.
    char buffer[256] = {};
    GLsizei length = 0;
    if (caps.hasDebugOutput)
    {
        if (gl.GetObjectLabel != nullptr)
            gl.GetObjectLabel(type, name, sizeof(buffer), &length, buffer);
    }
    else if (gl.GetObjectLabelEXT != nullptr)
        gl.GetObjectLabelEXT(type, name, sizeof(buffer), &length, buffer);
    // Keeps the length between 0 and 255, so an odd value from the driver cannot make the string
    // read past the buffer. If no function was available it is still 0 and the result is empty.
    length = std::clamp<GLsizei>(length, 0, sizeof(buffer) - 1);
    return std::string(buffer, static_cast<size_t>(length));
}

void GlesApi::DebugLog(const char* text)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (!caps.enableDebugOutput || gl.DebugMessageInsert == nullptr)
        return;
    // The notification severity came with KHR_debug; the older ARB extension knows only high,
    // medium and low. EnableDebugOutput mutes both choices for this message type, so these
    // messages do not come back through GlesDebugOutputCallback.
    const GLenum severity = caps.hasDebugOutput ? GL_DEBUG_SEVERITY_NOTIFICATION_KHR : GL_DEBUG_SEVERITY_LOW_KHR;
    gl.DebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION_KHR, GL_DEBUG_TYPE_OTHER_KHR, 0, severity, 0, text);
}

void GlesApi::EnableDebugOutput()
{
    if (gl.DebugMessageCallback == nullptr || gl.DebugMessageControl == nullptr)
        return;
    // The general debug switch exists only in KHR_debug. The ARB extension has just the
    // synchronous one, which is enabled in either case.
    if (GetGraphicsCaps().gles.hasDebugOutput)
        Enable(kGlesCapDebugOutput);
    // Synchronous output makes the callback run inside the GL call that caused the message, on the
    // same thread, so the log line appears at the point of the cause.
    Enable(kGlesCapDebugOutputSynchronous);
    gl.DebugMessageCallback(&GlesDebugOutputCallback, nullptr);
    // Everything is switched on first and the noisy pairs are muted afterwards. Later rules
    // override earlier ones, so the reverse order would undo the muting.
    gl.DebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    const GLenum quiet[4][2] = {{GL_DEBUG_TYPE_OTHER_KHR, GL_DEBUG_SEVERITY_LOW_KHR},
                                {GL_DEBUG_TYPE_OTHER_KHR, GL_DEBUG_SEVERITY_NOTIFICATION_KHR},
                                {GL_DEBUG_TYPE_PUSH_GROUP_KHR, GL_DEBUG_SEVERITY_NOTIFICATION_KHR},
                                {GL_DEBUG_TYPE_POP_GROUP_KHR, GL_DEBUG_SEVERITY_NOTIFICATION_KHR}};
    for (const auto& pair : quiet)
        gl.DebugMessageControl(GL_DONT_CARE, pair[0], pair[1], 0, nullptr, GL_FALSE);
}

// Puts the context and the cache into one known state. The setters are reused with caching off, so
// each call reaches GL and records its value on the way. Needed whenever GL state may have changed
// behind the cache.
void GlesApi::Reset()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const int level = GetDeviceLevel();

    m_ResetContext = CurrentContextGLES();
    m_Caching = false;
    // Zero is what the mask should hold once the switches below are off; the Enable calls then add
    // their own bits.
    m_EnabledMask = 0;

    Disable(kGlesCapDepthTest);
    Disable(kGlesCapBlend);
    Disable(kGlesCapStencilTest);
    // The guard matters because the alpha test switch is known only with its extension; elsewhere
    // GL would raise an error.
    if (gles.hasAlphaTestQCOM)
        Disable(kGlesCapAlphaTest);
    Disable(kGlesCapPolygonOffsetFill);
    Disable(kGlesCapScissorTest);
    Enable(kGlesCapDither);
    // GL_MULTISAMPLE is a desktop switch and is not part of core ES.
    if (IsDesktopLevel(level))
        Enable(kGlesCapMultisample);
    if (gles.hasSeamlessCubemaps)
        Enable(kGlesCapTextureCubeMapSeamless);

    // GL_NEVER blocks nothing yet, because the depth test itself was disabled above.
    gl.DepthFunc(GL_NEVER);
    gl.DepthMask(GL_FALSE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // One and zero make the source replace the destination, the same result as with blending off.
    gl.BlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);

    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        gl.StencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.StencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.StencilMask(255);
    // SetStencilState ignores null, so no real state can equal this marker and the first one set
    // after Reset goes through to GL.
    m_StencilState = nullptr;
    m_StencilReference = -1;

    // Mode 2 culls back faces, and together with the clockwise front face below it drops
    // counter-clockwise triangles.
    SetCullMode(2);
    gl.FrontFace(GL_CW);

    if (gles.hasPolygonMode && gl.PolygonMode != nullptr)
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // Bounded by the size of the cache arrays as well as by the hardware, so a driver with more
    // units than kMaxTextureUnits has only the first ones reset.
    const int units = std::clamp(caps.maxTextureUnits, 0, kMaxTextureUnits);
    // Marks all units unknown, including those the loop does not reach. Sampler 0 then leaves each
    // reset unit to the texture's own parameters.
    std::fill(std::begin(m_UnitSamplers), std::end(m_UnitSamplers), kNoName);
    if (gles.hasSamplerObjects)
        for (int unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);

    // Targets that the guards below skip stay unknown, so their first later bind is sent to GL.
    // The guards avoid binding to targets the context does not have, which would raise an error.
    std::fill(std::begin(m_Buffers), std::end(m_Buffers), kNoName);
    BindBuffer(kGlesBufferElementArray, 0);
    BindBuffer(kGlesBufferArray, 0);
    if (gles.hasQueryBufferObject)
        BindBuffer(kGlesBufferQuery, 0);
    if (gles.hasIndirectParameters)
        BindBuffer(kGlesBufferParameter, 0);
    if (gles.hasDrawIndirect)
        BindBuffer(kGlesBufferDrawIndirect, 0);
    if (gles.hasCopyBuffer)
    {
        BindBuffer(kGlesBufferCopyRead, 0);
        BindBuffer(kGlesBufferCopyWrite, 0);
    }

    if (gles.hasUniformBuffers)
        for (int i = 0; i < std::min(gles.maxUniformBufferBindings, kMaxUniformBufferBindings); ++i)
            BindBufferBase(kGlesBufferUniform, i, 0);
    // A count of -1 matches no valid request, so the first SetPatchVertices is sent.
    m_PatchVertices = -1;
    if (caps.hasGPUSkinning)
        for (int i = 0; i < std::min(gles.maxTransformFeedbackBuffers, kMaxTransformFeedbackBindings); ++i)
            BindBufferBase(kGlesBufferTransformFeedback, i, 0);
    if (caps.hasComputeShaders)
    {
        for (int i = 0; i < std::min(gles.maxShaderStorageBindings, kMaxShaderStorageBindings); ++i)
            BindBufferBase(kGlesBufferShaderStorage, i, 0);
        for (int i = 0; i < std::min(gles.maxAtomicCounterBindings, kMaxAtomicCounterBindings); ++i)
            BindBufferBase(kGlesBufferAtomicCounter, i, 0);
        BindBuffer(kGlesBufferDispatchIndirect, 0);
    }

    m_Program = kNoName;
    m_Program = 0;
    m_ProgramUsesPatches = false;
    gl.UseProgram(0);

    // Counting down leaves unit 0 active at the end: with 8 units it goes from 7 to 0.
    // ActiveTexture has to come first in each pass, as BindTexture works on the active unit.
    m_ActiveUnit = -1;
    for (int unit = units - 1; unit >= 0; --unit)
    {
        ActiveTexture(unit);
        BindTexture(0, 2);
    }

    // Rows are read as tightly packed. With GL's default of 4, a row of 3 bytes would be taken to
    // occupy 4 and the following rows would shift.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Both kinds are bound to the context's default framebuffer. Where they share one target, the
    // second call only repeats the first.
    BindFramebuffer(0, 0);
    BindFramebuffer(1, 0);

    // Has to come before the attribute loop, because the enabled attributes belong to the vertex
    // array bound at that moment.
    if (gles.useVertexArrayObjects)
        BindVertexArray(m_ContextDefaultVertexArray);

    const int attributes = std::clamp(gles.maxVertexAttribs, 0, kMaxVertexAttributes);
    for (int i = 0; i < attributes; ++i)
        gl.DisableVertexAttribArray(static_cast<GLuint>(i));
    m_EnabledAttributes = 0;
    std::fill(std::begin(m_Attributes), std::end(m_Attributes), GlesVertexAttribute());
    m_PolygonMode = -1;

    // Only now do the cached values match the context, so skipping repeated calls becomes valid.
    m_Caching = true;
}

// Selects the unit that BindTexture then works on. The unit is not range-checked here.
void GlesApi::ActiveTexture(int unit)
{
    if (m_Caching && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

void GlesApi::BindTexture(GLuint name, int dimension)
{
    // The texture goes to whatever unit ActiveTexture chose last. If that unit lies outside the
    // cache arrays, or is still -1, the bind is always sent and nothing is recorded.
    const int unit = m_ActiveUnit;
    const bool known = unit >= 0 && unit < kMaxTextureUnits;
    // Only the name is compared: a name is never bound with two dimensions.
    if (m_Caching && known && m_UnitTextures[unit] == name)
        return;
    if (known)
    {
        m_UnitTextures[unit] = name;
        m_UnitDimensions[unit] = dimension;
    }
    // Only dimensions 0 to 4 have a table entry; anything else becomes an invalid enum instead of
    // an out-of-range read.
    const GLenum target = dimension >= 0 && dimension < 5 ? m_Translation->textureDimension[dimension] : kGlesInvalidEnum;
    gl.BindTexture(target, name);
}

// GL may hand out a freed name again for a new texture. A unit still cached with the old number
// would then skip binding the new one. The unknown marker forces the next bind on that unit, even
// of 0.
void GlesApi::ForgetTexture(GLuint name)
{
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        if (m_UnitTextures[unit] == name)
            m_UnitTextures[unit] = kNoName;
}

// Without sampler objects this does nothing and the cache is left as it was.
void GlesApi::BindSampler(int unit, GLuint sampler)
{
    if (unit < 0 || unit >= kMaxTextureUnits || gl.BindSampler == nullptr)
        return;
    if (m_Caching && m_UnitSamplers[unit] == sampler)
        return;
    m_UnitSamplers[unit] = sampler;
    gl.BindSampler(static_cast<GLuint>(unit), sampler);
}

// The caller owns the returned sampler, and nothing here deletes it. A return of 0 means sampler
// objects are unavailable; passed to BindSampler, 0 stands for no sampler.
GLuint GlesApi::CreateSampler(int filter, int wrap, int anisoLevel)
{
    GLuint sampler = 0;
    if (gl.GenSamplers == nullptr || gl.SamplerParameteri == nullptr)
        return 0;
    gl.GenSamplers(1, &sampler);
    const int filterIndex = std::clamp(filter, 0, 2);
    // Any non-zero wrap value selects the second mode, which is used for all three axes.
    const GLenum wrapMode = kGlesWrapMode[wrap != 0 ? 1 : 0];
    // The minification filter uses at most entry 1, while magnification uses the full index. A
    // filter of 5 is clamped to 2, then reads entry 1 here and entry 2 for magnification.
    gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(kGlesMinFilter[0][std::min(filterIndex, 1)]));
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(kGlesMagFilter[filterIndex]));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapMode));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapMode));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrapMode));
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A level of 0 or less keeps GL's default. Higher ones are capped, so a request for 16 on
    // hardware with a maximum of 8 sets 8.
    if (anisoLevel > 0 && caps.hasAnisoFilter)
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisoLevel));
    return sampler;
}

void GlesApi::UseProgram(GLuint program, bool usesPatches)
{
    // The same program returns early without looking at usesPatches, so the flag has to be a fixed
    // property of the program rather than of one draw.
    if (m_Caching && m_Program == program)
        return;
    m_Program = program;
    m_ProgramUsesPatches = usesPatches;
    gl.UseProgram(program);
}

void GlesApi::SetPatchVertices(int count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    // Recorded even when the function is missing, so repeated requests still end early.
    m_PatchVertices = count;
    if (gl.PatchParameteri != nullptr)
        gl.PatchParameteri(GL_PATCH_VERTICES, count);
}

void GlesApi::BindBuffer(int target, GLuint buffer)
{
    // An unknown target is dropped here, before it could index the cache or the translation table.
    if (target < 0 || target >= kGlesBufferTargetCount)
        return;
    if (m_Caching && m_Buffers[target] == buffer)
        return;
    m_Buffers[target] = buffer;
    // A different index buffer changes what the built-in matrices were last uploaded with.
    if (target == kGlesBufferElementArray)
        if (GlesDeviceState* state = GetCurrentGlesDeviceState())
            state->matrixDirtyMask |= 7;
    gl.BindBuffer(m_Translation->bufferTarget[target], buffer);
}

void GlesApi::BindBufferBase(int target, int index, GLuint buffer)
{
    // The target picks both the cache array and its capacity, so one bounds check below serves all
    // four indexed kinds. Targets without indexed bindings leave through the default case.
    GLuint* cache = nullptr;
    int count = 0;
    switch (target)
    {
        case kGlesBufferUniform: cache = m_UniformBuffers; count = kMaxUniformBufferBindings; break;
        case kGlesBufferTransformFeedback: cache = m_TransformFeedbackBuffers; count = kMaxTransformFeedbackBindings; break;
        case kGlesBufferShaderStorage: cache = m_ShaderStorageBuffers; count = kMaxShaderStorageBindings; break;
        case kGlesBufferAtomicCounter: cache = m_AtomicCounterBuffers; count = kMaxAtomicCounterBindings; break;
        default: return;
    }
    // The check is against the array size, not the driver's own limit; Reset applies that limit
    // itself.
    if (index < 0 || index >= count || gl.BindBufferBase == nullptr)
        return;
    if (m_Caching && cache[index] == buffer)
        return;
    cache[index] = buffer;
    gl.BindBufferBase(m_Translation->bufferTarget[target], static_cast<GLuint>(index), buffer);
}

void GlesApi::BindFramebuffer(int kind, GLuint framebuffer)
{
    // Any non-zero kind means index 1.
    const int index = kind != 0 ? 1 : 0;
    if (m_Caching && m_Framebuffers[index] == framebuffer)
        return;
    // With one shared target, binding framebuffer 5 as kind 0 records 5 for both kinds, so a
    // following bind of 5 as kind 1 is skipped.
    m_Framebuffers[index] = framebuffer;
    // Without separate targets both kinds are one binding.
    if (m_Translation->framebufferTarget[0] == m_Translation->framebufferTarget[1])
        m_Framebuffers[1 - index] = framebuffer;
    gl.BindFramebuffer(m_Translation->framebufferTarget[index], framebuffer);
}

void GlesApi::BindVertexArray(GLuint name)
{
    if (gl.BindVertexArray == nullptr)
        return;
    if (m_Caching && m_VertexArray == name)
        return;
    m_VertexArray = name;
    gl.BindVertexArray(name);
}

// Mode 0 turns culling off, 1 culls front faces, and any other value culls back faces. Turning it
// off leaves the face selection as it was, since that has no effect while culling is disabled.
void GlesApi::SetCullMode(int mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == 0)
    {
        Disable(kGlesCapCullFace);
        return;
    }
    gl.CullFace(mode == 1 ? GL_FRONT : GL_BACK);
    Enable(kGlesCapCullFace);
}

// A null state is ignored and leaves the current one in force. Switching the test goes through
// Enable and Disable, so the capability mask stays in step.
void GlesApi::SetStencilState(const GlesStencilState* state, int reference)
{
    if (state == nullptr)
        return;
    // States are compared by address, not content. One changed in place, or a new one at a freed
    // address, would be taken for the current state and skipped if the reference is the same too.
    if (m_Caching && m_StencilState == state && m_StencilReference == reference)
        return;
    m_StencilState = state;
    m_StencilReference = reference;
    const GfxStencilState& desc = state->sourceState;
    if (desc.stencilEnable != 0)
        Enable(kGlesCapStencilTest);
    else
        Disable(kGlesCapStencilTest);
    // The two faces differ only in their functions and operations; the reference and the read mask
    // are shared.
    gl.StencilFuncSeparate(GL_FRONT, state->glFuncFront, reference, desc.readMask);
    gl.StencilOpSeparate(GL_FRONT, state->glFailFront, state->glZFailFront, state->glPassFront);
    gl.StencilFuncSeparate(GL_BACK, state->glFuncBack, reference, desc.readMask);
    gl.StencilOpSeparate(GL_BACK, state->glFailBack, state->glZFailBack, state->glPassBack);
    // glStencilMask sets the write mask of both faces at once, so it needs no call per face.
    gl.StencilMask(desc.writeMask);
}

// Bit i of the mask stands for attribute i, and only set bits cost a GL call: a mask of 5 disables
// attributes 0 and 2. The stored descriptions in m_Attributes are left alone.
void GlesApi::DisableVertexAttributes()
{
    for (int i = 0; i < kMaxVertexAttributes; ++i)
        if ((m_EnabledAttributes >> i) & 1u)
            gl.DisableVertexAttribArray(static_cast<GLuint>(i));
    m_EnabledAttributes = 0;
}
