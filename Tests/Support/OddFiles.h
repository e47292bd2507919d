#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// What can stand where a file of the player's is expected and is not a regular file, put there for a
// test, each with the words the file layer and the own-file reader tell it in.
struct OddFile
{
    const char* name;
    bool (*plant)(const std::string& path); // false (errno set) when it could not be made
    const char* reason;
};

// A folder, a named pipe (which an open for reading waits on for good), a link to /dev/zero (read to
// its end, it never ends) and a socket.
const std::vector<OddFile>& OddFiles();

// A socket bound at the path (and closed: the name stays), however long the path; false with errno set
// when it cannot be made (ENAMETOOLONG when the last name alone is longer than a socket's name holds).
bool MakeSocketFile(const std::string& path);

// A file of the size whose bytes take no room on the disk.
bool MakeSparseFile(const std::string& path, off_t size);

// Sets the last change (and access) of what stands at the path, a link itself, the seconds back, as if
// nothing had touched it since: a file a killed run left long ago.
bool BackdateFile(const std::string& path, long seconds);

// Runs the call on a thread of its own and gives it 20 s; a call that waits on the named pipe at the
// path for its other end is let go by opening that end, and counts as having waited (false).
bool ReturnsWithoutWaitingOnThePipe(const std::string& pipe, const std::function<void()>& call);

// A loop of links in the folder: "x" and "y", each leading to the folder itself. A walk that follows
// links never finishes on it: each level is twice as wide as the one above, until the paths are too
// long. RemoveLinkLoop takes the links away again.
bool MakeLinkLoop(const std::string& folder);
void RemoveLinkLoop(const std::string& folder);

// Runs the call on a thread of its own and gives it 20 s; a call still running then is let go by letGo
// (which takes away what keeps it going, such as a loop of links), waited for, and counts as not having
// ended (false).
bool EndsBeforeItIsLetGo(const std::function<void()>& call, const std::function<void()>& letGo);
