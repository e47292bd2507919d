#include "Platform/Shell/OwnFileIdentity.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Platform/Shell/OwnFileAttributes.h"
#include "Platform/Shell/UserDatabase.h"

namespace
{
constexpr int kOwnFileIdentityFolderOpen = O_PATH | O_DIRECTORY | O_CLOEXEC;
// As many links as the system itself follows in one path.
constexpr int kOwnFileIdentityLinkHops = 40;

// The names of a path pushed onto those still to be walked, its first name last.
void PushOwnFileIdentityNames(const std::string& path, std::vector<std::string>& names)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    names.insert(names.end(), parts.rbegin(), parts.rend());
}

std::string OwnFileIdentityKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "folder";
    if (S_ISLNK(mode))
        return "link";
    if (S_ISREG(mode))
        return "file";
    return "name";
}

// The groups the user belongs to by the user database; false when it does not name the user.
bool OwnFileIdentityGroupsOf(uid_t user, gid_t& group, std::vector<gid_t>& groups)
{
    DatabaseUser entry;
    if (!FindDatabaseUser(user, entry))
        return false;
    group = entry.group;
    int count = 16;
    groups.assign(static_cast<size_t>(count), 0);
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        int asked = count;
        if (getgrouplist(entry.name.c_str(), group, groups.data(), &asked) >= 0)
        {
            groups.resize(static_cast<size_t>(asked));
            return true;
        }
        // Too few places: asked now holds how many it takes.
        count = asked > count ? asked : count * 2;
        groups.assign(static_cast<size_t>(count), 0);
    }
    groups.assign(1, group);
    return true;
}

// setgroups(2) for the calling thread alone: the C library's wrapper sets every thread's.
int SetOwnFileIdentityThreadGroups(const std::vector<gid_t>& groups)
{
    return static_cast<int>(syscall(SYS_setgroups, groups.size(), groups.empty() ? nullptr : groups.data()));
}

std::vector<gid_t> OwnFileIdentityThreadGroups()
{
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0 && getgroups(count, groups.data()) != count)
        groups.clear();
    return groups;
}

// A setfsuid or setfsgid that failed says nothing; asking with an id no one has tells what holds now.
uid_t OwnFileIdentityFsUser() { return static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))); }
gid_t OwnFileIdentityFsGroup() { return static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))); }

std::string OwnFileIdentityWhose(uid_t user) { return user == 0 ? std::string("root's") : "uid " + std::to_string(user) + "'s"; }

// The unprivileged overflow user and its group, which stand in for whoever may write in a folder: who
// the user database names "nobody", else the kernel's overflow ids.
struct OwnFileStandIn
{
    uid_t user = 65534;
    gid_t group = 65534;
};

unsigned long OwnFileIdentityKernelId(const char* file, unsigned long otherwise)
{
    char text[32] = {};
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return otherwise;
    const ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    char* end = nullptr;
    const unsigned long id = length > 0 ? std::strtoul(text, &end, 10) : 0;
    return length > 0 && end != text && id > 0 && id < 0xFFFFFFFFul ? id : otherwise;
}

const OwnFileStandIn& OwnFileIdentityStandIn()
{
    static const OwnFileStandIn standIn = [] {
        OwnFileStandIn found;
        found.user = static_cast<uid_t>(OwnFileIdentityKernelId("/proc/sys/kernel/overflowuid", found.user));
        found.group = static_cast<gid_t>(OwnFileIdentityKernelId("/proc/sys/kernel/overflowgid", found.group));
        DatabaseUser nobody;
        if (FindDatabaseUser("nobody", nobody) && nobody.user != 0 && nobody.group != 0)
        {
            found.user = nobody.user;
            found.group = nobody.group;
        }
        return found;
    }();
    return standIn;
}

// "the group 'games' (gid 60)", or "the group of gid 60" where the group database names none.
std::string OwnFileIdentityGroupName(gid_t group)
{
    const std::string name = DatabaseGroupName(group);
    const std::string id = "gid " + std::to_string(group);
    return !name.empty() ? "the group '" + name + "' (" + id + ")" : "the group of " + id;
}

