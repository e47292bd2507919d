#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Graphics/Texture.h"

class ImageView;
class Mutex;
struct ColorRGBA32;
struct ColorRGBAf;

// Creation flags of Texture2D::InitTexture and ResetSizeAndFormat.
enum Texture2DCreationFlags : uint32_t
{
    kTexture2DHasMips = 0x01,
    kTexture2DPassUploadFlag = 0x08, // handed to every upload as upload flag 0x04
    kTexture2DDontFill = 0x10,       // new pixels are not filled with 0xCD
    kTexture2DKeepGpuTextures = 0x20, // re-initialising only drops the old pixel data
    kTexture2DOutsideTexture = 0x40,  // no CPU data: the texture shows a device texture made elsewhere
};

// A texture whose pixels the engine keeps on the CPU side in one SharedTextureData block (one or more
// images, each with an optional mip chain). It sizes the device texture by the device's
// non-power-of-two rules, converts or pads the pixels when the device cannot take them as they are,
// drops mip levels by the texture quality level, queues uploads made while loading, and frees the CPU
// copy after upload unless the texture is readable.
class Texture2D : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(Texture2D, Texture)
    DECLARE_TRANSFER_PASSES(override)
    explicit Texture2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Texture2D() override;

    // Class start-up and clean-up: the loading code's way to the pending-upload queue.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void PostLoadOnLoadingThread() override;
    // The queued upload of a texture the loading thread read: sends the pixels unless an upload since
    // the texture was queued has sent them already (pixels drawn on the device since then stay).
    void UploadIfStillQueued();
    void ResetToDefaults() override;
    size_t GetExtraMemoryUsage() const override { return 192; }

    int GetDimension() const override { return m_TextureDimension; }
    bool ReadImage(const ImageView& image, int imageIndex) override;
    TextureID GetGpuTextureId() const override { return isUnscaledUploaded ? unscaledTexID : texID; }
    int GetSourceWidth() const override { return sourceWidth; }
    int GetSourceHeight() const override { return sourceHeight; }
    bool CanSampleNonPowerOfTwo() const override;
    int GetGpuWidth() const override { return gpuWidth; }
    int GetGpuHeight() const override { return gpuHeight; }
    int GetMipCount() const override;
    void ApplySamplerSettings() override;
    void ReleaseGpuCopy(bool force) override;
    void ReuploadGpuCopy() override;

    virtual void SendPixelsToDevice(bool force);
    // Validates the size and format and initialises the pixel data; false (nothing changed) when they
    // are refused. An outside texture handle binds the device texture to it instead of CPU pixels.
    virtual bool ResetSizeAndFormat(int width, int height, TextureFormat format, uint32_t flags, int imageCount,
                                    uintptr_t outsideTexture = 0);
    virtual void RebuildMipsAndUpload();
    virtual void UploadPixels();
    virtual void RebuildMips();

    void InitTexture(int width, int height, TextureFormat format, uint32_t imageSize, uint32_t flags, int imageCount);
    // Drops the pixel data, then deletes the device textures.
    void ReleaseData();
    void DestroyGpuTexture();
    // Replaces shared pixel data by a private copy before a CPU-side write.
    void UnshareTextureData();
    // The pixels of one level of one image, made private first; an empty view when the texture has
    // none or they are compressed.
    ImageView GetImageReference(int image, int mip);
    bool ReadImageAtLevel(const ImageView& image, bool scaled, int imageIndex);
    int CountMipmaps() const;
    void Apply(bool updateMips, bool makeNoLongerReadable);

    // CPU pixel access (main thread). Each reports its failure once, as an error with the texture's
    // instance ID unless said otherwise, and leaves the texture unchanged; reads of a failed call
    // give (1, 1, 1, 1) or false. Writes go to a private copy of the pixels and reach the device with
    // Apply. Pixels outside the image are clamped with wrap mode clamp, wrapped otherwise.
    // True when the pixels can be read; otherwise reports why (degenerate, no data, not readable).
    bool CheckPixelAccess() const;
    ColorRGBAf GetPixel(int image, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int image, float u, float v) const;
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    // A rectangle of a mip level as 32-bit colours, lowest row first.
    bool GetPixels(int x, int y, int width, int height, int mip, int image, ColorRGBA32* colors) const;
    void SetPixels(int x, int y, int width, int height, const ColorRGBAf* colors, int count, int mip, int image);
    // A whole mip level of image 0; length is the buffer's size in pixels. Compressed levels are
    // decoded (rounded up to whole blocks, which the buffer must cover). The size messages carry no
    // object.
    bool GetPixels32(int mip, ColorRGBA32* buffer, int length) const;
    // Replaces a whole mip level of image 0; anything but exactly its pixel count changes nothing.
    void SetPixels32(int mip, const ColorRGBA32* colors, int count);
    // Copies a rectangle of the current render target (whole pixels) into the image at the
    // destination, clipped to the texture; flip reverses the written rows.
    void ReadPixels(int image, int x, int y, int width, int height, int destinationX, int destinationY, bool flip, bool rebuildMips);
    // kind 0 PNG, 1 JPEG with the quality (0-100); the bytes replace the array's content.
    bool EncodeTo(dynamic_array<uint8_t>& bytes, int kind, int quality);
    bool EncodeToPNG(dynamic_array<uint8_t>& bytes) { return EncodeTo(bytes, 0, 75); }

    SharedTextureData* GetTextureData() const { return texData; }
    TextureID GetUnscaledTextureId() const { return unscaledTexID; }
    uint32_t GetCreationFlags() const { return creationFlags; }
    bool IsPowerOfTwo() const { return isPowerOfTwo; }
    bool IsUploaded() const { return isUploaded; }
    bool IsUnscaledUploaded() const { return isUnscaledUploaded; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsDataReleased() const { return dataReleased; }
    // Set for a texture whose device copy is the only one (a dynamic font's): a texture reload keeps it.
    void SetDataReleased(bool released) { dataReleased = released; }

protected:
    void UpdatePowerOfTwoState();
    // The main and the unscaled pixel data for upload, each with a reference for the caller.
    void PrepareUploadData(SharedTextureData*& main, SharedTextureData*& unscaled);
    SharedTextureData* CreateGpuSizeData(TextureFormat format) const;
    MemoryLabel GetPixelLabel() const;
    // Installs freshly read pixel data, or refuses it (reported as a corrupted file).
    template<class TransferFunction>
    void TransferImageData(TransferFunction& transfer, int width, int height, uint32_t imageSize, TextureFormat format,
                           bool mipMap, int imageCount);

    int32_t m_TextureDimension = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t gpuWidth = 0;
    int32_t gpuHeight = 0;
    uint32_t creationFlags = 0;
    bool isPowerOfTwo = true;
    bool isUploaded = false;
    bool isUnscaledUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool dataReleased = false;
    TextureID unscaledTexID;
    // Set when the loading thread queues the texture, cleared by every upload.
    std::atomic<bool> m_UploadQueued{false};
};

