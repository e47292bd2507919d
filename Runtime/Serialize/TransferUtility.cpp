#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

bool WriteToVector(std::vector<uint8_t>& data, uint32_t flags, void (*pass)(SerializedWriter&, void*), void* context)
{
    data.clear();
    MemoryCacheWriter cacher(data);
    SerializedWriter writer(flags, SerializedWriter::kRunningPlatform);
    writer.GetCursor().BeginWriting(cacher);
    pass(writer, context);
    int64_t end = writer.GetCursor().GetPosition();
    bool ok = writer.GetCursor().EndWriting() && end == int64_t(data.size());
    if (!ok)
        ErrorString("Error while writing serialized data.");
    return ok;
}

namespace
{
template<class Reader>
bool ReadWith(const std::vector<uint8_t>& data, uint32_t flags, MemoryLabel label, void (*pass)(Reader&, void*), void* context)
{
    MemoryCacheReader cacher(data);
    Reader reader(flags, label);
    reader.GetCursor().Init(cacher, 0, int64_t(data.size()));
    pass(reader, context);
    int64_t end = reader.GetCursor().EndReading();
    if (end > int64_t(data.size()) || reader.GetCursor().HasError())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}
}

bool ReadFromVector(const std::vector<uint8_t>& data, uint32_t flags, MemoryLabel label,
                    void (*pass)(SerializedReader&, void*), void* context)
{
    return ReadWith(data, flags, label, pass, context);
}

bool ReadSwappedFromVector(const std::vector<uint8_t>& data, uint32_t flags, MemoryLabel label,
                           void (*pass)(SerializedSwapReader&, void*), void* context)
{
    return ReadWith(data, flags, label, pass, context);
}

void GenerateTypeTree(TypeTree& tree, uint32_t flags, const TypeTreeRoot& root,
                      void (*pass)(TypeTreeBuilder&, void*), void* context)
{
    tree.Reset();
    TypeTreeBuilder builder(tree, flags, root.objectBase, root.objectSize);
    builder.SetManagedObjectRange(root.scriptBase, root.scriptSize);
    builder.BeginField("Base", root.className, root.objectBase, 0);
    pass(builder, context);
    builder.EndField();
}

bool ReadByNameFromVector(const std::vector<uint8_t>& data, const TypeTree& storedTree, uint32_t flags,
                          MemoryLabel label, const char* className, void (*pass)(TypeTreeReader&, void*), void* context)
{
    MemoryCacheReader cacher(data);
    TypeTreeReader reader(storedTree, cacher, 0, int64_t(data.size()), flags, label);
    reader.BeginField("Base", className, nullptr, true);
    pass(reader, context);
    reader.EndField();
    if (reader.GetFurthestPosition() > int64_t(data.size()) || reader.GetCursor().HasError())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}