// Who besides root may make, rename and remove names in a folder of root's: each needs to write in it
// and to go through it. Read from its mode, and where that shows an access list's mask in its group
// bits, from the list: its named users and groups, and the owning group's own entry, within the mask.
struct OwnFileFolderWriters
{
    bool everyUser = false;
    // The folder's access list could not be read: who may write there is not known.
    bool unknown = false;
    std::vector<uid_t> users;
    std::vector<gid_t> groups;

    bool Any() const { return everyUser || unknown || !users.empty() || !groups.empty(); }
};

OwnFileFolderWriters OwnFileIdentityWritersOf(int folder, const struct stat& holder)
{
    constexpr mode_t kWritesIn = 03; // write and search
    OwnFileFolderWriters writers;
    if ((holder.st_mode & kWritesIn) == kWritesIn)
    {
        writers.everyUser = true;
        return writers;
    }
    if (((holder.st_mode >> 3) & kWritesIn) != kWritesIn)
        return writers;
    std::vector<OwnFileAccessEntry> list;
    int error = 0;
    if (!ReadOwnFileAccessList(folder, list, error))
    {
        if (error != 0)
            writers.unknown = true;
        else
            writers.groups.push_back(holder.st_gid);
    }
    mode_t mask = 07;
    for (const OwnFileAccessEntry& entry : list)
        if (entry.kind == OwnFileAccessEntry::kMask)
            mask = entry.permissions;
    for (const OwnFileAccessEntry& entry : list)
    {
        if ((entry.permissions & mask & kWritesIn) != kWritesIn)
            continue;
        if (entry.kind == OwnFileAccessEntry::kUser && entry.id != 0)
            writers.users.push_back(entry.id);
        else if (entry.kind == OwnFileAccessEntry::kOwningGroup)
            writers.groups.push_back(holder.st_gid);
        else if (entry.kind == OwnFileAccessEntry::kGroup)
            writers.groups.push_back(entry.id);
    }
    // Root's own group is root's first group: it writes there as the users it has besides root, and
    // not at all where the user database names none. No one else is ever given it.
    const size_t groups = writers.groups.size();
    writers.groups.erase(std::remove(writers.groups.begin(), writers.groups.end(), gid_t(0)), writers.groups.end());
    if (writers.groups.size() != groups)
        for (const uid_t member : DatabaseGroupMembers(0))
            if (member != 0)
                writers.users.push_back(member);
    for (auto* ids : {&writers.users, &writers.groups})
    {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    return writers;
}

// The path is in the hands of all who may write in the folder: the run works there as someone who may
// do no more, there and on the way on, than each of them. Where one user alone may, that user, with
// their groups. Otherwise the overflow user, with no groups of its own: as the folder's group where
// that group alone may write in it; as the overflow group where every user may, or several users and
// groups, who share no right the run could take for them.
void PutOwnFileHandsInTheWritersOf(OwnFileHands& hands, const OwnFileFolderWriters& writers, const std::string& at)
{
    const OwnFileStandIn& standIn = OwnFileIdentityStandIn();
    hands.where = "folder '" + at + "'";
    hands.groups.clear();
    if (!writers.everyUser && !writers.unknown && writers.users.size() == 1 && writers.groups.empty())
    {
        hands.user = writers.users[0];
        hands.group = standIn.group;
        hands.soleWriter = true;
        return;
    }
    hands.user = standIn.user;
    hands.group = standIn.group;
    if (writers.everyUser)
        hands.writers = "every user who may write in";
    else if (writers.unknown)
        hands.writers = "whoever the access list, which cannot be read, lets write in";
    else if (writers.users.empty() && writers.groups.size() == 1)
    {
        hands.group = writers.groups[0];
        hands.writers = OwnFileIdentityGroupName(writers.groups[0]) + ", which may write in";
    }
    else
        hands.writers = "every user and group who may write in";
}

// The hands of the scope that took the calling thread's identity, while it holds it: a scope opened
// inside it changes nothing, and tells a denied step as whom the thread works all the same.
thread_local const OwnFileHands* t_OwnFileIdentityActing = nullptr;
} // namespace

uid_t OwnFileUser() { return OwnFileIdentityFsUser(); }

std::string OwnFileHandsPlace(const OwnFileHands& hands)
{
    if (hands.soleWriter)
        return "leads into " + hands.where + ", which uid " + std::to_string(hands.user) + " alone may write in besides root";
    if (hands.writers.empty())
        return "leads into " + OwnFileIdentityWhose(hands.user) + " " + hands.where;
    return "leads into " + hands.where + ", open to " + hands.writers + " it";
}

