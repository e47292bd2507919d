#pragma once
// Where the links a user makes in a home of their own may lead a run as root: the places a test makes
// for them under a folder of its own, and a look at everything there that is not the user's, to tell
// that a run made or changed nothing there; and a user who swaps such a link while a run works through it.
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "Platform/Shell/OwnFileAttributes.h"

// The user whose home holds the links, and another user whose file one of them leads to.
constexpr uid_t kLinkingUser = 65534;
constexpr uid_t kLinkedOtherUser = 1000;

// Makes a link of the user's (kLinkingUser's, their group too) at the path to the target, as the user
// makes it.
bool MakeUsersLink(const std::string& to, const std::string& at);

struct UsersLinkTarget
{
    const char* name;
    std::string path; // where the link leads
    bool followed;    // a run as root saves there: a file of the user's own, a new name in a folder of theirs
    // Elsewhere, what the user may not do there, as the own-file layer tells it: the read of a file they
    // may not read ("could not be read (Permission denied)"), or the save in a folder they may not write
    // in ("no file could be made in '<folder>' (Permission denied)").
    bool readDenied;
    std::string denied;
};

class UsersLinks
{
public:
    // Under top (a folder of root's, made here where there is none, in a folder of the test's own that is
    // opened to others, as the user's runs must reach their home; the caller is root): a home of the
    // user's, a folder of root's with a file of root's of 0600 (as root's stores are) and a name where
    // nothing stands, a folder of 0700 of the other user's with a file of theirs of 0600 (as their
    // preferences are), and a folder of the user's with a file of theirs of 0600. Each file holds bytes:
    // a store's file, which a save through a link to it would take for its own.
    UsersLinks(const std::string& top, const std::string& bytes);
    // Whether all of that could be made here.
    bool Ready() const { return m_Ready; }
    // What of it the user cannot reach (a TMPDIR closed to others keeps them out of top), as
    // UserCannotReach tells it; empty when they reach it all. A test that cannot run there skips.
    std::string UserCannotReachIt() const;
    // The home, as the system names it (the links' targets are named so in what a run tells).
    const std::string& Home() const { return m_Home; }
    // A name in a folder of root's where nothing stands, the other user's file, root's file, the user's
    // own file, and a name where nothing stands in a folder of the user's.
    const std::vector<UsersLinkTarget>& Targets() const { return m_Targets; }
    // What follows the system's reason where a run as root, working in the home as the user, is refused
    // a step (OwnFileIdentity::DeniedAfterReason): ": a run as root works there as uid 65534, whose
    // folder '<home>' is on the way, and that user may not".
    std::string AsTheUser() const;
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

// A user who changes what stands at a name again and again, as fast as it goes, as an attacker would
// while root works through it. In a child process that is the user (with the supplementary groups
// given), until the object goes or the thread that made it ends (a test program killed, by a time-out
// or by hand, takes its racer with it).
class UsersRacer
{
public:
    // The child calls step over and over; each call that returns true is a change counted. It makes
    // system calls only: the child of a program with threads may not allocate.
    UsersRacer(uid_t user, gid_t group, const std::vector<gid_t>& groups, std::function<bool()> step);
    ~UsersRacer();
    UsersRacer(const UsersRacer&) = delete;
    UsersRacer& operator=(const UsersRacer&) = delete;

