/*
 * Takes the numbers listed under /proc/self/fd as the process's descriptors and filters that one
 * list by link target or by bound port, or just counts it. The list is a snapshot: a descriptor
 * that another thread closes afterwards fails its own lookup and is passed over, though the count
 * still holds it. When the folder cannot be opened, the list is empty.
 */
#include "Tests/Support/OpenDescriptors.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::vector<int> OpenDescriptors()
{
    std::vector<int> descriptors;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return descriptors;
    // Reading the folder takes a descriptor that shows up in the listing itself; it is left out,
    // as it is gone after closedir.
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder))
    {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const int descriptor = std::atoi(entry->d_name);
        if (descriptor != own)
            descriptors.push_back(descriptor);
    }
    closedir(folder);
    return descriptors;
}

// Where what the descriptor is open on stands, as /proc/self/fd gives it.
std::filesystem::path OpenDescriptorTarget(int descriptor, std::error_code& error)
{
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
}
} // namespace

std::vector<int> DescriptorsOnFile(const std::string& path)
{
    std::error_code error;
    // The links in /proc/self/fd name resolved paths, so the path is resolved too; one that does
    // not exist gives an empty list.
    const std::filesystem::path wanted = std::filesystem::canonical(path, error);
    std::vector<int> found;
    if (error)
        return found;
    for (int descriptor : OpenDescriptors())
    {
        const std::filesystem::path target = OpenDescriptorTarget(descriptor, error);
        if (!error && target == wanted)
            found.push_back(descriptor);
    }
    return found;
}

std::vector<int> SocketsOnPort(int port)
{
    std::vector<int> found;
    for (int descriptor : OpenDescriptors())
    {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        // Stays -1 for other families, such as a Unix socket, so that these match no port.
        int bound = -1;
        if (address.ss_family == AF_INET)
            bound = ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        else if (address.ss_family == AF_INET6)
            bound = ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        if (bound == port)
            found.push_back(descriptor);
    }
    return found;
}

bool IsClosedOnExec(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFD);
    return flags != -1 && (flags & FD_CLOEXEC) != 0;
}

size_t OpenDescriptorCount()
{
    return OpenDescriptors().size();
}

std::string NameOfFileOn(int descriptor)
{
    struct stat status{};
    // A removed file has no links left, yet its /proc link would still read as the old path with "
    // (deleted)" after it.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink == 0)
        return std::string();
    std::error_code error;
    const std::filesystem::path target = OpenDescriptorTarget(descriptor, error);
    return error ? std::string() : target.string();
}
