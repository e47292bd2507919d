/*
 * Turns the materials of a list of mesh renderers into RGBA images of albedo or emission for the
 * GI kit. RenderAlbedo and RenderEmission check for a graphics device and share MetaRender, which
 * draws and reads back through RenderMetaPassImage, then hands the pixels to PostProcessMetaImage.
 * The drawing inputs reach the shaders as global properties and built-in vectors set by
 * DrawMetaPassObjects. Alpha carries coverage through the whole path: the target is cleared to
 * zero, and dilation fills just the texels still at zero. The channel swap must therefore come
 * before the clean-up, which expects alpha in the fourth byte.
 */
#include "Runtime/GI/MetaPass.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
constexpr float kMetaMaxOutputValue = 0.97f;

// Registered at start-up (the registry keeps the request until it exists).
int32_t g_MetaOneOverOutputBoost = -1;
int32_t g_MetaMaxOutputValue = -1;
int32_t g_MetaUseLinearSpace = -1;
// The constructor of the one global instance makes the requests during static initialisation. The
// registry is given the addresses of the variables, so they have to live as long as the program,
// as namespace-scope variables do.
struct MetaPassPropertyNames
{
    MetaPassPropertyNames()
    {
        RegisterPropertyName(&g_MetaOneOverOutputBoost, "quarn_OneOverOutputBoost");
        RegisterPropertyName(&g_MetaMaxOutputValue, "quarn_MaxOutputValue");
        RegisterPropertyName(&g_MetaUseLinearSpace, "quarn_UseLinearSpace");
    }
} g_MetaPassPropertyNames;
} // namespace

// Bit 2 overrides both emissive bits: flags 3 count as real-time and baked, while flags 5 count as
// neither.
bool IsRealtimeEmissiveMaterial(uint32_t lightmapFlags) { return (lightmapFlags & 1u) != 0 && (lightmapFlags & 4u) == 0; }
bool IsBakedEmissiveMaterial(uint32_t lightmapFlags) { return (lightmapFlags & 2u) != 0 && (lightmapFlags & 4u) == 0; }

int FindMetaPass(const Quarn::Material* material)
{
    if (material == nullptr)
        return -1;
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return -1;
    const ShaderLang::RuntimeShader* runtime = shader->GetRuntimeShader();
    const ShaderLang::SubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (subShader == nullptr)
        return -1;
    // The loop runs on after a match, so with Meta passes at indices 1 and 3 the result is 3.
    int found = -1;
    for (size_t i = 0; i < subShader->passes.size(); ++i)
        if (subShader->passes[i] != nullptr && subShader->passes[i]->lightMode == ShaderLang::kLightModeMeta)
            found = static_cast<int>(i);
    return found;
}