// The device size of one side: raised to the block multiple, and to a power of two unless the device
// can take the size as it is (with or without mips).
int ComputeGpuTextureSize(int size, bool hasMips, TextureFormat format);
// A view of one level of one image of the data; false for data without pixels or in a compressed format.
bool GetLevelImage(const SharedTextureData& data, int image, int mip, ImageView& view);
// Copies one level of the source into the destination data's same level: converted and bilinearly
// scaled, or unscaled with its border replicated (padded); compressed destinations take the blocks.
void CopyImageLevel(const SharedTextureData& source, SharedTextureData& destination, int image, int mip, bool padded, bool scaled);
// Copies the source level that best fits the destination view into it; false when a compressed source
// cannot be decoded.
bool BlitLevelInto(const SharedTextureData& source, const ImageView& destination, bool scaled, int image);
void CopyCompressedLevel(const SharedTextureData& source, uint8_t* destination, int width, int height, int image);

// Uploads the textures the loading thread queued. A batch of more than 512 KiB of image data keeps
// the queue locked while it uploads, which holds the loader back.
void ProcessPendingTextureUploads();
// The lock of the pending-upload queue shared with the loading thread.
Mutex& GetPendingTextureUploadMutex();

// The origin of the current render area in pixels (the camera registry's render rectangle), from
// which ReadPixels reads the back buffer; false when there is none. The camera area installs it with
// its hooks (the textures lie below the cameras); without it the back buffer is read from (0, 0).
using BackBufferReadOriginFunction = bool (*)(int& x, int& y);
void SetBackBufferReadOrigin(BackBufferReadOriginFunction function);
BackBufferReadOriginFunction GetBackBufferReadOrigin();
