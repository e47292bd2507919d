// The texture side of the Metal device: texture ids and their records, uploads, render surfaces and
// sampler states.
#include "Runtime/GfxDevice/Metal/MetalTextures.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Allocation.h"

// One 4096-byte block of the pool: 255 slots of 16 bytes take 4080, the next pointer 8 and the two
// counters 2, which makes 4090, padded to 4096 by the pointer's alignment. One byte is enough for
// both counters because a slot index runs to 254 and the free count to 255.
struct MetalTextureRecordPool::Chunk
{
    static constexpr int kSlots = 255;
    MetalTextureRecord slots[kSlots];
    Chunk* next;
    uint8_t freeHead;
    uint8_t freeCount;
};
static_assert(sizeof(MetalTextureRecordPool::Chunk) <= 4096, "a pool chunk fits 4096 bytes");

// Gives back the chunks only. A record's holder is a separate heap object, which
// RemoveMetalTexture deletes before the slot returns to the pool.
MetalTextureRecordPool::~MetalTextureRecordPool()
{
    for (Chunk* chunk = m_First; chunk != nullptr;)
    {
        // Read before the chunk is freed, since the link lives inside the chunk.
        Chunk* next = chunk->next;
        chunk->~Chunk();
        FreeWithLabel(chunk, m_Label);
        chunk = next;
    }
}

MetalTextureRecordPool::Chunk* MetalTextureRecordPool::NewChunk()
{
    void* memory = AllocateWithLabel(sizeof(Chunk), m_Label, alignof(Chunk), "", __LINE__);
    auto* chunk = new (memory) Chunk();
    // Threads the free list through the slots: slot 0 names slot 1, and so on up to slot 254,
    // which names 255. No such slot exists, but the value is never followed, because freeCount has
    // reached 0 by the time it becomes the head.
    for (int i = 0; i < Chunk::kSlots; ++i)
        *reinterpret_cast<uint8_t*>(&chunk->slots[i]) = static_cast<uint8_t>(i + 1);
    chunk->next = m_First;
    chunk->freeHead = 0;
    chunk->freeCount = Chunk::kSlots;
    m_First = chunk;
    return chunk;
}

// Takes a slot from the chunk that last served an allocation, else from the one that last took a
// slot back, else from the first chunk with room. The two remembered chunks avoid walking the list
// in the usual case, and a new chunk is made only when all of them are full.
MetalTextureRecord* MetalTextureRecordPool::Allocate()
{
    Chunk* chunk = m_LastAllocated != nullptr && m_LastAllocated->freeCount > 0 ? m_LastAllocated : nullptr;
    if (chunk == nullptr && m_LastFreed != nullptr && m_LastFreed->freeCount > 0)
        chunk = m_LastFreed;
    for (Chunk* c = m_First; chunk == nullptr && c != nullptr; c = c->next)
        if (c->freeCount > 0)
            chunk = c;
    if (chunk == nullptr)
        chunk = NewChunk();
    m_LastAllocated = chunk;
    MetalTextureRecord* record = &chunk->slots[chunk->freeHead];
    // The link byte shares its storage with the holder pointer, so the next head must be read
    // before holder is written below.
    chunk->freeHead = *reinterpret_cast<uint8_t*>(record);
    --chunk->freeCount;
    record->holder = nullptr;
    record->samplerKey = {};
    return record;
}

// Finds the owning chunk by address and pushes the slot on the front of its free list, so the slot
// freed last is the first that chunk hands out again. The holder must be deleted beforehand, as
// the link byte overwrites part of that pointer. A pointer from outside the pool matches no chunk
// and changes nothing.
void MetalTextureRecordPool::Free(MetalTextureRecord* record)
{
    for (Chunk* chunk = m_First; chunk != nullptr; chunk = chunk->next)
    {
        if (record < chunk->slots || record >= chunk->slots + Chunk::kSlots)
            continue;
        *reinterpret_cast<uint8_t*>(record) = chunk->freeHead;
        chunk->freeHead = static_cast<uint8_t>(record - chunk->slots);
        ++chunk->freeCount;
        m_LastFreed = chunk;
        return;
    }
}

