#include "Runtime/Serialize/SerializedWriter.h"

#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/StringTransfer.h"

void SerializedWriter::Transfer(std::string& data, const char*, uint32_t)
{
    StringTransferWrite(data, m_Cursor, m_Swap);
}

void SerializedWriter::TransferPPtr(PPtrBase& data)
{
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
    m_Cursor.Write(data, size);
    m_Cursor.Align4();
}
