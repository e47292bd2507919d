/*
 * Writes strings, references and typeless blocks to the cursor, and keeps the per-slot choice that
 * sends a string or array to a resource image instead of the stream.
 */
#include "Runtime/Serialize/SerializedWriter.h"

#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/StringTransfer.h"

void SerializedWriter::Transfer(std::string& data, const char*, uint32_t)
{
    if (std::vector<uint8_t>* image = TakeResourceImageSink())
        return WriteToResourceImage(*image, data.data(), data.size());
    StringTransferWrite(data, m_Cursor, m_Swap);
}

void SerializedWriter::SetResourceImageSink(int slot, std::vector<uint8_t>* bytes)
{
    if (slot >= 0 && slot < 3)
        m_ResourceImageSinks[slot] = bytes;
}

void SerializedWriter::UseResourceImage(int slot)
{
    // A slot outside 0 to 2 also drops a choice still pending.
    m_PendingSink = slot >= 0 && slot < 3 ? m_ResourceImageSinks[slot] : nullptr;
}

void SerializedWriter::TransferPPtr(PPtrBase& data)
{
    // Without the flag or the hook, the instance ID goes out as the file ID with path ID 0; a
    // reader without them returns that file ID unchanged.
    int32_t fileID = data.GetInstanceID();
    int64_t pathID = 0;
    const ObjectReferenceHooks& hooks = GetObjectReferenceHooks();
    if ((m_Flags & kTransferFileLocalReferences) && hooks.instanceIDToLocalIdentifier != nullptr)
        hooks.instanceIDToLocalIdentifier(data.GetInstanceID(), fileID, pathID);
    WritePrimitive(fileID);
    WritePrimitive(pathID);
}

void SerializedWriter::TransferTypeless(std::vector<uint8_t>& data, const char*, uint32_t)
{
    WriteTypelessDataSize(int32_t(data.size()));
    WriteTypelessData(data.data(), data.size());
}

void SerializedWriter::WriteTypelessData(const void* data, size_t size)
{
    // The bytes go out as they are even when swapping; only the count written before them is
    // reversed.
    m_Cursor.Write(data, size);
    m_Cursor.Align4();
}
