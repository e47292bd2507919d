#include "Runtime/Graphics/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "Runtime/Core/Log.h"

// libpng and libjpeg report errors by longjmp. Every call into them happens inside one of the plain
// functions below that set the jump target; between that target and the libraries there are only
// C-style frames holding plain data, so the jump skips no destructor. Whatever those functions
// allocate is kept where the decoder's clean-up finds it.

struct JpegDecoderErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    void (*standardEmit)(j_common_ptr, int);
    // The data ran out inside a scan, in the scan of this number: what follows would be made up.
    bool prematureEnd;
    int prematureScan;
};

namespace
{
// The JPEG source manager's buffer; two more bytes hold the end-of-image marker after a short read.
constexpr size_t kJpegDecoderInputBytes = 65536;

struct JpegDecoderSource
{
    jpeg_source_mgr manager;
    JOCTET* buffer;
    ImageDecoder* decoder;
};

// ---- PNG ----

void PngDecoderRead(png_structp png, png_bytep data, size_t length)
{
    ImageDecoder* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    if (decoder->ReadBytes(data, length) < length)
        png_error(png, "Read Error");
}

bool PngDecoderReadInfo(png_structp png, png_infop info, ImageDecoder* decoder, uint32_t* width, uint32_t* height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Larger headers fail in png_read_info, before the library allocates rows for them.
    png_set_user_limits(png, ImageDecoder::kMaxImageSide, ImageDecoder::kMaxImageSide);
    png_set_read_fn(png, decoder, &PngDecoderRead);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return true;
}

// rows receives the row-pointer array while it exists, so that a failure can free it.
bool PngDecoderReadImage(png_structp png, png_infop info, TextureFormat format, int checkCRC, uint8_t* destination, size_t rowBytes,
                         int flip, png_bytep** rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    const int hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (bitDepth == 16)
        png_set_strip_16(png);
    png_set_packing(png);
    if (!checkCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 height = png_get_image_height(png, info);
    // Four bytes a pixel after the transforms: anything wider would write past the destination rows.
    if (png_get_rowbytes(png, info) > rowBytes)
        png_error(png, "Row too wide");
    *rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (*rows == nullptr)
        png_error(png, "Out of memory");
    for (png_uint_32 i = 0; i < height; ++i)
        (*rows)[i] = destination + rowBytes * (flip ? height - 1 - i : i);
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, *rows, nullptr, height);
    std::free(*rows);
    *rows = nullptr;
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG ----

void JpegDecoderOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    LogPrintf("%s\n", text);
}

[[noreturn]] void JpegDecoderErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegDecoderErrorManager*>(info->err)->jump, 1);
}

// Warnings: libjpeg goes on after data that ends inside a scan, filling the rest of the image from
// nothing. Running into the end-of-image marker there is noted, so the decode stops instead.
// It goes on, too, after a scan that breaks the progression (AC coefficients of a component before
// its DC scan, or refinements out of order), which can make a whole image of the largest size from a
// few hundred bytes of end-of-band runs: that is a damaged image, told (libjpeg tells only the first
// warning of an image) and left at once, before the scan is decoded.
void JpegDecoderEmitMessage(j_common_ptr info, int level)
{
    JpegDecoderErrorManager* error = reinterpret_cast<JpegDecoderErrorManager*>(info->err);
    if (level < 0 && !info->is_decompressor)
        return (*error->standardEmit)(info, level);
    if (level < 0 && error->manager.msg_code == JWRN_BOGUS_PROGRESSION)
    {
        (*error->standardEmit)(info, level);
        std::longjmp(error->jump, 1);
    }
    if (level < 0 && !error->prematureEnd)
    {
        j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
        if ((error->manager.msg_code == JWRN_HIT_MARKER && decompress->unread_marker == JPEG_EOI) || error->manager.msg_code == JWRN_JPEG_EOF)
        {
            error->prematureEnd = true;
            error->prematureScan = decompress->input_scan_number;
        }
    }
    (*error->standardEmit)(info, level);
}

void JpegDecoderInitSource(j_decompress_ptr) {}
void JpegDecoderTermSource(j_decompress_ptr) {}