// Chunks are given back only by the destructor, so this number never falls while the pool lives,
// even when all slots are free.
int MetalTextureRecordPool::ChunkCount() const
{
    int count = 0;
    for (Chunk* chunk = m_First; chunk != nullptr; chunk = chunk->next)
        ++count;
    return count;
}

// Made on first use and kept to the end of the process rather than by the start-up pass: a Metal
// device and its textures may exist without the engine's start-up having run (a device made on its
// own), where a pool made only by that pass would not exist and the first upload would dereference
// null; and a pool freed by the clean-up pass while an id still held a record would leave
// TextureIdMap pointing into freed chunks.
MetalTextureRecordPool& GetMetalTextureRecordPool()
{
    static MetalTextureRecordPool pool;
    return pool;
}

// The map stores the record's address as an integer, which is cast back here. Null means that
// there is no map, that the id is invalid or that nothing is registered for it.
MetalTextureRecord* FindMetalTextureRecord(TextureID texture)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || !texture.IsValid())
        return nullptr;
    const uintptr_t* value = map->Find(texture);
    return value != nullptr ? reinterpret_cast<MetalTextureRecord*>(*value) : nullptr;
}

// Returns a strong reference of its own, so the texture outlives a later removal of the id for as
// long as the caller keeps the result. The result is also null for an id that was registered with
// an empty texture.
std::shared_ptr<MetalTexture> GetMetalTexture(TextureID texture)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    return record != nullptr && record->holder != nullptr ? *record->holder : nullptr;
}

namespace
{
// The ids that have a record, so that the device's destruction releases the textures still registered.
std::set<TextureID>& LiveMetalTextureIds()
{
    static std::set<TextureID> ids;
    return ids;
}

// Makes the record complete before the map sees it, so every record found through the map has a
// holder. If the map refuses the entry, holder and slot are given back and null is returned. The
// caller must have checked that the id has no record yet; BindMetalTexture and UploadMetalTexture
// both do.
MetalTextureRecord* InsertMetalTextureRecord(TextureID texture, const std::shared_ptr<MetalTexture>& object)
{
    TextureIdMap* map = GetTextureIdMap();
    if (map == nullptr || !texture.IsValid())
        return nullptr;
    MetalTextureRecord* record = GetMetalTextureRecordPool().Allocate();
    record->holder = new std::shared_ptr<MetalTexture>(object);
    if (!map->Insert(texture, reinterpret_cast<uintptr_t>(record)))
    {
        delete record->holder;
        GetMetalTextureRecordPool().Free(record);
        return nullptr;
    }
    LiveMetalTextureIds().insert(texture);
    return record;
}

// The smallest side a mip level may have for a format, from which UploadMetalTexture works out how
// many levels to leave out. Formats 32 and 33 need 16 in a cube texture (dimension 4) but 8
// otherwise, so the cube case has to be tested first.
int MetalMinimumBlockSize(int format, int dimension)
{
    if ((format == 32 || format == 33) && dimension == 4)
        return 16;
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    if ((format >= 10 && format <= 12) || (format >= 34 && format <= 36) || (format >= 41 && format <= 47))
        return 4;
    return 1;
}

// Counts the halvings down to 1, plus the full-size level: 256 gives 9, 5 gives 3 (5, 2, 1), and 1
// or less gives 1.
int MetalMipLevelCount(int size)
{
    int levels = 1;
    while (size > 1)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}
} // namespace

// Points an id at a texture. A known id keeps its record and so its sampler settings; only the
// reference in the holder is exchanged, which releases the previous texture if nobody else holds
// it. An unknown id gets a new record with an all-zero sampler key.
void BindMetalTexture(TextureID texture, const std::shared_ptr<MetalTexture>& object)
{
    if (MetalTextureRecord* record = FindMetalTextureRecord(texture))
    {
        *record->holder = object;
        return;
    }
    InsertMetalTextureRecord(texture, object);
}