OwnFileHands FindOwnFileHands(const std::string& path)
{
    OwnFileHands hands;
    if (geteuid() != 0 || path.empty())
        return hands;
    std::string at = "/";
    std::vector<std::string> names;
    PushOwnFileIdentityNames(path, names);
    if (path[0] != '/')
    {
        char here[PATH_MAX];
        if (getcwd(here, sizeof(here)) == nullptr)
            return hands;
        at = here;
        PushOwnFileIdentityNames(at, names);
        at = "/";
    }
    auto within = [&at](const std::string& name) { return at == "/" ? "/" + name : at + "/" + name; };
    int folder = open("/", kOwnFileIdentityFolderOpen);
    int hops = 0;
    while (folder >= 0)
    {
        struct stat holder;
        if (fstat(folder, &holder) != 0)
            break;
        if (holder.st_uid != 0)
        {
            hands.user = holder.st_uid;
            hands.group = holder.st_gid;
            hands.where = "folder '" + at + "'";
            break;
        }
        if (names.empty())
            break;
        const std::string name = std::move(names.back());
        names.pop_back();
        if (name == ".")
            continue;
        // Anyone but root who may write in the folder (every user, a group, or those an access list
        // names) may make a name that is not there yet, and, unless the folder is sticky, rename or
        // remove whatever stands there, root's too, and put their own in its place: from here the path
        // is in their hands, whoever owns the name now. In a sticky folder only a name's owner may
        // replace it: one of root's stays root's, another user's is theirs.
        const OwnFileFolderWriters writers = name != ".." ? OwnFileIdentityWritersOf(folder, holder) : OwnFileFolderWriters();
        const bool othersWrite = writers.Any();
        struct stat entry;
        const bool stands = fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (othersWrite && (!stands || (holder.st_mode & S_ISVTX) == 0))
        {
            PutOwnFileHandsInTheWritersOf(hands, writers, at);
            break;
        }
        // Nothing there in a folder only root may change, or what cannot be looked at: root's to make,
        // or the step fails as it would.
        if (!stands)
            break;
        if (entry.st_uid != 0 && othersWrite)
        {
            hands.user = entry.st_uid;
            hands.group = entry.st_gid;
            hands.where = OwnFileIdentityKind(entry.st_mode) + " '" + within(name) + "'";
            break;
        }
        if (S_ISLNK(entry.st_mode))
        {
            char named[PATH_MAX];
            const ssize_t length = ++hops <= kOwnFileIdentityLinkHops ? readlinkat(folder, name.c_str(), named, sizeof(named) - 1) : -1;
            if (length <= 0)
                break;
            const std::string next(named, static_cast<size_t>(length));
            PushOwnFileIdentityNames(next, names);
            if (next[0] == '/')
            {
                close(folder);
                folder = open("/", kOwnFileIdentityFolderOpen);
                at = "/";
            }
            continue;
        }
        // The file itself, in a place only root may change; or no folder: the step fails as it would.
        if (names.empty() || !S_ISDIR(entry.st_mode))
            break;
        const int next = openat(folder, name.c_str(), kOwnFileIdentityFolderOpen | O_NOFOLLOW);
        close(folder);
        folder = next;
        if (name == "..")
        {
            const size_t slash = at.rfind('/');
            at = slash == 0 || slash == std::string::npos ? "/" : at.substr(0, slash);
        }
        else
            at = within(name);
    }
    if (folder >= 0)
        close(folder);
    if (hands.user != 0 && hands.writers.empty())
    {
        gid_t group = hands.group;
        if (OwnFileIdentityGroupsOf(hands.user, group, hands.groups))
            hands.group = group;
    }
    // Root's own group is never taken, whoever the path's hands are: not the group of a folder or name
    // of root's group that a user the user database does not know owns (the path is that user's, not
    // every member's of root's group), nor a known user's first group or groups where the database puts
    // them in root's group. The overflow group stands in for it.
    if (hands.user != 0)
    {
        if (hands.group == 0)
            hands.group = OwnFileIdentityStandIn().group;
        hands.groups.erase(std::remove(hands.groups.begin(), hands.groups.end(), gid_t(0)), hands.groups.end());
    }
    return hands;
}

