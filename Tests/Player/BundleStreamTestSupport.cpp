#include "BundleStreamTestSupport.h"

namespace
{
void BundleSourcePutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}
void BundleSourcePutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

} // namespace

std::vector<uint8_t> BundleSourceStream(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<uint8_t> payload;
    uint32_t offset = 4;
    for (const auto& file : files)
        offset += static_cast<uint32_t>(file.first.size() + 9);
    BundleSourcePutU32(payload, static_cast<uint32_t>(files.size()));
    for (const auto& file : files)
    {
        BundleSourcePutText(payload, file.first);
        BundleSourcePutU32(payload, offset);
        BundleSourcePutU32(payload, static_cast<uint32_t>(file.second.size()));
        offset += static_cast<uint32_t>(file.second.size());
    }
    for (const auto& file : files)
        payload.insert(payload.end(), file.second.begin(), file.second.end());
    std::vector<uint8_t> out;
    BundleSourcePutText(out, "QuarnRaw");
    BundleSourcePutU32(out, 2);
    BundleSourcePutText(out, "5.x.x");
    BundleSourcePutText(out, "5.1.2p3");
    BundleSourcePutU32(out, 7);
    const uint32_t headerSize = static_cast<uint32_t>(out.size() + 4 * 6);
    BundleSourcePutU32(out, headerSize);
    BundleSourcePutU32(out, 1);
    BundleSourcePutU32(out, 1);
    BundleSourcePutU32(out, 0);
    BundleSourcePutU32(out, static_cast<uint32_t>(payload.size()));
    BundleSourcePutU32(out, headerSize + static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

