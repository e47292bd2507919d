#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/WholeFile.h"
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
// Set from a device start on when the folder could not be made, or when a file of it could not be read:
// the cache is then neither read nor written again until the next start.
bool g_ProgramBinaryCacheSkipped = false;
// A cache that cannot be written is told once per device start, not once per program.
bool g_ProgramBinaryCacheWriteReported = false;
// A cache file that is damaged, unreadable or cannot be written falls back to compiling from source as
// a silent cache would, and is told as every damaged or refused file of the player is: left untold, a
// damaged file would cost a compile at every start with nothing to say why.
// The damaged files told since the device started and not written anew since: a program built twice
// finds its file damaged twice when it cannot be written anew (a folder in its place), and is told once.
std::set<std::string> g_ProgramBinaryDamageTold;

void ReportDamagedProgramBinary(const std::string& path)
{
    if (g_ProgramBinaryDamageTold.insert(path).second)
        ReportCorruptedFile(path);
}

// A file the system will not let the player read (the folder cannot be entered, the file's mode, an
// I/O error, a run as root kept out by the user's rights) says nothing of its bytes: it is not damaged,
// and removing it is no advice. The other files are most likely kept out alike, so the cache is told
// once, with the system's reason, and skipped for the rest of the run; its writes would fail or be of
// no use to a cache that cannot be read, and are skipped too.
void SkipUnreadableProgramBinaryCache(const std::string& path, const OwnFileResult& read)
{
    g_ProgramBinaryCacheSkipped = true;
    std::string what = "'" + path + "' " + read.reason;
    {
        // As whoever the file was read as, for the words of a run as root that works as the user.
        const OwnFileIdentity acting(g_ProgramBinaryCacheFolder);
        // The folder when it is the folder that cannot be entered: that is what the user has to change.
        struct stat info;
        if (read.error == EACCES && acting.Refused().empty() && stat((g_ProgramBinaryCacheFolder + ".").c_str(), &info) != 0 &&
            errno == EACCES)
            what = "the folder '" + g_ProgramBinaryCacheFolder.substr(0, g_ProgramBinaryCacheFolder.size() - 1) + "' cannot be entered (" +
                   std::strerror(EACCES) + ")";
        what += acting.DeniedAfterReason(read.error);
    }
    WarningString("Shader binary cache: " + what +
                  "; the cache is not used in this run: its programs are compiled from source and none is stored.");
}

// Files of the first layout (the format word and the binary, nothing after) were named by the hash of
// the source alone: this layout's names hash it with another seed, so those files are never read and
// told as damaged, only left behind as the files of a changed source are.
constexpr uint64_t kProgramBinaryLayoutSeed = 2;
constexpr size_t kProgramBinaryWordBytes = 4;
constexpr size_t kProgramBinaryCheckBytes = sizeof(Hash128::bytes);

Hash128 ProgramBinaryCheckOf(const char* bytes, size_t size)
{
    Hash128 check;
    SpookyHash128(bytes, size, check);
    return check;
}

// Whether the file is whole as the store wrote it: a binary after the format word, and a check that
// agrees with every byte before it. A file cut short, grown or changed anywhere fails the check,
// whatever the driver would have made of it.
bool ProgramBinaryFileIsWhole(const std::string& file)
{
    if (file.size() <= kProgramBinaryWordBytes + kProgramBinaryCheckBytes)
        return false;
    const size_t checked = file.size() - kProgramBinaryCheckBytes;
    const Hash128 check = ProgramBinaryCheckOf(file.data(), checked);
    return std::memcmp(check.bytes, file.data() + checked, kProgramBinaryCheckBytes) == 0;
}

// The file goes in place whole or not at all: written to a temporary of this process's own beside it,
// then renamed over the old one, so a full disk, a crash or a kill never leaves a short file where the
// next run looks, and whatever stands at the temporary's name (a named pipe, a link to a user's file)
// is removed, never opened. The file's bytes reach the disk before its name does; the folder is not
// synced: a file lost with a power cut is compiled again, and a damaged one fails its check, is told
// and is written anew, so a cache file needs no more.
OwnFileWriteResult ProgramBinaryWriteFile(const std::string& path, const std::string& bytes)
{
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kName;
    options.sync = OwnFileSync::kFile;
    const OwnFileWriteResult written = WriteOwnFile(path, bytes, options);
    TellOwnFileNotKept(written);
    return written;
}

// Before the writes went through WriteOwnFile, a cache file's temporary was "<name>.tmp.<pid>": the pid
// such a name carries, 0 for any other name.
long FormerProgramBinaryTemporaryPid(std::string_view name)
{
    constexpr size_t kNameDigits = 32;
    constexpr std::string_view kMark = ".tmp.";
    if (name.size() <= kNameDigits + kMark.size() || name.size() > kNameDigits + kMark.size() + 10 ||
        name.find_first_not_of("0123456789abcdef") < kNameDigits || name.substr(kNameDigits, kMark.size()) != kMark)
        return 0;
    long value = 0;
    for (size_t i = kNameDigits + kMark.size(); i < name.size(); ++i)
    {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        value = value * 10 + (name[i] - '0');
    }
    return value <= INT32_MAX ? value : 0;
}

// The temporaries killed runs left, of either naming, once their process is gone.
void RemoveStaleProgramBinaryTemporaries(const std::string& folder)
{
    RemoveStaleOwnTemporariesIn(folder);
    RemoveStaleTemporariesNamedBy(folder, &FormerProgramBinaryTemporaryPid);
}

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

