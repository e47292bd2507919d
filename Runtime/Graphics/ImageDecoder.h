#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

struct png_struct_def;
struct png_info_def;
struct jpeg_decompress_struct;
struct JpegDecoderErrorManager;

// libpng's warning and error handlers for the PNG reader and writer: each message is printed as
// "PNG warning: ..." (each one; the library goes on without what it complains of) or "PNG error: ..."
// (after which the library's jump is taken), with what it quotes escaped.
// The libpng version the reader and writer structures are made for.
constexpr const char* kPngLibraryVersion = "1.6.10";
void PngLibraryWarning(png_struct_def* png, const char* message);
[[noreturn]] void PngLibraryError(png_struct_def* png, const char* message);

// Delivers up to count bytes into destination; returns how many arrived (fewer at the end).
using ImageReadFunction = size_t (*)(void* user, void* destination, size_t count);

// A PNG or JPEG image read from a byte source: Init reads the header (the size), Decode the pixels.
// Any failure marks the decoder failed with size 0 x 0, after which it does nothing more; failures
// are never reported to the log's listeners (what the libraries say of a damaged file is printed on
// the console, see each decoder). Images larger than 16384 pixels on a side, or of more than
// 8192 x 8192 pixels in all, are refused at the header, before anything is allocated for them (a few
// bytes of header can claim any size). A short-lived object on the caller's stack.
class ImageDecoder
{
public:
    static constexpr int kMaxImageSide = 16384;
    static constexpr uint64_t kMaxImagePixels = uint64_t(8192) * 8192;

    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Reads from the bytes in memory (null data fails the decoder).
    void InitFromMemory(const void* data, size_t size);
    // Stores the byte source and reads the header.
    void Init(void* user, ImageReadFunction read);
    // Sets the size from the header, or fails.
    virtual void ReadHeader() = 0;
    // Writes the image into rows rowBytes apart, in the format; with flip the image's top row lands
    // in the last destination row. The destination holds height rows of at least width pixels.
    virtual void Decode(void* destination, size_t rowBytes, bool flip, TextureFormat format) = 0;

    bool IsFailed() const { return m_Failed; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Pulls bytes from the byte source; the library glue's way in.
    size_t ReadBytes(void* destination, size_t count) { return m_ReadFunction != nullptr ? m_ReadFunction(m_ReadUser, destination, count) : 0; }

protected:
    void MarkFailed();

    bool m_Failed = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    void* m_ReadUser = nullptr;
    ImageReadFunction m_ReadFunction = nullptr;
    const uint8_t* m_MemoryData = nullptr;
    uint64_t m_MemoryLeft = 0;

private:
    static size_t ReadFromMemory(void* user, void* destination, size_t count);
};

// Decodes to RGBA32, ARGB32 or BGRA32 (8 bits per channel; palettes, low-bit gray, tRNS keys and gray
// expanded; 16-bit channels stripped; gAMA applied against a screen gamma of 2.0). The library's
// messages are printed as "PNG warning: ..." (each one; the decode goes on) and
// "PNG error: ..." (the decode fails), with what they quote of the file escaped.
class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(void* destination, size_t rowBytes, bool flip, TextureFormat format) override;
    // On (the default): chunks with bad CRCs fail the decode as the library's default handling
    // does. Off: they are used without complaint. Takes effect at Decode.
    void SetCheckCRC(bool check) { m_CheckCRC = check; }

private:
    void Fail();

    png_struct_def* m_Png = nullptr;
    png_info_def* m_Info = nullptr;
    bool m_CheckCRC = true;
};

// Decodes to RGB24, RGBA32, ARGB32, BGR24 or BGRA32 (alpha 255). A stream that ends early is ended
// by an end-of-image marker, so a truncated file decodes as far as it goes: the rows its data reached
// (all of them for a multi-scan image whose first scan is whole), the rest black. Data that reaches
// fewer than half the rows makes a damaged image, and the decode fails; so does a progressive image
// whose scans break the progression (an AC scan of a component before its DC scan, say), at that scan.
// A file of more than 1024 pixels for each byte up to its end-of-image marker is damaged too (no
// Huffman-coded image comes near that), and so is one whose scans would decode more than 32 blocks
// for every 8 x 8 pixels (libjpeg's own progressions decode at most 14) or, arithmetic-coded, more than
// 448 coefficients (at most 447): each is told once. A file whose bytes are that few in all is refused
// at the header, before anything is sized or decoded; one grown past its end once the library has read
// the end (for a multi-scan file before any row is made); one of too many scans as the scan that goes
// over starts, before its data is read.
class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(void* destination, size_t rowBytes, bool flip, TextureFormat format) override;

private:
    void Fail();

    jpeg_decompress_struct* m_Decompress = nullptr;
    JpegDecoderErrorManager* m_Error = nullptr;
};
