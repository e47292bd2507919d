#include "Runtime/Graphics/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"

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
    // Bytes the byte source has handed over so far (the appended end-of-image markers not counted).
    uint64_t delivered;
    // 2 while the buffer ends with an appended end-of-image marker, else 0.
    size_t appended;
};

// Watches the scans as the library starts each one, and the end of the data once it is read.
struct JpegDecoderMonitor
{
    jpeg_progress_mgr manager;
    // The last scan counted, and the blocks and (arithmetic-coded) coefficients the scans counted so
    // far decode.
    int scan;
    uint64_t blocks;
    uint64_t coefficients;
    bool endChecked;
};

// With Huffman coding the data spends at least one bit on every 8 x 8 block of every component (the
// block's DC difference), so no Huffman-coded file holds more than 512 pixels a byte. libjpeg's own
// files of a flat picture come to 256 (gray) and 170 (colour) pixels a byte, baseline with optimised
// tables or progressive, at any quality; with its standard tables, as the engine's writer uses them,
// 85 and 64; one whose only DC scan carries every bit at once to 511; photographs and noise to far
// fewer. Twice the Huffman floor leaves room above every honest file. Arithmetic coding can code a
// flat picture in almost nothing (an 8192 x 8192 one in some hundred bytes), which is just what a
// file claiming a large picture over no data looks like, so those beyond the bound are refused too;
// the engine never writes arithmetic coding.
constexpr uint64_t kJpegDecoderMaxPixelsPerByte = 1024;
// The bound is checked twice. At the header, on the bytes delivered while it was read: a source that
// filled the whole first buffer passes there at any size the header may claim, but a small file is
// refused before anything is sized for it. Then on the bytes up to the end-of-image marker, once the
// library has read it: what follows the picture (zeros grown onto a file, say) is not its data. A
// multi-scan file reads its end before its first row is made; a single-scan one only after its last.
static_assert(ImageDecoder::kMaxImagePixels <= kJpegDecoderMaxPixelsPerByte * kJpegDecoderInputBytes);
// Every scan passes over all the blocks of the components it codes, whatever its data: a progressive
// file may hold any number of empty scans (one coefficient each, at every bit of precision, or over
// again), each a few bytes or, arithmetic-coded, none, and each costing the decoder 5 to 30 ns a block.
// So the scans may decode at most this many blocks for every 8 x 8 pixels of the picture, counted as
// each scan starts, before its data is read. libjpeg's own progressions come to 6 (gray), 8 (colour)
// and 14 (colour at full resolution); a file at the bound costs about three times as much as an
// honest progressive colour file of its size.
constexpr uint64_t kJpegDecoderMaxBlocksPerBlock = 32;
// Arithmetic decoding also spends a decision (about 3 ns) on every coefficient of a block's band up to
// its last nonzero one, and the data can make that the band's last at a few bytes a scan, where
// Huffman coding pays for every run in bits. So arithmetic-coded scans may also decode at most this
// many coefficients for every 8 x 8 pixels, 7 times the picture's: libjpeg's own progressions come to
// 191 (gray), 255 (colour) and 447 (colour at full resolution). A file at this bound costs some four
// times an honest progressive colour file of its size, less than an honest arithmetic-coded photograph
// of that size does (about seven).
constexpr uint64_t kJpegDecoderMaxArithmeticCoefficientsPerBlock = 7 * 64;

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
    // Text is never read. A compressed text chunk of a few kilobytes inflates to megabytes, which the
    // library would inflate twice and keep, for each of up to a thousand chunks: skipped unread.
    static const png_byte kPngDecoderSkippedChunks[] = {'t', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0', 'i', 'T', 'X', 't', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kPngDecoderSkippedChunks, 3);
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
// nothing: every further row is made of blocks the data never reached, no part of the file, and each
// costs a full decode, so a cut file claiming a picture of up to 8192 x 8192 pixels would spend the
// time of that whole picture on rows it does not hold. Running into the end-of-image marker there is
// noted, so the decode stops instead.
// It goes on, too, after a scan that breaks the progression (AC coefficients of a component before
// its DC scan, or refinements out of order), whose end-of-band runs then make up a whole image from
// next to nothing: that is a damaged image, told (libjpeg tells only the first warning of an image)
// and left at once, before the scan is decoded.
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
    source->delivered += count;
    source->appended = 0;
    if (count < kJpegDecoderInputBytes)
    {
        // A truncated or exactly consumed stream always ends cleanly.
        source->buffer[count] = 0xFF;
        source->buffer[count + 1] = JPEG_EOI;
        count += 2;
        source->appended = 2;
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

void JpegDecoderTellTooFewBytes(uint64_t bytes, JDIMENSION width, JDIMENSION height)
{
    LogPrintf("Damaged JPEG data: %llu bytes are too few for an image of %u x %u pixels\n", static_cast<unsigned long long>(bytes), width,
              height);
}

// Once the library has read the end-of-image marker: false, told, when the bytes up to it are too few
// for the picture.
bool JpegDecoderEndHoldsPicture(j_decompress_ptr info)
{
    JpegDecoderSource* source = reinterpret_cast<JpegDecoderSource*>(info->src);
    reinterpret_cast<JpegDecoderMonitor*>(info->progress)->endChecked = true;
    const size_t unread = source->manager.bytes_in_buffer;
    const uint64_t bytes = source->delivered - (unread > source->appended ? unread - source->appended : 0);
    if (uint64_t(info->image_width) * info->image_height <= kJpegDecoderMaxPixelsPerByte * bytes)
        return true;
    JpegDecoderTellTooFewBytes(bytes, info->image_width, info->image_height);
    return false;
}

// Called before each step of input (an iMCU row of a scan, or the markers before the next scan) and
// before each scanline is made. Leaves as an error does, once told.
void JpegDecoderMonitorProgress(j_common_ptr common)
{
    j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(common);
    JpegDecoderMonitor* monitor = reinterpret_cast<JpegDecoderMonitor*>(info->progress);
    JpegDecoderErrorManager* error = reinterpret_cast<JpegDecoderErrorManager*>(info->err);
    if (info->input_scan_number != monitor->scan)
    {
        // The library has read this scan's header and set up its MCUs; none of its data is read yet.
        monitor->scan = info->input_scan_number;
        const uint64_t blocks = uint64_t(info->MCUs_per_row) * info->MCU_rows_in_scan * uint64_t(info->blocks_in_MCU);
        monitor->blocks += blocks;
        // A sequential scan codes every coefficient, whatever its header says.
        if (info->arith_code)
            monitor->coefficients += blocks * uint64_t(info->progressive_mode ? info->Se - info->Ss + 1 : 64);
        // The picture's blocks in whole MCUs, as an interleaved scan pads them.
        const uint64_t h = uint64_t(info->max_h_samp_factor), v = uint64_t(info->max_v_samp_factor);
        const uint64_t pictureBlocks =
            (uint64_t(info->image_width) + 8 * h - 1) / (8 * h) * h * ((uint64_t(info->image_height) + 8 * v - 1) / (8 * v) * v);
        if (monitor->blocks > kJpegDecoderMaxBlocksPerBlock * pictureBlocks)
        {
            LogPrintf("Damaged JPEG data: %d scans decode more than %d blocks for each 8 x 8 pixels of an image of %u x %u pixels\n",
                      monitor->scan, int(kJpegDecoderMaxBlocksPerBlock), info->image_width, info->image_height);
            std::longjmp(error->jump, 1);
        }
        if (monitor->coefficients > kJpegDecoderMaxArithmeticCoefficientsPerBlock * pictureBlocks)
        {
            LogPrintf("Damaged JPEG data: %d arithmetic-coded scans decode more than %d coefficients for each 8 x 8 pixels of an image of %u "
                      "x %u pixels\n",
                      monitor->scan, int(kJpegDecoderMaxArithmeticCoefficientsPerBlock), info->image_width, info->image_height);
            std::longjmp(error->jump, 1);
        }
    }
    if (!monitor->endChecked && jpeg_input_complete(info) && !JpegDecoderEndHoldsPicture(info))
        std::longjmp(error->jump, 1);
}

bool JpegDecoderReadInfo(jpeg_decompress_struct* info, JpegDecoderErrorManager* error, ImageDecoder* decoder, uint32_t* width,
                         uint32_t* height, uint64_t* bytes)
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
    source->delivered = 0;
    source->appended = 0;
    source->manager.init_source = &JpegDecoderInitSource;
    source->manager.fill_input_buffer = &JpegDecoderFillInput;
    source->manager.skip_input_data = &JpegDecoderSkipInput;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &JpegDecoderTermSource;
    info->src = &source->manager;
    JpegDecoderMonitor* monitor = static_cast<JpegDecoderMonitor*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegDecoderMonitor)));
    monitor->manager = {};
    monitor->manager.progress_monitor = &JpegDecoderMonitorProgress;
    monitor->scan = 0;
    monitor->blocks = 0;
    monitor->coefficients = 0;
    monitor->endChecked = false;
    info->progress = &monitor->manager;
    JpegDecoderFillInput(info);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    *width = info->image_width;
    *height = info->image_height;
    *bytes = source->delivered;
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
        // Data that ends before half the rows is taken for a damaged image: a few bytes may claim a
        // picture of up to 8192 x 8192 pixels, and loading it would cost a texture of that size, its mips
        // and its upload for rows that hold nothing of the file.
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
    // A single-scan file's end is read only here, after its rows.
    const JpegDecoderMonitor* monitor = reinterpret_cast<const JpegDecoderMonitor*>(info->progress);
    return monitor->endChecked || JpegDecoderEndHoldsPicture(info);
}

