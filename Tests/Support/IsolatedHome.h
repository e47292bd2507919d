#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// Every test program runs with a home of its own: HOME and the XDG configuration, data and cache
// folders point into a temporary folder made at start and removed at the end, so that no test, and
// no program a test runs, reads or writes the user's own preferences, data or caches. Other test
// programs running at the same time have homes of their own, so nothing is shared between them. The
// user's QUARN_SURVEY is dropped as well: no test sends the hardware report unless it asks to. The GL
// driver's shader cache follows the home too (MESA_SHADER_CACHE_DIR): the driver would otherwise find
// the user's real cache folder through the user database, whatever HOME says.
//
// TMPDIR moves as well, to a temporary folder of the program's own beside the home: what a test, or a
// program it runs, makes there and leaves behind is the program's, and is found (LeftInTemporaryFolder)
// instead of piling up in the system's shared one among other programs' files. Like /tmp it may be
// written by every user (the tests that lower a player to another user make folders there), and the
// folder holding both lets every user through to it, not list it. Where the user has no runtime folder
// (XDG_RUNTIME_DIR), the program gets one of its own there too.
class IsolatedHome
{
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    // Empty in a process that a test started again (it keeps its parent's home), or where none could be made.
    const std::string& Path() const { return m_Path; }
    // The program's temporary folder, TMPDIR from the start on; empty where none could be made.
    const std::string& TemporaryPath() const { return m_Temporary; }
    // The names of what stands in the temporary folder now, sorted.
    std::vector<std::string> LeftInTemporaryFolder() const;
    // The first of the home variables and of the variables that move the engine's own folders (the
    // preferences file, the application and caches folders) or the driver's shader cache that leads into
    // the user's real configuration, data or cache folders (under HOME as it was, or under the home the
    // user database names), as "NAME: where"; empty when none does.
    std::string FirstPathIntoUserFolders() const;
    // Removes the home and the temporary folder now, with whatever stands in them, as the end of the
    // process does: for the process that waits for a run of the tests which ended before it could remove
    // them itself (a signal killed it). First it ends every process of the run's session (TellTheRun)
    // that still runs, and waits until none is left: a program a test started goes on after the test's
    // end, and would make again what is removed. It works through the folder that was made, held open
    // since, and the folders it opens in it, whatever their paths have come to name, and enters nothing
    // mounted in them (a folder or a file on another mount, a bind mount of the same file system's too):
    // each mount is named on standard error, and stays, with the folders on the way to it.
    void Remove() const;
    // For the process that waits for a run of the tests, before it starts them: a process killed (a
    // time-out, a stop by hand) removes nothing. So a watch outlives it, a process that is no child of
    // this one, in a process group of its own, deaf to the signals that end a run: once this process has
    // ended without telling it the folders are gone, it ends every process of the run's session (the
    // tests need not end with their parent), and once every process forked from them since (not a
    // program they started) has ended too, it ends what is left of the session and removes the home and
    // the temporary folder as Remove does, and ends.
    void StartKillWatch();
    // In the run of the tests, where a process waits for it: the run's end removes nothing, as the
    // process that waits removes the folders once the run's processes are gone.
    void LeaveTheRemovalToTheWaiter() { m_RemovedByTheWaiter = true; }
    // The run's session: the run of the tests is the first process of a session of its own, which every
    // program it starts, whoever that becomes and whatever process group it makes, belongs to, unless it
    // starts a session of its own. Told to the watch, and ended by Remove.
    void TellTheRun(pid_t session);
    // Tells the watch that the home and the temporary folder have gone (after Remove), and waits for its
    // end, which removes nothing.
    void EndKillWatch();

private:
    std::vector<std::string> m_UserFolders; // the user's real XDG configuration, data and cache folders
    std::string m_Root; // holds the home and the temporary folder; removed at the end
    int m_Folder = -1;  // m_Root, open; what is removed
    int m_KillWatch = -1; // this process's end of a pair the watch holds the other end of
    pid_t m_Session = -1;  // the run's, where one was told
    bool m_RemovedByTheWaiter = false;
    std::string m_Path;
    std::string m_Temporary;
};