// Writes the settings into the record's key, which SetMetalTextureForStage later turns into a
// sampler state. An id without a record is ignored, so the texture has to be uploaded or bound
// first. Bytes 0 to 3 stay zero, which matters because the sampler cache compares all eight bytes.
void SetMetalSamplerParams(TextureID texture, int filter, int wrap, int anisoLevel, bool hasMips)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
        return;
    record->samplerKey[4] = static_cast<uint8_t>(filter);
    record->samplerKey[5] = static_cast<uint8_t>(wrap);
    // Clamped into the byte: a level of 256 or more would wrap to a small one, 256 itself to none.
    record->samplerKey[6] = static_cast<uint8_t>(std::clamp(anisoLevel, 0, 255));
    record->samplerKey[7] = hasMips ? 1 : 0;
}

// Deletes the holder, then returns the slot, then forgets the id in the map and in the live set.
// An id without a record is skipped, so a second removal has no effect. The texture itself lives
// on while a render surface or another owner still refers to it.
void RemoveMetalTexture(TextureID texture)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
        return;
    delete record->holder;
    record->holder = nullptr;
    GetMetalTextureRecordPool().Free(record);
    GetTextureIdMap()->Erase(texture);
    LiveMetalTextureIds().erase(texture);
}

void RemoveAllMetalTextures()
{
    // A copy, because RemoveMetalTexture erases from the live set and would invalidate an iterator
    // running over it.
    const std::set<TextureID> ids = LiveMetalTextureIds();
    for (TextureID id : ids)
        RemoveMetalTexture(id);
    // Also drops ids that RemoveMetalTexture skipped because the map no longer had a record for
    // them.
    LiveMetalTextureIds().clear();
}

// Looks the format up by its index; the sRGB value stands first in each pair. Format 7 gives 71
// with sRGB and 70 without, while many formats have the same value in both columns. Formats
// without an equivalent and indices outside the table give 0, Metal's invalid format.
uint64_t MetalPixelFormatForRenderTexture(int format, bool sRGB)
{
    struct Entry
    {
        uint64_t srgb, linear;
    };
    static const Entry kTable[] = {{81, 80}, {0, 0},     {115, 115}, {0, 0},     {40, 40},   {42, 42},   {41, 41},
                                   {71, 70}, {90, 90},   {92, 92},   {0, 0},     {125, 125}, {105, 105}, {65, 65},
                                   {55, 55}, {25, 25},   {11, 10},   {123, 123}, {103, 103}, {53, 53},   {81, 80},
                                   {0, 0}};
    if (format < 0 || format >= int(sizeof(kTable) / sizeof(kTable[0])))
        return 0;
    return sRGB ? kTable[format].srgb : kTable[format].linear;
}

// Chooses the Metal format and, through uploadFormat, the layout the pixels must have before they
// are copied. Formats 2, 3, 5 and 8 have no direct counterpart here: 2 is uploaded as 13, the
// others as 4, so format 3 with sRGB returns 71 and reports 4. Other formats report themselves,
// and an unknown one returns 0.
uint64_t MetalPixelFormatForTexture(int format, bool sRGB, int* uploadFormat)
{
    if (uploadFormat != nullptr)
        *uploadFormat = format;
    // Takes the linear value first, the reverse of the column order in the render texture table.
    auto pair = [sRGB](uint64_t linear, uint64_t srgb) { return sRGB ? srgb : linear; };
    switch (format)
    {
        case 1: return 1;
        case 2:
            if (uploadFormat != nullptr)
                *uploadFormat = 13;
            return 42;
        case 13: return 42;
        case 3:
        case 5:
        case 8:
            if (uploadFormat != nullptr)
                *uploadFormat = 4;
            return pair(70, 71);
        case 4: return pair(70, 71);
        case 6:
        case 20: return 125;
        case 7: return 40;
        case 9: return 20;
        case 14: return pair(80, 81);
        case 15: return 25;
        case 16: return 65;
        case 17: return 115;
        case 18: return 55;
        case 19: return 105;
        case 30: return pair(160, 161);
        case 31: return pair(164, 165);
        case 32: return pair(162, 163);
        case 33: return pair(166, 167);
        case 41: return 170;
        case 42: return 172;
        case 43: return 174;
        case 44: return 176;
        case 45: return pair(180, 181);
        case 46: return pair(182, 183);
        case 47: return pair(178, 179);
        default: return 0;
    }
}