// Draws into whatever target and matrices are current, so the caller sets those first. The
// property values stay in the global sheet after the call.
void DrawMetaPassObjects(uint32_t flags, const MetaRendererRecord* records, size_t recordCount, int mode)
{
    GlobalShaderState& globals = GetGlobalShaderState();
    ShaderLang::PropertySheet& sheet = globals.globalSheet;
    // Albedo mode switches the albedo output on even when the caller left out the flag; emission
    // depends on the flags alone, whatever the mode.
    const bool albedo = (flags & kMetaPassAlbedo) != 0 || mode == kMetaPassModeAlbedo;
    const bool emission = (flags & (kMetaPassRealtimeEmissive | kMetaPassBakedEmissive)) != 0;
    sheet.SetVector(PropertyIDForName("quarn_MetaVertexControl"),
                    (flags & kMetaPassStaticLightmapUVs) != 0 ? Vector4f(1.0f, 0.0f, 0.0f, 0.0f) : Vector4f(0.0f, 1.0f, 0.0f, 0.0f));
    sheet.SetVector(PropertyIDForName("quarn_MetaFragmentControl"), Vector4f(albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0.0f, 0.0f));
    const GISettings* gi = GetGISettings();
    const float boost = gi != nullptr ? gi->m_AlbedoBoost : 1.0f;
    // The shader gets the reciprocal: a boost of 4 is sent as 0.25. A boost of 0 is sent as 1 to
    // avoid the division by zero.
    sheet.SetFloat(g_MetaOneOverOutputBoost, boost != 0.0f ? 1.0f / boost : 1.0f);
    sheet.SetFloat(g_MetaMaxOutputValue, kMetaMaxOutputValue);
    sheet.SetFloat(g_MetaUseLinearSpace, GetActiveColorSpace() == 1 ? 1.0f : 0.0f);

    Quarn::Material* fallback = GetDefaultMaterial();
    // Looked up once for the whole call; a null default material simply gives -1 here and is dealt
    // with per slot below.
    const int fallbackPass = FindMetaPass(fallback);
    GfxDevice& device = GetGfxDevice();
    for (size_t r = 0; r < recordCount; ++r)
    {
        const MetaRendererRecord& record = records[r];
        MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(ResolvePPtr(record.instanceID));
        Mesh* mesh = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
        // A record whose object is gone, is not a MeshRenderer, or has no mesh or materials is
        // passed over without failing the image.
        if (renderer == nullptr || mesh == nullptr || renderer->GetMaterialCount() == 0)
            continue;
        Mesh* additional = renderer->GetAdditionalVertexStreams();
        BuiltinParamValues& builtins = device.GetBuiltinParamValues();
        // Both built-in vectors get the same placement, so a shader that reads either one puts the
        // renderer at its place in this system's image.
        builtins.SetVector(kShaderVecLightmapST, record.lightmapScaleOffset);
        builtins.SetVector(kShaderVecDynamicLightmapST, record.lightmapScaleOffset);
        for (int32_t slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            Quarn::Material* material = dynamic_cast<Quarn::Material*>(ResolvePPtr(renderer->GetMaterial(slot)));
            const int submesh = renderer->GetSubsetIndex(slot);
            int pass = FindMetaPass(material);
            if (material == nullptr || pass < 0)
            {
                // Material and pass are replaced together, because a pass index means something
                // only within its own shader.
                material = fallbackPass >= 0 ? fallback : nullptr;
                pass = fallbackPass;
            }
            if (material == nullptr || pass < 0)
            {
                LogPrintf("GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n");
                continue;
            }
            if (mode == kMetaPassModeEmission)
            {
                // These are the flags of the material that will be drawn. For a slot that fell
                // back, the default material's flags decide, not those of the slot's own material.
                const uint32_t giFlags = material->GetLightmapFlags();
                const bool wanted = ((flags & kMetaPassRealtimeEmissive) != 0 && IsRealtimeEmissiveMaterial(giFlags)) ||
                                    ((flags & kMetaPassBakedEmissive) != 0 && IsBakedEmissiveMaterial(giFlags));
                if (!wanted)
                    continue;
            }
            // Without channel assignments there is nothing to bind the mesh's vertex streams to,
            // and the slot is skipped.
            const ChannelAssigns* channels = material->SetPass(pass, globals, material->GetShader()->GetActiveSubShaderIndex());
            if (channels != nullptr)
                DrawMeshSubMesh(*channels, *mesh, submesh, additional);
        }
    }
}