OwnFileIdentity::OwnFileIdentity(const std::string& path)
{
    if (geteuid() != 0)
        return;
    // A thread that works as another user already goes on so.
    if (OwnFileIdentityFsUser() != 0)
    {
        Within();
        return;
    }
    m_Hands = FindOwnFileHands(path);
    Take();
}

OwnFileIdentity::OwnFileIdentity(const std::string& path, const std::string& other)
{
    if (geteuid() != 0)
        return;
    if (OwnFileIdentityFsUser() != 0)
    {
        Within();
        return;
    }
    m_Hands = FindOwnFileHands(path);
    if (m_Hands.user == 0)
        m_Hands = FindOwnFileHands(other);
    Take();
}

void OwnFileIdentity::Within()
{
    if (t_OwnFileIdentityActing == nullptr)
        return;
    m_Hands = *t_OwnFileIdentityActing;
    m_Within = true;
}

void OwnFileIdentity::Take()
{
    if (m_Hands.user == 0)
        return;
    m_RootGroups = OwnFileIdentityThreadGroups();
    m_RootGroup = OwnFileIdentityFsGroup();
    m_CapabilityHeader.version = _LINUX_CAPABILITY_VERSION_3;
    m_CapabilityHeader.pid = 0;
    int error = 0;
    // The groups first, while the thread may still set them; the user last, as it takes root's powers.
    if (syscall(SYS_capget, &m_CapabilityHeader, m_Capabilities) != 0)
        error = errno;
    else if (SetOwnFileIdentityThreadGroups(m_Hands.groups) != 0)
        error = errno;
    else
    {
        setfsgid(m_Hands.group);
        if (OwnFileIdentityFsGroup() != m_Hands.group)
            error = EPERM;
        else
        {
            setfsuid(m_Hands.user);
            if (OwnFileIdentityFsUser() != m_Hands.user)
                error = EPERM;
        }
    }
    if (error == 0)
    {
        m_Acting = true;
        t_OwnFileIdentityActing = &m_Hands;
        return;
    }
    // Refused (a user namespace that maps no such user, say): what was taken goes back.
    setfsuid(0);
    setfsgid(m_RootGroup);
    SetOwnFileIdentityThreadGroups(m_RootGroups);
    syscall(SYS_capset, &m_CapabilityHeader, m_Capabilities);
    const std::string why = std::string(" (") + std::strerror(error) + ")";
    if (m_Hands.writers.empty())
        m_Refused = OwnFileHandsPlace(m_Hands) + ", and this run as root may not take that user's identity to work there" + why;
    else
        m_Refused = "leads into " + m_Hands.where + ", and this run as root may not take the identity of uid " + std::to_string(m_Hands.user) +
                    " to work there, standing in for " + m_Hands.writers + " it" + why;
}

OwnFileIdentity::~OwnFileIdentity()
{
    if (!m_Acting)
        return;
    t_OwnFileIdentityActing = nullptr;
    // Root's filesystem user first: with it come back the powers to set the group and the groups.
    setfsuid(0);
    setfsgid(m_RootGroup);
    if (OwnFileIdentityFsUser() != 0 || OwnFileIdentityFsGroup() != m_RootGroup || SetOwnFileIdentityThreadGroups(m_RootGroups) != 0 ||
        syscall(SYS_capset, &m_CapabilityHeader, m_Capabilities) != 0)
    {
        // The thread would go on as a mix of root and the user: no later step could be judged right.
        std::fputs("Could not take back root's file identity after working as another user; ending.\n", stderr);
        std::abort();
    }
}

std::string OwnFileIdentity::DeniedText(int error) const
{
    if ((!m_Acting && !m_Within) || (error != EACCES && error != EPERM))
        return std::string();
    const std::string as = "a run as root works there as uid " + std::to_string(m_Hands.user);
    if (m_Hands.soleWriter)
        return as + ", the one user besides root who may write in " + m_Hands.where + ", and that user may not";
    if (m_Hands.writers.empty())
        return as + ", whose " + m_Hands.where + " is on the way, and that user may not";
    return as + ", standing in for " + m_Hands.writers + " " + m_Hands.where + ", and that user may not";
}

std::string OwnFileIdentity::DeniedAfterReason(int error) const
{
    const std::string text = DeniedText(error);
    return text.empty() ? text : ": " + text;
}
