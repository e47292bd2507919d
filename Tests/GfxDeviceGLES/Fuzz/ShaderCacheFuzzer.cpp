// libFuzzer target over the shader binary cache: the input is the format word and the binary of a
// program's cache file, which the target writes with the check a whole file ends with, so that it
// passes the cache's own check and reaches Mesa's OpenGL ES driver (llvmpipe, headless EGL); a file
// whose check fails never gets that far, and the cache's tests cover those. A binary the driver takes
// is then built into a program as the device builds one, which finds it in the cache again and
// gathers its parameters from the driver. With QUARN_FUZZ_SEEDS naming a folder, the program is built
// once and the file the cache writes for it, without its check, is the first seed.
//
// The seeds are what this machine's Mesa writes: another Mesa refuses them (the driver checks its
// build and a checksum of the binary), which the target handles like any refused file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
const char* const kCacheFuzzProgram = "#version 300 es\n"
                                      "#ifdef VERTEX\n"
                                      "in highp vec4 in_POSITION0;\n"
                                      "in highp vec2 in_TEXCOORD0;\n"
                                      "out highp vec2 uv;\n"
                                      "uniform highp mat4 glstate_matrix_mvp;\n"
                                      "void main() { uv = in_TEXCOORD0; gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                                      "#endif\n"
                                      "#ifdef FRAGMENT\n"
                                      "precision mediump float;\n"
                                      "uniform vec4 _Color;\n"
                                      "uniform sampler2D _MainTex;\n"
                                      "in highp vec2 uv;\n"
                                      "out vec4 fragColor;\n"
                                      "void main() { fragColor = _Color * texture(_MainTex, uv); }\n"
                                      "#endif\n";
// What the program's vertex stage is, as the device cuts it from the source.
const char* const kCacheFuzzVertex = "#version 300 es\n"
                                     "in highp vec4 in_POSITION0;\n"
                                     "in highp vec2 in_TEXCOORD0;\n"
                                     "out highp vec2 uv;\n"
                                     "uniform highp mat4 glstate_matrix_mvp;\n"
                                     "void main() { uv = in_TEXCOORD0; gl_Position = glstate_matrix_mvp * in_POSITION0; }";

std::unique_ptr<TemporaryFolder> g_CacheFolder;
std::unique_ptr<MesaContextScope> g_CacheMesa;
std::unique_ptr<PropertyNamesScope> g_CacheNames;
GfxDeviceGLES* g_CacheDevice = nullptr;
std::string g_CacheFile;

// Ends the program before any static object goes: the driver and the device stay as they are.
[[noreturn]] void CacheFuzzGiveUp(const std::string& reason)
{
    std::fprintf(stderr, "%s\n", reason.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void CacheFuzzWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CacheFuzzWriteSeeds(const std::string& folder)
{
    {
        GpuProgramCreationRecord record;
        GlslGpuProgramGLES built(kCacheFuzzProgram, record);
        record.Destroy();
    }
    std::ifstream in(g_CacheFile, std::ios::binary);
    std::vector<uint8_t> binary{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The check that ends the file is the target's to add.
    if (binary.size() <= 4 + 16)
        CacheFuzzGiveUp("the driver gave no binary for the seed program");
    binary.resize(binary.size() - 16);
    CacheFuzzWrite(folder + "/seed-cache-0", binary);
    // The format word alone and a file cut in the middle of the binary.
    CacheFuzzWrite(folder + "/seed-cache-1", std::vector<uint8_t>(binary.begin(), binary.begin() + 4));
    CacheFuzzWrite(folder + "/seed-cache-2", std::vector<uint8_t>(binary.begin(), binary.begin() + std::ptrdiff_t(binary.size() / 2)));
}

// At exit, before the engine's own statics go: the device, then the context, then the folder.
void CacheFuzzShutdown()
{
    SetGfxDevice(nullptr);
    delete g_CacheDevice;
    g_CacheDevice = nullptr;
    g_CacheMesa.reset();
    g_CacheNames.reset();
    g_CacheFolder.reset();
}

void CacheFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int CacheFuzzQuiet(int, const char*, va_list) { return 0; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static IsolatedHome home;
    StartEngineCore(*argc, *argv);
    g_CacheFolder = std::make_unique<TemporaryFolder>("cachefuzz");
    // The driver hands out program binaries only with its own shader cache on; that cache lives in
    // the temporary folder.
    unsetenv("MESA_SHADER_CACHE_DISABLE");
    setenv("MESA_SHADER_CACHE_DIR", g_CacheFolder->Path("mesa").c_str(), 1);
    SetCachesDirectory(g_CacheFolder->Path());
    g_CacheNames = std::make_unique<PropertyNamesScope>();
    g_CacheMesa = std::make_unique<MesaContextScope>();
    if (!g_CacheMesa->Open())
        CacheFuzzGiveUp(std::string("no OpenGL ES context: ") + g_CacheMesa->LastError());
    g_CacheDevice = new GfxDeviceGLES();
    if (!g_CacheDevice->Init(2, 5))
        CacheFuzzGiveUp("the OpenGL ES device did not start");
    SetGfxDevice(g_CacheDevice);
    if (!GetGraphicsCaps().gles.programBinaryCacheEnabled)
        CacheFuzzGiveUp("the driver keeps no program binaries: the shader binary cache is off");
    g_CacheFile = GetProgramBinaryCacheFolder() + ProgramBinaryCacheFileName(kCacheFuzzProgram);
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        CacheFuzzWriteSeeds(folder);
    SetLogMessageHook(&CacheFuzzSilent);
    SetPrintHook(&CacheFuzzQuiet);
    std::atexit(&CacheFuzzShutdown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t format = 0;
    if (size >= 4)
        std::memcpy(&format, data, 4);
    const std::string file = size >= 4 ? EncodeProgramBinaryCacheFile(format, data + 4, size - 4) : std::string(data, data + size);
    CacheFuzzWrite(g_CacheFile, std::vector<uint8_t>(file.begin(), file.end()));
    GlesApi& api = *GetCurrentGlesApi();
    ChannelAssigns channels;
    GLuint program = 0;
    if (!LoadProgramBinaryFromCache(api, ProgramBinaryCacheFileName(kCacheFuzzProgram), kCacheFuzzVertex, channels, program))
        return 0;
    api.DeleteProgram(program);
    // Taken by the driver: the device builds the program from the same file.
    GpuProgramCreationRecord record;
    {
        GlslGpuProgramGLES built(kCacheFuzzProgram, record);
        built.IsSupported();
    }
    record.Destroy();
    api.gl.GetError();
    return 0;
}
