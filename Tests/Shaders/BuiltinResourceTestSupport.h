#pragma once
#include <string>

#include "Tests/Support/TemporaryFolder.h"

class ScriptMapper;

// A data folder written by the Tools (built-in resource file, "mainData" with the shader name map,
// shared assets), read through a real persistent manager as the player reads it: the built-in file
// under its logical name, the rest from the data folder as the current folder; the built-in resource
// table registered over it. Everything goes again with it, the table included. Needs the shader test
// classes registered.
class ToolsWrittenDataFolder
{
public:
    ToolsWrittenDataFolder();
    ~ToolsWrittenDataFolder();
    ToolsWrittenDataFolder(const ToolsWrittenDataFolder&) = delete;
    ToolsWrittenDataFolder& operator=(const ToolsWrittenDataFolder&) = delete;

    // Empty when the folder was written, else why not.
    const std::string& GetError() const { return m_Error; }
    // The name map stored in "mainData", loaded and made the global one; null when it is not there.
    ScriptMapper* LoadNameMap();

private:
    TemporaryFolder m_Folder{"builtins"};
    std::string m_PreviousDirectory;
    std::string m_Error;
    bool m_Installed = false;
};
