/*
 * Sends texture bytes to GL, first turning them into a format the GPU takes. A full upload binds
 * the texture, picks the upload format, reserves storage and walks faces and levels; a level is
 * passed through, decoded to RGBA32 or converted before it reaches the raw GL helpers. Those
 * helpers work on whatever texture is bound, so binding comes first. Source offsets are counted in
 * the source format, while the converted bytes have sizes of their own. Region uploads make the
 * same format choices for a rectangle of an existing 2D texture.
 */
#include "Runtime/GfxDevice/GLES/GlesTextureUpload.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{

GLenum TextureTargetOf(int dimension)
{
    return dimension == 3 ? GL_TEXTURE_3D : dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

bool IsSRGBColorSpace(int colorSpace) { return colorSpace == 1 || colorSpace == 2; }

// Decodes a compressed level into tightly packed RGBA32 pixels (width x 4 bytes a row). A format
// without a CPU decoder leaves the level cleared to zero rather than uploading unwritten memory.
void DecodeLevelToRGBA32(int format, int width, int height, const uint8_t* source, size_t sourceBytes, std::vector<uint8_t>& scratch,
                         std::vector<uint8_t>& packed)
{
    // Small levels are decoded at the format's minimum size and cropped afterwards. With a minimum
    // of 4, a 2 x 1 level decodes into 4 x 4 pixels (64 bytes) and the copy at the end keeps 2 x 1
    // of them, 8 bytes.
    const int minimum = std::max(1, TextureFormatMinMipSize(format));
    const int decodeWidth = std::max(width, minimum);
    const int decodeHeight = std::max(height, minimum);
    scratch.assign(static_cast<size_t>(decodeWidth) * decodeHeight * 4, 0);
    if (!DecompressTextureData(format, width, height, 0, source, sourceBytes, decodeWidth, decodeHeight, scratch.data()))
        std::fill(scratch.begin(), scratch.end(), 0);
    // The DXT3 and DXT5 decoders give the bytes of each pixel in the opposite order.
    if (format == 11 || format == 12)
        for (size_t i = 0; i + 3 < scratch.size(); i += 4)
        {
            std::swap(scratch[i], scratch[i + 3]);
            std::swap(scratch[i + 1], scratch[i + 2]);
        }
    // Rows are decodeWidth apart in scratch but width apart here, which drops the padding columns.
    // One big memcpy would shear the image whenever the two widths differ.
    packed.resize(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
        std::memcpy(packed.data() + static_cast<size_t>(row) * width * 4, scratch.data() + static_cast<size_t>(row) * decodeWidth * 4,
                    static_cast<size_t>(width) * 4);
}

void ConvertLevel(int sourceFormat, int destinationFormat, int width, int height, const uint8_t* source, std::vector<uint8_t>& out)
{
    const int destinationRow = GetRowBytes(width, destinationFormat);
    out.assign(static_cast<size_t>(destinationRow) * height, 0);
    // The cast is there because ImageView takes a non-const pointer; the output buffer is behind
    // the other view.
    const ImageView from(width, height, GetRowBytes(width, sourceFormat), sourceFormat, const_cast<uint8_t*>(source));
    const ImageView to(width, height, destinationRow, destinationFormat, out.data());
    ConvertImagePixels(to, from, 0);
}
} // namespace

void UploadTextureLevelGLES(GlesApi& api, GLenum target, int dimension, int level, GLenum glFormat, int width, int height,
                            int depth, const void* data, int byteSize)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // GL rejects glTexImage calls on immutable storage, so such levels can be filled by sub-image
    // uploads only. This test has to agree with the one by which AllocateTextureStorageGLES makes
    // that storage.
    if (caps.gles.hasTextureStorage && CanUseTextureStorage(glFormat, caps))
    {
        UploadTextureSubImageGLES(api, target, dimension, level, glFormat, 0, 0, width, height, depth, data, byteSize);
        return;
    }
    if (IsCompressedGLFormat(glFormat))
    {
        api.gl.CompressedTexImage2D(target, level, glFormat, width, height, 0, byteSize, data);
        return;
    }
    // GL accepts only certain combinations of internal format, transfer format and type, so all
    // three are derived from the same glFormat.
    const GLint internalFormat = static_cast<GLint>(GlesTexImageInternalFormat(glFormat, caps));
    const GLenum format = GlesTransferFormat(glFormat);
    const GLenum type = GlesTransferType(glFormat, caps);
    if (dimension == 2 || dimension == 4)
        api.gl.TexImage2D(target, level, internalFormat, width, height, 0, format, type, data);
    else if (dimension == 3 && caps.has3DTextures && api.gl.TexImage3D != nullptr)
        api.gl.TexImage3D(target, level, internalFormat, width, height, depth, 0, format, type, data);
}