    // Whether the child races (it became the user and made its change at least once).
    bool Racing() const;
    // How many changes it has made so far.
    unsigned long Changes() const;
    // Waits, the processor given up meanwhile, until the child has made more than the given changes, or
    // for the bound at most.
    void WaitForChangesPast(unsigned long changes, std::chrono::milliseconds bound) const;
    // The child's process id; none (-1) where it could not be started.
    pid_t Child() const { return m_Child; }
    // Ends the child and waits for it: nothing changes after.
    void Stop();

private:
    pid_t m_Child = -1;
    mutable bool m_Reaped = false;
    volatile unsigned long* m_Count = nullptr; // shared with the child
};

// A user who swaps a link of theirs between places (a file or folder of their own and one of root's):
// a new link at a spare name beside it, renamed over it.
class UsersLinkSwapper : public UsersRacer
{
public:
    UsersLinkSwapper(uid_t user, gid_t group, std::string link, std::vector<std::string> targets);
};

// The places a user who swaps their links meanwhile may lead a run as root between, under top (a folder
// of root's, made here as UsersLinks makes its top; the caller is root): the user's home, a folder of theirs in it ("own"), and a
// folder of root's of 0700 ("roots") for root's own files, of 0600 each, as root's stores are.
class UsersSwapPlaces
{
public:
    explicit UsersSwapPlaces(const std::string& top);
    bool Ready() const { return m_Ready; }
    // What of it the user cannot reach, as UserCannotReach tells it; empty when they reach it all.
    std::string UserCannotReachIt() const;
    // Why a run as root cannot work in the home as the user here: what of it the user cannot reach, or
    // the system's refusal of the user's identity there ("'<home>/probe' leads into ..."); empty when it
    // can. A test that cannot run there skips.
    std::string UserCannotWorkThere() const;
    const std::string& Home() const { return m_Home; }
    const std::string& Own() const { return m_Own; }
    const std::string& Roots() const { return m_Roots; }
    // A file of root's in roots, with an extended attribute of root's (user.root-secret) where the file
    // system keeps them; one of the user's (0600) at a path under the home.
    bool PutRoots(const std::string& name, const std::string& bytes) const;
    bool PutUsers(const std::string& path, const std::string& bytes) const;
    // A folder of the user's (0755) at the path in the home, whose folders on the way stand.
    bool MakeUsersFolder(const std::string& inHome) const;
    // Everything in roots, a line each: its name, kind, owner, group, mode, attributes and bytes, so that
    // a change of any shows.
    std::string RootsState() const;
    // The files under the home (the user's to read) whose bytes or attributes hold the text.
    std::vector<std::string> HomeFilesHolding(const std::string& text) const;

private:
    std::string m_Home;
    std::string m_Own;
    std::string m_Roots;
    bool m_Ready = false;
};

// One case of a test of a user who swaps a link of theirs while a run as root works on a store through
// it: where the link is and leads, and the store.
struct UsersSwapRound
{
    std::string top;         // where the case's places are made (UsersSwapPlaces)
    std::string store;       // the store's file's name: root's in roots, the user's in own
    std::string roots;       // the bytes of root's store
    std::string own;         // the bytes of the user's store, put in own first; none where empty
    std::string link;        // the user's link under the home: the store's own name, or a folder on its way
    std::string theirs;      // what the link leads to of the user's, under the home
    std::string path;        // the store, under the home
    std::string secret;      // what of root's must reach no file the user reads
    std::string secretWhere; // what it tells where it does
    int runs;                // at most, in a round of a few seconds
};

// Makes the case's places (the test skips, and the caller returns on IsSkipped(), where the user cannot
// reach them), root's store and the user's, and the folder of the user's that holds the link where it is
// the store's name; calls ready (where given) with the places set. Then, while the user swaps the link
// between theirs and root's store (or, where the link is a folder, root's folder), calls run for each
// run in turn, up to the round's count or time, or until one fails fatally. The user must swap more than
// a hundred times, root's folder must stay as it was, and no file of the user's may hold the secret;
// each is a failure of the test.
void RunWhileTheUserSwapsTheirLink(const UsersSwapRound& round, const std::function<void(const UsersSwapPlaces&, int run)>& run,
                                   const std::function<void(const UsersSwapPlaces&)>& ready = {});

// The group of the folder of root's of a group the racing user is in (RunWhileTheUserRacesForAName).
constexpr gid_t kUsersSharedGroup = 100;

// One case of a test of a user who races a run as root for a name in a folder of root's that others
// may write in, while the run works on a store through it.
struct UsersRaceRound
{
    std::string top;         // where the case's places are made (a folder of root's, made here)
    std::string store;       // the store's file's name
    std::string roots;       // the bytes of root's store
    std::string own;         // the bytes of the user's store
    std::string secret;      // what of root's must reach no file the user reads
    std::string secretWhere; // what it tells where it does
    int runs;                // at most, in a round of a few seconds for each folder
};

// For each of three folders of root's that others may write in ("shared", under a folder of top's
// each): one of 0777, where the user exchanges (renameat2's RENAME_EXCHANGE) root's folder "cfg",
// of 0700 and holding root's store of 0600 (with an attribute of root's, user.root-secret), with
// "theirs", a folder of their own holding their store; one of 02775 of kUsersSharedGroup, which the
// user is in, where they do the same; and one of 01777, where the user makes "cfg", not there yet,
// keeps it a moment (as long as a save's few steps take) and removes it, again and again (root's store
// is then in a folder of root's beside "shared"). The test skips, and the caller returns on
// IsSkipped(), where the user cannot reach them. While the user races, calls run for each run in turn
// with the store's path, shared/cfg/<store>, up to the round's count or time, or until one fails
// fatally; in the sticky folder, what stands at cfg after a run is removed before the next, which waits
// (up to a second) until the user has made the name again. The user must change the name more than a
// hundred times; after each run, nothing in a folder of the user's may be root's; at the end, root's
// folder must be as it was, and no file outside it may hold the secret, in its bytes or attributes;
// each is a failure of the test.
void RunWhileTheUserRacesForAName(const UsersRaceRound& round, const std::function<void(const std::string& path, int run)>& run);

// The lines told that give a want of permission as the system's reason ("(Permission denied)") without
// the words that say as whom a run as root worked there (": a run as root works there as uid ...").
std::vector<std::string> UsersDeniedUntoldAsWhom(const std::vector<std::string>& lines);

// An access list as the kernel keeps it (the bytes of system.posix_acl_access), of the entries given in
// order: each its kind, its rwx bits, and the id of the user or group a named entry names.
std::string UsersAccessList(const std::vector<OwnFileAccessEntry>& entries);
// Gives what stands at the path that access list, so that the mode's group bits show its mask; false
// (errno set) where the file system keeps none.
bool PutUsersAccessList(const std::string& path, const std::vector<OwnFileAccessEntry>& entries);
// A folder's access list that lets its owner and the user alone write in it, and everyone read it and go
// through it.
std::vector<OwnFileAccessEntry> UsersListLettingOneUserWrite(uid_t user);