bool RenderMetaPassImage(int mode, int width, int height, const MetaRendererRecord* records, size_t recordCount, uint32_t flags,
                         ImageBuffer& image)
{
    image.Allocate(width, height, kTexFormatARGB32);
    if (!image.HasData())
        return false;
    GfxDevice& device = GetGfxDevice();
    // Remembers whether the frame was opened here, so that a caller already inside one keeps it
    // open. Every return after this point must honour the flag.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    RenderTexture* target = pool != nullptr ? pool->GetTemporary(width, height, kDepthFormatNone, 0, 0,
                                                                 mode == kMetaPassModeAlbedo ? kRTReadWriteDefault : kRTReadWriteLinear, 1)
                                            : nullptr;
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    RenderTexture::SetActive(target);
    // Alpha 0 in the clear colour is what later tells DilateImage that nothing was drawn to a
    // texel.
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    bool read = false;
    {
        GfxMatrixScope matrices(device);
        Matrix4x4f ortho;
        // With identity world and view matrices, positions from 0 to 1 on both axes span the whole
        // target, which is the range of lightmap coordinates.
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetProjectionMatrix(ortho);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);

        DrawMetaPassObjects(flags, records, recordCount, mode);
        // Wireframe over the filled triangles reaches the texels that thin triangles only graze.
        const bool wireframe = device.IsWireframeDrawing();
        // The device's earlier wireframe state is saved above and put back after this second draw,
        // so later rendering is not affected.
        device.SetWireframeDrawing(true);
        DrawMetaPassObjects(flags, records, recordCount, mode);
        device.SetWireframeDrawing(wireframe);

        // Has to happen while the target is still active and before it goes back to the pool,
        // where it may be handed out again.
        read = device.ReadPixels(image, 0, 0, width, height, 0, 0);
    }
    pool->ReleaseTemporary(target);
    if (beganFrame)
        device.EndFrame();
    // Runs whether or not the read-back worked; the buffer exists either way, and the caller uses
    // it only when the result is true.
    SwapARGBToRGBA(static_cast<uint8_t*>(image.GetData()), static_cast<size_t>(width) * static_cast<size_t>(height));
    RenderTexture::SetActive(nullptr);
    return read;
}

namespace
{
// Output is written only after a successful render, so a false result leaves the caller's buffer
// as it was. The size check comes first because the later steps multiply and index with these
// dimensions.
bool MetaRender(int mode, int width, int height, const MetaRendererRecord* records, size_t recordCount, uint8_t* output, int downsampleCount,
                int dilationCount, uint32_t flags, bool postProcess, const GIChartMap* chartMap)
{
    if (width < 1 || height < 1 || output == nullptr)
        return false;
    ImageBuffer image;
    if (!RenderMetaPassImage(mode, width, height, records, recordCount, flags, image))
        return false;
    PostProcessMetaImage(static_cast<const uint8_t*>(image.GetData()), width, height, output, downsampleCount, dilationCount, postProcess,
                         chartMap);
    return true;
}
} // namespace

bool RenderAlbedo(int width, int height, const MetaRendererRecord* records, size_t recordCount, uint8_t* output, int downsampleCount,
                  int dilationCount, uint32_t flags, bool postProcess, const GIChartMap* chartMap)
{
    // Checked before anything else, since the functions below use GetGfxDevice() as a reference
    // without testing it.
    if (GetGfxDevicePtr() == nullptr)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return MetaRender(kMetaPassModeAlbedo, width, height, records, recordCount, output, downsampleCount, dilationCount, flags, postProcess,
                      chartMap);
}

bool RenderEmission(int width, int height, const MetaRendererRecord* records, size_t recordCount, uint8_t* output, int downsampleCount,
                    int dilationCount, uint32_t flags, bool postProcess, const GIChartMap* chartMap)
{
    if (GetGfxDevicePtr() == nullptr)
        return false;
    return MetaRender(kMetaPassModeEmission, width, height, records, recordCount, output, downsampleCount, dilationCount, flags, postProcess,
                      chartMap);
}

