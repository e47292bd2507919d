#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// A test that runs something as another user (a player, a store's saver, this program started again)
// asks first whether that user reaches what the run needs, and skips naming what is out of reach: a
// checkout or a temporary folder closed to others (a clone in a home of mode 0700, a private TMPDIR)
// keeps the user out, and the run would fail without a word of why.
enum class UserNeed
{
    kRead,    // a file read, or a folder listed
    kRun,     // a program started
    kWriteIn, // a folder made and removed in
};

struct UserReachNeed
{
    UserNeed need;
    std::string path;
};

// What the user (with no groups but its own) cannot reach of these, the first one, as "uid 65534 cannot
// run '/root/q/build/Tests/Shell/test_shell': '/root' is 0700, uid 0's"; empty when it reaches them all.
// A test stage's closing list (Tools/tell-run-log.sh) tells the skips of this form by what follows the
// need: the folder or file in the way.
// Every folder on a path must let the user through. Asked in a child process that becomes the user,
// so that the answer is the kernel's for that user (access lists included). Only root can ask.
std::string UserCannotReach(uid_t uid, gid_t gid, const std::vector<UserReachNeed>& needs);

// What a run of a program of the build needs beyond what a test names: the program, and the sanitizer
// suppression files the environment names, without which a sanitized program stops at its start.
std::vector<UserReachNeed> ProgramRunNeeds(const std::string& program);
