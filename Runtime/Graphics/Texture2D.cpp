/*
 * Keeps a texture's pixels in a reference-counted CPU block and turns them into one or two device
 * textures. Loading, ResetSizeAndFormat and pixel edits fill texData; SendPixelsToDevice then lets
 * PrepareUploadData choose or convert the pixels, uploads them and drops the CPU block when the
 * texture is not readable. The loading thread only appends to a mutex-guarded queue, which
 * ProcessPendingTextureUploads empties and uploads. Device size, texel size and power-of-two state
 * are derived from source size, format and device caps, so they have to be recomputed together
 * when one of these changes. The free functions pick, decode and copy single mip levels, for
 * uploads as well as for image reads.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/TexturePixelTransfer.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Texture2D, kConcreteClass, .initialize = &Texture2D::InitializeClass,
                             .cleanup = &Texture2D::CleanupClass);

namespace
{
constexpr int kTexture2DMaxSize = 16384;
// A batch of pending uploads up to this many bytes of image data releases the loader at once.
constexpr uint64_t kTexture2DUnlockedBatchBytes = 524288;

// The queue and its lock are never destroyed: the process-wide loader may still upload while the
// process ends, after the statics made later than it are gone.
std::vector<Texture2D*>& PendingTextureUploads()
{
    static std::vector<Texture2D*>* queue = new std::vector<Texture2D*>();
    return *queue;
}

// Zero passes too (0 & -1 is 0), so an empty texture counts as a power of two. 6 & 5 is 4, so 6
// fails.
bool Texture2DIsPowerOfTwo(int value) { return (value & (value - 1)) == 0; }

int Texture2DNextPowerOfTwo(int value)
{
    // 100 gives 128 and 128 stays 128. The loop stops at 1 << 30, because one more shift would
    // overflow a signed int.
    if (value <= 0)
        return 0;
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// The lower bound of 1 keeps an empty texture from dividing by zero; its texel size becomes 1.0.
float Texture2DReciprocal(int size) { return 1.0f / float(std::max(size, 1)); }
} // namespace

Mutex& GetPendingTextureUploadMutex()
{
    // A function-local static is initialised once even when the main and loading threads make the
    // first call together.
    static Mutex* mutex = new Mutex();
    return *mutex;
}

void Texture2D::InitializeClass() { SetPendingTextureUploadsFunction(&ProcessPendingTextureUploads); }

void Texture2D::CleanupClass()
{
    // The hook is cleared only while it is still this function, so one installed by other code
    // stays in place.
    if (GetPendingTextureUploadsFunction() == &ProcessPendingTextureUploads)
        SetPendingTextureUploadsFunction(nullptr);
}

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    // Without a device the ID keeps its default value. texID is not set here because it belongs to
    // the base class.
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
        unscaledTexID = device->AllocateTextureId();
}

Texture2D::~Texture2D() { ReleaseData(); }

// Pixels follow the object into the texture cache pool; under any other label they are allocated
// from kMemTexture.
MemoryLabel Texture2D::GetPixelLabel() const { return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture; }

void Texture2D::ReleaseBeforeDestroy()
{
    // The device textures go first, while unscaledTexID is still valid, because DestroyGpuTexture
    // finds the second texture through it. This also clears the upload flags, so the ReleaseData
    // call in the destructor finds no device texture left to delete.
    DestroyGpuTexture();
    UnregisterTextureId(unscaledTexID);
    if (GfxDevice* device = GetExecutingGfxDevicePtr())
        device->ReleaseTextureId(unscaledTexID);
    unscaledTexID = TextureID();
    {
        Mutex::AutoLock lock(GetPendingTextureUploadMutex());
        // Entries are set to null instead of erased, and the search does not stop at the first
        // hit, since PostLoadOnLoadingThread can queue the same texture more than once.
        // ProcessPendingTextureUploads skips null entries.
        for (Texture2D*& queued : PendingTextureUploads())
        {
            if (queued == this)
                queued = nullptr;
        }
    }
    Texture::ReleaseBeforeDestroy();
}

void Texture2D::PostLoad(int32_t loadMode)
{
    // Bit 0x20 suppresses the upload altogether, while bit 0x02 does so only if a device texture
    // already exists. Missing pixels are tested here as well, because SendPixelsToDevice would
    // report them as an error.
    if ((loadMode & 0x20) != 0 || texData == nullptr || ((loadMode & 0x02) != 0 && isUploaded))
        return;
    SendPixelsToDevice(false);
}

void Texture2D::PostLoadOnLoadingThread()
{
    {
        Mutex::AutoLock lock(GetPendingTextureUploadMutex());
        // The flag is set before the texture becomes visible in the queue, both under the lock, so
        // whoever takes the entry finds the flag set.
        m_UploadQueued.store(true);
        PendingTextureUploads().push_back(this);
    }
    // Gives the main thread a chance to take the queue between textures.
    ThreadSleep(0.001);
}

void ProcessPendingTextureUploads()
{
    Mutex& mutex = GetPendingTextureUploadMutex();
    mutex.Lock();
    std::vector<Texture2D*> batch;
    // Swapping empties the shared queue in one step, so the loader can append to it again as soon
    // as the lock is released, without touching the batch being walked.
    batch.swap(PendingTextureUploads());
    if (batch.empty())
    {
        mutex.Unlock();
        return;
    }
    uint64_t total = 0;
    for (Texture2D* texture : batch)
    {
        if (texture != nullptr && texture->GetTextureData() != nullptr)
            total += texture->GetTextureData()->GetImageSize();
    }
    bool locked = true;
    // Two 256x256 images of 4 bytes per pixel make exactly 524288 bytes and still release the
    // lock; one more byte keeps it held until the whole batch is uploaded.
    if (total <= kTexture2DUnlockedBatchBytes)
    {
        mutex.Unlock();
        locked = false;
    }
    for (Texture2D* texture : batch)
    {
        // The pixels are checked again here because a texture queued twice may have dropped them
        // after its first upload.
        if (texture != nullptr && texture->GetTextureData() != nullptr)
            texture->UploadIfStillQueued();
    }
    if (locked)
        mutex.Unlock();
}

void Texture2D::UploadIfStillQueued()
{
    // exchange reads and clears the flag in one atomic step, so a texture that sits in the queue
    // twice is sent once.
    if (m_UploadQueued.exchange(false))
        SendPixelsToDevice(false);
}

void Texture2D::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

bool Texture2D::ReadImage(const ImageView& image, int imageIndex) { return ReadImageAtLevel(image, true, imageIndex); }

bool Texture2D::ReadImageAtLevel(const ImageView& image, bool scaled, int imageIndex)
{
    // This is the normal state of a non-readable texture after its upload, since
    // SendPixelsToDevice has dropped the pixels.
    if (texData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    // BlitLevelInto turns the index straight into a byte offset, so it has to be in range before
    // the call.
    if (imageIndex < 0 || imageIndex >= texData->GetImageCount())
        return false;
    return BlitLevelInto(*texData, image, scaled, imageIndex);
}

bool Texture2D::CanSampleNonPowerOfTwo() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.compressedNeedsPowerOfTwo && texData != nullptr &&
        IsCompressedTextureFormat(texData->GetFormat()))
        return false;
    // With npotSupport 1 such sizes work only without mips, with 2 they work either way.
    // ComputeGpuTextureSize applies the same rule, and the two have to agree or the size chosen
    // for upload would not match the pixels prepared for it.
    return HasMips() ? caps.npotSupport == 2 : caps.npotSupport > 0;
}

// Counts levels from the device size, whereas CountMipmaps uses the source size. For a source 100
// wide that the device needs at 128, the one starts from 128 and the other from 100.
int Texture2D::GetMipCount() const { return HasMips() ? ComputeMipLevelCount(gpuWidth, gpuHeight, 1) : 1; }

int Texture2D::CountMipmaps() const { return hasMips ? ComputeMipLevelCount(sourceWidth, sourceHeight, 1) : 1; }

void Texture2D::ApplySamplerSettings()
{
    const int colorWord = GetColorWordForDevice();
    m_TextureSettings.Apply(texID, GetDimension(), HasMips(), colorWord);
    // Sampler state is applied per device texture, so the unscaled one needs its own call to
    // filter and wrap like the main one.
    if (isUnscaledUploaded)
        m_TextureSettings.Apply(unscaledTexID, GetDimension(), HasMips(), colorWord);
    NotifyMipBiasChanged();
}

void Texture2D::ReleaseGpuCopy(bool force)
{
    // With dataReleased set, ReuploadGpuCopy would not bring the texture back, so only a forced
    // call may delete it.
    if (!dataReleased || force)
        DestroyGpuTexture();
}

void Texture2D::ReuploadGpuCopy()
{
    if (dataReleased)
        return;
    if (texData != nullptr || m_IsReadable)
    {
        // Forcing makes the upload use the flags of a first upload even if isUploaded is still
        // set.
        SendPixelsToDevice(true);
        return;
    }
    // The pixels were freed after upload: read them again from the object's file.
    const GLTextureSettings saved = m_TextureSettings;
    // Rereading runs Transfer, which overwrites m_TextureSettings with the stored values. The
    // saved copy brings back sampler changes made at run time, and ApplySamplerSettings then
    // passes them to the device.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->RereadObject(*this, GetInstanceID());
    m_TextureSettings = saved;
    ApplySamplerSettings();
}

bool Texture2D::ResetSizeAndFormat(int width, int height, TextureFormat format, uint32_t flags, int imageCount,
                                   uintptr_t outsideTexture)
{
    // The unsigned cast covers negative widths as well: -1 becomes 4294967295 and fails the
    // comparison.
    if (uint32_t(width) > uint32_t(kTexture2DMaxSize) || height < 0 || height > kTexture2DMaxSize)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsTextureFormatValid(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (imageCount < 0)
        return false;
    // Sizes are computed in 64 bits so that an overflow shows before imageSize is narrowed to 32
    // bits. A 16384x16384 image of 4 bytes per pixel without mips takes 1073741824 bytes; four of
    // them need 4294967296, one more than UINT32_MAX, and are refused.
    const uint64_t imageSize = (flags & kTexture2DHasMips) != 0
                                   ? TextureMipChainBytes64(width, height, format, ComputeMipLevelCount(width, height, 1))
                                   : TextureImageBytes64(width, height, format);
    const uint64_t total = imageSize * uint64_t(imageCount);
    if (total > UINT32_MAX || total + uint64_t(TextureDataPaddingBytes(format)) > UINT32_MAX)
        return false;
    if (outsideTexture != 0)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->BindOutsideTexture(texID, outsideTexture);
        // The flag tells InitTexture to create no CPU pixels and tells the return statement that a
        // null texData is no failure.
        flags |= kTexture2DOutsideTexture;
    }
    InitTexture(width, height, format, uint32_t(imageSize), flags, imageCount);
    return (flags & kTexture2DOutsideTexture) != 0 || texData != nullptr;
}

void Texture2D::InitTexture(int width, int height, TextureFormat format, uint32_t imageSize, uint32_t flags, int imageCount)
{
    // Keeping the device textures leaves isUploaded set, so the next unforced upload updates the
    // existing texture instead of starting as a first one.
    if ((flags & kTexture2DKeepGpuTextures) != 0)
    {
        if (texData != nullptr)
            texData->DropReference();
        // Has to be cleared here, because an outside texture skips the assignment below and would
        // keep a pointer to the dropped block.
        texData = nullptr;
    }
    else
        ReleaseData();
    if ((flags & kTexture2DOutsideTexture) == 0)
        texData = SharedTextureData::Create(GetPixelLabel(), width, height, format, imageSize, imageCount,
                                            (flags & kTexture2DHasMips) != 0, (flags & kTexture2DDontFill) == 0);
    m_TextureDimension = 2;
    creationFlags = flags;
    sourceWidth = width;
    sourceHeight = height;
    hasMips = (flags & kTexture2DHasMips) != 0;
    // hasMips has to be stored before this, as it decides whether the size is raised to a power of
    // two.
    gpuWidth = ComputeGpuTextureSize(width, hasMips, format);
    gpuHeight = ComputeGpuTextureSize(height, hasMips, format);
    texelSizeX = Texture2DReciprocal(gpuWidth);
    texelSizeY = Texture2DReciprocal(gpuHeight);
    // Comes last because it reads the source size stored above.
    UpdatePowerOfTwoState();
}

void Texture2D::UpdatePowerOfTwoState()
{
    isPowerOfTwo = Texture2DIsPowerOfTwo(sourceWidth) && Texture2DIsPowerOfTwo(sourceHeight);
    // Restricted non-power-of-two support samples such textures only with clamping.
    if (!isPowerOfTwo && GetGraphicsCaps().npotSupport == 1 && !HasMips())
        m_TextureSettings.m_WrapMode = 1;
}

int ComputeGpuTextureSize(int size, bool hasMips, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int multiple = TextureFormatSizeMultiple(format);
    // Rounds up to whole blocks: with a multiple of 4, 10 becomes (10 + 3) / 4 * 4 = 12.
    if (multiple > 1)
        size = (size + multiple - 1) / multiple * multiple;
    // Compressed formats may need a power of two even without mips, where the general rule below
    // would accept npotSupport 1. The 12 from above then becomes 16.
    if (caps.compressedNeedsPowerOfTwo && caps.npotSupport < 2 && IsCompressedTextureFormat(format))
        size = Texture2DNextPowerOfTwo(size);
    const bool npotAllowed = hasMips ? caps.npotSupport == 2 : caps.npotSupport > 0;
    // With npotSupport 1, a side of 100 stays 100 without mips and becomes 128 with them.
    return npotAllowed ? size : Texture2DNextPowerOfTwo(size);
}

void Texture2D::ReleaseData()
{
    // Gives up only this texture's reference; the block lives on while another holder still has
    // one.
    if (texData != nullptr)
        texData->DropReference();
    texData = nullptr;
    DestroyGpuTexture();
}

void Texture2D::DestroyGpuTexture()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (isUploaded)
    {
        if (device != nullptr)
            device->DeleteTexture(texID);
        isUploaded = false;
    }
    if (isUnscaledUploaded)
    {
        // GetGpuTextureId returns unscaledTexID only while isUnscaledUploaded is true, so the flag
        // has to be cleared after this call, not before.
        if (device != nullptr)
            device->DeleteTexture(GetGpuTextureId());
        isUnscaledUploaded = false;
    }
}

void Texture2D::UnshareTextureData()
{
    // A count of 1 means this texture is the only holder, so it can write without a copy.
    if (texData == nullptr || texData->GetReferenceCount() == 1)
        return;
    SharedTextureData* copy = texData->Clone();
    // When cloning fails the shared block is kept, so the texture does not lose its pixels.
    if (copy == nullptr)
        return;
    texData->DropReference();
    texData = copy;
}

ImageView Texture2D::GetImageReference(int image, int mip)
{
    UnshareTextureData();
    ImageView view;
    // GetLevelImage checks neither index, so both are checked here; on failure the caller gets the
    // empty view.
    if (texData != nullptr && image >= 0 && image < texData->GetImageCount() && mip >= 0 && mip < texData->GetMipCount())
        GetLevelImage(*texData, image, mip, view);
    return view;
}

SharedTextureData* Texture2D::CreateGpuSizeData(TextureFormat format) const
{
    // The size follows the format the pixels are stored in, not the requested one. When a
    // compressed source is decoded to RGBA32 for the main block, both blocks therefore get the
    // same size: a 10 wide source with a block multiple of 4 gives 12 for each.
    const TextureFormat sourceFormat = texData != nullptr ? texData->GetFormat() : format;
    const int width = ComputeGpuTextureSize(sourceWidth, HasMips(), sourceFormat);
    const int height = ComputeGpuTextureSize(sourceHeight, HasMips(), sourceFormat);
    const uint32_t imageSize = HasMips() ? ComputeFullMipChainByteSize(width, height, format) : ComputeImageByteSize(width, height, format);
    return SharedTextureData::Create(kMemTexture, width, height, format, imageSize, texData != nullptr ? texData->GetImageCount() : 0,
                                     HasMips(), true);
}

void Texture2D::PrepareUploadData(SharedTextureData*& main, SharedTextureData*& unscaled)
{
    main = unscaled = nullptr;
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;
    if (texData == nullptr)
        return;
    const TextureFormat format = texData->GetFormat();
    // The mask works for multiples that are powers of two. A multiple of 4 gives mask 3, and 10 &
    // 3 is 2, so a side of 10 needs padding.
    const int multipleMask = TextureFormatSizeMultiple(format) - 1;
    if ((sourceWidth & multipleMask) == 0 && (sourceHeight & multipleMask) == 0 && (isPowerOfTwo || CanSampleNonPowerOfTwo()))
    {
        // main and unscaled are the same block here, but the caller releases each on its own, so
        // it takes two references.
        texData->AddReference();
        texData->AddReference();
        main = unscaled = texData;
        texelSizeX = Texture2DReciprocal(sourceWidth);
        texelSizeY = Texture2DReciprocal(sourceHeight);
        return;
    }
    const bool keepUnscaled = m_LightmapFormat == 6; // such data is padded, never resampled
    // Blocks of a compressed format cannot be resampled, so the scaled version is decoded to
    // RGBA32, while the unscaled one keeps the original format.
    if (!keepUnscaled)
        main = CreateGpuSizeData(IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
    unscaled = CreateGpuSizeData(format);
    // If either allocation fails both are given up, so the caller sees two null pointers and
    // uploads nothing.
    if ((!keepUnscaled && main == nullptr) || unscaled == nullptr)
    {
        if (main != nullptr)
            main->DropReference();
        if (unscaled != nullptr)
            unscaled->DropReference();
        main = unscaled = nullptr;
        return;
    }
    const int mipCount = GetMipCount();
    for (int image = 0; image < texData->GetImageCount(); ++image)
    {
        for (int mip = 0; mip < mipCount; ++mip)
        {
            // The main block is stretched to the device size, while the unscaled one keeps the
            // source pixels at their size and fills the rest from the border.
            if (main != nullptr)
                CopyImageLevel(*texData, *main, image, mip, false, true);
            CopyImageLevel(*texData, *unscaled, image, mip, true, false);
        }
    }
    if (keepUnscaled)
    {
        // The padded block takes the main slot and the original pixels the unscaled one. The extra
        // reference lets the caller release both as in the other cases.
        main = unscaled;
        texData->AddReference();
        unscaled = texData;
    }
}

void Texture2D::SendPixelsToDevice(bool force)
{
    if (texData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    // An empty texture is a valid state, for instance after refused image data, so it returns
    // without an error.
    if (texData->GetWidth() == 0 || texData->GetHeight() == 0)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    SharedTextureData* main = nullptr;
    SharedTextureData* unscaled = nullptr;
    PrepareUploadData(main, unscaled);
    if (main == nullptr || unscaled == nullptr)
        return;
    if (m_LightmapFormat == 6)
    {
        // The main block is then the padded or the original data, so the device size is taken from
        // it. This has to precede GetMipCount, which reads gpuWidth and gpuHeight.
        gpuWidth = main->GetWidth();
        gpuHeight = main->GetHeight();
        texelSizeX = Texture2DReciprocal(gpuWidth);
        texelSizeY = Texture2DReciprocal(gpuHeight);
    }
    const int mipCount = GetMipCount();
    const int skip = GetTextureQualityLevel();
    const int colorWord = GetColorWordForDevice();
    const uint32_t passedFlag = (creationFlags & kTexture2DPassUploadFlag) != 0 ? 0x04u : 0u;

    // Cleared only after the early returns above, so a direct call that could not upload leaves a
    // queued request standing.
    m_UploadQueued.store(false);
    // Bit 0x02 is added for a forced upload or when no device texture exists yet; later updates
    // pass 0x01 alone.
    uint32_t flags = (force || !isUploaded) ? 3u : 1u;
    flags |= passedFlag;
    if (m_IsReadable)
        flags |= 0x10u;
    UploadTexture2DData(texID, main->GetPixels(), main->GetImageSize(), main->GetWidth(), main->GetHeight(), mipCount,
                        main->GetFormat(), flags, m_LightmapFormat, colorWord, skip);
    RegisterTextureId(texID, this);
    m_TextureSettings.Apply(texID, GetDimension(), main->HasMips(), colorWord);
    isUploaded = true;
    // This gives up the caller's reference to main through the device, so main must not be used
    // after this line.
    device->ReleaseSharedTextureData(main);

    // With equal sizes the main texture already shows the source pixels one to one. Only a resized
    // texture needs a second one: a 100x60 source stretched to 128x64 also gets a 128x64 texture
    // holding the original 100x60 pixels plus replicated borders.
    if ((texData->GetWidth() == gpuWidth && texData->GetHeight() == gpuHeight) || m_LightmapFormat == 6)
        unscaled->DropReference();
    else
    {
        uint32_t unscaledFlags = (force || !isUnscaledUploaded) ? 3u : 1u;
        unscaledFlags |= passedFlag;
        // From here on GetGpuTextureId returns unscaledTexID.
        isUnscaledUploaded = true;
        UploadTexture2DData(unscaledTexID, unscaled->GetPixels(), unscaled->GetImageSize(), unscaled->GetWidth(),
                            unscaled->GetHeight(), mipCount, unscaled->GetFormat(), unscaledFlags, m_LightmapFormat, colorWord,
                            skip);
        RegisterTextureId(unscaledTexID, this);
        m_TextureSettings.Apply(unscaledTexID, GetDimension(), unscaled->HasMips(), colorWord);
        device->ReleaseSharedTextureData(unscaled);
    }
    device->SetTextureDebugName(texID, GetName());
    if (!m_IsReadable)
    {
        // Has to stay last, because the size comparison above still reads texData. Afterwards CPU
        // reads fail, and ReuploadGpuCopy has to go back to the object's file.
        texData->DropReference();
        texData = nullptr;
    }
}

void Texture2D::RebuildMipsAndUpload()
{
    RebuildMips();
    SendPixelsToDevice(false);
}

void Texture2D::UploadPixels() { SendPixelsToDevice(false); }

void Texture2D::RebuildMips()
{
    if (!HasMips() || texData == nullptr)
        return;
    if (IsCompressedTextureFormat(texData->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The mips are written into the block itself, so other holders of a shared block would see
    // them change.
    UnshareTextureData();
    for (int image = 0; image < texData->GetImageCount(); ++image)
        BuildMipChainInPlace(texData->GetImagePixels(image), texData->GetWidth(), texData->GetHeight(), 1, texData->GetFormat());
}

void Texture2D::Apply(bool updateMips, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Has to be set before the upload, because SendPixelsToDevice reads it to choose its flags
        // and to decide whether to drop the pixels. dataReleased then stops ReuploadGpuCopy from
        // replacing edited pixels with those in the file.
        m_IsReadable = false;
        dataReleased = true;
    }
    // Without pixels the fallback only selects a branch; both lead to SendPixelsToDevice, which
    // reports the missing data.
    const TextureFormat format = texData != nullptr ? texData->GetFormat() : kTexFormatARGB32;
    if (IsCompressedTextureFormat(format) || !updateMips)
        UploadPixels();
    else
        RebuildMipsAndUpload();
}

bool GetLevelImage(const SharedTextureData& data, int image, int mip, ImageView& view)
{
    // Reset first, so a failed call leaves an empty view and not the one passed in.
    view = ImageView();
    if (data.GetPixels() == nullptr || IsCompressedTextureFormat(data.GetFormat()))
        return false;
    // A side does not shrink below one pixel: level 2 of an 8x2 image is 2x1, since 2 >> 2 is 0.
    const int width = std::max(data.GetWidth() >> mip, 1);
    const int height = std::max(data.GetHeight() >> mip, 1);
    // The offset is the size of all larger levels. For an 8x8 image of 4 bytes per pixel, level 2
    // starts at 256 + 64 = 320. The cast makes the view writable even for const data, so whoever
    // writes through it must own the block, as GetImageReference ensures.
    uint8_t* pixels = const_cast<uint8_t*>(data.GetImagePixels(image)) +
                      ComputeMipChainByteSize(data.GetWidth(), data.GetHeight(), data.GetFormat(), mip);
    view.Init(width, height, GetRowBytes(width, data.GetFormat()), data.GetFormat(), pixels);
    return true;
}

void CopyImageLevel(const SharedTextureData& source, SharedTextureData& destination, int image, int mip, bool padded, bool scaled)
{
    if (source.GetWidth() == 0 || source.GetHeight() == 0)
        return;
    // GetLevelImage gives no view of a compressed level, so its blocks are copied directly. An
    // unpadded copy into a compressed destination does nothing, which is why PrepareUploadData
    // makes its scaled block RGBA32.
    if (padded && IsCompressedTextureFormat(destination.GetFormat()))
    {
        const int width = std::max(destination.GetWidth() >> mip, 1);
        const int height = std::max(destination.GetHeight() >> mip, 1);
        uint8_t* level = destination.GetImagePixels(image) +
                         ComputeMipChainByteSize(destination.GetWidth(), destination.GetHeight(), destination.GetFormat(), mip);
        CopyCompressedLevel(source, level, width, height, image);
        return;
    }
    ImageView view;
    if (GetLevelImage(destination, image, mip, view))
        BlitLevelInto(source, view, scaled, image);
}

namespace
{
// The source level that best fits a destination of the given size.
int Texture2DSourceLevelFor(const SharedTextureData& source, int width, int height)
{
    const int level = ComputeMipLevelForSize(source.GetWidth(), source.GetHeight(), width, height);
    // The fitting level may lie beyond what the source stores: with three levels, a result of 5
    // becomes 2, and without mips it is 0.
    return std::min(level, source.HasMips() ? source.GetMipCount() - 1 : 0);
}
} // namespace

bool BlitLevelInto(const SharedTextureData& source, const ImageView& destination, bool scaled, int image)
{
    if (!destination.HasData() || source.GetPixels() == nullptr)
        return false;
    const TextureFormat format = source.GetFormat();
    const int level = Texture2DSourceLevelFor(source, destination.GetWidth(), destination.GetHeight());
    const int levelWidth = std::max(source.GetWidth() >> level, 1);
    const int levelHeight = std::max(source.GetHeight() >> level, 1);
    // Images lie one after another, each with its full mip chain, so whole images are skipped
    // first and then the larger levels.
    const size_t offset = size_t(image) * source.GetImageSize() +
                          ComputeMipChainByteSize(source.GetWidth(), source.GetHeight(), format, level);
    // Also keeps the remaining size passed to the decoder below from wrapping around.
    if (offset > source.GetAllocatedSize())
        return false;
    const uint8_t* levelData = source.GetPixels() + offset;
    ImageBuffer decoded;
    ImageView sourceView;
    if (IsCompressedTextureFormat(format))
    {
        // Decoding yields whole 4x4 blocks, so sides are rounded up: 5 becomes (5 + 3) & ~3 = 8,
        // and 4 stays 4. The sub-rectangle below cuts the result back to the real level size.
        // decoded is declared outside this branch because sourceView points into it.
        decoded.Allocate((levelWidth + 3) & ~3, (levelHeight + 3) & ~3, kTexFormatRGBA32);
        if (!decoded.HasData() ||
            !DecompressTextureData(format, levelWidth, levelHeight, level, levelData, source.GetAllocatedSize() - offset,
                                   decoded.GetWidth(), decoded.GetHeight(), decoded.GetData()))
            return false;
        sourceView = decoded.GetSubRect(0, 0, levelWidth, levelHeight);
    }
    else
        sourceView.Init(levelWidth, levelHeight, GetRowBytes(levelWidth, format), format, const_cast<uint8_t*>(levelData));
    if (scaled)
        ConvertImagePixels(destination, sourceView, 2);
    else
    {
        ConvertImagePixels(destination, sourceView, 0);
        // An unscaled copy covers only the level's own area. For 100x60 pixels in a 128x64 view,
        // columns 100 to 127 and rows 60 to 63 are filled from the edge, so filtering there does
        // not blend in unrelated pixels.
        ReplicateImageBorder(destination, levelWidth, levelHeight);
    }
    return true;
}

void CopyCompressedLevel(const SharedTextureData& source, uint8_t* destination, int width, int height, int image)
{
    if (source.GetPixels() == nullptr)
        return;
    const TextureFormat format = source.GetFormat();
    const int level = Texture2DSourceLevelFor(source, width, height);
    const int levelWidth = std::max(source.GetWidth() >> level, 1);
    const int levelHeight = std::max(source.GetHeight() >> level, 1);
    const uint8_t* levelData = source.GetImagePixels(image) + ComputeMipChainByteSize(source.GetWidth(), source.GetHeight(), format, level);
    // A single format describes both sides, so the destination has to be in the source's format;
    // PrepareUploadData creates its unscaled block that way.
    CopyCompressedBlockRows(format, levelData, levelWidth, levelHeight, destination, width, height, true);
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    UnshareTextureData();
    // These locals carry the block's description both ways: writing stores them, while reading
    // overwrites them and TransferImageData builds a new block from them.
    int32_t width = texData != nullptr ? texData->GetWidth() : 0;
    int32_t height = texData != nullptr ? texData->GetHeight() : 0;
    int32_t completeImageSize = texData != nullptr ? int32_t(texData->GetImageSize()) : 0;
    int32_t format = texData != nullptr ? texData->GetFormat() : 0;
    bool mipMap = texData != nullptr && texData->HasMips();
    int32_t imageCount = texData != nullptr ? texData->GetImageCount() : 0;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(completeImageSize, "m_CompleteImageSize");
    transfer.Transfer(format, "m_TextureFormat");
    transfer.Transfer(mipMap, "m_MipMap");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
    // The three bools above take three bytes, so the stream is aligned before the next 32-bit
    // value. The order of these calls is the stored layout.
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount");
    transfer.Transfer(m_TextureDimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    // Has to follow the fields above: a reader needs size, format and image count to check and
    // allocate the pixels.
    TransferImageData(transfer, width, height, uint32_t(completeImageSize), format, mipMap, imageCount);
}

template<class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer, int width, int height, uint32_t imageSize, TextureFormat format,
                                  bool mipMap, int imageCount)
{
    // The choice is made at compile time: only the three reader types replace the pixels, while
    // all other passes hand over the existing ones.
    if constexpr (!std::is_same_v<TransferFunction, SerializedReader> && !std::is_same_v<TransferFunction, SerializedSwapReader> &&
                  !std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        TransferTexturePixels(transfer, texData != nullptr ? texData->GetPixels() : nullptr,
                              texData != nullptr ? texData->GetDataSize() : 0, texData != nullptr ? texData->GetFormat() : 0);
    }
    else
    {
        TexturePixelReadScope read(transfer, "image data");
        // Frees the old pixels before the new ones are allocated. It also deletes the device
        // textures, so the next upload counts as a first one.
        ReleaseData();
        // The stored image size and byte count must be what the size, format and mip flag need.
        bool valid = width >= 0 && width <= kTexture2DMaxSize && height >= 0 && height <= kTexture2DMaxSize && imageCount >= 0 &&
                     (imageCount == 0 || IsTextureFormatValid(format));
        uint64_t total = 0;
        if (valid && imageCount > 0)
        {
            const uint64_t expected = mipMap ? TextureMipChainBytes64(width, height, format, ComputeMipLevelCount(width, height, 1))
                                             : TextureImageBytes64(width, height, format);
            total = expected * uint64_t(imageCount);
            // The stored size has to match exactly. A 4x4 image of 4 bytes per pixel needs 64
            // bytes, or 64 + 16 + 4 = 84 with mips; any other value is refused.
            valid = expected == imageSize && total + uint64_t(TextureDataPaddingBytes(format)) <= UINT32_MAX;
        }
        // With no images the total stays 0, so pixel bytes without an image count are refused too.
        valid = valid && read.GetByteCount() == total;
        if (!valid)
        {
            read.RefuseCorrupted();
            // Refused data leaves an empty 0x0 texture, and the fields below are then set to match
            // it.
            width = height = 0;
            mipMap = false;
        }
        else if (imageCount > 0)
        {
            texData = SharedTextureData::Create(GetPixelLabel(), width, height, format, imageSize, imageCount, mipMap, true);
            if (texData != nullptr)
                read.ReadInto(texData->GetPixels(), texData->GetDataSize(), format);
        }
        // These fields are derived as in InitTexture, which loading bypasses, so a change to one
        // place belongs in the other as well.
        sourceWidth = width;
        sourceHeight = height;
        hasMips = mipMap;
        gpuWidth = ComputeGpuTextureSize(width, hasMips, format);
        gpuHeight = ComputeGpuTextureSize(height, hasMips, format);
        texelSizeX = Texture2DReciprocal(gpuWidth);
        texelSizeY = Texture2DReciprocal(gpuHeight);
        // Runs after Transfer has read m_TextureSettings, so a clamp the device requires wins over
        // the stored wrap mode.
        UpdatePowerOfTwoState();
    }
}

IMPLEMENT_TRANSFER_PASSES(Texture2D)
INSTANTIATE_TRANSFER_ROUTINE(Texture2D)
