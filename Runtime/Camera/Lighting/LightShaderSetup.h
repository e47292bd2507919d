#pragma once
#include <cstdint>

class GfxDevice;
class Light;
class Matrix4x4f;
struct ActiveLight;
struct FixedFunctionLightData;
struct ObjectLightSet;
struct RectInt;
struct Rectf;

// Uploads lights into the built-in shader state of the device and the global shader state: the
// per-pass light values (_WorldSpaceLightPos0, _LightColor0, _LightMatrix0, _LightTexture0), the four
// vertex lights of the forward base pass, the fixed-function lights of the vertex-lit passes and the
// light keywords. Main thread.

// The property id of "_LightTexture0"; registered by the light class's start-up.
int32_t GetLightTexturePropertyID();
void RegisterLightShaderProperties();

// One additive or deferred light pass: position or direction, light matrix, keyword, colour times
// fade and cookie.
void SetupPixelLight(const Light& light, float fade);
// The forward base pass: its vertex lights (VERTEXLIGHT_ON) and its main light.
void SetupBasePassLights(const ObjectLightSet& set);
// The vertex-lit passes: up to the device's fixed-function light count of the lights.
void SetupFixedFunctionLights(int32_t count, ActiveLight* const* lights);
// Clears the five light-type keywords and sets the light's own.
void SetLightKeyword(const Light& light);
// _LightColor0 = final colour times fade; the cookie, when it resolves, becomes the global
// _LightTexture0 (otherwise that texture is left as it is).
void SetLightColorAndTexture(const Light& light, float fade);
// The matrix from world space to the light's cookie or attenuation space; false (out untouched) for a
// light that has neither.
bool ComputeLightMatrix(const Light& light, const Matrix4x4f& worldToLight, Matrix4x4f& out);
// The light's fixed-function form, computed on first use after a change and cached on the light.
const FixedFunctionLightData& GetFixedFunctionLightData(Light& light);

// The scissor rectangle around a light's screen rectangle (viewport units) in the viewport (pixels);
// noOffset leaves the viewport's origin out.
void SetLightScissorRect(const Rectf& screenRect, const RectInt& viewport, bool noOffset, GfxDevice& device);
// Restores the pass's saved scissor, or turns scissoring off when it had none.
void ClearLightScissorRect(bool hadScissor, const RectInt& savedRect, GfxDevice& device);
