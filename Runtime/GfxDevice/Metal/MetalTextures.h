#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Memory/MemoryLabels.h"

class MetalTexture;
class MetalSamplerState;
struct RenderSurfaceMetal;

// The sampler part of a texture record: four zero bytes, filter (0 point, 1 bilinear, 2 trilinear),
// wrap (0 repeat, 1 clamp), anisotropy and flags (bit 0: the texture has mips).
using MetalSamplerKey = std::array<uint8_t, 8>;

// The record TextureIdMap keeps for a Metal texture id (a 16-byte pool slot). The holder is the
// record's strong reference to the texture.
struct MetalTextureRecord
{
    std::shared_ptr<MetalTexture>* holder;
    MetalSamplerKey samplerKey;
};
static_assert(sizeof(MetalTextureRecord) == 16, "texture records fill 16-byte pool slots");

// Fixed 16-byte slots in 4096-byte chunks: 255 slots, the next-chunk pointer, a one-byte free-list
// head and a one-byte free count. A free slot's first byte holds the index of the next free slot.
// The chunks are allocated under the pool's memory label.
class MetalTextureRecordPool
{
public:
    MetalTextureRecordPool() = default;
    ~MetalTextureRecordPool();
    MetalTextureRecordPool(const MetalTextureRecordPool&) = delete;
    MetalTextureRecordPool& operator=(const MetalTextureRecordPool&) = delete;

    MetalTextureRecord* Allocate();
    void Free(MetalTextureRecord* record);
    int ChunkCount() const;

    struct Chunk;

private:
    Chunk* NewChunk();
    Chunk* m_First = nullptr;
    Chunk* m_LastAllocated = nullptr;
    Chunk* m_LastFreed = nullptr;
    MemoryLabel m_Label = kMemGfxDevice;
};
MetalTextureRecordPool& GetMetalTextureRecordPool();

// The device's samplers, one per distinct key, released with the device.
class MetalSamplerCache
{
public:
    void Clear() { m_States.clear(); }
    size_t Size() const { return m_States.size(); }

private:
    friend std::shared_ptr<MetalSamplerState> GetMetalSamplerState(MetalSamplerCache& cache, const MetalSamplerKey& key);
    std::map<MetalSamplerKey, std::shared_ptr<MetalSamplerState>> m_States;
};
// The cached sampler state of the key, made on a miss.
std::shared_ptr<MetalSamplerState> GetMetalSamplerState(MetalSamplerCache& cache, const MetalSamplerKey& key);

// Texture ids and their Metal textures.
std::shared_ptr<MetalTexture> GetMetalTexture(TextureID texture);
MetalTextureRecord* FindMetalTextureRecord(TextureID texture);
void BindMetalTexture(TextureID texture, const std::shared_ptr<MetalTexture>& object);
void SetMetalSamplerParams(TextureID texture, int filter, int wrap, int anisoLevel, bool hasMips);
void RemoveMetalTexture(TextureID texture);
// Removes every record still registered (the device's destruction).
void RemoveAllMetalTextures();

// Pixel formats.
uint64_t MetalPixelFormatForRenderTexture(int format, bool sRGB);
uint64_t MetalPixelFormatForTexture(int format, bool sRGB, int* uploadFormat);
int ReadbackFormatForMetalFormat(uint64_t pixelFormat);

// The common upload of 2D (dimension 2), volume (3) and cube (4) textures.
void UploadMetalTexture(TextureID texture, int dimension, int sourceFormat, const uint8_t* data, int bytesPerFace, int width,
                        int height, int depth, int mipCount, int colorSpace);

// Render surfaces. The description gives width, height, anti-aliasing and its flag byte.
struct MetalSurfaceDescription
{
    int width = 0;
    int height = 0;
    int depth = 1;
    int antiAliasing = 1;
    uint8_t flag = 0;
};
RenderSurfaceMetal* CreateMetalColorSurface(int format, TextureID texture, int dimension, uint32_t flags,
                                            const MetalSurfaceDescription& description);
RenderSurfaceMetal* CreateMetalDepthSurface(int depthFormat, TextureID texture, int dimension, uint32_t flags,
                                            const MetalSurfaceDescription& description);
void DestroyMetalSurface(RenderSurfaceMetal* surface);
// A placeholder record (flag 0x40, no texture) for the drawable; re-initialised in place when given one.
RenderSurfaceMetal* CreateMetalBackBufferSurface(bool color, const MetalSurfaceDescription& description,
                                                 RenderSurfaceMetal* existing = nullptr);
void FreeMetalSurfaceRecord(RenderSurfaceMetal* surface);
// The surface's texture id, or a new one bound to the texture when it has none.
TextureID GetMetalSurfaceTextureId(RenderSurfaceMetal* surface, const std::shared_ptr<MetalTexture>& texture);
uint64_t GetMetalColorSurfaceFormat(const RenderSurfaceMetal* surface);
uint64_t GetMetalStencilFormat(const RenderSurfaceMetal* surface);
bool IsMetalBackBufferSurface(const RenderSurfaceMetal* surface);

// Binds the texture's record and sampler on the current render encoder for stage 1 (vertex) or 2
// (fragment); false when the id has no record.
bool SetMetalTextureForStage(MetalSamplerCache& cache, int stage, int textureIndex, int samplerIndex, TextureID texture);
