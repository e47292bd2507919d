#pragma once
#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/TextureID.h"

class GfxDeviceGLES;
class GlesApi;
struct GlesBlendState;
struct GlesDepthState;
struct GlesRasterState;
struct GlesStencilState;

// The full-screen program the shell shows an offscreen image with: a textured quad over the whole
// target, opaque, without depth, stencil or culling. The shell creates it lazily and it goes with
// the device (DestroyShellBlitProgram at tear-down).
class GlesBlitProgram
{
public:
    static const char* const kVertexShader;
    static const char* const kFragmentShader;

    // True when the program is (or now is) compiled and linked, with its quad buffers and states.
    // A shader that fails to compile or a program that fails to link leaves nothing behind.
    bool Create(GfxDeviceGLES& device);
    // Draws the texture over the bound target; the texture id must be known to the device.
    void Draw(GfxDeviceGLES& device, TextureID texture);
    // Deletes the program and buffers and clears every member.
    void Destroy(GlesApi& api);

    bool IsCreated() const { return m_Program != 0; }
    GLuint GetProgram() const { return m_Program; }

private:
    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TextureLocation = -1;
    const GlesDepthState* m_Depth = nullptr;
    const GlesStencilState* m_Stencil = nullptr;
    const GlesBlendState* m_Blend = nullptr;
    const GlesRasterState* m_Raster = nullptr;
};

// The shell's one blit program. Creating it installs its destruction as the shell's blit-program
// destroyer, which the device runs at tear-down on the current GlesApi.
GlesBlitProgram& GetShellBlitProgramGLES();
