/*
 * Holds the reader bodies kept out of the header: string reading, the general path for stored
 * references that ReadPPtrInstanceID falls back to, and the instantiations for both byte orders.
 */
#include "Runtime/Serialize/SerializedReader.h"

#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/StringTransfer.h"

thread_local constinit const BatchReadTables* t_BatchReadTables = nullptr;

template<class Derived, bool Swap>
void BasicSerializedReader<Derived, Swap>::ReadString(std::string& data)
{
    if constexpr (Swap)
        StringTransferReadSwapped(data, m_Cursor);
    else
        StringTransferRead(data, m_Cursor);
}

template<class Derived, bool Swap>
int32_t BasicSerializedReader<Derived, Swap>::ReadPPtrInstanceIDSlow()
{
    int32_t fileID;
    int64_t pathID;
    uint8_t stored[kStoredPPtrSize];
    // With one bounds check while the pair lies in the current block.
    if (m_Cursor.ReadInBlock(stored, sizeof(stored)))
    {
        std::memcpy(&fileID, stored, sizeof(fileID));
        std::memcpy(&pathID, stored + sizeof(fileID), sizeof(pathID));
        if constexpr (Swap)
        {
            fileID = SwapBytes(fileID);
            pathID = SwapBytes(pathID);
        }
    }
    else
    {
        // A failed ReadInBlock must leave the cursor where it was, since the same 12 bytes are
        // read again here; ReadPrimitive does its own swapping.
        fileID = ReadPrimitive<int32_t>();
        pathID = ReadPrimitive<int64_t>();
    }
    // A pair across a block end answers as one inside a block.
    if (m_LocalTables != nullptr)
        if (const int32_t instanceID = BatchLocalInstanceID(*m_LocalTables, fileID, pathID))
            return instanceID;
    // An answer of 0 from the tables counts as none, so such pairs end here. Without
    // kTransferFileLocalReferences the stored file ID is itself the instance ID.
    return ResolveLocalIdentifier(m_Flags, fileID, pathID);
}

template<class Derived, bool Swap>
int32_t BasicSerializedReader<Derived, Swap>::ResolveLocalIdentifierOutOfLine(uint32_t flags, int32_t fileID, int64_t pathID)
{
    return ResolveLocalIdentifier(flags, fileID, pathID);
}

// The non-inline members are defined in this file, so each reader class needs its instantiation
// here to link.
template class BasicSerializedReader<SerializedReader, false>;
template class BasicSerializedReader<SerializedSwapReader, true>;
