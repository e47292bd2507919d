#pragma once
#include <string>
#include <vector>

// The process arguments, kept (not copied) once at start-up: the array must stay valid for the
// life of the process. A flag is written "-" + name and compared without ASCII letter case; the
// program path counts as an argument too. Every area asks its options here ("batchmode",
// "automated", "no-extensions", ...).

void SetupCommandLine(int argc, const char* const* argv);
bool HasCommandLineFlag(const char* name);
// The arguments after the first one matching "-" + name, up to the next that begins with "-".
std::vector<std::string> GetCommandLineValues(const char* name);
// The first of those values, or the empty text.
std::string GetFirstCommandLineValue(const char* name);
// Neither "batchmode" nor "automated" was given.
bool IsInteractiveRun();

int GetCommandLineArgumentCount();
const char* const* GetCommandLineArguments();
