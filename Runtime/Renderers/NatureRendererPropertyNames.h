#pragma once
#include <cstdint>

// The shader property names of the terrain, tree and detail renderers. This file's static
// initialisation registers them, set by set in the order of the enumeration and each set in its own
// order, before the name registry exists; the registry answers them at start-up with its other pending
// requests, so the names new to it are numbered in this order.
enum NatureRendererPropertySet
{
    kNatureTreeProperties,             // "_MainTex"
    kNatureDetailProperties,           // the grass: "_Cutoff" ... "_CameraUp"
    kNatureTerrainSplatProperties,     // "_Control" ... "_MainTex"
    kNatureTreeWindProperties,         // "_Wind", "_WindQuality"
    kNatureTreeWindQualityProperties,  // "_WindQuality" once more
    kNatureTerrainTreeLightProperties, // "_TerrainTreeLightDirections0" ... "_TerrainTreeLightColors3"
    kNatureRendererPropertySetCount
};

struct NatureRendererProperties
{
    const char* const* names;
    const int32_t* ids; // -1 until start-up has answered them
    int count;
};
NatureRendererProperties GetNatureRendererProperties(NatureRendererPropertySet set);