// Goes from a Metal format back to an engine format for reading pixels. Several engine formats can
// share one Metal format, so this is no exact inverse: 6 and 20 both become 125, which reads back
// as 20. Metal formats not listed are read as 14.
int ReadbackFormatForMetalFormat(uint64_t pixelFormat)
{
    switch (pixelFormat)
    {
        case 70:
        case 71: return 4;
        case 115: return 17;
        case 125: return 20;
        default: return 14;
    }
}

// Creates the texture on the first upload of an id, then copies the data face by face, level by
// level and slice by slice. Later uploads write into the texture that exists, so their size,
// format and level count must fit it.
void UploadMetalTexture(TextureID texture, int dimension, int sourceFormat, const uint8_t* data, int bytesPerFace, int width, int height,
                        int depth, int mipCount, int colorSpace)
{
    MetalState& state = GetMetalState();
    int uploadFormat = sourceFormat;
    const uint64_t pixelFormat = MetalPixelFormatForTexture(sourceFormat, colorSpace == 1, &uploadFormat);
    const int minimum = MetalMinimumBlockSize(uploadFormat, dimension);
    // Leaves out the levels smaller than the format's minimum side. With 9 levels and a minimum of
    // 16, MetalMipLevelCount(16) - 1 = 4 are dropped and 5 remain, for a 256 texture 256 down to
    // 16. A minimum of 1 drops none, and at least one level is kept.
    const int levels = std::max(1, mipCount - (MetalMipLevelCount(minimum) - 1));
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
    {
        if (state.device == nullptr)
            return;
        MetalTextureDescriptor descriptor;
        descriptor.width = static_cast<uint64_t>(width);
        descriptor.height = static_cast<uint64_t>(height);
        descriptor.depth = static_cast<uint64_t>(std::max(depth, 1));
        descriptor.pixelFormat = pixelFormat;
        descriptor.arrayLength = 1;
        descriptor.mipmapLevelCount = static_cast<uint64_t>(levels);
        descriptor.textureType = dimension == 3 ? kMtlTextureType3D : dimension == 4 ? kMtlTextureTypeCube : kMtlTextureType2D;
        std::shared_ptr<MetalTexture> object = state.device->newTextureWithDescriptor(descriptor);
        record = object != nullptr ? InsertMetalTextureRecord(texture, object) : nullptr;
        if (record == nullptr)
        {
            RemoveMetalTexture(texture);
            return;
        }
    }
    // Tested after the creation, so a call without data still allocates the texture and registers
    // its id.
    if (dimension < 2 || dimension > 4 || data == nullptr)
        return;
    std::shared_ptr<MetalTexture> object = *record->holder;
    const int faces = dimension == 4 ? 6 : 1;
    const bool convert = uploadFormat != sourceFormat;
    const bool compressed = uploadFormat >= 30 && uploadFormat <= 33;
    std::vector<uint8_t> conversion;
    // Sized for one slice of level 0, the largest image, and reused for each smaller level and
    // each further slice.
    if (convert)
        conversion.resize(static_cast<size_t>(GetRowBytes(width, uploadFormat)) * static_cast<size_t>(std::max(height, 1)));
    for (int face = 0; face < faces; ++face)
    {
        // Each face is located from bytesPerFace rather than from where the previous one ended,
        // because the levels left out above are still present in the source data.
        const uint8_t* source = data + static_cast<size_t>(face) * static_cast<size_t>(std::max(bytesPerFace, 0));
        for (int level = 0; level < levels; ++level)
        {
            // Each side halves on its own and stops at 1: an 8 by 2 image is 2 by 1 at level 2.
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1), d = std::max(depth >> level, 1);
            const int sourceRow = GetRowBytes(w, sourceFormat);
            // Block formats have no row size; each level and slice starts one whole image further on.
            const size_t sourceImage = ComputeImageByteSize(w, h, sourceFormat);
            const int uploadRow = GetRowBytes(w, uploadFormat);
            for (int slice = 0; slice < d; ++slice)
            {
                const uint8_t* bytes = source;
                if (convert)
                {
                    // The view needs a writable pointer, hence the cast; the source is only the
                    // input of the conversion.
                    ImageView from(w, h, sourceRow, sourceFormat, const_cast<uint8_t*>(source));
                    ImageView to(w, h, uploadRow, uploadFormat, conversion.data());
                    ConvertImagePixels(to, from, 0);
                    bytes = conversion.data();
                }
                // Formats 30 to 33 pass zero for both strides. The others pass a packed row and,
                // for the image, that row times the height.
                const uint64_t row = compressed ? 0 : static_cast<uint64_t>(uploadRow);
                const uint64_t image = compressed ? 0 : static_cast<uint64_t>(uploadRow) * static_cast<uint64_t>(h);
                object->replaceRegion(0, 0, static_cast<uint64_t>(slice), static_cast<uint64_t>(w), static_cast<uint64_t>(h),
                                      static_cast<uint64_t>(level), static_cast<uint64_t>(face), bytes, row, image);
                // Advances by the size in the source format even after a conversion, since the
                // data being walked keeps its own layout.
                source += sourceImage;
            }
        }
    }
}

