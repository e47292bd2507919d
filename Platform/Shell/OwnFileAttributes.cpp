#include "Platform/Shell/OwnFileAttributes.h"

#include <cerrno>
#include <cstdint>
#include <sys/xattr.h>

#include "Platform/Shell/OwnFileNames.h"

namespace
{
// The access list a file keeps in an extended attribute: a version word, then eight bytes an entry (a
// tag, the permission bits, an id), little-endian.
constexpr const char* kAccessListAttribute = "system.posix_acl_access";

// Calls entry(entry) for each entry of an access list; false for a list that is no list.
template <typename Entry>
bool ForEachAccessListEntry(const std::string& list, Entry entry)
{
    if (list.size() < 4 || (list.size() - 4) % 8 != 0)
        return false;
    for (size_t at = 4; at < list.size(); at += 8)
    {
        const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(list[at + i])); };
        OwnFileAccessEntry read;
        read.kind = static_cast<uint16_t>(byte(0) | (byte(1) << 8));
        read.permissions = static_cast<mode_t>(byte(2) & 07);
        read.id = byte(4) | (byte(5) << 8) | (byte(6) << 16) | (byte(7) << 24);
        entry(read);
    }
    return true;
}

// The group bits a file keeps in place of an access list it could not keep: the owning group's own
// entry within the list's mask. The mode's group bits hold the mask, which also covers the users and
// groups the list names, so kept as they are they would give the owning group their access.
mode_t GroupBitsWithoutAccessList(const std::string& list, mode_t groupBits)
{
    mode_t owningGroup = 0;
    mode_t mask = 07;
    const bool isList = ForEachAccessListEntry(list, [&](const OwnFileAccessEntry& entry) {
        if (entry.kind == OwnFileAccessEntry::kOwningGroup)
            owningGroup = entry.permissions;
        else if (entry.kind == OwnFileAccessEntry::kMask)
            mask = entry.permissions;
    });
    return isList ? ((owningGroup & mask) << 3) & groupBits : 0;
}

// The value of one extended attribute, into value: get(data, size) is getxattr(2) of it.
template <typename Get>
bool ReadAttributeWith(Get get, std::string& value)
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = get(value.data(), value.size());
        if (got >= 0)
        {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        // Grown between the two calls: asked again.
        if (errno != ERANGE)
            return false;
    }
    return false;
}
} // namespace

void KeepOwnFileAttributes(int fd, int replaced, OwnFileSetAttributeFunction setAttribute, mode_t& mode, std::string& notKept)
{
    // Read from the file whose mode and owner the new file keeps, whatever its name is now: an O_PATH
    // descriptor has no attribute calls of its own.
    const std::string path = OwnFileDescriptorPath(replaced);
    auto lost = [&](const std::string& what, int error) {
        notKept += (notKept.empty() ? "" : ", and ") + ("lost " + what) + OwnFileSystemReason(error);
    };
    std::string names;
    ssize_t size = -1;
    for (int attempt = 0; attempt < 4 && size < 0; ++attempt)
    {
        size = listxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            break;
        names.resize(static_cast<size_t>(size));
        size = listxattr(path.c_str(), names.data(), names.size());
        if (size < 0 && errno != ERANGE)
            break;
    }
    if (size < 0)
    {
        const int error = errno;
        if (error != ENOTSUP && error != EOPNOTSUPP)
            lost("its extended attributes", error);
        return;
    }
    names.resize(static_cast<size_t>(size));
    fremovexattr(fd, kAccessListAttribute);
    for (size_t at = 0; at < names.size();)
    {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        if (name.empty())
            continue;
        const bool accessList = name == kAccessListAttribute;
        std::string value;
        if (!ReadAttributeWith([&](void* data, size_t bytes) { return getxattr(path.c_str(), name.c_str(), data, bytes); }, value))
        {
            // One gone since it was listed has nothing to keep. An access list that cannot be read
            // leaves its group nothing, as its entries are not known.
            const int error = errno;
            if (error == ENODATA)
                continue;
            lost(accessList ? std::string("its access list") : "its attribute '" + name + "'", error);
            if (accessList)
                mode &= ~static_cast<mode_t>(070);
            continue;
        }
        if (setAttribute(fd, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        const int error = errno;
        if (accessList)
        {
            lost("its access list", error);
            mode = (mode & ~static_cast<mode_t>(070)) | GroupBitsWithoutAccessList(value, mode & 070);
        }
        else
            lost("its attribute '" + name + "'", error);
    }
}

std::vector<mode_t> OwnFileAccessOfEachUser(int fd, const struct stat& info)
{
    std::vector<mode_t> access{(info.st_mode >> 6) & 07, (info.st_mode >> 3) & 07, info.st_mode & 07};
    std::string list;
    if (!ReadAttributeWith([&](void* data, size_t size) { return fgetxattr(fd, kAccessListAttribute, data, size); }, list))
        return access;
    std::vector<mode_t> listed;
    mode_t mask = 07;
    const bool isList = ForEachAccessListEntry(list, [&](const OwnFileAccessEntry& entry) {
        if (entry.kind == OwnFileAccessEntry::kUser || entry.kind == OwnFileAccessEntry::kOwningGroup || entry.kind == OwnFileAccessEntry::kGroup)
            listed.push_back(entry.permissions);
        else if (entry.kind == OwnFileAccessEntry::kMask)
            mask = entry.permissions;
    });
    if (!isList)
        return access;
    // The mode's group bits are the mask then, not any user's access.
    access.erase(access.begin() + 1);
    for (const mode_t permissions : listed)
        access.push_back(permissions & mask);
    return access;
}

bool ReadOwnFileAccessList(int fd, std::vector<OwnFileAccessEntry>& entries, int& error)
{
    entries.clear();
    error = 0;
    // Through the descriptor's own path: an O_PATH descriptor has no attribute calls.
    const std::string path = OwnFileDescriptorPath(fd);
    std::string list;
    if (!ReadAttributeWith([&](void* data, size_t size) { return getxattr(path.c_str(), kAccessListAttribute, data, size); }, list))
    {
        error = errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP ? 0 : errno;
        return false;
    }
    if (!ForEachAccessListEntry(list, [&](const OwnFileAccessEntry& entry) { entries.push_back(entry); }))
    {
        entries.clear();
        error = EINVAL;
        return false;
    }
    return true;
}
