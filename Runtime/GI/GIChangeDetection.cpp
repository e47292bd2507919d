/*
 * Turns lighting inputs into hashes that can be compared to see whether anything relevant changed.
 * Floats are first quantised to integers, then fed with the other values into a running hash,
 * where each call continues from the previous result. The order and byte width of what is fed are
 * therefore part of the outcome. The environment hash picks its inputs by ambient mode and, for a
 * skybox, builds on the skybox hash, which in turn extends the material hash.
 */
#include "Runtime/GI/GIChangeDetection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
// Hashes the raw bytes of the value, so the type matters as much as the number: an int32_t 0 and
// an int64_t 0 feed 4 and 8 bytes and lead to different hashes. Types with padding must not be
// passed.
template<class T>
void ChangeFeed(Hash128& hash, const T& value)
{
    SpookyHash128(&value, sizeof(T), hash);
}

void ChangeFeedVersion(Hash128& hash) { ChangeFeed(hash, GIHashVersion); }

void ChangeFeedColour(Hash128& hash, const ColorRGBAf& colour)
{
    const int32_t quantised[4] = {QuantizeGIValue(colour.r), QuantizeGIValue(colour.g), QuantizeGIValue(colour.b), QuantizeGIValue(colour.a)};
    SpookyHash128(quantised, sizeof(quantised), hash);
}

ColorRGBAf ChangeScaled(const ColorRGBAf& colour, float scale)
{
    return ColorRGBAf(colour.r * scale, colour.g * scale, colour.b * scale, colour.a * scale);
}

// Reduced to 0 or 1 so that only the switch to or from colour space 1 alters a hash.
int32_t ChangeLinearFlag() { return GetActiveColorSpace() == 1 ? 1 : 0; }
} // namespace

// Steps below a thousandth are absorbed: 0.2501 and 0.2504 both become 250, while 0.2506 becomes
// 251. The scaled value must fit an int32_t, which limits inputs to roughly two million in
// magnitude.
int32_t QuantizeGIValue(float value) { return static_cast<int32_t>(value * 1000.0f + 0.5f); }

Hash128 QuantizedVectorHash(const float values[3])
{
    const int32_t quantised[3] = {QuantizeGIValue(values[0]), QuantizeGIValue(values[1]), QuantizeGIValue(values[2])};
    Hash128 hash;
    SpookyHash128(quantised, sizeof(quantised), hash);
    return hash;
}

Hash128 QuantizedMatrixHash(const float values[16])
{
    int32_t quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = QuantizeGIValue(values[i]);
    Hash128 hash;
    SpookyHash128(quantised, sizeof(quantised), hash);
    return hash;
}

Hash128 ComputeLightHash(const Light& light)
{
    Hash128 hash;
    ChangeFeed(hash, light.GetType());
    Matrix4x4f matrix = light.GetWorldToLocalMatrix();
    // Clearing the translation column means that moving a directional light leaves its hash
    // unchanged, while turning it still shows up in the rotation part.
    if (light.GetType() == kLightDirectional)
    {
        matrix.Get(0, 3) = 0.0f;
        matrix.Get(1, 3) = 0.0f;
        matrix.Get(2, 3) = 0.0f;
        matrix.Get(3, 3) = 1.0f;
    }
    ChangeFeed(hash, QuantizedMatrixHash(matrix.GetPtr()));
    ChangeFeed(hash, QuantizeGIValue(light.GetRange()));
    ChangeFeed(hash, QuantizeGIValue(light.GetSpotAngle()));
    ChangeFeedColour(hash, light.GetColor());
    ChangeFeed(hash, QuantizeGIValue(light.GetIntensity()));
    ChangeFeed(hash, QuantizeGIValue(light.GetBounceIntensity()));
    ChangeFeed(hash, light.GetShadows());
    // These constant zeros belong to the hashed sequence. Removing, reordering or retyping them
    // would change the hash of every light.
    ChangeFeed(hash, int32_t(0));
    ChangeFeed(hash, int32_t(0));
    ChangeFeed(hash, int64_t(0));
    ChangeFeedVersion(hash);
    return hash;
}

