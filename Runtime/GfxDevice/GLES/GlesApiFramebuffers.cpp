// GlesApi's framebuffer, renderbuffer, clear, shader and program operations.
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#ifndef GL_SCALED_RESOLVE_FASTEST_EXT
// Fallback value for headers that lack the token. BlitFramebuffer passes it as a filter only where
// hasBlitScaledMultisample is set.
#define GL_SCALED_RESOLVE_FASTEST_EXT 0x90BA
#endif

namespace
{
// Left in the caller's variable once its object is deleted. It differs from 0, which GL uses for
// the default framebuffer and for "no object", and the delete methods skip both values, so
// deleting twice does nothing.
constexpr GLuint kGlesFramebuffersNoName = static_cast<GLuint>(-1);

bool FramebufferLiveName(GLuint name) { return name != 0 && name != kGlesFramebuffersNoName; }

const char* FramebufferStatusText(GLenum status)
{
    switch (status)
    {
        case 0x8CD6: return "INCOMPLETE_ATTACHMENT";
        case 0x8CD7: return "INCOMPLETE_MISSING_ATTACHMENT";
        case 0x8CD9: return "INCOMPLETE_DIMENSIONS";
        case 0x8CDA: return "INCOMPLETE_FORMATS";
        case 0x8CDB: return "INCOMPLETE_DRAW_BUFFER";
        case 0x8CDC: return "INCOMPLETE_READ_BUFFER";
        case 0x8CDD: return "UNSUPPORTED";
        // Also reached by a status of 0, which GL returns when the query itself fails.
        default: return "unknown error";
    }
}

const char* FramebufferAttachmentTypeText(GLint type)
{
    if (type == GL_RENDERBUFFER)
        return "GL_RENDERBUFFER";
    if (type == GL_TEXTURE)
        return "GL_TEXTURE";
    return "GL_NONE";
}

// The order must match kGlesShaderStage, because CheckShader finds its index in that table. An
// index outside 0 to 5, such as the -1 of an unmatched type, gives an empty text.
const char* ShaderStageDisplayName(int stage)
{
    static const char* const names[6] = {"vertex shader",
                                         "tessellation control shader",
                                         "tessellation evaluation shader",
                                         "geometry shader",
                                         "fragment shader",
                                         "compute shader"};
    return stage >= 0 && stage < 6 ? names[stage] : "";
}
} // namespace