// Returns a new surface in every case, but its texture stays null for a never-used surface,
// without a device or when the creation fails, so callers must test for that. Flag 0x04 selects
// the sRGB variant of the format. The surface is released with DestroyMetalSurface.
RenderSurfaceMetal* CreateMetalColorSurface(int format, TextureID texture, int dimension, uint32_t flags,
                                            const MetalSurfaceDescription& description)
{
    const uint64_t pixelFormat = MetalPixelFormatForRenderTexture(format, (flags & 0x04) != 0);
    auto* surface = new RenderSurfaceMetal();
    surface->textureID = texture;
    surface->width = description.width;
    surface->height = description.height;
    // A request for 0 samples becomes 1 and one for 8 becomes 4.
    surface->samples = std::clamp(description.antiAliasing, 1, 4);
    surface->flags = flags;
    surface->colorSurface = 1;
    surface->descriptionFlag = description.flag;
    if ((flags & kSurfaceCreateNeverUsed) != 0)
        return surface;
    MetalState& state = GetMetalState();
    if (state.device == nullptr)
        return surface;
    MetalTextureDescriptor descriptor;
    descriptor.textureType = dimension == 4 ? kMtlTextureTypeCube : surface->samples > 1 ? kMtlTextureType2DMultisample : kMtlTextureType2D;
    // At least 1 by 1: Metal's descriptor validation aborts the process on a texture with a zero side.
    descriptor.width = static_cast<uint64_t>(std::max(description.width, 1));
    descriptor.height = static_cast<uint64_t>(std::max(description.height, 1));
    descriptor.depth = 1;
    descriptor.pixelFormat = pixelFormat;
    descriptor.arrayLength = 1;
    // The longer side decides the length of the chain: 256 by 64 gives 9 levels, the shorter side
    // staying at 1 for the last ones.
    descriptor.mipmapLevelCount =
        (flags & kSurfaceCreateMipmap) != 0 ? static_cast<uint64_t>(MetalMipLevelCount(std::max(description.width, description.height))) : 1;
    descriptor.sampleCount = static_cast<uint64_t>(surface->samples);
    surface->texture = state.device->newTextureWithDescriptor(descriptor);
    // Registers the texture under the surface's id, so shaders can sample it like an uploaded one.
    // The record then holds a second strong reference beside the surface's own.
    if (surface->textureID.IsValid() && surface->texture != nullptr)
        BindMetalTexture(surface->textureID, surface->texture);
    if (surface->samples > 1)
    {
        // A multisampled surface gets a single-sample companion of the same size and format to
        // resolve into, kept in secondTexture.
        MetalTextureDescriptor resolve = descriptor;
        resolve.sampleCount = 1;
        resolve.textureType = kMtlTextureType2D;
        surface->secondTexture = state.device->newTextureWithDescriptor(resolve);
    }
    return surface;
}

