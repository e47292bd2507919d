/*
 * Implements the helpers the GLES tests share: a context provider without a real context, and
 * scope objects that change process-wide settings on construction and undo that on destruction.
 * Console text and property ids live in file-level variables, so they are shared by all instances.
 */
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"

#include <cstdarg>
#include <map>

#include "Runtime/Core/Log.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

namespace
{
std::string g_Console;

std::map<std::string, int32_t> g_TestPropertyIds;

int32_t RegisterTestPropertyName(const char* name)
{
    // Ids start at 1000 and grow by one for each new name. The map is never cleared, so an id
    // stays the same across scopes.
    const auto [it, inserted] = g_TestPropertyIds.try_emplace(name, static_cast<int32_t>(1000 + g_TestPropertyIds.size()));
    return it->second;
}

int CaptureConsole(int, const char* format, va_list args)
{
    g_Console += FormatToStringV(format, args);
    return 0;
}
} // namespace

bool FakeContextProvider::CreateMainContext(int)
{
    // A refused creation leaves the current context as it was.
    if (failCreate)
        return false;
    current = &m_Main;
    return true;
}

bool FakeContextProvider::MakeMainContextCurrent()
{
    current = &m_Main;
    return true;
}

void FakeContextProvider::ClearCurrentContext()
{
    current = nullptr;
    ++clears;
}

ConsoleCapture::ConsoleCapture()
{
    // All captures share this buffer and one hook, so only one may be alive at a time: a second
    // would wipe the text of the first.
    g_Console.clear();
    SetPrintHook(&CaptureConsole);
}

ConsoleCapture::~ConsoleCapture() { SetPrintHook(nullptr); }
const std::string& ConsoleCapture::Text() const { return g_Console; }
bool ConsoleCapture::Contains(const std::string& text) const { return g_Console.find(text) != std::string::npos; }

CommandLineScope::CommandLineScope(std::vector<std::string> extra)
    : m_SavedCount(GetCommandLineArgumentCount()), m_SavedArguments(GetCommandLineArguments())
{
    m_Storage.push_back("test");
    for (std::string& argument : extra)
        m_Storage.push_back(std::move(argument));
    // Pointers are taken only once the storage is complete, because growing the vector moves its
    // strings and would leave earlier pointers dangling.
    for (const std::string& argument : m_Storage)
        m_Arguments.push_back(argument.c_str());
    SetupCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
}

// Runs before the members are destroyed, so the process never keeps pointers into freed storage.
CommandLineScope::~CommandLineScope() { SetupCommandLine(m_SavedCount, m_SavedArguments); }

PropertyNamesScope::PropertyNamesScope() { SetGpuProgramPropertyRegistrar(&RegisterTestPropertyName); }
// Leaves no registrar rather than an earlier one, so these scopes must not be nested.
PropertyNamesScope::~PropertyNamesScope() { SetGpuProgramPropertyRegistrar(nullptr); }
int32_t PropertyNamesScope::IdOf(const std::string& name) { return RegisterTestPropertyName(name.c_str()); }

CachesDirectoryScope::CachesDirectoryScope(const std::string& path) : m_Saved(CachesDirectory()) { SetCachesDirectory(path); }
CachesDirectoryScope::~CachesDirectoryScope() { SetCachesDirectory(m_Saved); }