// Slot 0 is the draw binding and slot 1 the read binding. The framebuffer is bound to slot 0 for
// the query and the earlier one put back, so callers see no change of binding. Where the context
// has no separate draw target, the single GL_FRAMEBUFFER target is queried instead.
bool GlesApi::CheckFramebufferStatus(GLuint framebuffer, int reportFlags)
{
    const GLenum target = GetGraphicsCaps().gles.hasSeparateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    const GLuint previous = GetBoundFramebuffer(0);
    BindFramebuffer(0, framebuffer);
    const GLenum status = gl.CheckFramebufferStatus(target);
    BindFramebuffer(0, previous);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    // Without bit 0 the caller only wants the answer, so an incomplete framebuffer is not logged.
    if ((reportFlags & 1) == 0)
        return false;

    // The attachments are read off the framebuffer while it is bound, then the binding goes back.
    std::string report = FormatToString("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n", FramebufferStatusText(status));
    BindFramebuffer(0, framebuffer);
    auto describe = [&](GLenum attachment, GLint& type, GLint& name) {
        // Both outputs are reset first because a GL query that fails writes nothing. The variables
        // are shared by the attachments, so a stale name would otherwise be reported for an empty
        // one.
        type = GL_NONE;
        name = 0;
        gl.GetFramebufferAttachmentParameteriv(target, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        gl.GetFramebufferAttachmentParameteriv(target, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    };
    GLint type = 0, name = 0;
    for (int i = 0; i < GetGraphicsCaps().maxMRTs; ++i)
    {
        describe(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), type, name);
        if (name != 0)
            report += FormatToString("GL_COLOR_ATTACHMENT%d Type:%s Value:%d\n", i, FramebufferAttachmentTypeText(type), name);
    }
    describe(GL_DEPTH_ATTACHMENT, type, name);
    if (name != 0)
        report += FormatToString("GL_DEPTH_ATTACHMENT Type:%s Value:%d\n", FramebufferAttachmentTypeText(type), name);
    describe(GL_STENCIL_ATTACHMENT, type, name);
    if (name != 0)
        report += FormatToString("GL_STENCIL_ATTACHMENT Type:%s Value:%d\n", FramebufferAttachmentTypeText(type), name);
    BindFramebuffer(0, previous);
    ReportMessage(report.c_str(), 0, "", __LINE__, kLogModeError, 0);
    return false;
}

void GlesApi::DeleteFramebuffer(GLuint& name)
{
    if (!FramebufferLiveName(name))
        return;
    // Unbinding through BindFramebuffer keeps the tracked bindings in step with GL, which falls
    // back to framebuffer 0 when a bound one is deleted. GL may hand the same name out again
    // later.
    if (GetBoundFramebuffer(0) == name)
        BindFramebuffer(0, 0);
    if (GetBoundFramebuffer(1) == name)
        BindFramebuffer(1, 0);
    gl.DeleteFramebuffers(1, &name);
    name = kGlesFramebuffersNoName;
}

// Copies a rectangle between framebuffers and restores both bindings at the end. The intermediate
// is used only when a multisampled source must be scaled and the driver cannot do that in one
// blit. It must then be single-sampled and reach to the far corner of sourceRect, since the
// resolve keeps the source coordinates.
void GlesApi::BlitFramebuffer(GLuint source, GLuint destination, GLuint intermediate, const RectInt& sourceRect,
                              const RectInt& destinationRect, int kind)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (gl.BlitFramebuffer == nullptr)
        return;
    const GLuint previousRead = GetBoundFramebuffer(1);
    const GLuint previousDraw = GetBoundFramebuffer(0);

    // GL_SAMPLES describes the draw framebuffer, so the source has to sit in slot 0 for a moment
    // to be asked.
    BindFramebuffer(0, source);
    GLint samples = 0;
    gl.GetIntegerv(GL_SAMPLES, &samples);
    const bool sameSize = sourceRect.width == destinationRect.width && sourceRect.height == destinationRect.height;
    // Equal sizes need no filtering, a scaled single-sampled source is smoothed, and a scaled
    // multisampled one takes the extension's filter. The two-step path below ignores this value
    // and passes its own filters.
    const GLenum filter = sameSize ? GL_NEAREST : samples <= 0 ? GL_LINEAR : GL_SCALED_RESOLVE_FASTEST_EXT;
    const GLbitfield mask = kGlesClearMask[std::clamp(kind, 0, 3)];

    const bool srgbControl = caps.srgbBlitFlags[0] && caps.srgbBlitFlags[1];
    // Remembers whether this call turned the capability off, so that the end restores it only in
    // that case.
    const bool srgbOff = srgbControl && IsEnabled(kGlesCapFramebufferSRGB) && (kind & 1) != 0;
    if (srgbOff)
        Disable(kGlesCapFramebufferSRGB);

    BindFramebuffer(1, source);
    const RectInt& s = sourceRect;
    const RectInt& d = destinationRect;
    if (sameSize || samples <= 0 || caps.gles.hasBlitScaledMultisample)
    {
        BindFramebuffer(0, destination);
        gl.BlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height, mask, filter);
    }
    else
    {
        // A multisampled source cannot be scaled: resolve it 1:1 first, then scale the result.
        BindFramebuffer(0, intermediate);
        // For a source rectangle of 100x100 at (10, 10), this fills (10, 10) to (110, 110) of the
        // intermediate, and the second blit reads the same area.
        gl.BlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, s.x, s.y, s.x + s.width, s.y + s.height, mask, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        BindFramebuffer(0, destination);
        gl.BlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height, mask, GL_LINEAR);
    }

    BindFramebuffer(1, previousRead);
    BindFramebuffer(0, previousDraw);
    if (srgbOff)
        Enable(kGlesCapFramebufferSRGB);
}

