#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
class Material;

// The scene-wide render settings: fog, ambient light, halo and flare strength and the skybox. Scripts
// only write them; without a loaded scene the writes do nothing.
class RenderSettings : public scripting::ScriptObject
{
public:
    static void set_fog(bool fog);
    static void INTERNAL_set_fogColor(Color& color);
    static void set_fogColor(Color color);
    static void set_fogDensity(float density);
    static void INTERNAL_set_ambientLight(Color& color);
    static void set_ambientLight(Color color);
    static void set_haloStrength(float strength);
    static void set_flareStrength(float strength);
    static void set_skybox(const scripting::Ref<Material>& material);
};
} // namespace QuarnEngine
