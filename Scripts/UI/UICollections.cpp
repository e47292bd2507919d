/*
 * Raises the script exceptions for what an indexed list refuses, and logs an instance released
 * twice into its pool.
 */
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/UI/IndexedList.h"
#include "Scripts/UI/InstancePool.h"

namespace QuarnEngine::UI
{
namespace indexed_list_detail
{
void ThrowEnumerationNotImplemented()
{
    throw System::NotImplementedException("An indexed list is walked by index, not enumerated.");
}

void ThrowInsertionNotSupported()
{
    throw System::NotSupportedException("An indexed list does not insert at a position; add the item instead.");
}

void ThrowIndexOutOfRange()
{
    // Takes the name of the offending parameter, as the .NET exception of this name does, not a
    // message.
    throw System::ArgumentOutOfRangeException("index");
}
} // namespace indexed_list_detail

namespace instance_pool_detail
{
void ReportDoubleRelease()
{
    // Logs instead of throwing, so the releasing caller carries on.
    Debug::LogError(scripting::Value(std::string("An instance was released into its pool twice; the pool keeps it once.")));
}
} // namespace instance_pool_detail
} // namespace QuarnEngine::UI
