/*
 * Turns image pixels into PNG or JPEG bytes through libpng and libjpeg and hands the bytes to a
 * caller-supplied append function. The encode functions convert a view to a format the
 * library-level writers take, run the writer against a byte array, and cut the array back to its
 * old length if the encode fails. Both writers create the library's structures, run the encoding
 * in a helper that holds the jump target, and release the structures on success and failure alike.
 * PNG bytes go straight to the sink, while JPEG bytes gather in a fixed buffer whose last, partly
 * filled stretch is appended after the library has finished.
 */
#include "Runtime/Graphics/ImageEncoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/ImageView.h"

// libpng and libjpeg report errors by longjmp: as in the decoders, every call into them happens in
// a plain function that sets the jump target, with no object with a destructor in between.

namespace
{
// The allocation in WriteJPGImage and the destination callbacks must agree on this size, since the
// bytes still waiting are worked out as this size less the free space.
constexpr size_t kJpegEncoderOutputBytes = 65535;

struct PngEncoderOutput
{
    void* sink;
    ByteSinkAppend append;
};

// Passes the bytes on at once, so an encode that fails later may already have appended some of
// them.
void PngEncoderWrite(png_structp png, png_bytep data, size_t length)
{
    PngEncoderOutput* output = static_cast<PngEncoderOutput*>(png_get_io_ptr(png));
    output->append(output->sink, data, length);
}

// PngEncoderWrite holds nothing back, so there is nothing to flush. The function is passed all the
// same, because libpng replaces a null one with its stdio flush, which would take the output
// structure for a FILE.
void PngEncoderFlush(png_structp) {}

bool PngEncoderWriteImage(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, int rowBytes, int colorType,
                          PngEncoderOutput* output)
{
    // An error in a call below comes back here with a non-zero value. The structures belong to the
    // caller, which destroys them after either return.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, output, &PngEncoderWrite, &PngEncoderFlush);
    png_set_compression_level(png, 1);
    // A zero width or height is an error to libpng, so an empty image ends in the jump and returns
    // false.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Stored rows run bottom first and PNG runs top first: a height of 3 writes rows 2, 1, 0. The
    // offset is widened before multiplying so that it can't overflow int.
    for (int i = 0; i < height; ++i)
        png_write_row(png, pixels + ptrdiff_t(rowBytes) * (height - 1 - i));
    png_write_end(png, info);
    return true;
}

struct JpegEncoderErrorManager
{
    // Must stay the first member: JpegEncoderErrorExit casts libjpeg's pointer to the manager back
    // to the whole structure.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

struct JpegEncoderDestination
{
    // First member for the same reason, as the callbacks get back from info->dest to the structure
    // by a cast.
    jpeg_destination_mgr manager;
    JOCTET* buffer;
    void* sink;
    ByteSinkAppend append;
    size_t waiting;
};

void JpegEncoderOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    LogPrintf("%s\n", text);
}

// libjpeg can't go on after error_exit returns, so this prints the message and leaves by the jump
// set in JpegEncoderWriteImage.
[[noreturn]] void JpegEncoderErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegEncoderErrorManager*>(info->err)->jump, 1);
}

void JpegEncoderInitDestination(j_compress_ptr info)
{
    JpegEncoderDestination* destination = reinterpret_cast<JpegEncoderDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegEncoderOutputBytes;
}

boolean JpegEncoderEmptyBuffer(j_compress_ptr info)
{
    JpegEncoderDestination* destination = reinterpret_cast<JpegEncoderDestination*>(info->dest);
    // Hands on the whole buffer without looking at free_in_buffer, which libjpeg doesn't keep up
    // to date when it makes this call.
    destination->append(destination->sink, destination->buffer, kJpegEncoderOutputBytes);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegEncoderOutputBytes;
    return TRUE;
}

void JpegEncoderTermDestination(j_compress_ptr info)
{
    JpegEncoderDestination* destination = reinterpret_cast<JpegEncoderDestination*>(info->dest);
    // Runs inside jpeg_finish_compress. With 65000 bytes still free, 535 are waiting, and
    // WriteJPGImage appends those.
    destination->waiting = kJpegEncoderOutputBytes - destination->manager.free_in_buffer;
}

// waiting receives the bytes left in the buffer after the last full one was handed on.
bool JpegEncoderWriteImage(jpeg_compress_struct* info, JpegEncoderErrorManager* error, const uint8_t* pixels, int width, int height,
                           int rowBytes, int quality, JOCTET* buffer, void* sink, ByteSinkAppend append, size_t* waiting)
{
    // Set before jpeg_CreateCompress, which reports its own errors through it. jpeg_std_error
    // fills in the whole manager, so the two overrides have to follow it.
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = &JpegEncoderErrorExit;
    error->manager.output_message = &JpegEncoderOutputMessage;
    if (setjmp(error->jump))
        return false;
    jpeg_CreateCompress(info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    // Memory from the permanent pool lives until jpeg_destroy_compress, so nothing frees this
    // structure by itself, and waiting has to be copied out before then.
    JpegEncoderDestination* destination = static_cast<JpegEncoderDestination*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegEncoderDestination)));
    destination->buffer = buffer;
    destination->sink = sink;
    destination->append = append;
    destination->waiting = 0;
    destination->manager.init_destination = &JpegEncoderInitDestination;
    destination->manager.empty_output_buffer = &JpegEncoderEmptyBuffer;
    destination->manager.term_destination = &JpegEncoderTermDestination;
    info->dest = &destination->manager;
    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and include quantization tables of their own, so this
    // call goes after the colour space and before the quality.
    jpeg_set_defaults(info);
    // FALSE lets table entries pass 255 at low quality: quality 10 scales by 500%, which turns an
    // entry of 99 into 495.
    jpeg_set_quality(info, quality, FALSE);
    jpeg_start_compress(info, TRUE);
    for (int i = 0; i < height; ++i)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + ptrdiff_t(rowBytes) * (height - 1 - i));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    *waiting = destination->waiting;
    return true;
}

