#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class ChannelAssigns;
class Texture;

// One quad of a lens flare, laid out on the line from the light's screen position through the screen
// centre; 32 bytes in the stream.
struct FlareElement
{
    uint32_t m_ImageIndex = 0; // cell of the atlas
    float m_Position = 0.0f;   // 0 at the light, 1 at the screen centre, 2 mirrored beyond it
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    bool m_UseLightColor = true;
    bool m_Rotate = false; // turned towards the screen centre
    bool m_Zoom = true;    // scaled with the flare's brightness
    bool m_Fade = true;    // dimmed with the brightness when the light colour is used

    static const char* GetTypeString() { return "FlareElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A lens flare asset: its elements and the atlas they take their images from.
class Flare : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Flare, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit Flare(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Flare() override;

    void ResetToDefaults() override;
    void PostLoad(int32_t loadMode) override;

    std::vector<FlareElement>& GetElements() { return m_Elements; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    int32_t GetTextureID() const { return m_FlareTexture.GetInstanceID(); }
    void SetTextureID(int32_t texture);
    int32_t GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int32_t layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }

    // The atlas cell of an image of the layout, half a texel inside its edges: u from uMin to uMax,
    // v from vMin to vMax. Layouts below 0 give the whole atlas.
    void GetCell(uint32_t imageIndex, float& uMin, float& uMax, float& vMin, float& vMax);
    // Half a texel of the atlas, computed on first use after a load (0 without a texture).
    float GetHalfTexelU();
    float GetHalfTexelV();

private:
    void ComputeHalfTexel();

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;
    float m_HalfTexelU = -1.0f;
    float m_HalfTexelV = -1.0f;
};

// On a camera's game object: the camera draws lens flares while the layer is enabled.
class FlareLayer : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(FlareLayer, Behaviour)
    explicit FlareLayer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~FlareLayer() override;

    void JoinManagers() override;
    void LeaveManagers() override;
};

// One flaring light as the flare manager keeps it.
struct FlareEntry
{
    ColorRGBAf color;   // the light's colour times its intensity
    Vector3f position;  // world position, or a directional light's forward axis
    int32_t flare = 0;  // instance ID of the Flare
    int32_t layerBit = 0;
    uint32_t ignoreLayers = 0xFFFFFFFFu; // layers the occlusion ray passes through
    float brightness = 0.0f;             // the render settings' flare strength
    float fadeSpeed = 3.0f;              // per second
    bool directional = false;
    bool used = true;
};

// Every flaring light of the program, with one brightness per flare for each camera that draws
// flares. Each camera render fades its flares towards visible or hidden by a ray cast from the camera
// (the physics module's ray casts; without them a flare in view counts as visible) and draws them
// with "Hidden/Internal-Flare" after the scene. Entries are never removed: a freed entry waits for the
// next flare. Main thread.
class FlareManager
{
public:
    FlareManager();
    ~FlareManager();
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;

    // The handle of a free entry (made when none is free), at brightness 0 for every camera.
    int32_t AddFlare();
    void UpdateFlare(int32_t handle, int32_t flare, const Vector3f& position, bool directional, const ColorRGBAf& color, int32_t layerBit,
                     uint32_t ignoreLayers, float brightness, float fadeSpeed);
    // The entry becomes free.
    void RemoveFlare(int32_t handle);
    // The camera's brightnesses start (again) at 0; null does nothing.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);

    // The registry's current camera fades its flares, then draws them.
    void RenderFlares();
    // The fade step for the camera, at the time manager's frame time.
    void UpdateVisibility(Camera& camera);
    void UpdateVisibility(Camera& camera, float deltaTime);

    size_t GetEntryCount() const { return m_Flares.size(); }
    const FlareEntry& GetEntry(int32_t handle) const { return m_Flares[size_t(handle)]; }
    bool HasCamera(const Camera& camera) const;
    // The camera's brightness of the entry; 0 for an unknown camera or handle.
    float GetBrightness(const Camera& camera, int32_t handle) const;
    // The number of flares the last RenderFlares drew.
    int GetDrawnCount() const { return m_DrawnCount; }

private:
    // Draws the flare's elements as one dynamic-buffer draw around the view-space anchor.
    void DrawFlare(Flare& flare, const Vector3f& anchor, const FlareEntry& entry, const ChannelAssigns* channels, float brightness);

    std::map<int32_t, dynamic_array<float>> m_Cameras; // by camera instance ID
    dynamic_array<FlareEntry> m_Flares;
    int32_t m_Material = 0;
    int m_DrawnCount = 0;
};

// The program's flare manager, made on first use; GetFlareManagerPtr makes none.
FlareManager& GetFlareManager();
FlareManager* GetFlareManagerPtr();
// Whether the camera's game object has an enabled flare layer.
bool CameraHasFlareLayer(const Camera& camera);
