/*
 * Draws one texture over the whole bound target with a small program of its own. Create compiles,
 * links and fills the quad buffers once, and Draw then sets the full state it depends on and
 * issues six indices. A single shared instance serves the shell, and a successful Create registers
 * the callback that destroys it.
 */
#include "Runtime/GfxDevice/GLES/GlesBlitProgram.h"

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"

namespace
{
GlesBlitProgram g_ShellBlitProgram;

// Without a current GlesApi there is no context to delete from, so nothing is done.
void DestroyShellBlitProgramGLES()
{
    if (GlesApi* api = GetCurrentGlesApi())
        g_ShellBlitProgram.Destroy(*api);
}

// (x, y, u, v) per corner, and two triangles over them.
const float kBlitQuadVertices[16] = {-1.0f, 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
// The corners run top left, bottom left, bottom right, top right. Both triangles share the
// diagonal from 0 to 2, and 16-bit indices match the type given in Draw.
const uint16_t kBlitQuadIndices[6] = {0, 1, 2, 2, 3, 0};
} // namespace

// The attribute and uniform names here are looked up by text in Create, so they must change
// together.
const char* const GlesBlitProgram::kVertexShader =
    "attribute mediump vec4 vertex;\nvarying mediump vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
    "    texCoord = vertex.zw;\n}\n";
const char* const GlesBlitProgram::kFragmentShader =
    "varying mediump vec2 texCoord;\nuniform sampler2D tex;\nvoid main()\n{\n    gl_FragColor = vec4(texture2D(tex, texCoord).rgb, 1.0);\n}\n";

GlesBlitProgram& GetShellBlitProgramGLES() { return g_ShellBlitProgram; }

bool GlesBlitProgram::Create(GfxDeviceGLES& device)
{
    if (m_Program != 0)
        return true;
    GlesApi& api = device.GetApi();
    GLuint vertex = api.CreateShader(0, kVertexShader);
    GLuint fragment = api.CreateShader(4, kFragmentShader);
    // Compile and link are checked: a program that failed would still be answered as made, and the
    // shell would present through it a picture that never shows (a failure reported as success).
    // Either failed shader is reported and deleted by its check; the other goes too.
    const bool vertexCompiled = api.CheckShader(vertex);
    // Both checks run before either result is tested, so errors in both shaders reach the log.
    const bool fragmentCompiled = api.CheckShader(fragment);
    if (!vertexCompiled || !fragmentCompiled)
    {
        api.DeleteShader(vertex);
        api.DeleteShader(fragment);
        return false;
    }
    GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    // A location takes effect only at the next link, and Draw feeds attribute 0.
    api.gl.BindAttribLocation(program, 0, "vertex");
    api.LinkProgram(program);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    // CheckProgram has deleted the failed program; m_Program is still 0, so a later Create tries
    // again.
    if (!api.CheckProgram(program))
        return false;
    m_Program = program;
    m_TextureLocation = api.gl.GetUniformLocation(m_Program, "tex");
    m_VertexBuffer = api.CreateBuffer(kGlesBufferArray, sizeof(kBlitQuadVertices), kBlitQuadVertices, GL_STATIC_DRAW);
    m_IndexBuffer = api.CreateBuffer(kGlesBufferElementArray, sizeof(kBlitQuadIndices), kBlitQuadIndices, GL_STATIC_DRAW);

    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    m_Depth = static_cast<const GlesDepthState*>(device.CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 0;
    m_Stencil = static_cast<const GlesStencilState*>(device.CreateStencilState(stencil));
    m_Blend = static_cast<const GlesBlendState*>(device.CreateBlendState(GfxBlendState()));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    m_Raster = static_cast<const GlesRasterState*>(device.CreateRasterState(raster));
    SetShellBlitProgramDestroyer(&DestroyShellBlitProgramGLES);
    return true;
}

// The caller chooses target and viewport. Does nothing before a successful Create.
void GlesBlitProgram::Draw(GfxDeviceGLES& device, TextureID texture)
{
    if (m_Program == 0)
        return;
    GlesApi& api = device.GetApi();
    GlesDeviceState& state = device.GetState();
    state.UseProgram(m_Program, false, 0);
    // Four floats per corner with stride 0, which GL reads as tightly packed: 16 bytes each.
    api.EnableVertexAttribute(0, m_VertexBuffer, 0, 4, kChannelFormatFloat, 0, 0);
    api.BindElementArrayBuffer(m_IndexBuffer);
    state.BindTexture(FindGlesTextureName(texture), 2, 0, GlesDeviceState::kNoBuiltinSampler);
    // Uniforms go to the current program, so this must follow UseProgram.
    api.gl.Uniform1i(m_TextureLocation, 0);
    device.SetBlendState(m_Blend, 0.0f);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetRasterState(m_Raster);
    api.gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    api.BindElementArrayBuffer(0);
}

// The final reset matters: the deletes leave a nonzero marker in the names, which IsCreated would
// read as a live program. The state pointers are dropped, not freed.
void GlesBlitProgram::Destroy(GlesApi& api)
{
    if (m_Program != 0)
        api.DeleteProgram(m_Program);
    if (m_VertexBuffer != 0)
        api.DeleteBuffer(m_VertexBuffer);
    if (m_IndexBuffer != 0)
        api.DeleteBuffer(m_IndexBuffer);
    *this = GlesBlitProgram();
}