void PostProcessMetaImage(const uint8_t* image, int width, int height, uint8_t* output, int downsampleCount, int dilationCount,
                          bool postProcess, const GIChartMap* chartMap)
{
    if (!postProcess)
    {
        // Without post-processing, output must hold the full width x height x 4 bytes, whatever
        // the downsample count says.
        std::memcpy(output, image, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        return;
    }
    DilateAndDownsample(image, width, height, output, downsampleCount, dilationCount, chartMap);
}

// Works on two buffers of equal size that change roles after each dilation, so the caller's image
// is never modified. Dilation comes first, so that empty texels along chart borders are filled
// before the averaging can darken the edges with them.
void DilateAndDownsample(const uint8_t* image, int width, int height, uint8_t* output, int downsampleCount, int dilationCount,
                         const GIChartMap* chartMap)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Small images are worked on the stack.
    alignas(16) uint8_t small[2][2000];
    uint8_t* first = small[0];
    uint8_t* second = small[1];
    void* heap = nullptr;
    // A 22 x 22 image takes 1936 bytes and stays on the stack; one of exactly 2000 bytes already
    // goes to the heap. One allocation holds both buffers back to back.
    if (bytes >= sizeof(small[0]))
    {
        heap = AllocateWithLabel(bytes * 2, kMemTempAlloc, 16, "", __LINE__);
        first = static_cast<uint8_t*>(heap);
        second = first + bytes;
    }
    std::memcpy(first, image, bytes);
    // DilateImage does not write texels it cannot fill, so the destination of the first pass must
    // start as zeros.
    std::memset(second, 0, bytes);
    // Each pass grows the covered area by one texel. The swap exchanges only the pointers, leaving
    // the newest result in first; heap keeps the start of the allocation for the free.
    for (int i = 0; i < dilationCount; ++i)
    {
        DilateImage(first, second, width, height, chartMap);
        std::swap(first, second);
    }
    // Stops early once a side drops below 2: an 8 x 2 image with a count of 3 ends as 4 x 1. The
    // copy below uses the size reached here.
    for (int i = 0; i < downsampleCount && width >= 2 && height >= 2; ++i)
    {
        DownsampleImage2x2(first, width, height);
        width /= 2;
        height /= 2;
    }
    std::memcpy(output, first, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (heap != nullptr)
        FreeWithLabel(heap, kMemTempAlloc);
}

// Source and destination must be different buffers: neighbours are read from the unmodified
// source, so a texel filled in this pass does not spread further within it.
void DilateImage(const uint8_t* source, uint8_t* destination, int width, int height, const GIChartMap* chartMap)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            if (source[at + 3] != 0)
            {
                std::memcpy(destination + at, source + at, 4);
                continue;
            }
            // Neighbours of another chart are ignored, so colour does not leak between surfaces
            // that merely lie side by side in the image. The map is addressed with the coordinates
            // of the image before downsampling.
            const int32_t chart = chartMap != nullptr ? chartMap->At(x, y) : 0;
            float sum[3] = {0.0f, 0.0f, 0.0f};
            float alphaSum = 0.0f;
            int contributing = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height || (dx == 0 && dy == 0))
                        continue;
                    const uint8_t* texel = source + (static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)) * 4;
                    if (texel[3] == 0 || (chartMap != nullptr && chartMap->At(nx, ny) != chart))
                        continue;
                    const float a = texel[3] / 255.0f;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += texel[c] / 255.0f * a;
                    alphaSum += a;
                    ++contributing;
                }
            if (contributing == 0)
                continue;
            // Two neighbours with red 200 at alpha 255 and red 51 at alpha 52 give red 174, close
            // to the more opaque one. Alpha is their plain mean, 153. Both results are truncated,
            // not rounded.
            for (int c = 0; c < 3; ++c)
                destination[at + static_cast<size_t>(c)] = static_cast<uint8_t>(static_cast<int>(sum[c] / alphaSum * 255.0f));
            destination[at + 3] = static_cast<uint8_t>(static_cast<int>(alphaSum / static_cast<float>(contributing) * 255.0f));
        }
}

// Working in place holds because each output texel lands at or before the block it is made from,
// and later blocks lie further on. An odd last column or row is dropped: width 5 gives 2.
void DownsampleImage2x2(uint8_t* image, int width, int height)
{
    const int outWidth = width / 2;
    const int outHeight = height / 2;
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x)
        {
            const uint8_t* a = image + (static_cast<size_t>(y * 2) * width + static_cast<size_t>(x * 2)) * 4;
            const uint8_t* b = a + static_cast<size_t>(width) * 4;
            uint8_t* out = image + (static_cast<size_t>(y) * outWidth + static_cast<size_t>(x)) * 4;
            // The sum is formed as int, at most 1020, so it cannot overflow a byte before the
            // shift: 10, 11, 12 and 14 give 47 >> 2 = 11.
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4]) >> 2);
        }
}

void SwapARGBToRGBA(uint8_t* texels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* t = texels + i * 4;
        // The first byte is saved because the shifts overwrite it: A, R, G, B becomes R, G, B, A.
        const uint8_t a = t[0];
        t[0] = t[1];
        t[1] = t[2];
        t[2] = t[3];
        t[3] = a;
    }
}
