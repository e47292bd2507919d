#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class GlesApi;
class GlesDeviceState;

// Texture uploads of the GLES device, in the engine's texture formats. Formats the GPU cannot take
// go up converted (or, for compressed formats, decoded on the CPU into RGBA32). Render thread only.

// One whole level into the texture bound on the active unit: a sub-image upload into immutable
// storage where the device has it for the format, else a specifying glTexImage / glCompressedTexImage.
void UploadTextureLevelGLES(GlesApi& api, GLenum target, int dimension, int level, GLenum glFormat, int width, int height,
                            int depth, const void* data, int byteSize);
// A rectangle of one level into the texture bound on the active unit.
void UploadTextureSubImageGLES(GlesApi& api, GLenum target, int dimension, int level, GLenum glFormat, int x, int y, int width,
                               int height, int depth, const void* data, int byteSize);

// The full upload of every level (every face of a cube, dimension 4; the slices of a volume,
// dimension 3) of the texture named name. Face i's data starts at faceStride x i. Levels whose bytes
// reach past dataSize are not uploaded (an error is printed). Returns the source bytes used.
size_t UploadTextureGLES(GlesApi& api, GlesDeviceState& state, GLuint name, int dimension, int textureFormat,
                         const uint8_t* data, size_t dataSize, size_t faceStride, int width, int height, int depth,
                         int mipCount, int colorSpace);

// A rectangle of level 0 of a 2D texture, converted to the device's upload format where needed.
void UploadTextureRegionGLES(GlesApi& api, GlesDeviceState& state, GLuint name, int textureFormat, const uint8_t* data,
                             size_t dataSize, int x, int y, int width, int height, int colorSpace);