// The view itself when it already has the format, else a converted copy in holder.
const ImageView& ImageEncodingInFormat(const ImageView& image, TextureFormat format, ImageBuffer& holder)
{
    if (image.GetFormat() == format)
        return image;
    // The result may refer to holder, which must therefore outlive it. If the allocation fails the
    // holder has no data, which the callers test for.
    holder.Allocate(image.GetWidth(), image.GetHeight(), format);
    if (holder.HasData())
        ConvertImagePixels(holder, image, 0);
    return holder;
}

// An encode that failed part-way leaves no half file behind.
bool ImageEncodingFinish(dynamic_array<uint8_t>& sink, size_t before, bool written)
{
    if (written && sink.size() > before)
        return true;
    // Drops what the failed encode appended and keeps the bytes the sink held before the call.
    sink.resize_uninitialized(before);
    return false;
}
} // namespace

void AppendToByteSink(void* sink, const void* data, size_t count)
{
    dynamic_array<uint8_t>& bytes = *static_cast<dynamic_array<uint8_t>*>(sink);
    const size_t size = bytes.size();
    if (size + count > bytes.capacity())
    {
        // Growing by half keeps many small appends from reallocating each time. With 4000 bytes in
        // a capacity of 4096, adding 200 reserves 6144; adding 8192 reserves exactly 12192.
        const size_t grown = bytes.capacity() + bytes.capacity() / 2;
        bytes.reserve(size + count > grown ? size + count : grown);
    }
    bytes.resize_uninitialized(size + count);
    if (count > 0)
        std::memcpy(bytes.data() + size, data, count);
}

bool WritePNGImage(const void* pixels, int width, int height, int rowBytes, TextureFormat format, void* sink, ByteSinkAppend append)
{
    if (pixels == nullptr)
        return false;
    png_structp png = png_create_write_struct(kPngLibraryVersion, nullptr, &PngLibraryError, &PngLibraryWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngEncoderOutput output = {sink, append};
    // The colour type also tells libpng the pixel size, 3 or 4 bytes, so it has to match the
    // layout of the pixels passed in.
    const int colorType = format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    const bool written =
        PngEncoderWriteImage(png, info, static_cast<const uint8_t*>(pixels), width, height, rowBytes, colorType, &output);
    png_destroy_write_struct(&png, &info);
    return written;
}

bool WriteJPGImage(const void* pixels, int width, int height, int rowBytes, int quality, void* sink, ByteSinkAppend append)
{
    if (pixels == nullptr)
        return false;
    // Zeroed because jpeg_destroy_compress below also runs when another allocation failed and the
    // library never set the structure up; it then finds no memory manager and releases nothing.
    jpeg_compress_struct* info = static_cast<jpeg_compress_struct*>(std::calloc(1, sizeof(jpeg_compress_struct)));
    JpegEncoderErrorManager* error = static_cast<JpegEncoderErrorManager*>(std::calloc(1, sizeof(JpegEncoderErrorManager)));
    JOCTET* buffer = static_cast<JOCTET*>(std::malloc(kJpegEncoderOutputBytes));
    size_t waiting = 0;
    bool written = info != nullptr && error != nullptr && buffer != nullptr &&
                   JpegEncoderWriteImage(info, error, static_cast<const uint8_t*>(pixels), width, height, rowBytes, quality, buffer, sink,
                                         append, &waiting);
    if (written && waiting > 0)
        append(sink, buffer, waiting);
    if (info != nullptr)
        jpeg_destroy_compress(info);
    std::free(info);
    std::free(error);
    std::free(buffer);
    return written;
}

bool EncodeImageToPNG(const ImageView& image, dynamic_array<uint8_t>& sink)
{
    if (!image.HasData())
        return false;
    const TextureFormat format = TextureFormatHasAlpha(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    ImageBuffer converted;
    const ImageView& source = ImageEncodingInFormat(image, format, converted);
    if (!source.HasData())
        return false;
    // The sink may already hold bytes; the encode goes after them, and this length is where a
    // failure cuts back to.
    const size_t before = sink.size();
    sink.reserve(before + 4096);
    const bool written =
        WritePNGImage(source.GetData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), format, &sink, &AppendToByteSink);
    return ImageEncodingFinish(sink, before, written);
}

bool EncodeImageToJPG(const ImageView& image, dynamic_array<uint8_t>& sink, int quality)
{
    if (!image.HasData())
        return false;
    ImageBuffer converted;
    const ImageView& source = ImageEncodingInFormat(image, kTexFormatRGB24, converted);
    if (!source.HasData())
        return false;
    const size_t before = sink.size();
    const bool written =
        WriteJPGImage(source.GetData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), quality, &sink, &AppendToByteSink);
    return ImageEncodingFinish(sink, before, written);
}

bool WriteImageAsPNGFile(const ImageView& image, const char* path)
{
    // Tested here because building a std::string from a null pointer is undefined.
    if (path == nullptr)
        return false;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), std::string(path));
}
