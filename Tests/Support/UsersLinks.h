#pragma once
// Where the links a user makes in a home of their own may lead a run as root: the places a test makes
// for them under a folder of its own, and a look at everything there that is not the user's, to tell
// that a run made or changed nothing there.
#include <string>
#include <sys/types.h>
#include <vector>

// The user whose home holds the links, and another user whose file one of them leads to.
constexpr uid_t kLinkingUser = 65534;
constexpr uid_t kLinkedOtherUser = 1000;

struct UsersLinkTarget
{
    const char* name;
    std::string path; // where the link leads
    bool followed;    // a run as root saves there: a file of the user's own, a new name in a folder of theirs
    std::string what; // what a run as root that does not follow the link tells the target is
};

class UsersLinks
{
public:
    // Under top (a folder of root's, made here where there is none; the caller is root): a home of the
    // user's, a folder of root's with a file of root's and a name where nothing stands, a folder of 0700
    // of the other user's with a file of theirs of 0600 (as their preferences are), and a folder of the
    // user's with a file of theirs of 0600. Each file holds bytes: a store's file, which a save through
    // a link to it would take for its own.
    UsersLinks(const std::string& top, const std::string& bytes);
    // Whether all of that could be made here.
    bool Ready() const { return m_Ready; }
    // The home, as the system names it (the links' targets are named so in what a run tells).
    const std::string& Home() const { return m_Home; }
    // A name in a folder of root's where nothing stands, the other user's file, root's file, the user's
    // own file, and a name where nothing stands in a folder of the user's.
    const std::vector<UsersLinkTarget>& Targets() const { return m_Targets; }
    // Makes a link at the path in the home (the folders on the way made the user's) to the target.
    bool Link(const std::string& inHome, const UsersLinkTarget& target) const;
    // Each entry under top but the home and the user's folder, a line each: its path, kind, owner,
    // group, mode and bytes.
    std::string NotTheUsers() const;

private:
    std::string m_Top;
    std::string m_Home;
    std::string m_UsersFolder;
    std::vector<UsersLinkTarget> m_Targets;
    bool m_Ready = false;
};
