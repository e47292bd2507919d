#pragma once
#include <cstdint>

class ImageView;

// The environment the kit lights everything with: six square faces (+X, -X, +Y, -Y, +Z, -Z) of R x R
// linear RGBA float texels, row after row, R x R x 96 bytes in all.

// The six-sided skybox pass drawn for each face.
constexpr int kGIEnvironmentFacePass[6] = {2, 3, 4, 5, 0, 1};

// Fills the buffer from the render settings' ambient lighting: the skybox material rendered into six
// views (mode 0 with an existing material), the trilight colours (mode 1) or the flat colour
// (otherwise). False with nothing written when the skybox cannot be rendered (no render textures,
// no valid device context, no temporary texture) or the buffer is null.
bool CaptureEnvironment(int32_t resolution, float* buffer);

// One read-back face into the buffer at face x R x R texels, scaled by the linear intensity. Images of
// format 6 (floats A, R, G, B) and 5 (bytes A, R, G, B) only; the others are ignored. Alpha is 1.0.
void StoreEnvironmentFace(float* buffer, float intensity, const ImageView& image, int32_t face);
