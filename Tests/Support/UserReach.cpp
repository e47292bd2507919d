#include "Tests/Support/UserReach.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Support/SanitizerOptions.h"
#include "Tests/Support/TestRunLog.h"

namespace
{
// What the child found for the first need out of reach.
struct OutOfReach
{
    int need = -1;   // its index; -1 when every need is reached
    int folder = -1; // the index of the folder on its path that keeps the user out; -1: the path itself
    int error = 0;   // access()'s reason
    bool statted = false;
    mode_t mode = 0;
    uid_t owner = 0;
};

// Each folder on the way to path, from the top: "/a", "/a/b" for "/a/b/c".
std::vector<std::string> FoldersOnTheWay(const std::string& path)
{
    std::vector<std::string> folders;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        folders.push_back(path.substr(0, slash));
    return folders;
}

int AccessMode(const UserReachNeed& need)
{
    switch (need.need)
    {
    case UserNeed::kRead:
        return R_OK;
    case UserNeed::kRun:
        return X_OK;
    case UserNeed::kWriteIn:
        return W_OK | X_OK;
    }
    return F_OK;
}

const char* Verb(UserNeed need)
{
    switch (need)
    {
    case UserNeed::kRead:
        return "read";
    case UserNeed::kRun:
        return "run";
    case UserNeed::kWriteIn:
        return "write in";
    }
    return "reach";
}

} // namespace

std::string UserCannotReach(uid_t uid, gid_t gid, const std::vector<UserReachNeed>& needs)
{
    const std::string user = "uid " + std::to_string(uid);
    // Made before the fork: the child of a threaded process only makes system calls.
    std::vector<std::vector<std::string>> ways;
    for (const UserReachNeed& need : needs)
        ways.push_back(FoldersOnTheWay(need.path));
    int answer[2];
    if (pipe(answer) != 0)
        return "whether " + user + " reaches what the run needs could not be asked (" + std::strerror(errno) + ")";
    const pid_t child = fork();
    if (child == 0)
    {
        close(answer[0]);
        OutOfReach found;
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
        {
            found.error = errno;
            found.need = static_cast<int>(needs.size());
        }
        for (size_t i = 0; i < needs.size() && found.need < 0; ++i)
        {
            const std::vector<std::string>& way = ways[i];
            for (size_t j = 0; j < way.size() && found.need < 0; ++j)
                if (access(way[j].c_str(), X_OK) != 0)
                {
                    found = {static_cast<int>(i), static_cast<int>(j), errno};
                    struct stat info;
                    found.statted = stat(way[j].c_str(), &info) == 0;
                    found.mode = info.st_mode;
                    found.owner = info.st_uid;
                }
            if (found.need < 0 && access(needs[i].path.c_str(), AccessMode(needs[i])) != 0)
            {
                found = {static_cast<int>(i), -1, errno};
                struct stat info;
                found.statted = stat(needs[i].path.c_str(), &info) == 0;
                found.mode = info.st_mode;
                found.owner = info.st_uid;
            }
        }
        const bool told = write(answer[1], &found, sizeof(found)) == static_cast<ssize_t>(sizeof(found));
        _exit(told ? 0 : 1);
    }
    close(answer[1]);
    OutOfReach found;
    ssize_t got = -1;
    if (child > 0)
        while ((got = read(answer[0], &found, sizeof(found))) < 0 && errno == EINTR)
        {
        }
    close(answer[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    if (got != static_cast<ssize_t>(sizeof(found)))
        return "whether " + user + " reaches what the run needs could not be asked";
    if (found.need < 0)
    {
        NoteTestRunsAsAnotherUser(uid);
        return std::string();
    }
    if (found.need == static_cast<int>(needs.size()))
        return "this process cannot become " + user + " (" + std::strerror(found.error) + ")";
    const UserReachNeed& need = needs[static_cast<size_t>(found.need)];
    const std::string where = found.folder >= 0 ? ways[static_cast<size_t>(found.need)][static_cast<size_t>(found.folder)] : need.path;
    std::string why;
    if (found.statted)
    {
        char mode[8];
        std::snprintf(mode, sizeof(mode), "%04o", static_cast<unsigned>(found.mode & 07777));
        why = "'" + where + "' is " + mode + ", uid " + std::to_string(found.owner) + "'s";
    }
    else
        why = "'" + where + "': " + std::strerror(found.error);
    return user + " cannot " + Verb(need.need) + " '" + need.path + "': " + why;
}

std::vector<UserReachNeed> ProgramRunNeeds(const std::string& program)
{
    std::vector<UserReachNeed> needs{{UserNeed::kRun, program}};
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
    {
        const char* options = std::getenv(variable);
        for (const SanitizerOptionValue& file : SanitizerOptionValues(options != nullptr ? options : "", "suppressions"))
            if (!file.value.empty())
                needs.push_back({UserNeed::kRead, file.value});
    }
    return needs;
}
