/*
 * Maps a level to a log mode: 2 and above error, exactly 1 warning, anything else plain
 * information.
 */
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"

#include "Runtime/Core/Log.h"

namespace Quarn::BehaviourTree
{
void TreeEngineLog(int level, const std::string& message)
{
    const int32_t mode = level >= 2 ? kLogModeError : (level == 1 ? kLogModeWarning : kLogModeInfo);
    ReportMessage(message.c_str(), 0, "", 0, mode, 0);
}
} // namespace Quarn::BehaviourTree
