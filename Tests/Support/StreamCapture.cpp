#include "Tests/Support/StreamCapture.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace
{
// A file in the program's temporary folder that has no name, open for reading and writing and closed on
// exec; -1 with errno set when none can be made.
int UnnamedCaptureFile()
{
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    int file = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return file;
    // A file system without unnamed files: the name stands only until the unlink just after.
    std::string path = folder + "/quarn-capture-XXXXXX";
    file = mkostemp(path.data(), O_CLOEXEC);
    if (file >= 0)
        unlink(path.c_str());
    return file;
}

// The name GoogleTest asks mkstemp to fill in for each captured stream.
constexpr char kFrameworkCaptureTemplate[] = "/tmp/gtest_captured_stream.XXXXXX";
// "/proc/self/fd/", slashes to make up the template's length, and the descriptor's number.
constexpr char kOwnDescriptors[] = "/proc/self/fd/";

struct HeldCapture
{
    int descriptor = -1;
    std::array<char, sizeof(kFrameworkCaptureTemplate)> name{};
};

std::atomic<bool> g_FrameworkCapturesUnnamed{false};
// GoogleTest holds two captures at once at the most, one of standard output and one of standard error (a
// death test's is the latter); the rest is room to spare.
std::mutex g_HeldCapturesMutex;
HeldCapture g_HeldCaptures[8];

// The unnamed file for one of GoogleTest's captures, held open under the name given back in place of the
// template until GoogleTest removes it (after it has read the file back through that name): the
// descriptor mkstemp returns is one GoogleTest closes as soon as the stream is on the file.
int HoldFrameworkCapture(char* name)
{
    std::lock_guard<std::mutex> lock(g_HeldCapturesMutex);
    HeldCapture* slot = nullptr;
    for (HeldCapture& held : g_HeldCaptures)
        if (held.descriptor < 0)
        {
            slot = &held;
            break;
        }
    if (slot == nullptr)
    {
        errno = EMFILE;
        return -1;
    }
    const int file = UnnamedCaptureFile();
    if (file < 0)
        return -1;
    const int given = fcntl(file, F_DUPFD, 0);
    if (given < 0)
    {
        const int error = errno;
        close(file);
        errno = error;
        return -1;
    }
    const std::string number = std::to_string(file);
    const size_t length = sizeof(kFrameworkCaptureTemplate) - 1;
    std::string path = kOwnDescriptors;
    path.append(length - path.size() - number.size(), '/');
    path += number;
    slot->descriptor = file;
    std::memcpy(slot->name.data(), path.c_str(), length + 1);
    std::memcpy(name, path.c_str(), length);
    return given;
}

// Closes the file held under the name; false when no capture is held under it.
bool ReleaseFrameworkCapture(const char* name)
{
    std::lock_guard<std::mutex> lock(g_HeldCapturesMutex);
    for (HeldCapture& held : g_HeldCaptures)
        if (held.descriptor >= 0 && std::strcmp(held.name.data(), name) == 0)
        {
            close(held.descriptor);
            held.descriptor = -1;
            return true;
        }
    return false;
}
} // namespace

// Every other template is made as the C library makes it (mkostemp without flags is mkstemp).
extern "C" int mkstemp(char* name)
{
    if (g_FrameworkCapturesUnnamed.load() && std::strcmp(name, kFrameworkCaptureTemplate) == 0)
        return HoldFrameworkCapture(name);
    return mkostemp(name, 0);
}

// Every other path is removed by the C library's remove.
extern "C" int remove(const char* path) noexcept
{
    if (ReleaseFrameworkCapture(path))
        return 0;
    static const auto libraryRemove = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "remove"));
    if (libraryRemove == nullptr)
    {
        errno = ENOSYS;
        return -1;
    }
    return libraryRemove(path);
}

void KeepFrameworkCapturesUnnamed()
{
    g_FrameworkCapturesUnnamed.store(true);
}

StreamCapture::StreamCapture(int descriptor) : m_Descriptor(descriptor)
{
    m_File = UnnamedCaptureFile();
    if (m_File < 0)
        throw std::runtime_error(std::string("cannot make a file to capture a stream in: ") + std::strerror(errno));
    std::fflush(nullptr);
    m_Saved = fcntl(m_Descriptor, F_DUPFD_CLOEXEC, 0);
    if (m_Saved < 0 || dup2(m_File, m_Descriptor) < 0)
    {
        const std::string error = std::strerror(errno);
        if (m_Saved >= 0)
            close(m_Saved);
        close(m_File);
        throw std::runtime_error("cannot capture descriptor " + std::to_string(m_Descriptor) + ": " + error);
    }
}

StreamCapture::~StreamCapture()
{
    Finish();
}

std::string StreamCapture::Finish()
{
    if (m_Saved < 0)
        return std::string();
    std::fflush(nullptr);
    dup2(m_Saved, m_Descriptor);
    close(m_Saved);
    m_Saved = -1;
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    for (;;)
    {
        const ssize_t count = pread(m_File, buffer, sizeof(buffer), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
        offset += count;
    }
    close(m_File);
    m_File = -1;
    return text;
}
