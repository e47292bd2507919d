#pragma once
// Computes one node of a graph into a buffer of RGBA float texels (width x height, rows top down).
#include <cstdint>

#include "Platform/ProceduralTextureKit/Internal/KitGraph.h"

namespace SubstanceKit
{
// Pixels of an image input as the program gave them; null pixels read as transparent black.
struct KitImage
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t pixelFormat = 0;
};

struct KitNodeArguments
{
    const float* sources[2] = {nullptr, nullptr}; // each width x height texels
    float params[3][4] = {};                      // the node's parameters, inputs already read
    int32_t randomSeed = 0;                       // the graph's "$randomseed"
    float time = 0.0f;                            // the graph's "$time"
    KitImage image;
};

void EvaluateNode(uint8_t kind, const KitNodeArguments& arguments, int32_t width, int32_t height, float* out);

// A float that stored data or a program gave, as an integer in [low, high]; NaN gives low.
int32_t ClampToInt(float value, int32_t low, int32_t high);
} // namespace SubstanceKit
