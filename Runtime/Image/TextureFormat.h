#pragma once
#include <cstdint>

// The pixel format of a texture image. Values outside the named ones are not texture formats;
// every query below answers them without failing (0 or false).
using TextureFormat = int32_t;

constexpr TextureFormat kTexFormatAlpha8 = 1;
constexpr TextureFormat kTexFormatARGB4444 = 2;
constexpr TextureFormat kTexFormatRGB24 = 3;
constexpr TextureFormat kTexFormatRGBA32 = 4;
constexpr TextureFormat kTexFormatARGB32 = 5;
constexpr TextureFormat kTexFormatARGBFloat = 6;
constexpr TextureFormat kTexFormatRGB565 = 7;
constexpr TextureFormat kTexFormatBGR24 = 8;
constexpr TextureFormat kTexFormatLumAlpha16 = 9;
constexpr TextureFormat kTexFormatDXT1 = 10;
constexpr TextureFormat kTexFormatDXT3 = 11;
constexpr TextureFormat kTexFormatDXT5 = 12;
constexpr TextureFormat kTexFormatRGBA4444 = 13;
constexpr TextureFormat kTexFormatBGRA32 = 14;
constexpr TextureFormat kTexFormatRHalf = 15;
constexpr TextureFormat kTexFormatRGHalf = 16;
constexpr TextureFormat kTexFormatRGBAHalf = 17;
constexpr TextureFormat kTexFormatRFloat = 18;
constexpr TextureFormat kTexFormatRGFloat = 19;
constexpr TextureFormat kTexFormatRGBAFloat = 20;
constexpr TextureFormat kTexFormatRG16 = 21;
constexpr TextureFormat kTexFormatPVRTC_RGB2 = 30;
constexpr TextureFormat kTexFormatPVRTC_RGBA2 = 31;
constexpr TextureFormat kTexFormatPVRTC_RGB4 = 32;
constexpr TextureFormat kTexFormatPVRTC_RGBA4 = 33;
constexpr TextureFormat kTexFormatETC1_RGB = 34;
constexpr TextureFormat kTexFormatATC_RGB = 35;
constexpr TextureFormat kTexFormatATC_RGBA = 36;
constexpr TextureFormat kTexFormatEAC_R11 = 41;
constexpr TextureFormat kTexFormatEAC_R11_SIGNED = 42;
constexpr TextureFormat kTexFormatEAC_RG11 = 43;
constexpr TextureFormat kTexFormatEAC_RG11_SIGNED = 44;
constexpr TextureFormat kTexFormatETC2_RGB8 = 45;
constexpr TextureFormat kTexFormatETC2_RGB8A1 = 46;
constexpr TextureFormat kTexFormatETC2_RGBA8 = 47;
constexpr TextureFormat kTexFormatASTC_RGB_4x4 = 48;
constexpr TextureFormat kTexFormatASTC_RGB_5x5 = 49;
constexpr TextureFormat kTexFormatASTC_RGB_6x6 = 50;
constexpr TextureFormat kTexFormatASTC_RGB_8x8 = 51;
constexpr TextureFormat kTexFormatASTC_RGB_10x10 = 52;
constexpr TextureFormat kTexFormatASTC_RGB_12x12 = 53;
constexpr TextureFormat kTexFormatASTC_RGBA_4x4 = 54;
constexpr TextureFormat kTexFormatASTC_RGBA_5x5 = 55;
constexpr TextureFormat kTexFormatASTC_RGBA_6x6 = 56;
constexpr TextureFormat kTexFormatASTC_RGBA_8x8 = 57;
constexpr TextureFormat kTexFormatASTC_RGBA_10x10 = 58;
constexpr TextureFormat kTexFormatASTC_RGBA_12x12 = 59;
// Not a texture format: the 32-bit word 0xRRGGBBAA that only image views and pixel conversion accept.
constexpr TextureFormat kTexFormatABGR32 = 1000;

// Bytes per pixel of an uncompressed format; 0 for compressed formats and for values without an entry.
int32_t TextureFormatPixelBytes(TextureFormat format);
int32_t GetRowBytes(int32_t width, TextureFormat format);
bool IsTextureFormatValid(TextureFormat format);
bool TextureFormatHasAlpha(TextureFormat format);
bool IsTextureFormatFloat32(TextureFormat format);
// Width and height granularity: 4 for the 4x4-block formats that need whole blocks, else 1.
int32_t TextureFormatSizeMultiple(TextureFormat format);
int32_t TextureFormatMinMipSize(TextureFormat format);

// Sizes are computed in 64 bits; a size that does not fit 32 bits is answered as 0, unreported:
// the value callers already treat as an unusable format.
uint32_t ComputeImageByteSize(int32_t width, int32_t height, TextureFormat format);
int32_t ComputeMipLevelCount(int32_t width, int32_t height, int32_t depth);
uint32_t ComputeMipChainByteSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount);
uint32_t ComputeFullMipChainByteSize(int32_t width, int32_t height, TextureFormat format);

// Copies a compressed image into a block grid at least as wide and tall. Only the source's stored
// bytes (ComputeImageByteSize) are read; block bytes beyond them are taken as 0.
void CopyCompressedBlockRows(TextureFormat format, const uint8_t* src, int32_t srcWidth, int32_t srcHeight, uint8_t* dst,
                             int32_t dstWidth, int32_t dstHeight, bool zeroPad);

// Decode a whole image into RGBA bytes in a dstWidth x dstHeight destination (pitch dstWidth x 4).
// The source holds ComputeImageByteSize(width, height, format) bytes; a last block stored short is
// decoded from a zero-padded copy.
void DecodeETC2RGBImage(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height, int32_t dstWidth, int32_t dstHeight);
void DecodeETC2RGBA1Image(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height, int32_t dstWidth, int32_t dstHeight);
void DecodeETC2RGBA8Image(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height, int32_t dstWidth, int32_t dstHeight);
// Decodes one colour block (read big-endian) into 16 RGB triples in row-major order. With
// punchThrough, alphaOut receives 16 alpha values; without it alphaOut is not written.
void DecodeETCColorBlock(uint64_t block, uint8_t* rgbOut, uint8_t* alphaOut, bool punchThrough);
