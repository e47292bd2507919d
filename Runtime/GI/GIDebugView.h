#pragma once
#include <cstdint>
#include <vector>

#include "Platform/GIKit/GeoCore.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"

class Texture2D;
class MeshRenderer;
class Object;
struct AABB;

// The GI textures of a system the debug view can show.
enum GITextureKind : int32_t
{
    kGITextureNone = 0,        // the size of the irradiance, no pixels
    kGITextureAlbedo = 1,      // the store's albedo buffer (RGBA8)
    kGITextureEmission = 2,    // the store's emission buffer (RGBM, multiplier 97)
    kGITextureIrradiance = 3,  // atlas texture 0
    kGITextureDirectional = 4, // atlas texture 1
    kGITextureInputLighting = 7, // one texel per input point
};

// A diagnostic overlay: one GI texture of one system in the corner of the camera's view, a box around
// the system's renderer and its lightmap UV layout over the texture. It exists from start-up; its
// settings keep their initial values unless debugging code changes them, so by default it draws
// nothing. Main thread.
class GIDebugView
{
public:
    GIDebugView() = default;
    ~GIDebugView();
    GIDebugView(const GIDebugView&) = delete;
    GIDebugView& operator=(const GIDebugView&) = delete;

    // After a camera rendered: steps the auto cycle, refreshes the texture and draws the overlay.
    void Draw();
    // Moves through the debuggable systems (one per renderer entry of the scene mapping).
    void SelectSystem(int32_t step);
    // Extracts the texture again when its hash changed.
    void RefreshTexture();
    // Destroys the extracted texture (when it still exists).
    void ReleaseTexture();

    // The settings.
    int32_t m_Renderer = 0; // instance ID; 0 for none
    int32_t m_TextureKind = kGITextureIrradiance;
    Geo::GeoGuid m_System{};
    Hash128 m_TextureHash;
    Texture2D* m_Texture = nullptr;
    int32_t m_TextureID = 0; // what m_Texture is, checked before use: the shutdown destroys every object
    int32_t m_FilterMode = 0;
    bool m_AutoCycle = false;
    bool m_Paused = false;
    int32_t m_Index = 0;
    float m_Interval = 2.0f;
    double m_NextSwitch = 0.0;
};

// Null before start-up and after clean-up.
GIDebugView* GetGIDebugView();

// The GUID's words seed the hash of the kind and, for kinds 1 and 2, the runtime manager's albedo
// version, for kinds 3, 4 and 7 its texture version.
Hash128 GetGITextureHash(const Geo::GeoGuid& system, int32_t kind);
// False when the kind has no size for the system.
bool GetGITextureSize(const Geo::GeoGuid& system, int32_t kind, int32_t& width, int32_t& height);
// texelCount RGBA8 texels; kinds 1, 2 and 7 only.
bool ReadGITexturePixels(const Geo::GeoGuid& system, int32_t kind, uint8_t* buffer, int32_t texelCount);
// One entry per input point of the system, after the kit copied its input lighting.
struct GIInputLightingEntry
{
    uint32_t tag = 0; // 0x01000000 with the point's low 24 bits
    float colour[4] = {};
    float debug[4] = {};
    int32_t values[2] = {};
};
bool CopyInputLighting(const Geo::GeoGuid& system, std::vector<GIInputLightingEntry>& entries);
// A texture of the GI quantity (terrain-chunk grids put together), named "Quarn GI textype:%d (%dx%d)";
// null when there is nothing to show.
Texture2D* ExtractGITexture(const Geo::GeoGuid& system, int32_t kind);

// Where the overlay of a width x height texture goes in a camera of the pixel rectangle, from the top
// left: the inner rectangle (x + 5, 5, drawn width, drawn height) at scale s > 0, the texture's own size
// otherwise.
RectInt ComputeGIOverlayRect(const Rectf& cameraRect, int32_t width, int32_t height, float scale);
void DrawGITextureOverlay(Texture2D& texture, int32_t uvSet, Object* renderer, int32_t kind, float scale);
// The debug texture pass (pass 0 of "Hidden/GIDebug/TextureUV") made current; false without the shader.
bool SetDebugTextureMaterial(Texture2D& texture, int32_t kind, const Vector4f& scaleOffset);
void DrawRendererUVLayout(int32_t uvSet, MeshRenderer& renderer);
void DrawBoundsBox(const AABB& bounds);
