#pragma once
#include <string>

namespace Quarn::StateMachine
{
// The runtime's diagnostics in the engine log, at the script log levels: 0 log, 1 warning, 2 error.
void FsmEngineLog(int level, const std::string& message);
} // namespace Quarn::StateMachine