void UploadTextureSubImageGLES(GlesApi& api, GLenum target, int dimension, int level, GLenum glFormat, int x, int y, int width,
                               int height, int depth, const void* data, int byteSize)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // GL needs the byte count for compressed data. For other formats it works the size out from
    // format, type and sides, so byteSize goes unused there.
    if (IsCompressedGLFormat(glFormat))
    {
        api.gl.CompressedTexSubImage2D(target, level, x, y, width, height, glFormat, byteSize, data);
        return;
    }
    const GLenum format = GlesTransferFormat(glFormat);
    const GLenum type = GlesTransferType(glFormat, caps);
    // There is no z parameter: a volume upload starts at slice 0 and covers depth slices.
    if (dimension == 2 || dimension == 4)
        api.gl.TexSubImage2D(target, level, x, y, width, height, format, type, data);
    else if (dimension == 3 && api.gl.TexSubImage3D != nullptr)
        api.gl.TexSubImage3D(target, level, x, y, 0, width, height, depth, format, type, data);
}

size_t UploadTextureGLES(GlesApi& api, GlesDeviceState& state, GLuint name, int dimension, int textureFormat, const uint8_t* data,
                         size_t dataSize, size_t faceStride, int width, int height, int depth, int mipCount, int colorSpace)
{
    if (dimension != 2 && dimension != 3 && dimension != 4)
        return 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    state.BindTexture(name, dimension, 0, GlesDeviceState::kNoBuiltinSampler);

    const int uploadFormat = ChooseUploadFormat(textureFormat, caps);
    const bool decompress = NeedsDecompression(textureFormat, caps);
    // The GL format follows the upload format, so a decoded texture is created as RGBA32 while its
    // source sizes are still computed from textureFormat.
    const GLenum glFormat = TextureFormatToGLES(uploadFormat, IsSRGBColorSpace(colorSpace), caps);
    if (dimension != 3)
        depth = 1;
    // The storage may have fewer levels than asked for, and writing past its last one is a GL
    // error, so the loop runs to the returned count. A mipCount of zero or less counts as one.
    const int levels = AllocateTextureStorageGLES(api, dimension, glFormat, width, height, depth, std::max(mipCount, 1));

    const int faces = dimension == 4 ? 6 : 1;
    std::vector<uint8_t> scratch, converted;
    size_t used = 0;
    bool shortData = false;
    for (int face = 0; face < faces && !shortData; ++face)
    {
        const GLenum target = dimension == 4 ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : TextureTargetOf(dimension);
        // Each face starts from its own stride, so source levels left unread at the end of one
        // face do not shift the next. With a faceStride of 100, face 2 starts at byte 200.
        size_t offset = faceStride * static_cast<size_t>(face);
        int w = width, h = height, d = depth;
        for (int level = 0; level < levels; ++level)
        {
            const size_t sliceBytes = ComputeImageByteSize(w, h, textureFormat);
            const size_t levelBytes = sliceBytes * static_cast<size_t>(d);
            // Testing the offset first keeps the unsigned subtraction from wrapping round. Null
            // data is no error: storage is still set up, nothing is uploaded and the result is 0.
            // Short data ends this face and, through shortData, the faces after it.
            if (data == nullptr || offset > dataSize || levelBytes > dataSize - offset)
            {
                shortData = data != nullptr;
                break;
            }
            const uint8_t* source = data + offset;
            if (decompress)
            {
                DecodeLevelToRGBA32(textureFormat, w, h, source, sliceBytes, scratch, converted);
                UploadTextureLevelGLES(api, target, dimension, level, glFormat, w, h, 1, converted.data(),
                                       static_cast<int>(converted.size()));
            }
            else if (uploadFormat == textureFormat)
                UploadTextureLevelGLES(api, target, dimension, level, glFormat, w, h, d, source, static_cast<int>(levelBytes));
            else
            {
                // The 3D upload reads all slices from one block, so converted slices are appended
                // back to back.
                std::vector<uint8_t> slices;
                for (int slice = 0; slice < d; ++slice)
                {
                    ConvertLevel(textureFormat, uploadFormat, w, h, source + sliceBytes * static_cast<size_t>(slice), converted);
                    slices.insert(slices.end(), converted.begin(), converted.end());
                }
                UploadTextureLevelGLES(api, target, dimension, level, glFormat, w, h, d, slices.data(),
                                       static_cast<int>(slices.size()));
            }
            // The step is in source bytes, whatever went to the GPU. Levels of 8 x 8, 4 x 4 and 2
            // x 2 with 4-byte pixels add 256, 64 and 16, so used ends at 336.
            offset += levelBytes;
            used = std::max(used, offset);
            // Sides halve rounding down and stop at 1: 5 x 2 is followed by 2 x 1 and then 1 x 1.
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            d = std::max(1, d / 2);
        }
    }
    if (shortData)
        ErrorString("Texture data is smaller than its levels need; the missing levels were not uploaded");
    return used;
}