// libpng's messages are printed as libjpeg's are, never to standard error. A message may quote the
// file (an ICC profile's name, say): escaped, so that it stays one line and nothing in it acts on a
// terminal. Nothing may be thrown through the library's frames: a message that cannot be escaped for
// want of memory is left out.
void PngDecoderTell(const char* kind, const char* message)
{
    try
    {
        LogPrintf("PNG %s: %s\n", kind, EscapeStoredText(message).c_str());
    }
    catch (...)
    {
    }
}
} // namespace

// The library reads (or writes) on after a warning, leaving out what it complains of.
void PngLibraryWarning(png_struct_def*, const char* message)
{
    PngDecoderTell("warning", message);
}

void PngLibraryError(png_struct_def* png, const char* message)
{
    PngDecoderTell("error", message);
    png_longjmp(png, 1);
}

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
    // The library checks only the major and minor numbers of the version named.
    m_Png = png_create_read_struct(kPngLibraryVersion, nullptr, &PngLibraryError, &PngLibraryWarning);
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
    uint64_t bytes = 0;
    if (m_Decompress == nullptr || m_Error == nullptr || !JpegDecoderReadInfo(m_Decompress, m_Error, this, &width, &height, &bytes) ||
        height == 0 || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide) || uint64_t(width) * height > kMaxImagePixels)
    {
        Fail();
        return;
    }
    // Checked before a pixel is sized or decoded: a few bytes of header can claim any size, and the
    // library makes up whatever the data leaves out.
    if (uint64_t(width) * height > kJpegDecoderMaxPixelsPerByte * bytes)
    {
        JpegDecoderTellTooFewBytes(bytes, width, height);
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
