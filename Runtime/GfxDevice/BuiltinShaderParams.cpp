/*
 * Turns the fixed names that shaders use for built-in values into table indices and back, and
 * resets the block that stores those values. A name's position in its array is its index, so going
 * from index to name is a plain read, while searches by name use sorted copies that also hold
 * alias spellings. Those sorted lists hang on one global pointer, are built under a mutex when
 * first needed and last until the shutdown function deletes them. The binding function uses the
 * same search to pick a per-draw matrix slot, whereas shader channel names are scanned directly
 * without the lists.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The order has to match BuiltinShaderPerDrawMatrixParam: _World2Object is entry 3 here and
// kShaderMatWorld2Object is 3 there.
const char* const kPerDrawMatrixNames[] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World",
    "_World2Object", "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
    "_glesNormalMatrix",
};
// Entries 5 to 8 are the run that kShaderMatWorld2Shadow starts. A name inserted before them would
// put both the enum constants and the numbers written out in kMatrixAliases off by one.
const char* const kMatrixNames[] = {
    "quarn_MatrixV", "glstate_matrix_projection", "quarn_MatrixVP",
    "_WorldToCamera", "_CameraToWorld", "_World2Shadow",
    "_World2Shadow1", "_World2Shadow2", "_World2Shadow3",
    "quarn_LightmapMatrix", "_Projector", "_ProjectorDistance",
    "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
    "quarn_CameraProjection", "quarn_CameraInvProjection",
};
const char* const kTextureNames[] = {
    "white", "black", "red", "gray",
    "grey", "grayscaleRamp", "greyscaleRamp", "bump",
    "blackCube", "lightmap", "quarn_Lightmap", "quarn_LightmapInd",
    "quarn_DynamicLightmap", "quarn_DynamicDirectionality", "quarn_DynamicNormal", "_DitherMaskLOD",
    "_DitherMaskLOD2D", "quarn_RandomRotation16", "quarn_NHxRoughness", "quarn_SpecCube0",
    "quarn_SpecCube1", "_PlanarReflectionTex0", "_PlanarReflectionTex1", "_PlanarReflectionTex2",
};
// The first 32 entries are four runs of eight, one entry per light: light 3 has its colour at 3,
// position at 11, spot direction at 19 and attenuation at 27. Inserting a name in the middle means
// renumbering BuiltinShaderVectorParam and possibly kVectorAliases as well.
const char* const kVectorNames[] = {
    "quarn_LightColor0", "quarn_LightColor1", "quarn_LightColor2",
    "quarn_LightColor3", "quarn_LightColor4", "quarn_LightColor5",
    "quarn_LightColor6", "quarn_LightColor7", "quarn_LightPosition0",
    "quarn_LightPosition1", "quarn_LightPosition2", "quarn_LightPosition3",
    "quarn_LightPosition4", "quarn_LightPosition5", "quarn_LightPosition6",
    "quarn_LightPosition7", "quarn_SpotDirection0", "quarn_SpotDirection1",
    "quarn_SpotDirection2", "quarn_SpotDirection3", "quarn_SpotDirection4",
    "quarn_SpotDirection5", "quarn_SpotDirection6", "quarn_SpotDirection7",
    "quarn_LightAtten0", "quarn_LightAtten1", "quarn_LightAtten2",
    "quarn_LightAtten3", "quarn_LightAtten4", "quarn_LightAtten5",
    "quarn_LightAtten6", "quarn_LightAtten7", "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "quarn_OrthoParams", "_LightPositionRange", "quarn_Ambient",
    "quarn_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1",
    "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData",
    "quarn_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "quarn_ShadowSplitSpheres0", "quarn_ShadowSplitSpheres1", "quarn_ShadowSplitSpheres2",
    "quarn_ShadowSplitSpheres3", "quarn_ShadowSplitSqRadii", "quarn_ShadowCascadeScales",
    "quarn_ShadowFadeCenterAndType", "quarn_LODFade", "quarn_LightmapST",
    "quarn_DynamicLightmapST", "quarn_SHAr", "quarn_SHAg",
    "quarn_SHAb", "quarn_SHBr", "quarn_SHBg",
    "quarn_SHBb", "quarn_SHC", "_Time",
    "_SinTime", "_CosTime", "_PiTime",
    "quarn_DeltaTime", "quarn_4LightPosX0", "quarn_4LightPosY0",
    "quarn_4LightPosZ0", "quarn_4LightAtten0", "quarn_FogStart",
    "quarn_FogEnd", "quarn_FogDensity", "quarn_FogColor",
    "quarn_FogParams", "quarn_ColorSpaceGrey", "quarn_ColorSpaceDouble",
    "quarn_ColorSpaceLuminance", "quarn_LightGammaCorrectionConsts", "quarn_NPOTScale",
    "quarn_CameraWorldClipPlanes0", "quarn_CameraWorldClipPlanes1", "quarn_CameraWorldClipPlanes2",
    "quarn_CameraWorldClipPlanes3", "quarn_CameraWorldClipPlanes4", "quarn_CameraWorldClipPlanes5",
    "quarn_AmbientSky", "quarn_AmbientEquator", "quarn_AmbientGround",
    "quarn_ColorSpaceDielectricSpec", "_PlanarReflection0", "_PlanarReflection1",
    "_PlanarReflection2", "_PlanarReflectionTangent0", "_PlanarReflectionTangent1",
    "_PlanarReflectionTangent2", "_PlanarReflectionBiTangent0", "_PlanarReflectionBiTangent1",
    "_PlanarReflectionBiTangent2", "white_TexelSize", "black_TexelSize",
    "red_TexelSize", "gray_TexelSize", "grey_TexelSize",
    "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize",
    "blackCube_TexelSize", "lightmap_TexelSize", "quarn_Lightmap_TexelSize",
    "quarn_LightmapInd_TexelSize", "quarn_DynamicLightmap_TexelSize", "quarn_DynamicLightmapDirectionality_TexelSize",
    "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize",
    "_DitherMaskLOD2D_TexelSize", "quarn_RandomRotation16_TexelSize", "quarn_NHxRoughness_TexelSize",
    "quarn_SpecCube_TexelSize", "white_HDR", "black_HDR",
    "red_HDR", "gray_HDR", "grey_HDR",
    "grayscaleRamp_HDR", "greyscaleRamp_HDR", "bump_HDR",
    "blackCube_HDR", "lightmap_HDR", "quarn_Lightmap_HDR",
    "quarn_LightmapInd_HDR", "quarn_DynamicLightmap_HDR", "quarn_DynamicLightmapDirectionality_HDR",
    "_LightTextureB0_HDR", "_GUIClipTexture_HDR", "_DitherMaskLOD_HDR",
    "_DitherMaskLOD2D_HDR", "quarn_RandomRotation16_HDR", "quarn_NHxRoughness_HDR",
    "quarn_SpecCube0_HDR", "quarn_SpecCube0_BoxMax", "quarn_SpecCube0_BoxMin",
    "quarn_SpecCube0_ProbePosition", "quarn_SpecCube1_HDR", "quarn_SpecCube1_BoxMax",
    "quarn_SpecCube1_BoxMin", "quarn_SpecCube1_ProbePosition", "_glesFFColor",
    "_glesTextureEnvColor0", "_glesTextureEnvColor1", "_glesTextureEnvColor2",
    "_glesTextureEnvColor3", "_glesTextureST0", "_glesTextureST1",
    "_glesTextureST2", "_glesTextureST3", "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess", "_glesAlphaTestReference", "_glesFogColor",
    "_glesFogParams", "_glesLightColor0", "_glesLightColor1",
    "_glesLightColor2", "_glesLightColor3", "_glesLightColor4",
    "_glesLightColor5", "_glesLightColor6", "_glesLightColor7",
};

// One searchable spelling and the index it leads to. The pointer refers to a string literal, so
// copying or sorting entries moves no text.
struct NameAlias
{
    const char* name;
    int index;
};

// Extra spellings for lights 0 to 3. Each index is the start of the run plus the light number, so
// glstate_light2_position is 8 + 2 = 10, the same value as quarn_LightPosition2. The way back
// gives the table's name: GetBuiltinVectorName(10) returns quarn_LightPosition2, not the alias.
const NameAlias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0}, {"glstate_light1_diffuse", 1}, {"glstate_light2_diffuse", 2}, {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8}, {"glstate_light1_position", 9}, {"glstate_light2_position", 10}, {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24}, {"glstate_light1_attenuation", 25}, {"glstate_light2_attenuation", 26}, {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
};

// The unnumbered spelling and the one ending in 0 both lead to index 5, the entry the table calls
// _World2Shadow.
const NameAlias kMatrixAliases[] = {
    {"quarn_World2Shadow", 5}, {"quarn_World2Shadow0", 5}, {"quarn_World2Shadow1", 6}, {"quarn_World2Shadow2", 7}, {"quarn_World2Shadow3", 8},
};

// Because the array size is given, a missing name would still compile and leave a null pointer,
// which FindShaderChannelByName cannot compare with. Keep one name for each channel, in channel
// order.
const char* const kShaderChannelNames[kShaderChannelCount] = {
    "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT",
};

// These catch a name added or dropped without changing the count in the header. Two swapped names
// still compile, so the order has to be checked by hand against the enums.
static_assert(std::size(kPerDrawMatrixNames) == kBuiltinPerDrawMatrixCount);
static_assert(std::size(kMatrixNames) == kBuiltinMatrixCount);
static_assert(std::size(kTextureNames) == kBuiltinTextureCount);
static_assert(std::size(kVectorNames) == kBuiltinVectorCount);

using LookupList = std::vector<NameAlias>;

struct BuiltinLookups
{
    LookupList perDrawMatrices, vectors, matrices, textures;
};

// Null before the first build and again after shutdown; g_LookupMutex guards every change to it.
BuiltinLookups* g_Lookups = nullptr;
std::mutex g_LookupMutex;

// Joins table names and aliases in one list sorted by strcmp, the order FindIn's binary search
// relies on. Table names take their position as index before the sort moves them, while aliases
// bring their own. A null alias array is fine with a count of 0, since the second loop then reads
// nothing.
LookupList MakeList(const char* const* names, int count, const NameAlias* aliases, size_t aliasCount)
{
    LookupList list;
    list.reserve(count + aliasCount);
    for (int i = 0; i < count; ++i)
        list.push_back({names[i], i});
    for (size_t i = 0; i < aliasCount; ++i)
        list.push_back(aliases[i]);
    std::sort(list.begin(), list.end(), [](const NameAlias& a, const NameAlias& b) { return std::strcmp(a.name, b.name) < 0; });
    return list;
}

// The four FindBuiltin functions come through here, so each lookup takes the mutex for a moment
// and builds the lists if needed. The mutex is not recursive, so code holding it must not call
// them. The reference is valid until ShutdownBuiltinParamLookup deletes the lists.
const BuiltinLookups& GetLookups()
{
    InitBuiltinParamLookup();
    return *g_Lookups;
}

bool FindIn(const LookupList& list, const char* name, int* index)
{
    if (name == nullptr)
        return false;
    // lower_bound gives the first entry not less than the key, which for an unknown name is just
    // its neighbour or the end, so the strcmp below has to confirm the match. Among the vectors,
    // glstate_light1_diffuse stores 1, while glstate_light4_diffuse has no equal entry and leaves
    // *index untouched.
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [](const NameAlias& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
    if (it == list.end() || std::strcmp(it->name, name) != 0)
        return false;
    if (index != nullptr)
        *index = it->index;
    return true;
}

// An index outside the table, negative ones included, gives null, so callers of the name getters
// have to expect it.
const char* TableRead(const char* const* table, int count, int index)
{
    return index >= 0 && index < count ? table[index] : nullptr;
}
} // namespace

const char* GetBuiltinPerDrawMatrixName(int index) { return TableRead(kPerDrawMatrixNames, kBuiltinPerDrawMatrixCount, index); }
const char* GetBuiltinMatrixName(int index) { return TableRead(kMatrixNames, kBuiltinMatrixCount, index); }
const char* GetBuiltinTextureName(int index) { return TableRead(kTextureNames, kBuiltinTextureCount, index); }
const char* GetBuiltinVectorName(int index) { return TableRead(kVectorNames, kBuiltinVectorCount, index); }

void InitBuiltinParamLookup()
{
    // One lock covers both the check and the build, so when two threads arrive together the second
    // waits and then finds the lists ready.
    std::lock_guard<std::mutex> lock(g_LookupMutex);
    if (g_Lookups != nullptr)
        return;
    BuiltinLookups* lookups = new BuiltinLookups;
    lookups->perDrawMatrices = MakeList(kPerDrawMatrixNames, kBuiltinPerDrawMatrixCount, nullptr, 0);
    lookups->vectors = MakeList(kVectorNames, kBuiltinVectorCount, kVectorAliases, std::size(kVectorAliases));
    lookups->matrices = MakeList(kMatrixNames, kBuiltinMatrixCount, kMatrixAliases, std::size(kMatrixAliases));
    lookups->textures = MakeList(kTextureNames, kBuiltinTextureCount, nullptr, 0);
    // The pointer is set last, once all four lists are filled.
    g_Lookups = lookups;
}

void ShutdownBuiltinParamLookup()
{
    std::lock_guard<std::mutex> lock(g_LookupMutex);
    delete g_Lookups;
    // With the pointer back at null, a repeated shutdown deletes nothing and a later lookup builds
    // the lists again.
    g_Lookups = nullptr;
}

bool FindBuiltinVectorParam(const char* name, int* index) { return FindIn(GetLookups().vectors, name, index); }
bool FindBuiltinMatrixParam(const char* name, int* index) { return FindIn(GetLookups().matrices, name, index); }
bool FindBuiltinTextureParam(const char* name, int* index) { return FindIn(GetLookups().textures, name, index); }
bool FindBuiltinPerDrawMatrixParam(const char* name, int* index) { return FindIn(GetLookups().perDrawMatrices, name, index); }

bool SetBuiltinPerDrawMatrixBinding(PerDrawMatrixSlot* table, const char* name, int32_t index, int16_t rowCount,
                                    int16_t columnCount, int32_t bufferKey)
{
    // The index found for the name selects the slot: _Object2World writes table[2]. A null table
    // ends the test before the lookup, a null name fails in FindIn, and in both cases nothing is
    // written.
    int which = -1;
    if (table == nullptr || !FindBuiltinPerDrawMatrixParam(name, &which))
        return false;
    table[which].index = index;
    table[which].rowCount = rowCount;
    table[which].columnCount = columnCount;
    table[which].bufferKey = bufferKey;
    return true;
}

bool IsArrayParamName(const char* name, size_t nameLength, int elementCount, bool* endsWithIndex)
{
    // The suffix is located by length, so the name needs no terminator. The minimum of 4 demands
    // at least one character before it: "_A[0]" with length 5 passes, a bare "[0]" with length 3
    // does not.
    const bool indexed = name != nullptr && nameLength >= 4 && std::memcmp(name + nameLength - 3, "[0]", 3) == 0;
    if (endsWithIndex != nullptr)
        *endsWithIndex = indexed;
    return indexed || elementCount > 1;
}

int FindShaderChannelByName(const char* text)
{
    if (text == nullptr)
        return -1;
    std::string upper(text);
    // Only a to z change, by plain arithmetic, so the result does not depend on the locale.
    // "TexCoord1" becomes "TEXCOORD1" and returns 4, whereas "TEXCOORD0" equals no entry and
    // returns -1.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kShaderChannelNames[i])
            return i;
    return -1;
}

const char* GetShaderChannelName(int channel) { return TableRead(kShaderChannelNames, kShaderChannelCount, channel); }

void BuiltinParamValues::Init()
{
    for (Vector4f& v : vectors)
        v = Vector4f::zero;
    // This has to follow the zeroing loop, which would wipe it. Entries 8 to 15 become (1, 0, 0,
    // 0), so a light position that has not been set yet still holds a unit direction rather than a
    // zero vector.
    for (int i = 0; i < kMaxFixedFunctionLights; ++i)
        vectors[kShaderVecLight0Position + i].x = 1.0f;
    for (Matrix4x4f& m : matrices)
        m.SetZero();
    // Assigning a new record restores the member defaults, which are not all zero: dimension 5,
    // scales of 1 and propertyIndex -1.
    for (BuiltinTextureRecord& t : textures)
        t = BuiltinTextureRecord();
}
