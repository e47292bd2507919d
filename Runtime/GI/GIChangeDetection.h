#pragma once
#include <cstdint>

#include "Runtime/Core/Hash128.h"

class Light;
struct Vector3f;
class Matrix4x4f;
namespace Quarn
{
class Material;
}

// Change detection of the GI runtime: what a light, the environment, a skybox or a material amount to,
// as 128-bit SpookyHash128 hashes (both seeds zero unless chained), floats quantised to thousandths
// (int(v x 1000 + 0.5)), every hash ended by GIHashVersion. A zero hash stands for nothing to hash.
constexpr uint32_t GIHashVersion = 0x0C02BD48u;

int32_t QuantizeGIValue(float value);
Hash128 QuantizedVectorHash(const float values[3]);
Hash128 QuantizedMatrixHash(const float values[16]);
// Type, world-to-local matrix (translation dropped for directional lights), range, spot angle, colour,
// intensity, bounce intensity and shadow type.
Hash128 ComputeLightHash(const Light& light);
// Of the render settings' ambient lighting; zero when the ambient intensity is not above 0, or for a
// flat colour that is black.
Hash128 ComputeEnvironmentHash();
Hash128 ComputeSkyboxHash(const Quarn::Material& skybox);
// Zero for no material.
Hash128 ComputeMaterialHash(const Quarn::Material* material);
