#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

#include "Runtime/Core/Log.h"

namespace Quarn::StateMachine
{
void FsmEngineLog(int level, const std::string& message)
{
    const int32_t mode = level >= 2 ? kLogModeError : (level == 1 ? kLogModeWarning : kLogModeInfo);
    ReportMessage(message.c_str(), 0, "", 0, mode, 0);
}
} // namespace Quarn::StateMachine
