/*
 * Forwards a runtime message and its level unchanged to the engine log, naming no object.
 */
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"

namespace Quarn::StateMachine
{
void FsmEngineLog(int level, const std::string& message)
{
    QuarnEngine::Debug::Internal_Log(level, message, nullptr);
}
} // namespace Quarn::StateMachine
