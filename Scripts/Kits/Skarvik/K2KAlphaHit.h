#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector3.h"

namespace Skarvik
{
// Where an alpha raycast met solid alpha: the pixel, its lower-left corner in alpha UV and in the
// world, and the distance in alpha pixels from the (clipped) start pixel.
class K2KAlphaHit final : public scripting::ScriptObject
{
public:
    int32_t PixelX = 0;
    int32_t PixelY = 0;
    float U = 0.0f;
    float V = 0.0f;
    QuarnEngine::Vector3 Position;
    float Distance = 0.0f;
};
} // namespace Skarvik
