/*
 * Raises the exception for a method that cannot be bound to a delegate; null is tested first
 * because the second message reads the method's signature.
 */
#include "Platform/ScriptRuntime/Delegate.h"

#include "Platform/ScriptRuntime/Exception.h"

namespace scripting::detail
{
void ThrowDelegateBindFailure(const ScriptMethod* method)
{
    if (method == nullptr)
        throw System::ArgumentNullException("method");
    throw System::ArgumentException("Method '" + method->GetSignatureText() +
                                    "' cannot be bound to this delegate type: its parameters, result or target do not match.");
}
} // namespace scripting::detail
