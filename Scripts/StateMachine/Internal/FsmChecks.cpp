/*
 * Throws the null-reference exception behind FsmRequire and the active pass, with one fixed
 * message.
 */
#include "Scripts/StateMachine/Internal/FsmChecks.h"

#include "Platform/ScriptRuntime/Exception.h"

namespace Quarn::StateMachine
{
void FsmThrowNullReference()
{
    throw System::NullReferenceException("Object reference not set to an instance of an object");
}
} // namespace Quarn::StateMachine
