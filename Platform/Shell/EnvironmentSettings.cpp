#include "Platform/Shell/EnvironmentSettings.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include <unistd.h>

#include "Runtime/Core/Log.h"

namespace
{
constexpr size_t kShownValueLength = 60;

std::mutex g_ReportedLock;
std::set<std::pair<std::string, std::string>> g_Reported;
}

bool EnvironmentSettingText(const char* name, std::string& value)
{
    const char* text = std::getenv(name);
    if (text == nullptr)
        return false;
    value = text;
    return true;
}

void ReportUnusableSetting(const char* name, const std::string& value, const std::string& problem,
                           const std::string& used)
{
    ReportRefusedSetting(name, value, problem, "using " + used);
}

void ReportRefusedSetting(const char* name, const std::string& value, const std::string& problem,
                          const std::string& outcome)
{
    ReportRefusedSettingShownAs(name, value, value, problem, outcome);
}

void ReportRefusedSettingShownAs(const char* name, const std::string& value, const std::string& shown,
                                 const std::string& problem, const std::string& outcome)
{
    {
        std::lock_guard<std::mutex> lock(g_ReportedLock);
        if (!g_Reported.insert({name, value}).second)
            return;
    }
    const std::string cut = shown.size() > kShownValueLength ? shown.substr(0, kShownValueLength) + "..." : shown;
    // One line for every setting: the warning goes to the log without a stack text, which it prints in
    // its one-line form. Settings are read as the player starts, before any script runs, so there is
    // no script stack to take.
    const std::string message = std::string(name) + "=\"" + cut + "\" " + problem + "; " + outcome;
    FormatAndDispatchLog(message.c_str(), "", nullptr, 0, "", __LINE__, kLogModeWarning, 0);
}

bool PathSettingFromEnvironment(const char* name, const std::string& used, std::string& path)
{
    std::string value;
    if (!EnvironmentSettingText(name, value))
        return false;
    if (value.empty())
        ReportUnusableSetting(name, value, "is empty", used);
    else if (value.size() >= PATH_MAX)
        ReportUnusableSetting(name, value, "is longer than a path may be (" + std::to_string(value.size()) + " bytes)", used);
    else
    {
        // A relative path names a place from where the program was started: it is made absolute now,
        // since the player later works from inside its data folder.
        path = value;
        if (path[0] != '/')
        {
            char here[PATH_MAX];
            if (getcwd(here, sizeof(here)) == nullptr)
            {
                ReportUnusableSetting(name, value, "is relative and the current folder cannot be read", used);
                return false;
            }
            path = std::string(here) + "/" + path;
        }
        return true;
    }
    return false;
}
