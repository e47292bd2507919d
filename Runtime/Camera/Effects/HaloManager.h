#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

// The glowing disc of one halo-drawing light.
struct Halo
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f); // world position of the light
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;   // radius in world units
    int32_t handle = 0;  // 1 and up
    uint32_t layers = 1; // the light's layer bit
};

// The scene's halos (scene manager slot 21). Registered with the camera registry at queue 3000, it
// draws every halo of the camera's layers in one draw with "Hidden/Internal-Halo", which samples the
// render settings' "_HaloFalloff". Main thread.
class HaloManager : public LevelGameManager, public Renderable
{
    QUARN_DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager)
    explicit HaloManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~HaloManager() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;

    // A new halo at the origin, black, radius 1, layer 0; its handle is one more than the last one's.
    int32_t AddHalo();
    // The first halo with the handle takes the values; an unknown handle changes nothing.
    void UpdateHalo(int32_t handle, ColorRGBA32 color, uint32_t layers, const Vector3f& position, float size);
    void RemoveHalo(int32_t handle);
    const dynamic_array<Halo>& GetHalos() const { return m_Halos; }

    void RenderRenderable(const CullResults& cullResults, GlobalShaderState& passContext) override;
    // The number of halos the last draw emitted.
    int GetDrawnCount() const { return m_DrawnCount; }

    // The colour a halo at view depth z with radius r is drawn with (scaled down between two radii
    // and one in front of the camera; in linear colour space taken to linear).
    static ColorRGBA32 ComputeHaloColor(ColorRGBA32 color, float z, float r, bool linear);

    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;
    static constexpr int32_t kHaloQueue = 3000;

private:
    dynamic_array<Halo> m_Halos;
    int m_DrawnCount = 0;
};

// The loaded scene's halo manager, or null.
HaloManager* GetHaloManager();
