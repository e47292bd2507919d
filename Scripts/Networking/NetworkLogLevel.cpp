/*
 * Keeps one verbosity number for the whole process, answers threshold questions about it and hands
 * finished text to the engine log. The writers never look at the number themselves, so the text of
 * a call made without asking a gate is passed on at any level.
 */
#include "Scripts/Networking/NetworkLogLevel.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
int32_t s_NetworkLogLevel = 2;
}

void NetworkLogLevel::SetLevel(int32_t level) { s_NetworkLogLevel = level; }
int32_t NetworkLogLevel::GetLevel() { return s_NetworkLogLevel; }
bool NetworkLogLevel::IsDeveloperLevel() { return s_NetworkLogLevel <= 0; }
bool NetworkLogLevel::TraceEnabled() { return s_NetworkLogLevel <= 0; }
// At the starting level 2 this gate is closed (2 < 2 is false) while warnings (2 < 4) and errors
// (2 < 5) pass. Level 4 leaves errors alone.
bool NetworkLogLevel::DebugEnabled() { return s_NetworkLogLevel < 2; }
bool NetworkLogLevel::WarningsEnabled() { return s_NetworkLogLevel < 4; }
bool NetworkLogLevel::ErrorsEnabled() { return s_NetworkLogLevel < 5; }

void NetworkLogLevel::WriteNote(const std::string& text) { Debug::Internal_Log(0, text, nullptr); }
void NetworkLogLevel::WriteWarning(const std::string& text) { Debug::Internal_Log(1, text, nullptr); }
void NetworkLogLevel::WriteError(const std::string& text) { Debug::Internal_Log(2, text, nullptr); }
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkLogLevel, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkLogLevel")
{
    using QuarnEngine::Networking::NetworkLogLevel;
    // GetLevel and the three writers are not registered here, so they stay on the native side.
    c.Method<&NetworkLogLevel::SetLevel>("SetLevel").Method<&NetworkLogLevel::IsDeveloperLevel>("IsDeveloperLevel");
    c.Property<&NetworkLogLevel::TraceEnabled>("TraceEnabled");
    c.Property<&NetworkLogLevel::DebugEnabled>("DebugEnabled");
    c.Property<&NetworkLogLevel::WarningsEnabled>("WarningsEnabled");
    c.Property<&NetworkLogLevel::ErrorsEnabled>("ErrorsEnabled");
}
