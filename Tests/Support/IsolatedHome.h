#pragma once
#include <map>
#include <string>

// Every test program runs with a home of its own: HOME and the XDG configuration, data and cache
// folders point into a temporary folder made at start and removed at the end, so that no test, and
// no program a test runs, reads or writes the user's own preferences, data or caches. The user's
// Quarn folders are listed at start and compared at the end, so that a test that reaches them
// anyway is caught.
class IsolatedHome
{
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    const std::string& Path() const { return m_Path; }
    // The first difference between the user's Quarn folders now and at start; empty when none.
    std::string ChangeInUserFolders() const;

private:
    std::map<std::string, std::string> m_UserFilesAtStart;
    std::string m_Path;
};
