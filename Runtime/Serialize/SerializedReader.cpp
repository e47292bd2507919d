#include "Runtime/Serialize/SerializedReader.h"

#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/StringTransfer.h"

thread_local constinit const BatchReadTables* t_BatchReadTables = nullptr;

template<class Derived, bool Swap>
int32_t BasicSerializedReader<Derived, Swap>::ResolveLocalIdentifier(uint32_t flags, int32_t fileID, int64_t pathID)
{
    if (!(flags & kTransferFileLocalReferences))
        return fileID;
    const ObjectReferenceHooks& hooks = GetObjectReferenceHooks();
    if (hooks.localIdentifierToInstanceID != nullptr)
    {
        if (const BatchReadTables* tables = t_BatchReadTables)
            if (const int32_t instanceID = BatchLocalInstanceID(*tables, fileID, pathID))
                return instanceID;
        return hooks.localIdentifierToInstanceID(fileID, pathID);
    }
    return fileID;
}

template<class Derived, bool Swap>
void BasicSerializedReader<Derived, Swap>::ReadString(std::string& data)
{
    if constexpr (Swap)
        StringTransferReadSwapped(data, m_Cursor);
    else
        StringTransferRead(data, m_Cursor);
}

template class BasicSerializedReader<SerializedReader, false>;
template class BasicSerializedReader<SerializedSwapReader, true>;
