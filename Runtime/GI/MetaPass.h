#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"

class ImageBuffer;
struct GIChartMap;
namespace Quarn
{
class Material;
}

// The meta pass: a GI system's surface colours (albedo) and emitted light, drawn in its lightmap space
// with the pass of light mode Meta of each renderer's materials into an off-screen texture, read back,
// cleaned up (holes filled by dilation, then downsampled) and handed to the kit as RGBA texels.

// One renderer of a system.
struct MetaRendererRecord
{
    int32_t instanceID = 0; // the MeshRenderer
    // x scale, y scale, x offset, y offset of the renderer's real-time lightmap coordinates in the image.
    Vector4f lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    Vector2f chunkTextureScale{1.0f, 1.0f};
    Vector2f chunkTextureOffset{0.0f, 0.0f};
};

enum MetaPassFlags : uint32_t
{
    kMetaPassAlbedo = 1,
    kMetaPassRealtimeEmissive = 2,
    kMetaPassBakedEmissive = 4,
    kMetaPassStaticLightmapUVs = 8,
};

enum MetaPassMode
{
    kMetaPassModeAlbedo = 0,
    kMetaPassModeEmission = 1,
};

// Material GI flags (m_LightmapFlags).
bool IsRealtimeEmissiveMaterial(uint32_t lightmapFlags);
bool IsBakedEmissiveMaterial(uint32_t lightmapFlags);

// Both write (width >> downsamples) x (height >> downsamples) RGBA texels into output with post-processing,
// width x height without. RenderAlbedo needs a graphics device ("Error: Global Illumination requires a
// graphics device to render albedo." and false without one).
bool RenderAlbedo(int width, int height, const MetaRendererRecord* records, size_t recordCount, uint8_t* output, int downsampleCount,
                  int dilationCount, uint32_t flags, bool postProcess, const GIChartMap* chartMap);
bool RenderEmission(int width, int height, const MetaRendererRecord* records, size_t recordCount, uint8_t* output, int downsampleCount,
                    int dilationCount, uint32_t flags, bool postProcess, const GIChartMap* chartMap);

// Draws the records into a temporary render texture and reads it back into the image (ARGB32 read back,
// turned into R, G, B, A). False when there is no temporary texture or the read-back fails.
bool RenderMetaPassImage(int mode, int width, int height, const MetaRendererRecord* records, size_t recordCount, uint32_t flags,
                         ImageBuffer& image);
// Sets the five global properties and draws every record's (material, submesh) pairs with their meta
// pass, the default material's where a material has none.
void DrawMetaPassObjects(uint32_t flags, const MetaRendererRecord* records, size_t recordCount, int mode);
// The last pass of light mode Meta of the material's shader (its active subshader), or -1.
int FindMetaPass(const Quarn::Material* material);

// Copies the image unchanged without postProcess; else DilateAndDownsample.
void PostProcessMetaImage(const uint8_t* image, int width, int height, uint8_t* output, int downsampleCount, int dilationCount,
                          bool postProcess, const GIChartMap* chartMap);
void DilateAndDownsample(const uint8_t* image, int width, int height, uint8_t* output, int downsampleCount, int dilationCount,
                         const GIChartMap* chartMap);
// Fills every transparent texel with the alpha-weighted mean of the opaque texels around it (of its own
// chart when a chart map is given); opaque texels are copied.
void DilateImage(const uint8_t* source, uint8_t* destination, int width, int height, const GIChartMap* chartMap);
// In place: each output texel the per-channel mean (sum >> 2) of a 2 x 2 block; rows packed at half width.
void DownsampleImage2x2(uint8_t* image, int width, int height);
void SwapARGBToRGBA(uint8_t* texels, size_t count);
