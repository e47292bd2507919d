#pragma once
#include <linux/capability.h>
#include <string>
#include <sys/types.h>
#include <vector>

// A run as root (the player started with sudo in a user's home) does its work on the player's own files
// that lie in another user's hands as that user: for the while, the thread's filesystem user and group
// are the user's and its supplementary groups the user's (none of root's), so that the kernel judges
// every step (each open, folder made, link, rename, removal and attribute read) as it would the user's
// own, its link and hard-link protections among them, whatever the user changes on the way meanwhile.
// Root's power over files goes with root's filesystem user (the kernel drops those capabilities while
// it is another's) and comes back with it. It is the calling thread's alone: another thread's work keeps
// its own identity, but a thread started meanwhile starts with the user's, as a new thread takes its
// maker's, and keeps it.
//
// A path is in a user's hands from the first folder of theirs on the way, or from the first name of
// theirs (a link, a folder, a file) in a sticky folder that others than root may write in, where they
// may put something else in its place. It is in the hands of all who may write in a folder of root's
// (every user, a group, or the users and groups its access list names, each needing to write in it and
// to go through it) from a name there that is not there yet, which any of them may make meanwhile, and,
// where the folder is not sticky, from any name there, root's too, which any of them may rename and
// replace. The run works there as someone who may do no more, there and on the way on, than each of
// them: the one user who may, with their groups, where only one may; else the unprivileged overflow user
// ("nobody"), with no supplementary groups, as the folder's group where that group alone may write in
// it, and as the overflow group where every user may, or several users and groups. Root's own group
// is never taken: it writes in a folder as the users the user database puts in it besides root, and a
// folder only root and that group may write in, with no such user, is root's alone. Up to there the path
// goes through folders of root's that no other user may write in, the names of root's in sticky
// folders, and the links among them: nobody but root can change that part, so where it leads is root's
// choice, and its links are followed as they were made.
//
// A user the system's user database does not name takes, with no supplementary groups, the group of
// the folder or name of theirs that put the path in their hands (the overflow group, for the one user
// a folder of root's lets write in). Root's own group (gid 0) is never taken, whoever works there: the
// overflow group stands in for it where it would be the group (a folder of such a user's of root's
// group, a user the database gives root's group first), and it is left out of the groups.

struct OwnFileHands
{
    uid_t user = 0; // 0: root's own all the way (or this is no run as root)
    gid_t group = 0;
    std::vector<gid_t> groups;
    // The folder or name of theirs first on the way, as a phrase: "folder '/home/you'", "link '/srv/p'";
    // or the folder others may write in.
    std::string where;
    // Where the path is in the hands of all who may write in a folder (where), not one user's: for whom
    // the overflow user works there, as a phrase the folder follows ("every user who may write in", "the
    // group 'games' (gid 60), which may write in"). Empty for a user's own.
    std::string writers;
    // The user is the one besides root who may write in the folder of root's (where), which is not theirs.
    bool soleWriter = false;
};

// Whose hands the path is in, for a run as root: walked one name at a time from the root (a relative path
// from the working folder), following root's links. For any other run, nobody's (user 0).
OwnFileHands FindOwnFileHands(const std::string& path);

// Where a path in others' hands (user not 0) goes into them, as a phrase that follows its name: "leads
// into uid 1000's folder '/home/you'", "leads into folder '/srv/drop', which uid 1000 alone may write in
// besides root", "leads into folder '/srv/shared', open to every user who may write in it".
std::string OwnFileHandsPlace(const OwnFileHands& hands);

// This thread's filesystem user: whose files it makes, and as whom the kernel judges what it does.
uid_t OwnFileUser();

// Takes, for the calling thread and the life of the object, the filesystem identity of the user whose
// hands the path is in, and gives root's back on every way out. Where the thread works as another user
// already, or the path is root's own, or this is no run as root, it changes nothing: the work goes on as
// whoever the thread is.
class OwnFileIdentity
{
public:
    explicit OwnFileIdentity(const std::string& path);
    // For a step on two paths at once (a rename): the identity of the user in whose hands the first is,
    // or else the second.
    OwnFileIdentity(const std::string& path, const std::string& other);
    ~OwnFileIdentity();
    OwnFileIdentity(const OwnFileIdentity&) = delete;
    OwnFileIdentity& operator=(const OwnFileIdentity&) = delete;

    // This scope took the user's identity, and the thread works as the user now (false for a scope
    // inside one that took it, which changes nothing).
    bool Acting() const { return m_Acting; }
    // The user's identity was needed and the system refused it: nothing is to be read, made or changed
    // at the path. Why, as a phrase that follows the path's name ("leads into uid 1000's folder
    // '/home/you', and this run as root may not take that user's identity to work there (Operation not
    // permitted)"; "leads into folder '/srv/shared', and this run as root may not take the identity of uid
    // 65534 to work there, standing in for every user who may write in it (Operation not permitted)";
    // "leads into folder '/srv/drop', which uid 1000 alone may write in besides root, and this run as
    // root may not take that user's identity to work there (Operation not permitted)"); empty otherwise.
    const std::string& Refused() const { return m_Refused; }
    uid_t User() const { return m_Hands.user; }

    // For a step that failed for want of permission (EACCES, EPERM) while the thread works as the user,
    // why, as the end of a sentence ("a run as root works there as uid 1000, whose folder '/home/you' is
    // on the way, and that user may not"; "a run as root works there as uid 65534, standing in for every
    // user who may write in folder '/srv/shared', and that user may not"; "a run as root works there as
    // uid 1000, the one user besides root who may write in folder '/srv/drop', and that user may not");
    // empty for any other failure or run. A scope inside one that took the identity tells it as that one
    // does.
    std::string DeniedText(int error) const;
    // The same, to follow the system's reason in what is told (": a run as root works there ..."), or
    // nothing.
    std::string DeniedAfterReason(int error) const;

private:
    void Take();
    void Within();

    OwnFileHands m_Hands;
    std::string m_Refused;
    std::vector<gid_t> m_RootGroups;
    gid_t m_RootGroup = 0;
    // The thread's capabilities as they were: taking root's filesystem user back raises every one it
    // is permitted, and those it had lowered are lowered again.
    __user_cap_header_struct m_CapabilityHeader{};
    __user_cap_data_struct m_Capabilities[2]{};
    bool m_Acting = false;
    // Inside a scope that took the identity on this thread: m_Hands are that scope's.
    bool m_Within = false;
};