Hash128 ComputeMaterialHash(const Quarn::Material* material)
{
    if (material == nullptr)
        return Hash128();
    std::vector<Hash128> entries;
    const Quarn::Material::SavedProperties& saved = material->GetSavedProperties();
    // Each property gets its own hash, started from zero, over its name and then its value. Using
    // the name rather than the numeric id keeps the result independent of how ids were assigned.
    auto entry = [&](int32_t id, const void* value, size_t size) {
        Hash128 hash;
        const char* name = GetPropertyName(id);
        SpookyHash128(name, std::strlen(name), hash);
        SpookyHash128(value, size, hash);
        entries.push_back(hash);
    };
    for (const auto& texEnv : saved.texEnvs)
    {
        // The texture counts by instance id, so assigning another texture changes the hash but
        // editing the pixels of the same one does not.
        const int32_t value[5] = {texEnv.second.texture.GetInstanceID(), QuantizeGIValue(texEnv.second.scale.x),
                                  QuantizeGIValue(texEnv.second.scale.y), QuantizeGIValue(texEnv.second.offset.x),
                                  QuantizeGIValue(texEnv.second.offset.y)};
        entry(texEnv.first, value, sizeof(value));
    }
    for (const auto& number : saved.floats)
    {
        const int32_t value = QuantizeGIValue(number.second);
        entry(number.first, &value, sizeof(value));
    }
    for (const auto& colour : saved.colors)
    {
        const int32_t value[4] = {QuantizeGIValue(colour.second.r), QuantizeGIValue(colour.second.g), QuantizeGIValue(colour.second.b),
                                  QuantizeGIValue(colour.second.a)};
        entry(colour.first, value, sizeof(value));
    }
    // Sorting makes the result independent of the order in which the properties were stored or
    // visited; without it, equal materials could hash differently.
    std::sort(entries.begin(), entries.end());
    Hash128 hash;
    for (const Hash128& e : entries)
        SpookyHash128(e.bytes, 16, hash);
    ChangeFeed(hash, material->GetLightmapFlags());
    const std::string& keywords = material->GetShaderKeywords();
    if (!keywords.empty())
        SpookyHash128(keywords.data(), keywords.size(), hash);
    ChangeFeedVersion(hash);
    return hash;
}

Hash128 ComputeSkyboxHash(const Quarn::Material& skybox)
{
    Hash128 hash = ComputeMaterialHash(&skybox);
    // This is the direction for an unrotated light, and it stays in place when there are no
    // settings, no sun or no transform.
    float sun[3] = {0.0f, 0.0f, -1.0f};
    const RenderSettings* settings = GetRenderSettings();
    if (Light* light = settings != nullptr ? settings->GetSun() : nullptr)
        if (const GameObject* gameObject = light->GetGameObjectPtr())
            if (const Transform* transform = QueryTransform(*gameObject))
            {
                // (0, 0, -1) turned by the light's rotation.
                const Quaternionf q = transform->GetRotation();
                // The third column of the rotation matrix, negated. A quarter turn about y, with
                // q.y = q.w = 0.7071, gives (-1, 0, 0); the identity gives (0, 0, -1).
                sun[0] = -2.0f * (q.x * q.z + q.w * q.y);
                sun[1] = -2.0f * (q.y * q.z - q.w * q.x);
                sun[2] = -(1.0f - 2.0f * (q.x * q.x + q.y * q.y));
            }
    const Hash128 direction = QuantizedVectorHash(sun);
    SpookyHash128(direction.bytes, 16, hash);
    ChangeFeed(hash, QuantizeGIValue(settings != nullptr ? settings->GetAmbientIntensity() : 1.0f));
    ChangeFeed(hash, ChangeLinearFlag());
    ChangeFeedVersion(hash);
    return hash;
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = GetRenderSettings();
    // Written as a negated comparison so that a NaN intensity also ends here, not just zero and
    // negative ones.
    if (settings == nullptr || !(settings->GetAmbientIntensity() > 0.0f))
        return Hash128();
    const float intensity = settings->GetAmbientIntensity();
    const int32_t mode = settings->GetAmbientMode();
    // Mode 0 without a usable skybox material does not return; it continues to the flat colour at
    // the end, as does any mode other than 1.
    if (mode == 0)
        if (auto* skybox = dynamic_cast<Quarn::Material*>(ResolvePPtr(settings->GetSkyboxMaterialID())))
            return ComputeSkyboxHash(*skybox);
    Hash128 hash;
    if (mode == 1)
    {
        // Intensity is folded into the colours: 0.5 at intensity 1 and 0.25 at intensity 2 both
        // quantise to 500 and count as the same lighting.
        ChangeFeedColour(hash, ChangeScaled(settings->GetAmbientSkyColor(), intensity));
        ChangeFeedColour(hash, ChangeScaled(settings->GetAmbientEquatorColor(), intensity));
        ChangeFeedColour(hash, ChangeScaled(settings->GetAmbientGroundColor(), intensity));
        ChangeFeed(hash, ChangeLinearFlag());
        ChangeFeedVersion(hash);
        return hash;
    }
    const ColorRGBAf sky = ChangeScaled(settings->GetAmbientSkyColor(), intensity);
    // Tested on the scaled colour before quantising, and alpha is ignored. A very dim colour such
    // as 0.0001 still gets a real hash, although its channels quantise to 0.
    if (sky.r == 0.0f && sky.g == 0.0f && sky.b == 0.0f)
        return Hash128();
    ChangeFeedColour(hash, sky);
    ChangeFeedVersion(hash);
    return hash;
}
