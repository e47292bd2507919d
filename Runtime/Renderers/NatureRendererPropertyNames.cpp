#include "Runtime/Renderers/NatureRendererPropertyNames.h"

#include <iterator>

#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
const char* const kNatureTreeNames[] = {"_MainTex"};
const char* const kNatureDetailNames[] = {"_Cutoff",          "_MainTex",    "_maxDistanceSqr", "_CameraPosition",
                                          "_WaveAndDistance", "_WavingTint", "_CameraRight",    "_CameraUp"};
const char* const kNatureSplatNames[] = {
    "_Control",    "_SpecColor",  "_Shininess",  "_Smoothness", "_SpecularTex", "_MetallicTex", "_Splat0",      "_Splat1",      "_Splat2",
    "_Splat3",     "_Normal0",    "_Normal1",    "_Normal2",    "_Normal3",     "_Specular0",   "_Specular1",   "_Specular2",   "_Specular3",
    "_Metallic0",  "_Metallic1",  "_Metallic2",  "_Metallic3",  "_Smoothness0", "_Smoothness1", "_Smoothness2", "_Smoothness3", "_MainTex"};
const char* const kNatureWindNames[] = {"_Wind", "_WindQuality"};
const char* const kNatureWindQualityNames[] = {"_WindQuality"};
const char* const kNatureTreeLightNames[] = {
    "_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1", "_TerrainTreeLightDirections2", "_TerrainTreeLightDirections3",
    "_TerrainTreeLightColors0",     "_TerrainTreeLightColors1",     "_TerrainTreeLightColors2",     "_TerrainTreeLightColors3"};

int32_t g_NatureTreeIDs[std::size(kNatureTreeNames)];
int32_t g_NatureDetailIDs[std::size(kNatureDetailNames)];
int32_t g_NatureSplatIDs[std::size(kNatureSplatNames)];
int32_t g_NatureWindIDs[std::size(kNatureWindNames)];
int32_t g_NatureWindQualityIDs[std::size(kNatureWindQualityNames)];
int32_t g_NatureTreeLightIDs[std::size(kNatureTreeLightNames)];

struct NatureSetRecord
{
    const char* const* names;
    int32_t* ids;
    int count;
};

template<size_t N>
constexpr NatureSetRecord NatureSet(const char* const (&names)[N], int32_t (&ids)[N])
{
    return {names, ids, static_cast<int>(N)};
}

// In the enumeration's order.
constexpr NatureSetRecord kNatureSets[kNatureRendererPropertySetCount] = {
    NatureSet(kNatureTreeNames, g_NatureTreeIDs),
    NatureSet(kNatureDetailNames, g_NatureDetailIDs),
    NatureSet(kNatureSplatNames, g_NatureSplatIDs),
    NatureSet(kNatureWindNames, g_NatureWindIDs),
    NatureSet(kNatureWindQualityNames, g_NatureWindQualityIDs),
    NatureSet(kNatureTreeLightNames, g_NatureTreeLightIDs),
};

// The terrain renderer's start-up also makes a pool for its quad-tree nodes ("QuadTreeNodeRenderer") and
// sixteen empty records. This build has no terrain renderer to allocate from the pool or fill the
// records, so only the property names, whose registration numbers the ids, are kept.
struct NatureRendererStatics
{
    NatureRendererStatics()
    {
        for (const NatureSetRecord& set : kNatureSets)
        {
            for (int i = 0; i < set.count; ++i)
            {
                set.ids[i] = -1;
                RegisterPropertyName(&set.ids[i], set.names[i]);
            }
        }
    }
};
NatureRendererStatics g_NatureRendererStatics;
} // namespace

// Referenced from the link line of every program that links the renderers, so that this object, and with
// it the registrations above, is never left out of the link.
extern "C" const int g_QuarnNatureRendererPropertiesAnchor = 1;

NatureRendererProperties GetNatureRendererProperties(NatureRendererPropertySet set)
{
    if (set < 0 || set >= kNatureRendererPropertySetCount)
        return {nullptr, nullptr, 0};
    const NatureSetRecord& record = kNatureSets[set];
    return {record.names, record.ids, record.count};
}
