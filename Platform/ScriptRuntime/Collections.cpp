/*
 * Turns each failure of the collection templates into a System exception. No condition is tested
 * here, so callers check first and call only on failure; control never comes back to them.
 */
#include "Platform/ScriptRuntime/Collections.h"

#include "Platform/ScriptRuntime/Exception.h"

namespace scripting::detail
{
void ThrowArrayIndexOutOfRange()
{
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

void ThrowListIndexOutOfRange(const char* paramName)
{
    // paramName lets each caller name its own offending argument while the message stays the same.
    throw System::ArgumentOutOfRangeException(paramName, "Index was out of range. Must be non-negative and less than the size of the collection.");
}

void ThrowCollectionModified()
{
    throw System::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}

// A negative length is reported as an arithmetic overflow, not as an argument error, so handlers
// must catch OverflowException.
void ThrowNegativeArrayLength()
{
    throw System::OverflowException("Arithmetic operation resulted in an overflow.");
}

void ThrowKeyNotFound()
{
    throw System::Collections::Generic::KeyNotFoundException("The given key was not present in the dictionary.");
}

void ThrowDuplicateKey()
{
    throw System::ArgumentException("An element with the same key already exists in the dictionary.");
}

void ThrowNullKey()
{
    throw System::ArgumentNullException("key");
}
} // namespace scripting::detail