std::string EncodeProgramBinaryCacheFile(uint32_t format, const void* binary, size_t size)
{
    std::string file(kProgramBinaryWordBytes + size + kProgramBinaryCheckBytes, '\0');
    std::memcpy(file.data(), &format, kProgramBinaryWordBytes);
    if (size != 0)
        std::memcpy(file.data() + kProgramBinaryWordBytes, binary, size);
    const size_t checked = kProgramBinaryWordBytes + size;
    const Hash128 check = ProgramBinaryCheckOf(file.data(), checked);
    std::memcpy(file.data() + checked, check.bytes, kProgramBinaryCheckBytes);
    return file;
}

std::string ProgramBinaryCacheFileName(std::string_view source)
{
    Hash128 hash;
    hash.u64[0] = kProgramBinaryLayoutSeed;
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
    // by CreateDirectory. The cache is then skipped for the run: every write into the missing folder
    // would fail for want of it, and say no more than "No such file or directory".
    const bool folderFailed =
        !DirectoryExists(caches) || (!FileExists(g_ProgramBinaryCacheFolder) && !CreateDirectory(g_ProgramBinaryCacheFolder));
    g_ProgramBinaryCacheSkipped = folderFailed;
    g_ProgramBinaryCacheWriteReported = false;
    g_ProgramBinaryDamageTold.clear();
    // What the writes of killed runs left behind; a temporary of a player running now stays.
    if (!folderFailed)
        RemoveStaleProgramBinaryTemporaries(g_ProgramBinaryCacheFolder);
    return true;
}

bool LoadProgramBinaryFromCache(GlesApi& api, const std::string& fileName, const std::string& vertexText, ChannelAssigns& channels,
                                GLuint& program)
{
    if (g_ProgramBinaryCacheFolder.empty() || g_ProgramBinaryCacheSkipped)
        return false;
    const std::string path = g_ProgramBinaryCacheFolder + fileName;
    std::string bytes;
    const OwnFileResult read = ReadOwnFile(path, kOwnFileMaxBytes, bytes);
    if (read.outcome == OwnFileRead::kMissing)
        return false;
    if (read.outcome == OwnFileRead::kFailed)
    {
        SkipUnreadableProgramBinaryCache(path, read);
        return false;
    }
    // Whatever else stands there (a folder, a pipe, a file over the bound, one the store never left) is
    // damaged.
    if (read.outcome != OwnFileRead::kRead || !ProgramBinaryFileIsWhole(bytes))
    {
        ReportDamagedProgramBinary(path);
        return false;
    }
    program = api.CreateProgram();
    if (GlslBindVertexAttributes(api, vertexText, channels, program))
    {
        uint32_t format = 0;
        std::memcpy(&format, bytes.data(), kProgramBinaryWordBytes);
        const size_t binarySize = bytes.size() - kProgramBinaryWordBytes - kProgramBinaryCheckBytes;
        api.gl.ProgramBinary(program, format, bytes.data() + kProgramBinaryWordBytes, static_cast<GLsizei>(binarySize));
        // A binary of another driver version is refused quietly (not linked) and simply replaced by the
        // next link. A file the driver raises an error on (a format word it does not know) is damaged:
        // it is told with the advice for damaged cache files, and the error is taken here, where it
        // belongs, instead of surfacing at some later check. A driver out of memory says nothing about
        // the file.
        const GLenum error = ProgramBinaryTakeErrors(api);
        GLint linked = 0;
        api.gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != 0 && error == GL_NO_ERROR)
            return true;
        if (error != GL_NO_ERROR && error != GL_OUT_OF_MEMORY)
            ReportDamagedProgramBinary(path);
    }
    api.DeleteProgram(program);
    return false;
}

void StoreProgramBinaryInCache(GlesApi& api, GLuint program, const std::string& fileName)
{
    if (g_ProgramBinaryCacheFolder.empty() || g_ProgramBinaryCacheSkipped)
        return;
    GLint length = 0;
    api.gl.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<uint8_t> binary(static_cast<size_t>(length), 0);
    GLenum format = 0;
    api.gl.GetProgramBinary(program, length, nullptr, &format, binary.data());
    // A binary the driver could not hand out (out of memory, most often) would be a damaged file.
    if (ProgramBinaryTakeErrors(api) != GL_NO_ERROR || format == 0)
        return;
    const std::string path = g_ProgramBinaryCacheFolder + fileName;
    std::string reason;
    bool written = false;
    // A file the next read would refuse is not written.
    if (kProgramBinaryWordBytes + binary.size() + kProgramBinaryCheckBytes > kOwnFileMaxBytes)
        reason = "'" + path + "' could not be written (its binary of " + std::to_string(binary.size()) +
                 " bytes is more than a cache file may hold)";
    else
    {
        const OwnFileWriteResult result = ProgramBinaryWriteFile(path, EncodeProgramBinaryCacheFile(format, binary.data(), binary.size()));
        written = result.outcome == OwnFileWrite::kWritten;
        reason = result.reason;
    }
    if (written)
        g_ProgramBinaryDamageTold.erase(path);
    if (written || g_ProgramBinaryCacheWriteReported)
        return;
    g_ProgramBinaryCacheWriteReported = true;
    // The reason names the file where the write failed: the cache file, or its temporary beside it.
    WarningString("Shader binary cache: " + reason + "; programs that are not cached are compiled again at every start.");
}
