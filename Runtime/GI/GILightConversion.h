#pragma once
#include "Runtime/Math/Vector4f.h"

class Light;
namespace Enlighten
{
struct InputLight;
struct LightFalloffTable;
} // namespace Enlighten

// Scene lights as the kit's input lights: the type mapped (spot 0, point 1, directional 2; area lights
// are not converted), the world position and direction, the colour scaled by intensity and bounce
// intensity and converted to linear, the range, the spot angles and the shared falloff table.

// The input light is expected as the caller prepared it (type -1, the byte at offset 4 set, the rest
// zero). False for an area light (type -1) and for a bounce intensity of 0 (type set, nothing else).
bool ConvertLightToInputLight(const Light& light, Enlighten::InputLight& input);
// (0, 0, 1) turned by the light's world rotation, then 0; all zero for a point light.
Vector4f GetLightGIDirection(const Light& light);
// The table every input light shares: the kit's defaults with the first 13 samples replaced by the
// engine's attenuation. Made by the first call, kept for the rest of the run.
const Enlighten::LightFalloffTable* GetLightFalloffTable();
