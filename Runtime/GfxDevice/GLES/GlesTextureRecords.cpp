// The GLES records behind the texture-id map.
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"

#include <deque>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// Records live in one pool so that the map's values stay valid while the pool grows; erased
// records are reused. Only the thread that owns the device touches it.
struct GlesTextureRecordPool
{
    // A deque that grows at its end leaves its elements where they are, so the record addresses
    // stored in the map as integers stay good. A vector would move them.
    std::deque<GlesTextureRecord> records;
    std::vector<GlesTextureRecord*> free;

    GlesTextureRecord* Take()
    {
        if (!free.empty())
        {
            // Assigning a fresh record clears the old name and write stamp, so a reused record
            // does not carry them over to another texture.
            GlesTextureRecord* record = free.back();
            free.pop_back();
            *record = GlesTextureRecord();
            return record;
        }
        return &records.emplace_back();
    }
    void Give(GlesTextureRecord* record) { free.push_back(record); }
};

GlesTextureRecordPool& GlesTexturePool()
{
    static GlesTextureRecordPool pool;
    return pool;
}
} // namespace

GlesTextureRecord* FindGlesTextureRecord(TextureID texture)
{
    const TextureIdMap* map = GetTextureIdMap();
    // The map does not exist until the first name is recorded, so a null map means the same as an
    // unknown id.
    const uintptr_t* value = map != nullptr && texture.IsValid() ? map->Find(texture) : nullptr;
    return value != nullptr ? reinterpret_cast<GlesTextureRecord*>(*value) : nullptr;
}

GLuint FindGlesTextureName(TextureID texture)
{
    const GlesTextureRecord* record = FindGlesTextureRecord(texture);
    return record != nullptr ? record->name : 0;
}

GlesTextureRecord* RecordGlesTextureName(TextureID texture, GLuint name)
{
    if (GlesTextureRecord* record = FindGlesTextureRecord(texture))
    {
        record->name = name;
        return record;
    }
    CreateTextureIdMap();
    GlesTextureRecord* record = GlesTexturePool().Take();
    record->name = name;
    if (!GetTextureIdMap()->Insert(texture, reinterpret_cast<uintptr_t>(record)))
    {
        // A refused id hands the record straight back, otherwise it would be neither in the map
        // nor in the free list.
        GlesTexturePool().Give(record);
        return nullptr;
    }
    return record;
}

GLuint EraseGlesTextureRecord(TextureID texture)
{
    GlesTextureRecord* record = FindGlesTextureRecord(texture);
    if (record == nullptr)
        return 0;
    // Read the name before Give, as the record may be reused from then on.
    const GLuint name = record->name;
    GetTextureIdMap()->Erase(texture);
    GlesTexturePool().Give(record);
    return name;
}
