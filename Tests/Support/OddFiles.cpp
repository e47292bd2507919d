#include "Tests/Support/OddFiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <future>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
bool PlantFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }
bool PlantPipe(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }
bool PlantDeviceLink(const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }
} // namespace

bool MakeSocketFile(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A socket's name holds 107 bytes, which a long temporary folder passes. Such a path is bound as
    // the name inside its folder, reached through a descriptor of the folder: only the name itself
    // has to fit. Never by changing the working folder, which every thread of the tests shares.
    int folder = -1;
    std::string bound = path;
    if (path.size() >= sizeof(address.sun_path))
    {
        const size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        folder = open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        bound = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
        if (bound.size() >= sizeof(address.sun_path))
        {
            close(folder);
            errno = ENAMETOOLONG;
            return false;
        }
    }
    std::memcpy(address.sun_path, bound.c_str(), bound.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    const int error = errno;
    if (fd >= 0)
        close(fd);
    if (folder >= 0)
        close(folder);
    if (!ok)
        errno = error;
    return ok;
}

const std::vector<OddFile>& OddFiles()
{
    static const std::vector<OddFile> kinds = {
        {"a folder", &PlantFolder, "is a folder, not a file"},
        {"a named pipe", &PlantPipe, "is a named pipe, not a file"},
        {"a link to a device", &PlantDeviceLink, "is a device, not a file"},
        {"a socket", &MakeSocketFile, "is a socket, not a file"},
    };
    return kinds;
}

bool MakeSparseFile(const std::string& path, off_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && ftruncate(fd, size) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

bool BackdateFile(const std::string& path, long seconds)
{
    // Whole seconds of the clock that time() reads, which may lag a finer reading by a tick: a file set
    // back a day reads as a day old at once.
    timespec then{};
    then.tv_sec = std::time(nullptr) - seconds;
    const timespec times[2] = {then, then};
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ReturnsWithoutWaitingOnThePipe(const std::string& pipe, const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    const int other = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    done.wait();
    if (other >= 0)
        close(other);
    return false;
}

bool MakeLinkLoop(const std::string& folder)
{
    return symlink(".", (folder + "/x").c_str()) == 0 && symlink(".", (folder + "/y").c_str()) == 0;
}

void RemoveLinkLoop(const std::string& folder)
{
    unlink((folder + "/x").c_str());
    unlink((folder + "/y").c_str());
}

bool EndsBeforeItIsLetGo(const std::function<void()>& call, const std::function<void()>& letGo)
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    letGo();
    done.wait();
    return false;
}