boolean JpegDecoderFillInput(j_decompress_ptr info)
{
    JpegDecoderSource* source = reinterpret_cast<JpegDecoderSource*>(info->src);
    size_t count = source->decoder->ReadBytes(source->buffer, kJpegDecoderInputBytes);
    if (count < kJpegDecoderInputBytes)
    {
        // A truncated or exactly consumed stream always ends cleanly.
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void JpegDecoderSkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    size_t left = size_t(count);
    while (left > source->bytes_in_buffer)
    {
        left -= source->bytes_in_buffer;
        JpegDecoderFillInput(info);
    }
    source->next_input_byte += left;
    source->bytes_in_buffer -= left;
}

bool JpegDecoderReadInfo(jpeg_decompress_struct* info, JpegDecoderErrorManager* error, ImageDecoder* decoder, uint32_t* width,
                         uint32_t* height)
{
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = &JpegDecoderErrorExit;
    error->manager.output_message = &JpegDecoderOutputMessage;
    error->standardEmit = error->manager.emit_message;
    error->manager.emit_message = &JpegDecoderEmitMessage;
    error->prematureEnd = false;
    if (setjmp(error->jump))
        return false;
    jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    JpegDecoderSource* source = static_cast<JpegDecoderSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegDecoderSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kJpegDecoderInputBytes + 2));
    source->decoder = decoder;
    source->manager.init_source = &JpegDecoderInitSource;
    source->manager.fill_input_buffer = &JpegDecoderFillInput;
    source->manager.skip_input_data = &JpegDecoderSkipInput;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &JpegDecoderTermSource;
    info->src = &source->manager;
    JpegDecoderFillInput(info);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    *width = info->image_width;
    *height = info->image_height;
    return true;
}

bool JpegDecoderReadImage(jpeg_decompress_struct* info, JpegDecoderErrorManager* error, J_COLOR_SPACE space, uint8_t* destination,
                          size_t rowBytes, int flip)
{
    if (setjmp(error->jump))
        return false;
    info->out_color_space = space;
    if (!jpeg_start_decompress(info))
        return false;
    const JDIMENSION height = info->output_height;
    // The destination was sized from the header: refuse output of any other shape.
    if (info->output_width != info->image_width || height != info->image_height ||
        size_t(info->output_width) * size_t(info->output_components) > rowBytes)
        return false;
    // A single-scan image stops where its data ended; a multi-scan one has a whole (coarser) image
    // once its first scan is complete, and only data that ended in that scan stops it.
    const bool multiScan = jpeg_has_multiple_scans(info) != 0;
    const auto stopsHere = [error, multiScan]() { return error->prematureEnd && (!multiScan || error->prematureScan <= 1); };
    while (info->output_scanline < height && !stopsHere())
    {
        const JDIMENSION k = info->output_scanline;
        JSAMPROW row = destination + rowBytes * (flip ? height - 1 - k : k);
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    if (info->output_scanline < height)
    {
        // Data that ends before half the rows leaves no picture worth showing: the image is damaged
        // (a few bytes after a header claiming the largest size must not cost that size in pixels).
        if (size_t(info->output_scanline) * 2 < size_t(height))
            return false;
        // The rows the data never reached are left black.
        const size_t lineBytes = size_t(info->output_width) * size_t(info->output_components);
        for (JDIMENSION k = info->output_scanline; k < height; ++k)
            std::memset(destination + rowBytes * (flip ? height - 1 - k : k), 0, lineBytes);
        jpeg_abort_decompress(info);
        return true;
    }
    jpeg_finish_decompress(info);
    return true;
}
} // namespace

// ---- ImageDecoder ----

void ImageDecoder::InitFromMemory(const void* data, size_t size)
{
    if (data == nullptr)
    {
        MarkFailed();
        return;
    }
    m_MemoryData = static_cast<const uint8_t*>(data);
    m_MemoryLeft = size;
    Init(this, &ImageDecoder::ReadFromMemory);
}

void ImageDecoder::Init(void* user, ImageReadFunction read)
{
    m_ReadUser = user;
    m_ReadFunction = read;
    ReadHeader();
}

