/*
 * Turns a false condition into a thrown exception by a plain runtime test.
 */
#include "Scripts/StateMachine/FsmAssert.h"

#include "Platform/ScriptRuntime/Exception.h"

namespace Quarn::StateMachine
{
void FsmAssert::IsTrue(bool condition)
{
    if (!condition)
        throw System::Exception();
}
} // namespace Quarn::StateMachine