// Works like the colour version, but secondTexture holds a stencil texture here instead of a
// resolve target; colorSurface tells the two uses apart. A depth format other than 0 gives 32-bit
// float depth, and 2 adds the stencil.
RenderSurfaceMetal* CreateMetalDepthSurface(int depthFormat, TextureID texture, int dimension, uint32_t flags,
                                            const MetalSurfaceDescription& description)
{
    auto* surface = new RenderSurfaceMetal();
    surface->textureID = texture;
    surface->width = description.width;
    surface->height = description.height;
    surface->samples = std::clamp(description.antiAliasing, 1, 4);
    surface->flags = flags;
    surface->colorSurface = 0;
    surface->descriptionFlag = description.flag;
    MetalState& state = GetMetalState();
    if ((flags & kSurfaceCreateNeverUsed) != 0 || state.device == nullptr)
        return surface;
    MetalTextureDescriptor descriptor;
    descriptor.textureType = dimension == 4 ? kMtlTextureTypeCube : surface->samples > 1 ? kMtlTextureType2DMultisample : kMtlTextureType2D;
    // At least 1 by 1, as for colour surfaces: a zero side fails Metal's descriptor validation.
    descriptor.width = static_cast<uint64_t>(std::max(description.width, 1));
    descriptor.height = static_cast<uint64_t>(std::max(description.height, 1));
    descriptor.pixelFormat = depthFormat == 0 ? kMtlPixelFormatInvalid : kMtlPixelFormatDepth32Float;
    descriptor.mipmapLevelCount =
        (flags & kSurfaceCreateMipmap) != 0 ? static_cast<uint64_t>(MetalMipLevelCount(std::max(description.width, description.height))) : 1;
    descriptor.sampleCount = static_cast<uint64_t>(surface->samples);
    surface->texture = state.device->newTextureWithDescriptor(descriptor);
    if (surface->textureID.IsValid() && surface->texture != nullptr)
        BindMetalTexture(surface->textureID, surface->texture);
    if (depthFormat == 2)
    {
        // Copied from the depth descriptor so that size, type and sample count agree, as Metal
        // requires of attachments used in one pass.
        MetalTextureDescriptor stencil = descriptor;
        stencil.pixelFormat = kMtlPixelFormatStencil8;
        surface->secondTexture = state.device->newTextureWithDescriptor(stencil);
    }
    return surface;
}

// Deletes the id through the executing device, then removes the Metal record directly. The second
// step covers the case without an executing device and finds nothing to do when the first has
// already removed the record. Null is accepted, and the pointer is invalid afterwards.
void DestroyMetalSurface(RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    if (surface->textureID.IsValid())
    {
        if (GfxDevice* device = GetExecutingGfxDevicePtr())
            device->DeleteTexture(surface->textureID);
        RemoveMetalTexture(surface->textureID);
    }
    surface->texture = nullptr;
    surface->secondTexture = nullptr;
    delete surface;
}

// Resetting an existing surface in place keeps pointers to it valid. Its references and its id are
// dropped without removing any record registered for that id.
RenderSurfaceMetal* CreateMetalBackBufferSurface(bool color, const MetalSurfaceDescription& description, RenderSurfaceMetal* existing)
{
    RenderSurfaceMetal* surface = existing != nullptr ? existing : new RenderSurfaceMetal();
    surface->texture = nullptr;
    surface->secondTexture = nullptr;
    surface->textureID = TextureID();
    surface->flags = kSurfaceCreateNeverUsed;
    surface->samples = 1;
    surface->width = description.width;
    surface->height = description.height;
    surface->colorSurface = color ? 1 : 0;
    surface->backBuffer = 0;
    return surface;
}