size_t ImageDecoder::ReadFromMemory(void* user, void* destination, size_t count)
{
    ImageDecoder* decoder = static_cast<ImageDecoder*>(user);
    const size_t delivered = count < decoder->m_MemoryLeft ? count : size_t(decoder->m_MemoryLeft);
    if (delivered > 0)
        std::memcpy(destination, decoder->m_MemoryData, delivered);
    decoder->m_MemoryData += delivered;
    decoder->m_MemoryLeft -= delivered;
    return delivered;
}

void ImageDecoder::MarkFailed()
{
    m_Failed = true;
    m_Width = 0;
    m_Height = 0;
}

// ---- PngDecoder ----

PngDecoder::~PngDecoder()
{
    if (m_Png != nullptr)
        png_destroy_read_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr, nullptr);
}

void PngDecoder::Fail()
{
    MarkFailed();
    if (m_Png != nullptr)
        png_destroy_read_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr, nullptr);
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (m_Png != nullptr)
        m_Info = png_create_info_struct(m_Png);
    uint32_t width = 0, height = 0;
    if (m_Png == nullptr || m_Info == nullptr || !PngDecoderReadInfo(m_Png, m_Info, this, &width, &height) ||
        uint64_t(width) * height > kMaxImagePixels)
    {
        Fail();
        return;
    }
    m_Width = int32_t(width);
    m_Height = int32_t(height);
}

void PngDecoder::Decode(void* destination, size_t rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed)
        return;
    if ((format != kTexFormatBGRA32 && format != kTexFormatARGB32 && format != kTexFormatRGBA32) || destination == nullptr)
    {
        Fail();
        return;
    }
    png_bytep* rows = nullptr;
    const bool read =
        PngDecoderReadImage(m_Png, m_Info, format, m_CheckCRC, static_cast<uint8_t*>(destination), rowBytes, flip, &rows);
    std::free(rows);
    if (!read)
        Fail();
}

// ---- JpegDecoder ----

JpegDecoder::~JpegDecoder()
{
    if (m_Decompress != nullptr)
    {
        jpeg_destroy_decompress(m_Decompress);
        std::free(m_Decompress);
    }
    std::free(m_Error);
}

void JpegDecoder::Fail()
{
    MarkFailed();
    if (m_Decompress != nullptr)
    {
        jpeg_destroy_decompress(m_Decompress);
        std::free(m_Decompress);
    }
    std::free(m_Error);
    m_Decompress = nullptr;
    m_Error = nullptr;
}

void JpegDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    m_Decompress = static_cast<jpeg_decompress_struct*>(std::calloc(1, sizeof(jpeg_decompress_struct)));
    m_Error = static_cast<JpegDecoderErrorManager*>(std::calloc(1, sizeof(JpegDecoderErrorManager)));
    uint32_t width = 0, height = 0;
    if (m_Decompress == nullptr || m_Error == nullptr || !JpegDecoderReadInfo(m_Decompress, m_Error, this, &width, &height) ||
        height == 0 || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide) || uint64_t(width) * height > kMaxImagePixels)
    {
        Fail();
        return;
    }
    m_Width = int32_t(width);
    m_Height = int32_t(height);
}

void JpegDecoder::Decode(void* destination, size_t rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed)
        return;
    J_COLOR_SPACE space;
    switch (format)
    {
    case kTexFormatRGB24: space = JCS_EXT_RGB; break;
    case kTexFormatRGBA32: space = JCS_EXT_RGBA; break;
    case kTexFormatARGB32: space = JCS_EXT_ARGB; break;
    case kTexFormatBGR24: space = JCS_EXT_BGR; break;
    case kTexFormatBGRA32: space = JCS_EXT_BGRA; break;
    default: Fail(); return;
    }
    const bool read = destination != nullptr &&
                      JpegDecoderReadImage(m_Decompress, m_Error, space, static_cast<uint8_t*>(destination), rowBytes, flip);
    if (!read)
    {
        Fail();
        return;
    }
    jpeg_destroy_decompress(m_Decompress);
    std::free(m_Decompress);
    std::free(m_Error);
    m_Decompress = nullptr;
    m_Error = nullptr;
}
