#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/PerDrawMatrixSlot.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

// Values that shaders find by fixed names (matrices, lights, fog, time, ambient, lightmaps, the
// fixed-function emulation values). Each kind has a fixed table of names; the position in the
// table is the index the back ends read the value by.

enum
{
    kBuiltinPerDrawMatrixCount = 7,
    kBuiltinMatrixCount = 17,
    kBuiltinTextureCount = 24,
    kBuiltinVectorCount = 180,
    kMaxFixedFunctionLights = 8,
};

// Shader property ids of built-in names carry their kind in the top two bits over the index.
enum : uint32_t
{
    kShaderPropBuiltinVector = 0x40000000u,
    kShaderPropBuiltinMatrix = 0x80000000u,
    kShaderPropBuiltinTexture = 0xC0000000u,
    kShaderPropBuiltinKindMask = 0xC0000000u,
    kShaderPropBuiltinIndexMask = 0x3FFFFFFFu,
};

// Per-draw matrices: computed by the back ends for every draw, not kept in the value block.
enum BuiltinShaderPerDrawMatrixParam
{
    kShaderMatMVP = 0,
    kShaderMatMV,
    kShaderMatObject2World,
    kShaderMatWorld2Object,
    kShaderMatTransMV,
    kShaderMatInvTransMV,
    kShaderMatNormalMatrix,
};

enum BuiltinShaderMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatWorld2Shadow = 5, // 5 to 8: the four cascades
    kShaderMatLightmapMatrix = 9,
    kShaderMatProjector = 10,
    kShaderMatProjectorDistance = 11,
    kShaderMatProjectorClip = 12,
    kShaderMatGUIClip = 13,
    kShaderMatLightMatrix = 14,
    kShaderMatCameraProjection = 15,
    kShaderMatCameraInvProjection = 16,
};

// The vectors the device itself writes or that come in runs of eight; the table in the .cpp file
// names every index.
enum BuiltinShaderVectorParam
{
    kShaderVecLight0Diffuse = 0,   // 0-7 light colours
    kShaderVecLight0Position = 8,  // 8-15
    kShaderVecLight0SpotDirection = 16, // 16-23
    kShaderVecLight0Atten = 24,    // 24-31
    kShaderVecLightModelAmbient = 32,
    kShaderVecWorldSpaceLightPos0 = 33,
    kShaderVecLightColor0 = 34,
    kShaderVecWorldSpaceCameraPos = 35,
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecZBufferParams = 38,
    kShaderVecOrthoParams = 39,
    kShaderVecAmbient = 41,
    kShaderVecLODFade = 58,
    kShaderVecLightmapST = 59,
    kShaderVecDynamicLightmapST = 60,
    kShaderVecTime = 68,
    kShaderVecSinTime = 69,
    kShaderVecCosTime = 70,
    kShaderVecPiTime = 71,
    kShaderVecDeltaTime = 72,
    kShaderVecFogStart = 77,
    kShaderVecFogEnd = 78,
    kShaderVecFogDensity = 79,
    kShaderVecFogColor = 80,
    kShaderVecFogParams = 81,
    kShaderVecFFColor = 155,
    kShaderVecFFTextureEnvColor0 = 156, // 156-159
    kShaderVecFFTextureST0 = 160,       // 160-163
    kShaderVecFFMatEmission = 164,
    kShaderVecFFMatAmbient = 165,
    kShaderVecFFMatDiffuse = 166,
    kShaderVecFFMatSpecular = 167,
    kShaderVecFFMatShininess = 168,
    kShaderVecFFAlphaTestRef = 169,
    kShaderVecFFFogColor = 170,
    kShaderVecFFFogParams = 171,
    kShaderVecFFLightColor0 = 172, // 172-179
};

const char* GetBuiltinPerDrawMatrixName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinTextureName(int index);
const char* GetBuiltinVectorName(int index);

// Builds the sorted name lookups once (a second call does nothing); the shader code runs it at
// start-up before any property name is registered. The Find functions build them on demand too.
void InitBuiltinParamLookup();
void ShutdownBuiltinParamLookup();

// Exact, case-sensitive matches of whole names (aliases included). On a hit the index is stored
// when index is not null.
bool FindBuiltinVectorParam(const char* name, int* index);
bool FindBuiltinMatrixParam(const char* name, int* index);
bool FindBuiltinTextureParam(const char* name, int* index);
bool FindBuiltinPerDrawMatrixParam(const char* name, int* index);

// When the name is a per-draw matrix, stores the binding in its entry of the table (which holds
// kBuiltinPerDrawMatrixCount entries) and returns true; otherwise the caller treats the name as an
// ordinary parameter.
bool SetBuiltinPerDrawMatrixBinding(PerDrawMatrixSlot* table, const char* name, int32_t index, int16_t rowCount,
                                    int16_t columnCount, int32_t bufferKey);

// True when the name ends in "[0]" (that test result goes to endsWithIndex when not null) or the
// element count is above 1.
bool IsArrayParamName(const char* name, size_t nameLength, int elementCount, bool* endsWithIndex);

// Shader-channel semantic names: "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1" to "TEXCOORD3",
// "TANGENT". Compares without ASCII letter case; -1 when nothing matches.
int FindShaderChannelByName(const char* text);
const char* GetShaderChannelName(int channel);

// A built-in texture's record, in the form the shader layer's texture property records have.
struct BuiltinTextureRecord
{
    int32_t textureID = 0; // 0: none
    int32_t dimension = 5; // 5: any
    int32_t samplerState[12] = {};
    float texelSizeX = 1.0f;
    float texelSizeY = 1.0f;
    float mipBias = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int32_t propertyIndex = -1;
};
static_assert(sizeof(BuiltinTextureRecord) == 22 * 4, "texture records are 22 words");

// The device's current value of every built-in parameter.
struct BuiltinParamValues
{
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureRecord textures[kBuiltinTextureCount];

    BuiltinParamValues() { Init(); }
    // Everything zero except the x of the eight light positions (1.0); texture records as made.
    void Init();

    Vector4f& GetVector(int index) { return vectors[index]; }
    const Vector4f& GetVector(int index) const { return vectors[index]; }
    Matrix4x4f& GetMatrix(int index) { return matrices[index]; }
    const Matrix4x4f& GetMatrix(int index) const { return matrices[index]; }
    void SetVector(int index, const Vector4f& v) { vectors[index] = v; }
    void SetMatrix(int index, const Matrix4x4f& m) { matrices[index] = m; }
};