// Frees the surface and its own references only. Unlike DestroyMetalSurface, it leaves a record
// registered under textureID in place.
void FreeMetalSurfaceRecord(RenderSurfaceMetal* surface) { delete surface; }

// Binds on each call that has a texture, so an id handed out earlier follows the surface to a new
// texture. With a null surface a new id is allocated each time, as there is nowhere to remember
// it. The result is invalid when an id is needed but no device is executing.
TextureID GetMetalSurfaceTextureId(RenderSurfaceMetal* surface, const std::shared_ptr<MetalTexture>& texture)
{
    TextureID id = surface != nullptr ? surface->textureID : TextureID();
    if (!id.IsValid() && texture != nullptr)
    {
        GfxDevice* device = GetExecutingGfxDevicePtr();
        id = device != nullptr ? device->AllocateTextureId() : TextureID();
        if (surface != nullptr)
            surface->textureID = id;
    }
    if (id.IsValid() && texture != nullptr)
        BindMetalTexture(id, texture);
    return id;
}

// Gives 0 for a null surface, for a back buffer placeholder and for a surface whose texture was
// not created.
uint64_t GetMetalColorSurfaceFormat(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || (surface->flags & kSurfaceCreateNeverUsed) != 0 || surface->texture == nullptr)
        return 0;
    return surface->texture->pixelFormat();
}

// The colorSurface test is needed because a multisampled colour surface keeps its resolve texture
// in the same field.
uint64_t GetMetalStencilFormat(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || surface->colorSurface != 0 || (surface->flags & kSurfaceCreateNeverUsed) != 0 ||
        surface->secondTexture == nullptr)
        return 0;
    return surface->secondTexture->pixelFormat();
}

// Goes by the never-used flag, so a surface created with that flag by the two functions above
// counts as well.
bool IsMetalBackBufferSurface(const RenderSurfaceMetal* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceCreateNeverUsed) != 0;
}

// Builds a sampler once per distinct key and shares it afterwards. Without a device it returns
// null and caches nothing, so a later call can still succeed. Byte 7 does not affect the
// descriptor but is part of the key, so textures differing only in it get separate entries.
std::shared_ptr<MetalSamplerState> GetMetalSamplerState(MetalSamplerCache& cache, const MetalSamplerKey& key)
{
    if (auto found = cache.m_States.find(key); found != cache.m_States.end())
        return found->second;
    MetalState& state = GetMetalState();
    if (state.device == nullptr)
        return nullptr;
    const int filter = key[4], wrap = key[5], aniso = key[6];
    MetalSamplerDescriptor descriptor;
    descriptor.minFilter = descriptor.magFilter = filter == 0 ? kMtlFilterNearest : kMtlFilterLinear;
    // Filter 1 smooths within a level but jumps between levels; only filter 2 blends two levels.
    descriptor.mipFilter = filter == 2 ? kMtlMipLinear : kMtlMipNearest;
    // Zero leaves the descriptor's default, and higher levels are capped at 16, Metal's limit: 40
    // becomes 16.
    if (aniso != 0)
        descriptor.maxAnisotropy = static_cast<uint64_t>(std::min(aniso, 16));
    const uint64_t address = wrap == 0 ? kMtlAddressRepeat : kMtlAddressClampToEdge;
    descriptor.rAddressMode = descriptor.tAddressMode = descriptor.sAddressMode = address;
    descriptor.label = "Sampler_flt" + std::to_string(filter) + "_wrap" + std::to_string(wrap);
    std::shared_ptr<MetalSamplerState> sampler = state.device->newSamplerStateWithDescriptor(descriptor);
    cache.m_States.emplace(key, sampler);
    return sampler;
}

