#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

class PPtrRemapper;
class SerializedReader;
class SerializedSwapReader;
class SerializedWriter;
class TypeTreeBuilder;
class TypeTreeReader;

// The "image data" field of the texture classes: a 32-bit byte count, the pixel bytes and alignment
// to 4. Multi-byte pixel formats are byte-swapped by their unit size when the stream's byte order is
// not the running one.
void TransferTexturePixels(SerializedWriter& transfer, const uint8_t* pixels, size_t size, TextureFormat format);
void TransferTexturePixels(TypeTreeBuilder& transfer, const uint8_t* pixels, size_t size, TextureFormat format);
void TransferTexturePixels(PPtrRemapper& transfer, const uint8_t* pixels, size_t size, TextureFormat format);

// Bytes of one swap unit of a format's pixels: 2 for 16-bit channels, 4 for 32-bit ones, else 1.
int TextureFormatSwapUnit(TextureFormat format);
void SwapTexturePixelBytes(uint8_t* pixels, size_t size, TextureFormat format);

// Reads the field in the three reading passes: the byte count first, so that the caller can check it
// before allocating, then either the bytes (ReadInto) or nothing (RefuseCorrupted, which reports the
// corrupted file). Bytes neither read nor refused are skipped when the scope ends.
class TexturePixelReadScope
{
public:
    TexturePixelReadScope(SerializedReader& transfer, const char* name);
    TexturePixelReadScope(SerializedSwapReader& transfer, const char* name);
    TexturePixelReadScope(TypeTreeReader& transfer, const char* name);
    ~TexturePixelReadScope();
    TexturePixelReadScope(const TexturePixelReadScope&) = delete;
    TexturePixelReadScope& operator=(const TexturePixelReadScope&) = delete;

    uint64_t GetByteCount() const { return m_Count; }
    // Reads min(size, byte count) bytes into pixels and swaps them when the stream needs it.
    void ReadInto(uint8_t* pixels, size_t size, TextureFormat format);
    void RefuseCorrupted();

private:
    SerializedReader* m_Reader = nullptr;
    SerializedSwapReader* m_SwapReader = nullptr;
    TypeTreeReader* m_TreeReader = nullptr;
    uint64_t m_Count = 0;
    bool m_Found = false;
    bool m_Done = false;
};
