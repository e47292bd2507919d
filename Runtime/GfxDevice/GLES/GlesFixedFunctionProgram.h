#pragma once
#include <cstddef>

#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

class GfxDeviceGLES;
class GlesApi;
class GlesDeviceState;

// A linked emulation program for one fixed-function key. The shaders belong to the cache's shader
// maps; the program deletes only its GL program.
class GlesFixedFunctionProgram
{
public:
    GlesFixedFunctionProgram(GlesApi& api, GLuint vertexShader, GLuint fragmentShader);
    ~GlesFixedFunctionProgram();
    GlesFixedFunctionProgram(const GlesFixedFunctionProgram&) = delete;
    GlesFixedFunctionProgram& operator=(const GlesFixedFunctionProgram&) = delete;

    // Before each draw: makes it current, resets the uniform-buffer bindings and sends the built-in
    // values its uniforms read.
    void Prepare(GfxDeviceGLES& device);

    GLuint GetProgram() const { return m_Program; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }

private:
    GlslUniformCache m_UniformCache;
    GLuint m_Program = 0;
    GpuProgramParameters m_Parameters;
};

// The fixed-function key of the device state: lighting and lights, the combiners and dimensions of
// the first stageCount texture-unit records (the stages the texture combiners set; textures bound
// for other work raise the record's unit count but are no stages), the vertex-colour flag, the fog
// mode given (-1 counts as none) and the current blend state's alpha test.
FixedFunctionKey BuildFixedFunctionKeyGLES(const GlesDeviceState& state, int stageCount, int fogMode);

// The process-wide emulation programs and shaders: programs by the whole key (null for a key whose
// build failed, never retried), vertex shaders by the key's vertex part, fragment shaders by its
// fragment part, so that keys share what they can. Used on the thread that executes device
// commands.
namespace GlesFixedFunctionProgramCache
{
// The program of the key, generated, compiled and linked on first use.
GlesFixedFunctionProgram* GetProgram(GlesApi& api, const FixedFunctionKey& key);
// Deletes every shader and program and empties the maps.
void Clear(GlesApi& api);
size_t GetProgramCount();
size_t GetVertexShaderCount();
size_t GetFragmentShaderCount();
} // namespace GlesFixedFunctionProgramCache