void UploadTextureRegionGLES(GlesApi& api, GlesDeviceState& state, GLuint name, int textureFormat, const uint8_t* data,
                             size_t dataSize, int x, int y, int width, int height, int colorSpace)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    const size_t bytes = ComputeImageByteSize(width, height, textureFormat);
    // A computed size of zero is refused together with short data, before the texture is bound.
    if (bytes == 0 || bytes > dataSize)
    {
        ErrorString("Texture region data is smaller than the region needs; nothing was uploaded");
        return;
    }
    state.BindTexture(name, 2, 0, GlesDeviceState::kNoBuiltinSampler);
    // The region fits the texture's storage only when the caller passes the same textureFormat and
    // colour space as for the full upload, since both paths derive the GL format from them.
    const int uploadFormat = ChooseUploadFormat(textureFormat, caps);
    const bool sRGB = IsSRGBColorSpace(colorSpace);
    if (uploadFormat == textureFormat)
    {
        const GLenum glFormat = TextureFormatToGLES(textureFormat, sRGB, caps);
        const bool compressed = IsCompressedGLFormat(glFormat);
        api.UploadTextureSubData(name, 2, 0, x, y, 0, width, height, 1, GlesTransferFormat(glFormat), GlesTransferType(glFormat, caps),
                                 data, compressed ? static_cast<int>(bytes) : 0, glFormat);
        return;
    }
    std::vector<uint8_t> scratch, converted;
    if (NeedsDecompression(textureFormat, caps))
        DecodeLevelToRGBA32(textureFormat, width, height, data, bytes, scratch, converted);
    else
        ConvertLevel(textureFormat, uploadFormat, width, height, data, converted);
    const GLenum glFormat = TextureFormatToGLES(uploadFormat, sRGB, caps);
    api.gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GlesTransferFormat(glFormat), GlesTransferType(glFormat, caps),
                         converted.data());
}
