#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryLabels.h"

class Cubemap;
class Texture2D;
class Texture3D;
struct Vector3f;

// The small textures the engine makes in code (plain colours, the normal-map neutral, lookup tables,
// dither masks and the default 2D, 3D and cube textures), created once when the graphics device
// exists, hidden, and bound to the device's built-in shader textures.
void InitializeBuiltinTextures();
// Forgets the textures made so far (they stay alive) so that the next InitializeBuiltinTextures makes
// and binds a new set, as after the graphics device was created anew.
void ForgetBuiltinTextures();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloTexture();
Cubemap* GetBuiltinBlackCube();
TextureID GetBuiltinBlackTextureId();
TextureID GetBuiltinBlackCubeId();
// The texture bound where a shader property of the dimension (0-5) has none; 0 when there is none.
TextureID GetDefaultTextureIdForDimension(int dimension);

// Empty engine objects made the way scripts and the engine make them: allocated under the label,
// given an instance ID, reset to defaults and finished with the awake mode.
Texture2D* NewTexture2DObject(int32_t awakeMode, MemoryLabel label);
Texture3D* NewTexture3DObject(int32_t awakeMode, MemoryLabel label);
Cubemap* NewCubemapObject(int32_t awakeMode, MemoryLabel label);

// Fills one pixel of a 2D built-in: its address, x, y, and the texture's width and height.
using BuiltinPixelFunction = void (*)(uint8_t* pixel, int x, int y, int width, int height);
// A hidden 2D texture filled pixel by pixel (row 0 first) in a format of 8 or 32 bits per pixel,
// uploaded (with its mips rebuilt when it has them).
Texture2D* CreateBuiltinTexture(const char* name, int width, int height, TextureFormat format, BuiltinPixelFunction pixel,
                                int colorSpace, bool mips);
// The same for 16-bit values, stored little-endian.
using BuiltinPixelFunction16 = uint16_t (*)(int x, int y, int width, int height);
Texture2D* CreateBuiltinTexture2D16(const char* name, int width, int height, TextureFormat format, BuiltinPixelFunction16 pixel,
                                    int colorSpace, bool mips);
// The direction a texel (k, j) of a size x size cube face stands for.
Vector3f CubemapFaceTexelDirection(int face, int k, int j, int size);