// The result tells only whether the id is registered. It is true without an encoder and for stages
// other than 1 and 2, where nothing is bound. The sampler is fetched before the encoder is tested,
// so the call can fill the cache outside a render pass.
bool SetMetalTextureForStage(MetalSamplerCache& cache, int stage, int textureIndex, int samplerIndex, TextureID texture)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (record == nullptr)
        return false;
    std::shared_ptr<MetalSamplerState> sampler = GetMetalSamplerState(cache, record->samplerKey);
    MetalRenderCommandEncoder* encoder = GetMetalState().renderEncoder.get();
    if (encoder == nullptr)
        return true;
    const std::shared_ptr<MetalTexture>& object = *record->holder;
    // A negative index is taken as slot 0 rather than turning into a huge unsigned number.
    const uint64_t textureSlot = static_cast<uint64_t>(std::max(textureIndex, 0));
    const uint64_t samplerSlot = static_cast<uint64_t>(std::max(samplerIndex, 0));
    if (stage == 1)
    {
        encoder->setVertexTexture(object, textureSlot);
        encoder->setVertexSamplerState(sampler, samplerSlot);
    }
    else if (stage == 2)
    {
        encoder->setFragmentTexture(object, textureSlot);
        encoder->setFragmentSamplerState(sampler, samplerSlot);
    }
    return true;
}

// The device's texture slots.
void GfxDeviceMetal::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int, int width, int height, int format,
                                     int mipCount, uint32_t, int, int colorSpace)
{
    // An empty image is dropped before it can register a texture for the id.
    if (width == 0 || height == 0)
        return;
    UploadMetalTexture(texture, dimension, format, data, 0, width, height, 1, mipCount, colorSpace);
}

// Passes the face size as both width and height, and bytesPerFace so that each of the six faces
// can be located.
void GfxDeviceMetal::UploadCubemap(TextureID texture, const uint8_t* data, int, int bytesPerFace, int faceSize, int format, int mipCount,
                                   uint32_t, int colorSpace)
{
    UploadMetalTexture(texture, 4, format, data, bytesPerFace, faceSize, faceSize, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadVolumeTexture(TextureID texture, const uint8_t* data, int, int width, int height, int depth, int format,
                                         int mipCount, uint32_t)
{
    // The last argument is the colour space; 0 selects the linear variant of the format.
    UploadMetalTexture(texture, 3, format, data, 0, width, height, depth, mipCount, 0);
}

// Writes to level 0 of a texture that already exists. The pixels are not converted, so they must
// already have the layout the texture was uploaded in, with rows packed to the given width.
void GfxDeviceMetal::UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int, int x, int y, int width, int height, int format,
                                           int)
{
    std::shared_ptr<MetalTexture> object = GetMetalTexture(texture);
    // A negative origin or size would turn into a huge unsigned region and write outside the texture;
    // without data there is nothing to copy from.
    if (object == nullptr || data == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    object->replaceRegion(static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(width), static_cast<uint64_t>(height),
                          0, data, static_cast<uint64_t>(GetRowBytes(width, format)));
}

void GfxDeviceMetal::DeleteTexture(TextureID texture) { RemoveMetalTexture(texture); }

// The handle is the address of a MetalTexture that a shared_ptr already owns; shared_from_this
// joins that ownership, so the texture stays alive until the id is unbound. A zero handle binds an
// empty reference, for which GetMetalTexture returns null.
void GfxDeviceMetal::BindOutsideTexture(TextureID texture, uintptr_t nativeHandle)
{
    auto* object = reinterpret_cast<MetalTexture*>(nativeHandle);
    BindMetalTexture(texture, object != nullptr ? std::static_pointer_cast<MetalTexture>(object->shared_from_this()) : nullptr);
}

void GfxDeviceMetal::UnbindOutsideTexture(TextureID texture) { RemoveMetalTexture(texture); }

// A plain pointer without ownership, valid while the record or another owner keeps the texture.
void* GfxDeviceMetal::GetApiTextureHandle(TextureID texture) const { return GetMetalTexture(texture).get(); }
