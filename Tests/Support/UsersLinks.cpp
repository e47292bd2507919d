#include "Tests/Support/UsersLinks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool MakeFolderOf(const std::string& path, uid_t owner, mode_t mode)
{
    return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), owner, owner) == 0 && chmod(path.c_str(), mode) == 0;
}

bool PutFileOf(const std::string& path, uid_t owner, mode_t mode, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return chown(path.c_str(), owner, owner) == 0 && chmod(path.c_str(), mode) == 0;
}
} // namespace

UsersLinks::UsersLinks(const std::string& top, const std::string& bytes)
{
    char real[PATH_MAX];
    if ((mkdir(top.c_str(), 0755) != 0 && errno != EEXIST) || realpath(top.c_str(), real) == nullptr)
        return;
    m_Top = real;
    m_Home = m_Top + "/home";
    m_UsersFolder = m_Top + "/kept";
    const std::string roots = m_Top + "/roots";
    const std::string others = m_Top + "/others";
    m_Targets = {
        {"a name in a folder of root's where nothing stands", roots + "/newfile", false, "a new name in a folder of root's"},
        {"another user's file", others + "/prefs.bin", false, "a file of uid " + std::to_string(kLinkedOtherUser) + "'s"},
        {"a file of root's", roots + "/rootfile", false, "a file of root's"},
        {"a file of the user's own", m_UsersFolder + "/own.bin", true, ""},
        {"a name in a folder of the user's where nothing stands", m_UsersFolder + "/new.bin", true, ""},
    };
    m_Ready = chmod(m_Top.c_str(), 0755) == 0 && MakeFolderOf(m_Home, kLinkingUser, 0755) && MakeFolderOf(m_UsersFolder, kLinkingUser, 0755) &&
              mkdir(roots.c_str(), 0755) == 0 && MakeFolderOf(others, kLinkedOtherUser, 0700) &&
              PutFileOf(m_Targets[1].path, kLinkedOtherUser, 0600, bytes) && PutFileOf(m_Targets[2].path, 0, 0644, bytes) &&
              PutFileOf(m_Targets[3].path, kLinkingUser, 0600, bytes);
}

bool UsersLinks::Link(const std::string& inHome, const UsersLinkTarget& target) const
{
    std::string folder = m_Home;
    for (size_t slash = inHome.find('/'); slash != std::string::npos; slash = inHome.find('/', slash + 1))
    {
        folder = m_Home + "/" + inHome.substr(0, slash);
        struct stat info;
        if (lstat(folder.c_str(), &info) != 0 && !MakeFolderOf(folder, kLinkingUser, 0755))
            return false;
    }
    const std::string link = m_Home + "/" + inHome;
    return symlink(target.path.c_str(), link.c_str()) == 0 && lchown(link.c_str(), kLinkingUser, kLinkingUser) == 0;
}

std::string UsersLinks::NotTheUsers() const
{
    std::ostringstream all;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(m_Top, error); entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error))
    {
        const std::string path = entry->path().string();
        if (path == m_Home || path == m_UsersFolder)
        {
            entry.disable_recursion_pending();
            continue;
        }
        struct stat info;
        if (lstat(path.c_str(), &info) != 0)
            continue;
        all << path << " " << std::oct << (info.st_mode & S_IFMT) << " " << std::dec << info.st_uid << ":" << info.st_gid << " " << std::oct
            << (info.st_mode & 07777) << std::dec;
        if (S_ISREG(info.st_mode))
        {
            std::ifstream file(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            all << " '" << bytes.str() << "'";
        }
        all << "\n";
    }
    return all.str();
}
