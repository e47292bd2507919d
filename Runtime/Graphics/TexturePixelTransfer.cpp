#include "Runtime/Graphics/TexturePixelTransfer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/TransferFunctions.h"

int TextureFormatSwapUnit(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatARGB4444:
    case kTexFormatRGB565:
    case kTexFormatRGBA4444:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
        return 2;
    case kTexFormatARGBFloat:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
        return 4;
    default:
        return 1;
    }
}

void SwapTexturePixelBytes(uint8_t* pixels, size_t size, TextureFormat format)
{
    const size_t unit = size_t(TextureFormatSwapUnit(format));
    if (unit == 1 || pixels == nullptr)
        return;
    for (size_t at = 0; at + unit <= size; at += unit)
        std::reverse(pixels + at, pixels + at + unit);
}

void TransferTexturePixels(SerializedWriter& transfer, const uint8_t* pixels, size_t size, TextureFormat format)
{
    transfer.WriteTypelessDataSize(int32_t(size));
    if (size != 0 && transfer.HasFlag(kTransferSwapByteOrder) && TextureFormatSwapUnit(format) > 1)
    {
        std::vector<uint8_t> swapped(pixels, pixels + size);
        SwapTexturePixelBytes(swapped.data(), swapped.size(), format);
        transfer.WriteTypelessData(swapped.data(), swapped.size());
        return;
    }
    static const uint8_t kNoPixels = 0;
    transfer.WriteTypelessData(size != 0 ? pixels : &kNoPixels, size);
}

void TransferTexturePixels(TypeTreeBuilder& transfer, const uint8_t*, size_t, TextureFormat)
{
    std::vector<uint8_t> none;
    transfer.TransferTypeless(none, "image data");
}

void TransferTexturePixels(PPtrRemapper&, const uint8_t*, size_t, TextureFormat) {}

TexturePixelReadScope::TexturePixelReadScope(SerializedReader& transfer, const char*) : m_Reader(&transfer)
{
    m_Count = uint64_t(std::max(transfer.ReadTypelessDataSize(), 0));
    m_Found = true;
}

TexturePixelReadScope::TexturePixelReadScope(SerializedSwapReader& transfer, const char*) : m_SwapReader(&transfer)
{
    m_Count = uint64_t(std::max(transfer.ReadTypelessDataSize(), 0));
    m_Found = true;
}

TexturePixelReadScope::TexturePixelReadScope(TypeTreeReader& transfer, const char* name) : m_TreeReader(&transfer)
{
    int32_t count = 0;
    transfer.ReadTypelessDataSize(count, name);
    m_Found = transfer.GetFieldFound();
    m_Count = m_Found ? uint64_t(std::max(count, 0)) : 0;
}

TexturePixelReadScope::~TexturePixelReadScope()
{
    if (!m_Done)
        ReadInto(nullptr, 0, 0);
}

void TexturePixelReadScope::ReadInto(uint8_t* pixels, size_t size, TextureFormat format)
{
    if (m_Done)
        return;
    m_Done = true;
    const size_t readBytes = pixels != nullptr ? size_t(std::min<uint64_t>(size, m_Count)) : 0;
    bool swap = false;
    if (m_Reader != nullptr || m_SwapReader != nullptr)
    {
        auto readStream = [&](auto& reader) {
            if (readBytes != 0)
                reader.GetCursor().Read(pixels, readBytes);
            // Whatever is not read is stepped over, then the field is aligned.
            reader.ReadTypelessData(nullptr, size_t(m_Count - readBytes));
        };
        if (m_Reader != nullptr)
            readStream(*m_Reader);
        else
        {
            readStream(*m_SwapReader);
            swap = true;
        }
    }
    else if (m_Found)
    {
        m_TreeReader->ReadRaw(readBytes, pixels);
        m_TreeReader->EndArrayField();
        swap = m_TreeReader->ConvertsByteOrder();
    }
    if (swap)
        SwapTexturePixelBytes(pixels, readBytes, format);
}

void TexturePixelReadScope::RefuseCorrupted()
{
    BlockCursorReader* cursor = m_Reader != nullptr ? &m_Reader->GetCursor()
                                : m_SwapReader != nullptr ? &m_SwapReader->GetCursor()
                                                          : &m_TreeReader->GetCursor();
    CacheReaderBase* cacher = cursor->GetCacher();
    ReportCorruptedFile(cacher != nullptr ? cacher->GetPathName() : std::string());
    ReadInto(nullptr, 0, 0);
}
