#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
std::string g_ProgramBinaryCacheFolder;

// The whole file, or false when it cannot be opened or read.
bool ProgramBinaryReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}
} // namespace

const std::string& GetProgramBinaryCacheFolder() { return g_ProgramBinaryCacheFolder; }

std::string ProgramBinaryCacheFileName(std::string_view source)
{
    Hash128 hash;
    SpookyHash128(source.data(), source.size(), hash);
    static const char kDigits[] = "0123456789abcdef";
    std::string name;
    name.reserve(32);
    for (uint8_t byte : hash.bytes)
    {
        name += kDigits[byte >> 4];
        name += kDigits[byte & 15];
    }
    return name;
}

bool InitProgramBinaryCache(GlesApi& api)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.rendererString.find("Immersion") != std::string::npos || caps.gles.isVivante)
        return false;
    if (api.gl.GetProgramBinary == nullptr || api.gl.ProgramBinary == nullptr)
        return false;
    GLint formats = 0;
    api.gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats < 1)
        return false;
    // Without a caches folder the path would start at the file-system root: no cache then.
    const char* caches = CachesDirectory();
    if (caches == nullptr || caches[0] == '\0')
        return false;
    g_ProgramBinaryCacheFolder = std::string(caches) + "/QuarnShaderCache/";
    if (!FileExists(g_ProgramBinaryCacheFolder))
        CreateDirectory(g_ProgramBinaryCacheFolder);
    return true;
}

bool LoadProgramBinaryFromCache(GlesApi& api, const std::string& fileName, const std::string& vertexText, ChannelAssigns& channels,
                                GLuint& program)
{
    if (g_ProgramBinaryCacheFolder.empty())
        return false;
    std::vector<uint8_t> bytes;
    if (!ProgramBinaryReadFile(g_ProgramBinaryCacheFolder + fileName, bytes))
        return false;
    // A file without its format word is treated as absent.
    if (bytes.size() < 4)
        return false;
    program = api.CreateProgram();
    if (GlslBindVertexAttributes(api, vertexText, channels, program))
    {
        uint32_t format = 0;
        std::memcpy(&format, bytes.data(), 4);
        api.gl.ProgramBinary(program, format, bytes.data() + 4, static_cast<GLsizei>(bytes.size() - 4));
        GLint linked = 0;
        api.gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != 0)
            return true;
    }
    api.DeleteProgram(program);
    return false;
}

void StoreProgramBinaryInCache(GlesApi& api, GLuint program, const std::string& fileName)
{
    if (g_ProgramBinaryCacheFolder.empty())
        return;
    GLint length = 0;
    api.gl.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<uint8_t> bytes(static_cast<size_t>(length) + 4, 0);
    GLenum format = 0;
    api.gl.GetProgramBinary(program, length, nullptr, &format, bytes.data() + 4);
    const uint32_t formatWord = format;
    std::memcpy(bytes.data(), &formatWord, 4);
    FILE* file = std::fopen((g_ProgramBinaryCacheFolder + fileName).c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