// Prefers the general blit. Both rectangles are equal there, so BlitFramebuffer never reaches its
// intermediate and 0 can be passed for it. The Apple call takes no rectangle or mask, so size and
// kind have no effect on that path. With neither feature nothing is copied.
void GlesApi::ResolveFramebuffer(GLuint source, GLuint destination, int width, int height, int kind)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    if (caps.hasBlitFramebuffer)
    {
        const RectInt rect{0, 0, width, height};
        BlitFramebuffer(source, destination, 0, rect, rect, kind);
    }
    else if (caps.hasAppleMultisample && gl.ResolveMultisampleFramebufferAPPLE != nullptr)
    {
        const GLuint previousRead = GetBoundFramebuffer(1);
        const GLuint previousDraw = GetBoundFramebuffer(0);
        BindFramebuffer(1, source);
        BindFramebuffer(0, destination);
        gl.ResolveMultisampleFramebufferAPPLE();
        BindFramebuffer(1, previousRead);
        BindFramebuffer(0, previousDraw);
    }
}

GLuint GlesApi::CreateRenderbuffer(int samples, GLenum internalFormat, int width, int height)
{
    GLuint name = 0;
    gl.GenRenderbuffers(1, &name);
    gl.BindRenderbuffer(GL_RENDERBUFFER, name);
    // A request for several samples falls back to plain storage when the device cannot
    // multisample, so the result may have fewer samples than asked for.
    if (samples > 1 && GetGraphicsCaps().hasMultisample && gl.RenderbufferStorageMultisample != nullptr)
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.RenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void GlesApi::DeleteRenderbuffer(GLuint& name)
{
    if (!FramebufferLiveName(name))
        return;
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.DeleteRenderbuffers(1, &name);
    name = kGlesFramebuffersNoName;
}

// Describes whichever framebuffer is bound at the time of the call. Fields whose query is skipped
// keep the defaults of GlesFramebufferInfo.
GlesFramebufferInfo GlesApi::GetFramebufferInfo() const
{
    GlesFramebufferInfo info;
    if (gl.GetIntegerv == nullptr)
        return info;
    const GraphicsCaps& caps = GetGraphicsCaps();
    gl.GetIntegerv(GL_RED_BITS, &info.redBits);
    gl.GetIntegerv(GL_GREEN_BITS, &info.greenBits);
    gl.GetIntegerv(GL_BLUE_BITS, &info.blueBits);
    gl.GetIntegerv(GL_ALPHA_BITS, &info.alphaBits);
    gl.GetIntegerv(GL_DEPTH_BITS, &info.depthBits);
    gl.GetIntegerv(GL_STENCIL_BITS, &info.stencilBits);
    gl.GetIntegerv(GL_SAMPLES, &info.samples);
    if (caps.hasMultisample)
        gl.GetIntegerv(GL_SAMPLE_BUFFERS, &info.sampleBuffers);
    if (caps.gles.hasCoverageSampleNV)
    {
        gl.GetIntegerv(GL_COVERAGE_SAMPLES_NV, &info.coverageSamples);
        gl.GetIntegerv(GL_COVERAGE_BUFFERS_NV, &info.coverageBuffers);
    }
    return info;
}

// Only the clear values picked by the mask are sent, so color is not read without the colour bit.
// GL applies the scissor and write masks to a clear, so the caller must have set those first.
void GlesApi::Clear(GLbitfield mask, const float color[4], int stencil, float depth)
{
    if ((mask & GL_COLOR_BUFFER_BIT) != 0)
        gl.ClearColor(color[0], color[1], color[2], color[3]);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
        gl.ClearDepthf(depth);
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        gl.ClearStencil(stencil);
    gl.Clear(mask);
}

// Compiles without looking at the result; CheckShader must follow before the shader is used. The
// source has to be null-terminated because no length is passed, and a stage outside 0 to 5 is
// clamped to the nearest end.
GLuint GlesApi::CreateShader(int stage, const char* source)
{
    const GLuint shader = gl.CreateShader(kGlesShaderStage[std::clamp(stage, 0, 5)]);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    return shader;
}

// On failure it logs the source, stage and driver log, then deletes the shader and leaves the
// no-name marker in the caller's variable. A later DeleteShader on that variable is then a no-op.
bool GlesApi::CheckShader(GLuint& name)
{
    GLint status = 0;
    gl.GetShaderiv(name, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.GetShaderiv(name, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        // The extra zeroed byte keeps the text terminated whatever the driver writes.
        std::vector<char> log(static_cast<size_t>(logLength) + 1, '\0');
        gl.GetShaderInfoLog(name, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        gl.GetShaderiv(name, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::vector<char> source(static_cast<size_t>(sourceLength) + 1, '\0');
            gl.GetShaderSource(name, sourceLength, nullptr, source.data());
            GLint type = 0;
            gl.GetShaderiv(name, GL_SHADER_TYPE, &type);
            int stage = -1;
            for (int i = 0; i < 6; ++i)
                if (kGlesShaderStage[i] == static_cast<GLenum>(type))
                    stage = i;
            LogPrintf("-------- Shader compilation failed\n");
            PrintLongText(source.data());
            LogPrintf("-------- failed compiling:\n");
            PrintLongText(ShaderStageDisplayName(stage));
        }
        LogPrintf("-------- GLSL error:\n\n");
        PrintLongText(log.data());
    }
    else
        ReportMessage("GLSL compilation failed, no infolog provided", 0, "", __LINE__, kLogModeError, 0);
    DeleteShader(name);
    name = kGlesFramebuffersNoName;
    return false;
}

void GlesApi::DeleteShader(GLuint& name)
{
    if (!FramebufferLiveName(name))
        return;
    // GL only flags a shader that is still attached; it goes when the last program holding it lets
    // go. Callers may therefore delete shaders right after linking.
    gl.DeleteShader(name);
    name = kGlesFramebuffersNoName;
}

GLuint GlesApi::CreateProgram() { return gl.CreateProgram(); }

// Links at once, unlike CreateGraphicsProgram, as a compute shader has no attribute locations to
// bind first.
GLuint GlesApi::CreateComputeProgram(GLuint compute)
{
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, compute);
    gl.LinkProgram(program);
    return program;
}

// Attaches but does not link, which leaves room to bind attribute locations before LinkProgram.
// Only 0 marks an absent stage; the marker left by a failed CheckShader is not filtered, so check
// the shaders first.
GLuint GlesApi::CreateGraphicsProgram(GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry, GLuint fragment)
{
    const GLuint program = gl.CreateProgram();
    for (GLuint shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0)
            gl.AttachShader(program, shader);
    return program;
}

void GlesApi::LinkProgram(GLuint program) { gl.LinkProgram(program); }

// A program that failed to link is deleted and its name replaced by the marker, after the log has
// been read from it.
bool GlesApi::CheckProgram(GLuint& name)
{
    GLint status = 0;
    gl.GetProgramiv(name, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.GetProgramiv(name, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(static_cast<size_t>(logLength) + 1, '\0');
        gl.GetProgramInfoLog(name, logLength, nullptr, log.data());
        const std::string message = FormatToString("-------- GLSL link error: %s\n\n", log.data());
        ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
    }
    else
        ReportMessage("-------- GLSL link failed, no info log provided.", 0, "", __LINE__, kLogModeError, 0);
    DeleteProgram(name);
    return false;
}

void GlesApi::DeleteProgram(GLuint& name)
{
    if (!FramebufferLiveName(name))
        return;
    // GL keeps a deleted program alive while it is current, so it is taken out of use first. The
    // tracked program and its patch flag are cleared too, or a new program given the same name
    // could pass for the current one.
    if (m_Program == name)
    {
        m_Program = 0;
        m_ProgramUsesPatches = false;
        gl.UseProgram(0);
    }
    gl.DeleteProgram(name);
    name = kGlesFramebuffersNoName;
}
