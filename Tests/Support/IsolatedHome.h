#pragma once
#include <string>
#include <vector>

// Every test program runs with a home of its own: HOME and the XDG configuration, data and cache
// folders point into a temporary folder made at start and removed at the end, so that no test, and
// no program a test runs, reads or writes the user's own preferences, data or caches. Other test
// programs running at the same time have homes of their own, so nothing is shared between them. Where
// the session gives no runtime folder (XDG_RUNTIME_DIR), the home holds that too. The user's
// QUARN_SURVEY is dropped as well: no test sends the hardware report unless it asks to.
class IsolatedHome
{
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    const std::string& Path() const { return m_Path; }
    // The first of the home variables and of the variables that move the engine's own folders (the
    // preferences file, the application and caches folders) that leads into the user's real
    // configuration, data or cache folders, as "NAME: where"; empty when none does.
    std::string FirstPathIntoUserFolders() const;

private:
    std::vector<std::string> m_UserFolders; // the user's real XDG configuration, data and cache folders
    std::string m_Path;
};
