#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/CacheReaderBase.h"

namespace
{
std::string g_ProgramBinaryCacheFolder;
// A cache that cannot be written is told once per device start, not once per program.
bool g_ProgramBinaryCacheWriteReported = false;
// The file the driver refused last, kept until the program is built from source and stored: what the
// driver then makes of the same program shows whether the file was cut short (or grown).
std::string g_RefusedFilePath;
std::vector<uint8_t> g_RefusedFileBytes;

void ForgetRefusedProgramBinary()
{
    g_RefusedFilePath.clear();
    std::vector<uint8_t>().swap(g_RefusedFileBytes);
}

// Writes every byte to the descriptor; false with errno set when the system refuses.
bool ProgramBinaryWriteAll(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The file goes in place whole or not at all: written under a name of its own, then renamed over
// the old one, so a full disk or a crash never leaves a short file where the next run looks.
bool ProgramBinaryWriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason)
{
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = ProgramBinaryWriteAll(fd, bytes.data(), bytes.size());
    if (!ok)
        reason = std::strerror(errno);
    if (close(fd) != 0 && ok)
    {
        reason = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        reason = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

enum class ProgramBinaryRead
{
    kRead,
    kAbsent,     // there is no file to open
    kUnreadable, // the file opens but cannot be read whole
};

// The whole file.
ProgramBinaryRead ProgramBinaryReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr)
        return ProgramBinaryRead::kAbsent;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok ? ProgramBinaryRead::kRead : ProgramBinaryRead::kUnreadable;
}

// Whether one of the two holds the other's bytes and more: a file the driver refused, against what the
// same driver makes of the same program. A binary of another driver version differs within the
// shorter; one cut short, or with bytes added at its end, agrees to there.
bool ProgramBinaryCutOrGrown(const std::vector<uint8_t>& file, const std::vector<uint8_t>& made)
{
    const size_t shorter = std::min(file.size(), made.size());
    return file.size() != made.size() && std::memcmp(file.data(), made.data(), shorter) == 0;
}

// Takes the errors the driver raised since the last look; true when there was one.
// The first error the driver raised (GL_NO_ERROR for none); the others are taken too.
GLenum ProgramBinaryTakeErrors(GlesApi& api)
{
    GLenum first = GL_NO_ERROR;
    // A lost context can answer with an error for ever: a few looks are enough.
    for (int look = 0; look < 8; ++look)
    {
        const GLenum error = api.gl.GetError();
        if (error == GL_NO_ERROR)
            break;
        if (first == GL_NO_ERROR)
            first = error;
    }
    return first;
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
    // A folder that cannot be used is told in one line, with the system's reason: a caches folder
    // that could not be made was told where it was made, and one that cannot take this folder is told
    // by CreateDirectory. Every write into the missing folder would then fail for want of it, and say
    // no more than "No such file or directory": those go untold.
    const bool folderFailed =
        !DirectoryExists(caches) || (!FileExists(g_ProgramBinaryCacheFolder) && !CreateDirectory(g_ProgramBinaryCacheFolder));
    g_ProgramBinaryCacheWriteReported = folderFailed;
    return true;
}

bool LoadProgramBinaryFromCache(GlesApi& api, const std::string& fileName, const std::string& vertexText, ChannelAssigns& channels,
                                GLuint& program)
{
    if (g_ProgramBinaryCacheFolder.empty())
        return false;
    const std::string path = g_ProgramBinaryCacheFolder + fileName;
    ForgetRefusedProgramBinary();
    std::vector<uint8_t> bytes;
    const ProgramBinaryRead read = ProgramBinaryReadFile(path, bytes);
    if (read == ProgramBinaryRead::kAbsent)
        return false;
    // The store puts a file in place whole, with a binary after the format word: a file without one,
    // or that cannot be read, is damaged.
    if (read == ProgramBinaryRead::kUnreadable || bytes.size() <= 4)
    {
        ReportCorruptedFile(path);
        return false;
    }
    program = api.CreateProgram();
    if (GlslBindVertexAttributes(api, vertexText, channels, program))
    {
        uint32_t format = 0;
        std::memcpy(&format, bytes.data(), 4);
        api.gl.ProgramBinary(program, format, bytes.data() + 4, static_cast<GLsizei>(bytes.size() - 4));
        // A binary of another driver version is refused quietly (not linked) and simply replaced by the
        // next link. A file the driver raises an error on (a format word it does not know) is damaged:
        // it is told with the advice for damaged cache files, and the error is taken here, where it
        // belongs, instead of surfacing at some later check. A driver out of memory says nothing about
        // the file.
        const GLenum error = ProgramBinaryTakeErrors(api);
        const bool damaged = error != GL_NO_ERROR && error != GL_OUT_OF_MEMORY;
        GLint linked = 0;
        api.gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != 0 && error == GL_NO_ERROR)
            return true;
        if (damaged)
        {
            ReportCorruptedFile(path);
        }
        else if (error == GL_NO_ERROR)
        {
            g_RefusedFilePath = path;
            g_RefusedFileBytes = std::move(bytes);
        }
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
    // A binary the driver could not hand out (out of memory, most often) would be a damaged file.
    if (ProgramBinaryTakeErrors(api) != GL_NO_ERROR || format == 0)
        return;
    const uint32_t formatWord = format;
    std::memcpy(bytes.data(), &formatWord, 4);
    const std::string path = g_ProgramBinaryCacheFolder + fileName;
    if (path == g_RefusedFilePath && ProgramBinaryCutOrGrown(g_RefusedFileBytes, bytes))
        ReportCorruptedFile(path);
    ForgetRefusedProgramBinary();
    std::string reason;
    if (ProgramBinaryWriteFile(path, bytes, reason) || g_ProgramBinaryCacheWriteReported)
        return;
    g_ProgramBinaryCacheWriteReported = true;
    WarningString("Shader binary cache: '" + path + "' could not be written (" + reason +
                  "); programs that are not cached are compiled again at every start.");
}
