/*
 * Makes PNG and JPEG files in memory for tests and decodes such files back to pixels. Ordinary
 * images go through libpng and libjpeg; unusual ones are put together byte by byte, or made by
 * editing the chunks or segments of a finished file. For library work, a public function owns the
 * vectors and library structs, calls a helper that returns false when the library jumps out on an
 * error, and then destroys the structs on either outcome. A failed encode or decode gives an empty
 * result rather than a partial one.
 */
#include "Tests/Support/ImageFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

// libpng and libjpeg leave by longjmp: each call sits in a plain function holding only plain data;
// the vectors live in the callers.

namespace
{
// The io pointer is the vector given to png_set_write_fn; libpng delivers the file in pieces, and
// each is added at the end.
void ImageFixtureAppend(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// The bytes are already in the vector, so there is nothing to flush. It is still passed, because
// with a null flush function libpng falls back to its stdio one, which would take the vector for a
// FILE.
void ImageFixtureFlush(png_structp) {}

// text holds the fixture's compressed text, when it has one, ended by a NUL.
bool ImageFixtureWritePng(png_structp png, png_infop info, const PngFixture* f, png_bytep* rows, png_color* palette, int paletteCount,
                          char* text, std::vector<uint8_t>* out)
{
    // Returns zero when first called; a later libpng error lands here again with a non-zero value.
    // The caller then drops the partial output and frees the structs.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, &ImageFixtureAppend, &ImageFixtureFlush);
    png_set_IHDR(png, info, png_uint_32(f->width), png_uint_32(f->height), f->bitDepth, f->colorType,
                 f->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (paletteCount > 0)
        png_set_PLTE(png, info, palette, paletteCount);
    // Alpha values belong to the first palette entries in order; the PNG format treats entries
    // past the end of the list as opaque.
    if (!f->paletteAlpha.empty())
        png_set_tRNS(png, info, f->paletteAlpha.data(), int(f->paletteAlpha.size()), nullptr);
    // Zero is a valid transparent gray level, so a negative value stands for none.
    if (f->transparentGray >= 0)
    {
        png_color_16 key = {};
        key.gray = png_uint_16(f->transparentGray);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (f->gamma != 0.0)
        png_set_gAMA(png, info, f->gamma);
    // png_text takes a non-const char pointer, so the keyword is a writable array instead of a
    // literal.
    char keyword[] = "k";
    if (f->compressedText > 0)
    {
        png_text chunk = {};
        chunk.compression = f->internationalText ? PNG_ITXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_zTXt;
        chunk.key = keyword;
        chunk.text = text;
        chunk.text_length = f->compressedText;
        // libpng copies the text and keyword here, so chunk may go out of scope before the file is
        // written.
        png_set_text(png, info, &chunk, 1);
    }
    // Emits the chunks that come before the image data, so the settings above must already be in
    // place.
    png_write_info(png, info);
    // Takes the whole image at once and makes the Adam7 passes itself when the image is
    // interlaced.
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// libjpeg knows only the manager and hands it back through info->err. The manager must stay the
// first member, so that its address is also the address of the whole struct and the exit handler
// can reach jump.
struct ImageFixtureJpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg's own handler ends the process, and a replacement must not return; this one jumps back
// to the most recent setjmp on the same error object.
void ImageFixtureJpegExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ImageFixtureJpegError*>(info->err)->jump, 1); }
// Drops message text. Only the reading side installs it.
void ImageFixtureJpegQuiet(j_common_ptr) {}

// scans has room for the whole-DC script: one DC scan and one AC scan per component.
bool ImageFixtureWriteJpeg(jpeg_compress_struct* info, ImageFixtureJpegError* error, int width, int height, int components, int quality,
                           JpegCoding coding, const std::function<void(int, uint8_t*)>* makeRow, uint8_t* row, jpeg_scan_info* scans,
                           unsigned char** out, unsigned long* outSize)
{
    // The error manager and the jump target are set before jpeg_create_compress, since that call
    // can itself report an error.
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = &ImageFixtureJpegExit;
    if (setjmp(error->jump))
        return false;
    jpeg_create_compress(info);
    // The caller passes a null buffer, so libjpeg allocates one with malloc and grows it as
    // needed; the final address and size are stored when compression finishes.
    jpeg_mem_dest(info, out, outSize);
    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    info->input_components = components;
    info->in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its defaults from in_color_space, which must be set first, and overwrites the coding
    // settings, so each adjustment comes after it.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    if (coding == JpegCoding::kBaselineOptimised)
        info->optimize_coding = TRUE;
    // For RGB input the defaults store chroma at half size in both directions; factors of 1 for
    // each component keep it at full size.
    if (coding == JpegCoding::kProgressiveFullColour)
    {
        for (int c = 0; c < components; ++c)
        {
            info->comp_info[c].h_samp_factor = 1;
            info->comp_info[c].v_samp_factor = 1;
        }
    }
    if (coding == JpegCoding::kProgressive || coding == JpegCoding::kProgressiveFullColour)
        jpeg_simple_progression(info);
    // One scan carries the DC coefficients of all components at full precision. The AC scans
    // follow one per component, because a progressive AC scan may hold only a single component.
    // Three components give 1 + 3 = 4 scans, which is the size of the caller's array.
    if (coding == JpegCoding::kProgressiveWholeDc)
    {
        scans[0] = {};
        scans[0].comps_in_scan = components;
        for (int c = 0; c < components; ++c)
        {
            scans[0].component_index[c] = c;
            scans[1 + c] = {};
            scans[1 + c].comps_in_scan = 1;
            scans[1 + c].component_index[0] = c;
            scans[1 + c].Ss = 1;
            scans[1 + c].Se = 63;
        }
        // libjpeg keeps this pointer, so the script lives in the caller until compression is
        // finished.
        info->scan_info = scans;
        info->num_scans = 1 + components;
    }
    jpeg_start_compress(info, TRUE);
    // Rows are asked for from top to bottom, and one buffer serves them all, because libjpeg has
    // consumed a row by the time jpeg_write_scanlines returns.
    for (int y = 0; y < height; ++y)
    {
        (*makeRow)(y, row);
        JSAMPROW rows = row;
        jpeg_write_scanlines(info, &rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

// Writes DCT coefficients directly instead of pixels, so each block's content is exact: zeros
// except for the last coefficient. The script has two scans, DC first and then coefficients 1 to
// 63, which lets the caller cut the second one out.
bool ImageFixtureWriteCoefficients(jpeg_compress_struct* info, ImageFixtureJpegError* error, int side, bool arithmetic, jpeg_scan_info* scans,
                                   unsigned char** out, unsigned long* outSize)
{
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = &ImageFixtureJpegExit;
    if (setjmp(error->jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, out, outSize);
    info->image_width = JDIMENSION(side);
    info->image_height = JDIMENSION(side);
    info->input_components = 1;
    info->in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(info);
    // Quality 100 makes each quantisation step 1.
    jpeg_set_quality(info, 100, TRUE);
    info->arith_code = arithmetic ? TRUE : FALSE;
    // Arithmetic coding has no Huffman tables to optimise, so the two options exclude each other.
    info->optimize_coding = arithmetic ? FALSE : TRUE;
    scans[0] = {};
    scans[0].comps_in_scan = 1;
    // Copies the component selection; only the coefficient band differs.
    scans[1] = scans[0];
    scans[1].Ss = 1;
    scans[1].Se = 63;
    info->scan_info = scans;
    info->num_scans = 2;
    // A partly covered block counts as a whole one: side 8 gives 1 block each way, side 9 gives 2.
    const JDIMENSION blocks = JDIMENSION((side + 7) / 8);
    // The array has to be requested first, then realised, and only then accessed. It comes from
    // the image pool, so libjpeg frees it.
    jvirt_barray_ptr array =
        (*info->mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, TRUE, blocks, blocks, 1);
    (*info->mem->realize_virt_arrays)(reinterpret_cast<j_common_ptr>(info));
    for (JDIMENSION y = 0; y < blocks; ++y)
    {
        // Gives access to one row of blocks; the last argument says that it will be written to.
        JBLOCKARRAY row = (*info->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(info), array, y, 1, TRUE);
        for (JDIMENSION x = 0; x < blocks; ++x)
        {
            std::memset(row[0][x], 0, sizeof(JBLOCK));
            row[0][x][63] = 1; // the 63rd in zigzag order is the last in natural order too
        }
    }
    // Sets up the output and its headers; the blocks are read from the array and encoded in
    // jpeg_finish_compress.
    jpeg_write_coefficients(info, &array);
    jpeg_finish_compress(info);
    return true;
}

// A read position in bytes owned by the caller. Both fields move together, and the object must
// outlive the reading, since libpng holds a pointer to it.
struct ImageFixtureReader
{
    const uint8_t* data;
    size_t left;
};

void ImageFixtureRead(png_structp png, png_bytep data, size_t length)
{
    auto* reader = static_cast<ImageFixtureReader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the active setjmp, so a file cut short fails before
    // the copy could run past its end. A request for exactly the bytes left is served.
    if (length > reader->left)
        png_error(png, "short");
    std::memcpy(data, reader->data, length);
    reader->data += length;
    reader->left -= length;
}

// Reading is split in two because the caller can size its pixel buffer only after the header is
// known, and that vector must not live in a function that libpng jumps out of.
bool ImageFixtureReadPngInfo(png_structp png, png_infop info, ImageFixtureReader* reader, int* width, int* height, int* colorType,
                             size_t* rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, reader, &ImageFixtureRead);
    png_read_info(png, info);
    png_set_strip_16(png);
    // Brings the row size in line with the 16-bit stripping: a 16-bit RGB row of 10 pixels counts
    // 30 bytes instead of 60. Without it, rowBytes would describe the file's rows.
    png_read_update_info(png, info);
    *width = int(png_get_image_width(png, info));
    *height = int(png_get_image_height(png, info));
    *colorType = png_get_color_type(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ImageFixtureReadPngRows(png_structp png, png_infop info, png_bytep* rows)
{
    // Sets the jump target again, because the one set while reading the header died when that
    // function returned.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file that stops after its pixels is still reported as a
    // failure.
    png_read_end(png, info);
    return true;
}

bool ImageFixtureReadJpegHeader(jpeg_decompress_struct* info, ImageFixtureJpegError* error, const uint8_t* data, size_t size)
{
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = &ImageFixtureJpegExit;
    // Warnings neither print nor fail the read. Data that ends early is such a case: libjpeg
    // supplies an end marker itself and carries on.
    error->manager.output_message = &ImageFixtureJpegQuiet;
    if (setjmp(error->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    // Has to come after jpeg_read_header, which picks a default, and before jpeg_start_decompress,
    // which settles the output format.
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    return true;
}

bool ImageFixtureReadJpegRows(jpeg_decompress_struct* info, ImageFixtureJpegError* error, uint8_t* pixels)
{
    // The header function's jump target is gone, so it is set again. The error object must be the
    // one info->err already points into.
    if (setjmp(error->jump))
        return false;
    while (info->output_scanline < info->output_height)
    {
        // output_scanline moves on with each row read, so it serves as both the loop counter and
        // the row index. Rows are tightly packed at three bytes a pixel.
        JSAMPROW row = pixels + size_t(info->output_scanline) * info->output_width * 3;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}
} // namespace

std::vector<uint8_t> MakePng(const PngFixture& fixture)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The row size is inferred from the data, so the fixture's rows must already be packed for its
    // bit depth and colour type. The test for zero height avoids a division by zero.
    const size_t rowBytes = fixture.height > 0 ? fixture.rows.size() / size_t(fixture.height) : 0;
    std::vector<png_bytep> rows;
    for (int y = 0; y < fixture.height; ++y)
        rows.push_back(const_cast<png_bytep>(fixture.rows.data() + size_t(y) * rowBytes));
    std::vector<png_color> palette;
    // Takes whole colour triples only: 7 bytes give 2 entries and the last byte is ignored.
    for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
        palette.push_back({fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
    // One byte longer than the text to hold its NUL; with no text requested, the vector still
    // holds that NUL.
    std::vector<char> text(fixture.compressedText + 1, 'a');
    text.back() = '\0';
    if (!ImageFixtureWritePng(png, info, &fixture, rows.data(), palette.data(), int(palette.size()), text.data(), &out))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

// Replaces the first chunk of the type with the given number of copies: 1 leaves the file as it
// was and 0 removes the chunk. A file without that chunk comes back unchanged.
std::vector<uint8_t> RepeatPngChunk(const std::vector<uint8_t>& file, const char* type, int copies)
{
    // Skips the 8-byte signature. Each chunk then takes 12 bytes besides its data: length, type
    // and CRC, 4 bytes each.
    size_t at = 8;
    while (at + 12 <= file.size())
    {
        // The length is stored big end first. Widening to size_t before the shift keeps a high top
        // byte from running into the sign bit of an int.
        const size_t length = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        const size_t end = at + 12 + length;
        if (end > file.size())
            break;
        if (std::memcmp(&file[at + 4], type, 4) == 0)
        {
            std::vector<uint8_t> out(file.begin(), file.begin() + long(at));
            // Copies include the chunk's CRC, which covers only its type and data, so each copy
            // stays valid wherever it lands.
            for (int i = 0; i < copies; ++i)
                out.insert(out.end(), file.begin() + long(at), file.begin() + long(end));
            out.insert(out.end(), file.begin() + long(end), file.end());
            return out;
        }
        at = end;
    }
    return file;
}

std::vector<uint8_t> MakeJpegFromRows(int width, int height, int components, int quality, JpegCoding coding,
                                      const std::function<void(int y, uint8_t* row)>& makeRow)
{
    jpeg_compress_struct info = {};
    ImageFixtureJpegError error = {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row(size_t(width) * size_t(components));
    // Room for the largest script, one DC scan and three AC scans; it is used only for
    // kProgressiveWholeDc.
    jpeg_scan_info scans[4] = {};
    const bool written =
        ImageFixtureWriteJpeg(&info, &error, width, height, components, quality, coding, &makeRow, row.data(), scans, &buffer, &size);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out;
    if (written)
        out.assign(buffer, buffer + size);
    // libjpeg allocated the buffer with malloc and leaves it to the caller, so it is copied out
    // and released here.
    std::free(buffer);
    return out;
}

// Expects tightly packed rows, width times components bytes each, and feeds them to the row-based
// encoder.
std::vector<uint8_t> MakeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int components, int quality, JpegCoding coding)
{
    const size_t rowBytes = size_t(width) * size_t(components);
    return MakeJpegFromRows(width, height, components, quality, coding,
                            [&pixels, rowBytes](int y, uint8_t* row) { std::memcpy(row, pixels.data() + size_t(y) * rowBytes, rowBytes); });
}

namespace
{
// The start of every hand-made JPEG: SOI, then one quantisation table (table 0, 8-bit), every step 1.
std::vector<uint8_t> ImageFixtureJpegStart()
{
    // The segment length 0x43 is 67: 2 bytes for the length itself, 1 for the table number and 64
    // for the steps.
    std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    file.insert(file.end(), 64, 0x01);
    return file;
}
} // namespace

// A file of under 300 bytes that declares an 8192 x 8192 progressive image but holds a single AC
// scan of its first component, so no DC coefficient is ever sent.
std::vector<uint8_t> MakeJpegWithoutDcScan()
{
    constexpr int kSide = 8192;
    std::vector<uint8_t> file = ImageFixtureJpegStart();
    // Progressive frame: 8-bit samples, the side twice, then Y (2 x 2) and two chroma components (1 x 1).
    const uint8_t frame[] = {0xFF, 0xC2, 0x00, 0x11, 0x08, kSide >> 8, kSide & 0xFF, kSide >> 8, kSide & 0xFF, 0x03,
                             0x01,  0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};
    file.insert(file.end(), frame, frame + sizeof(frame));
    // AC table 0 with one code: "0" (one bit) for 0xE0, an end-of-band run of 2^14 plus 14 more bits.
    const uint8_t table[] = {0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0};
    file.insert(file.end(), table, table + sizeof(table));
    // The scan: component 1 alone with AC table 0, coefficients 1 to 63, no successive approximation.
    const uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00};
    file.insert(file.end(), scan, scan + sizeof(scan));
    // Y's 1024 x 1024 blocks as 64 runs of 16384: each the one-bit code and 14 zero bits, so the data
    // is 64 x 15 zero bits.
    constexpr size_t kBlocks = size_t(kSide / 8) * (kSide / 8);
    // 1,048,576 blocks make 64 runs; 64 x 15 is 960 bits, or 120 bytes.
    file.insert(file.end(), kBlocks / 16384 * 15 / 8, 0x00);
    file.push_back(0xFF);
    file.push_back(0xD9);
    return file;
}

// The frame header stores the side in two bytes, so it must fit in 65,535. The scan has a header
// but no coded data.
std::vector<uint8_t> MakeArithmeticJpegWithEmptyScan(int side)
{
    std::vector<uint8_t> file = ImageFixtureJpegStart();
    // Sequential arithmetic-coded frame: 8-bit samples, the side twice, one component (1 x 1, table 0).
    const uint8_t frame[] = {0xFF, 0xC9, 0x00, 0x0B, 0x08, uint8_t(side >> 8), uint8_t(side), uint8_t(side >> 8), uint8_t(side), 0x01, 0x01,
                             0x11, 0x00};
    file.insert(file.end(), frame, frame + sizeof(frame));
    // The scan: the component with conditioning tables 0 (the defaults, so no DAC), coefficients 0 to
    // 63, and straight after its header the end of the image.
    const uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xFF, 0xD9};
    file.insert(file.end(), scan, scan + sizeof(scan));
    return file;
}

std::vector<uint8_t> MakeJpegWithOneChromaDcScan()
{
    constexpr int kSide = 8192;
    std::vector<uint8_t> file = ImageFixtureJpegStart();
    // Progressive frame: 8-bit samples, the side twice, then Y (4 x 4) and two chroma components (1 x 1).
    const uint8_t frame[] = {0xFF, 0xC2, 0x00, 0x11, 0x08, kSide >> 8, kSide & 0xFF, kSide >> 8, kSide & 0xFF, 0x03,
                             0x01, 0x44, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};
    file.insert(file.end(), frame, frame + sizeof(frame));
    // DC table 0 with one code: "0" (one bit) for a difference of category 0.
    const uint8_t table[] = {0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    file.insert(file.end(), table, table + sizeof(table));
    // The scan: component 2 alone with DC table 0, coefficient 0 only, no successive approximation.
    const uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00};
    file.insert(file.end(), scan, scan + sizeof(scan));
    // Its (8192 / 4 / 8)^2 blocks at one zero bit each.
    constexpr size_t kBlocks = size_t(kSide / 4 / 8) * (kSide / 4 / 8);
    // 256 x 256 blocks at one bit each fill 8192 bytes.
    file.insert(file.end(), kBlocks / 8, 0x00);
    file.push_back(0xFF);
    file.push_back(0xD9);
    return file;
}

// Grows the file to exactly the given size when at least 4 bytes are needed; a gap of 1 to 3 bytes
// can't hold a segment and is left. A file already that long is unchanged. The file must begin
// with its two-byte start marker.
std::vector<uint8_t> PadJpegWithComments(std::vector<uint8_t> file, size_t size)
{
    // A comment segment takes 4 to 65,537 bytes (marker, length, text).
    while (file.size() < size)
    {
        const size_t need = size - file.size();
        size_t segment = need < 65537 ? need : 65537;
        // Keeps the remainder big enough for a segment of its own. With 65,539 bytes needed, a
        // full segment would leave 2, so this one shrinks to 65,533 and leaves 6.
        if (need - segment > 0 && need - segment < 4)
            segment -= 4;
        if (segment < 4)
            break;
        // The stored length counts itself and the text but not the marker, hence segment - 2,
        // which is at most 65,535.
        std::vector<uint8_t> comment = {0xFF, 0xFE, uint8_t((segment - 2) >> 8), uint8_t(segment - 2)};
        comment.resize(segment, ' ');
        // Goes in directly after the start marker, ahead of the segments already there.
        file.insert(file.begin() + 2, comment.begin(), comment.end());
    }
    return file;
}

// Writes the fixture's scans in the order given, without checking that they form a valid
// progression. The coded data is all zero bits or, for arithmetic coding, absent.
std::vector<uint8_t> MakeProgressiveJpeg(const ProgressiveJpegFixture& fixture)
{
    const int side = fixture.side, components = fixture.components;
    std::vector<uint8_t> file = ImageFixtureJpegStart();
    // Progressive frame (SOF2 Huffman, SOF10 arithmetic): 8-bit samples, the side twice, then the
    // components, numbered from 1, each 1 x 1 with quantisation table 0.
    const uint8_t frame[] = {0xFF, uint8_t(fixture.arithmetic ? 0xCA : 0xC2), 0x00, uint8_t(8 + 3 * components), 0x08,
                             uint8_t(side >> 8), uint8_t(side), uint8_t(side >> 8), uint8_t(side), uint8_t(components)};
    file.insert(file.end(), frame, frame + sizeof(frame));
    for (int c = 0; c < components; ++c)
    {
        const uint8_t component[] = {uint8_t(c + 1), 0x11, 0x00};
        file.insert(file.end(), component, component + 3);
    }
    if (!fixture.arithmetic)
    {
        // DC table 0 and AC table 0 with one one-bit code "0" each: a difference of category 0, and an
        // end-of-band run of 2^14 plus 14 more bits.
        const uint8_t tables[] = {0xFF, 0xC4, 0x00, 0x26, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00,
                                  0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0};
        // The segment length 0x26 is 38: 2 for itself, then 18 for each table, made of a table
        // number, 16 code counts and one value.
        file.insert(file.end(), tables, tables + sizeof(tables));
    }
    // Each component is sampled 1 x 1, so this block count holds for all of them.
    const size_t blocks = size_t((side + 7) / 8) * size_t((side + 7) / 8);
    for (const JpegScanFixture& scan : fixture.scans)
    {
        const size_t count = scan.components.size();
        const uint8_t header[] = {0xFF, 0xDA, 0x00, uint8_t(6 + 2 * count), uint8_t(count)};
        file.insert(file.end(), header, header + sizeof(header));
        for (int c : scan.components)
        {
            // The fixture counts components from 0 and the file from 1. The zero after it selects
            // table 0 for both DC and AC.
            file.push_back(uint8_t(c + 1));
            file.push_back(0x00);
        }
        const uint8_t band[] = {uint8_t(scan.Ss), uint8_t(scan.Se), uint8_t(scan.Ah << 4 | scan.Al)};
        file.insert(file.end(), band, band + sizeof(band));
        if (fixture.arithmetic)
            continue;
        // A run may go past the scan's last block; the rest of it is dropped.
        const size_t bits = scan.Ss == 0 ? blocks * count : (blocks + 16383) / 16384 * 15;
        // A DC scan takes one bit per block and component; an AC scan takes 15 bits for each run
        // of up to 16,384 blocks. A side of 1024 has 16,384 blocks, so one run and 2 bytes; a side
        // of 1032 has 16,641, so two runs and 4 bytes.
        file.insert(file.end(), (bits + 7) / 8, 0x00);
    }
    file.push_back(0xFF);
    file.push_back(0xD9);
    return file;
}

// Encodes the image once, then repeats its AC scan acScans times after the DC scan; 0 leaves the
// DC scan alone.
std::vector<uint8_t> MakeJpegOfLastCoefficients(int side, bool arithmetic, int acScans)
{
    jpeg_compress_struct info = {};
    ImageFixtureJpegError error = {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_scan_info scans[2] = {};
    const bool written = ImageFixtureWriteCoefficients(&info, &error, side, arithmetic, scans, &buffer, &size);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> file;
    if (written)
        file.assign(buffer, buffer + size);
    std::free(buffer);
    // The AC scan runs from its SOS marker to the EOI at the end.
    size_t scan = file.size() >= 2 ? file.size() - 2 : 0;
    // Searches backwards for the last scan marker. Coded data can't be mistaken for one, since
    // JPEG puts a zero byte after each 0xFF in it.
    while (scan > 2 && !(file[scan] == 0xFF && file[scan + 1] == 0xDA))
        --scan;
    // Also the way out when encoding failed and the file is empty.
    if (scan <= 2)
        return {};
    const std::vector<uint8_t> ac(file.begin() + long(scan), file.end() - 2);
    // What stays includes the tables written ahead of the AC scan's marker, so all the copies
    // decode with them. The end marker was cut off too and is put back last.
    file.resize(scan);
    for (int i = 0; i < acScans; ++i)
        file.insert(file.end(), ac.begin(), ac.end());
    file.push_back(0xFF);
    file.push_back(0xD9);
    return file;
}

// Sends each coefficient in scans of its own, one bit at a time: first down to bit 13, then 13
// refinements from bit 12 to bit 0. That makes 64 x 14 = 896 scans a component, or 2688 for three.
std::vector<JpegScanFixture> JpegScansOfEveryBit(int components)
{
    std::vector<JpegScanFixture> scans;
    for (int c = 0; c < components; ++c)
    {
        for (int k = 0; k < 64; ++k)
        {
            scans.push_back({{c}, k, k, 0, 13});
            for (int bit = 13; bit > 0; --bit)
                scans.push_back({{c}, k, k, bit, bit - 1});
        }
    }
    return scans;
}

// Returns a default PngReadBack if either reading step fails; its fields are filled only after the
// last row and the end chunk were read.
PngReadBack ReadPngFile(const std::vector<uint8_t>& bytes)
{
    PngReadBack result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ImageFixtureReader reader = {bytes.data(), bytes.size()};
    int width = 0, height = 0, colorType = 0;
    size_t rowBytes = 0;
    if (ImageFixtureReadPngInfo(png, info, &reader, &width, &height, &colorType, &rowBytes))
    {
        std::vector<uint8_t> pixels(rowBytes * size_t(height));
        std::vector<png_bytep> rows;
        for (int y = 0; y < height; ++y)
            rows.push_back(pixels.data() + size_t(y) * rowBytes);
        if (ImageFixtureReadPngRows(png, info, rows.data()))
        {
            result.width = width;
            result.height = height;
            result.colorType = colorType;
            result.rows = std::move(pixels);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

std::vector<uint8_t> ReadJpegFile(const std::vector<uint8_t>& bytes, int& width, int& height)
{
    jpeg_decompress_struct info = {};
    ImageFixtureJpegError error = {};
    std::vector<uint8_t> pixels;
    // Both sizes stay 0 unless the whole image decodes, matching the empty pixel vector.
    width = height = 0;
    if (ImageFixtureReadJpegHeader(&info, &error, bytes.data(), bytes.size()))
    {
        pixels.resize(size_t(info.output_width) * info.output_height * 3);
        if (ImageFixtureReadJpegRows(&info, &error, pixels.data()))
        {
            width = int(info.output_width);
            height = int(info.output_height);
        }
        else
            pixels.clear();
    }
    // Works after a failure at any step, since info started out zeroed and libjpeg skips what was
    // never created.
    jpeg_destroy_decompress(&info);
    return pixels;
}

// Damages the first complete chunk of the type and leaves its length and data alone, so the chunk
// still parses but its CRC no longer matches. Without such a chunk the bytes come back unchanged.
std::vector<uint8_t> CorruptPngChunkCrc(std::vector<uint8_t> bytes, const char* type)
{
    size_t at = 8;
    while (at + 12 <= bytes.size())
    {
        const size_t length = size_t(bytes[at]) << 24 | size_t(bytes[at + 1]) << 16 | size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (std::memcmp(&bytes[at + 4], type, 4) == 0 && at + 12 + length <= bytes.size())
        {
            // The CRC follows the 8 header bytes and the data, and this is its last byte. For IHDR
            // at 8 with 13 data bytes that is offset 32. XOR with a non-zero value is sure to
            // change it.
            bytes[at + 8 + length + 3] ^= 0x5A;
            break;
        }
        at += 12 + length;
    }
    return bytes;
}

uint32_t PngChunkCrc32(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace
{

void ImageFixturePutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}
} // namespace

// Places the new chunk directly after IHDR, ahead of any palette or image data. The type must have
// at least four characters, of which four are used.
std::vector<uint8_t> InsertPngChunk(const std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data)
{
    // The signature (8 bytes), then the IHDR chunk: length, type, 13 bytes of data, CRC.
    const size_t afterHeader = 8 + 12 + 13;
    if (file.size() < afterHeader)
        return file;
    std::vector<uint8_t> chunk;
    ImageFixturePutBigEndian(chunk, uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The CRC covers type and data but not the 4 length bytes, so it starts at offset 4.
    ImageFixturePutBigEndian(chunk, PngChunkCrc32(chunk.data() + 4, chunk.size() - 4));
    std::vector<uint8_t> out(file.begin(), file.begin() + long(afterHeader));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), file.begin() + long(afterHeader), file.end());
    return out;
}

// Builds only the data part of the chunk; InsertPngChunk can add the length, type and CRC.
std::vector<uint8_t> PngIccpChunkData(const std::string& name, const std::vector<uint8_t>& profile)
{
    std::vector<uint8_t> out(name.begin(), name.end());
    // The first zero ends the name; the second is the compression method, deflate.
    out.push_back(0);
    out.push_back(0);
    // zlib header (deflate, 32 KiB window, no dictionary, a check that makes it a multiple of 31), then
    // one final stored block of at most 65535 bytes: its length and the length's complement, little
    // end first, the bytes, and the Adler-32 of the bytes, big end first.
    out.push_back(0x78);
    out.push_back(0x01);
    const uint16_t length = uint16_t(profile.size());
    const uint16_t complement = uint16_t(~length);
    // The low bit marks the final block, and the two type bits above it are zero for stored data.
    out.push_back(0x01);
    out.push_back(uint8_t(length));
    out.push_back(uint8_t(length >> 8));
    out.push_back(uint8_t(complement));
    out.push_back(uint8_t(complement >> 8));
    out.insert(out.end(), profile.begin(), profile.begin() + length);
    // The sums start at 1 and 0, so an empty profile gives 1. A single byte 0x61 makes both 98,
    // stored as 0x00620062.
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < length; ++i)
    {
        a = (a + profile[i]) % 65521;
        b = (b + a) % 65521;
    }
    ImageFixturePutBigEndian(out, b << 16 | a);
    return out;
}
