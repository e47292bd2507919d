/*
 * Turns a mesh's channel table into the vertex declarations a graphics device draws with. The
 * manager keeps one format per distinct channel table, and each format keeps its own sorted list
 * of declarations, keyed by the wanted channels and an optional second format. A request is first
 * narrowed to the channels that can be fed, then looked up, and a layout is built only on a miss.
 * Formats outlast devices, so the list is dropped when the device generation changes.
 */
#include "Runtime/Mesh/VertexFormat.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGeneration.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
bool IsFormatChannelPresent(const ChannelInfo& channel) { return channel.dimension != 0; }

bool IsTexCoordChannel(int channel) { return channel >= kVertexChannelTexCoord0 && channel <= kVertexChannelTexCoord3; }

// Default streams come in two kinds: 1 for normal and tangent, 0 for every other channel.
int DefaultStreamKindOf(int channel) { return channel == kVertexChannelNormal || channel == kVertexChannelTangent ? 1 : 0; }

VertexChannelLayout ToDeviceChannel(const ChannelInfo& channel)
{
    VertexChannelLayout out;
    out.stream = channel.stream;
    out.offset = channel.offset;
    out.format = channel.format;
    out.dimension = channel.dimension;
    return out;
}

// Goes field by field from one channel type to the other, so tables with equal channels give equal
// keys in the manager's map.
VertexChannelsLayout ToLayoutKey(const ChannelInfo channels[kShaderChannelCount])
{
    VertexChannelsLayout key;
    for (int i = 0; i < kShaderChannelCount; ++i)
        key.channels[i] = ToDeviceChannel(channels[i]);
    return key;
}

LabelledStatic<MeshVertexFormatManager> g_MeshVertexFormatManager(kMemDefault, "Managers", "MeshVertexFormatManager",
                                                                  kCreateInStartupPass);
} // namespace

uint32_t NarrowWantedChannels(uint32_t wantedChannels, uint32_t availableChannels)
{
    // Texture coordinate sets stay in even when absent, because BuildDeclarationLayout can feed a
    // missing set from a lower one. Other absent channels survive only if the device has a default
    // for them.
    return wantedChannels & (availableChannels | GetGraphicsCaps().defaultVertexChannels | kVertexChannelMaskTexCoords);
}

VertexFormat::VertexFormat(uint32_t id, const ChannelInfo channels[kShaderChannelCount], bool isExecutingDeviceFormat)
    : m_ID(id), m_AvailableChannels(0), m_IsExecutingDeviceFormat(isExecutingDeviceFormat)
{
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        m_Channels[i] = channels[i];
        // The mask is derived from the dimensions, so it cannot disagree with the table.
        if (IsFormatChannelPresent(channels[i]))
            m_AvailableChannels |= 1u << i;
    }
}

uint32_t VertexFormat::GetStreamCount() const
{
    // This is the highest stream used plus one, not the number of streams in use: channels in
    // streams 0 and 2 give 3. A format with no channels still counts as 1.
    uint32_t count = 1;
    for (const ChannelInfo& channel : m_Channels)
        if (IsFormatChannelPresent(channel))
            count = std::max<uint32_t>(count, channel.stream + 1u);
    return count;
}

uint32_t VertexFormat::NarrowForDeclaration(uint32_t wantedChannels, const VertexFormat* secondFormat) const
{
    // The second format's channels count as available too: narrowing by this format's alone would
    // never feed them.
    const uint32_t available = m_AvailableChannels | (secondFormat != nullptr ? secondFormat->m_AvailableChannels : 0);
    return NarrowWantedChannels(wantedChannels, available);
}

void VertexFormat::BuildDeclarationLayout(uint32_t wantedChannels, const VertexFormat* secondFormat,
                                          VertexChannelsLayout& layout) const
{
    const uint32_t wanted = NarrowForDeclaration(wantedChannels, secondFormat);
    uint32_t streamCount = GetStreamCount();
    ChannelInfo second[kShaderChannelCount] = {};
    if (secondFormat != nullptr)
    {
        for (int i = 0; i < kShaderChannelCount; ++i)
        {
            second[i] = secondFormat->m_Channels[i];
            // The second format's streams follow the first's: with two streams in the first, its
            // stream 0 becomes 2. Absent entries are left all zero.
            if (IsFormatChannelPresent(second[i]))
                second[i].stream = uint8_t(second[i].stream + streamCount);
        }
        streamCount += secondFormat->GetStreamCount();
    }

    const uint32_t defaultChannels = GetGraphicsCaps().defaultVertexChannels;
    layout = VertexChannelsLayout();
    const ChannelInfo* lastTexCoord = nullptr;
    int defaultStreamOfKind[2] = {-1, -1};
    uint32_t nextStream = streamCount;
    for (int k = 0; k < kShaderChannelCount; ++k)
    {
        // Where both formats carry a channel, the second one wins.
        const ChannelInfo& source = IsFormatChannelPresent(second[k]) ? second[k] : m_Channels[k];
        const bool present = IsFormatChannelPresent(source);
        const bool texCoord = IsTexCoordChannel(k);
        const ChannelInfo* aliased = lastTexCoord;
        // Recorded before the wanted test below, so a set that is present but not wanted can still
        // stand in for a higher one. With only set 0 present, a request for set 2 alone reads set
        // 0.
        if (texCoord && present)
            lastTexCoord = &source;
        if ((wanted >> k & 1u) == 0)
            continue;
        if (present)
        {
            layout.channels[k] = ToDeviceChannel(source);
            continue;
        }
        if (texCoord && aliased != nullptr)
        {
            // A missing set reads the nearest lower set.
            layout.channels[k] = ToDeviceChannel(*aliased);
            continue;
        }
        // With no data, no lower set and no device default, the entry keeps its initial value.
        if ((defaultChannels >> k & 1u) == 0)
            continue;
        // Default streams are numbered on first use, after all real ones, and shared within a
        // kind. If the formats take three streams, the first kind needed gets stream 3 and the
        // other gets 4, which is skipped below.
        int& stream = defaultStreamOfKind[DefaultStreamKindOf(k)];
        if (stream < 0)
            stream = int(nextStream++);
        // A draw holds at most four streams; a default stream past them is not fed.
        if (stream >= kVertexStreamCount)
            continue;
        VertexChannelLayout& out = layout.channels[k];
        out.stream = uint8_t(stream);
        // Each default is four bytes, so the two offsets keep normal (4) apart from tangent (0) in
        // their stream, and colour (4) apart from position and texture coordinates (0) in the
        // other.
        out.offset = k == kVertexChannelNormal || k == kVertexChannelColor ? 4 : 0;
        out.format = kVertexFormatUNorm8;
        out.dimension = 4;
    }
}

VertexDeclaration* VertexFormat::GetVertexDeclaration(uint32_t wantedChannels, const VertexFormat* secondFormat)
{
    // Formats live for the process and devices do not: what an earlier device made may have gone with it.
    const uint32_t generation = GetGfxDeviceGeneration();
    if (generation != m_DeclarationGeneration)
    {
        m_Declarations.clear();
        m_DeclarationGeneration = generation;
    }
    const uint32_t wanted = NarrowForDeclaration(wantedChannels, secondFormat);
    // The narrowed mask fills the low half and the second format's id the high half: mask 0x0B
    // with id 5 gives 0x50000000B. Zero in the high half means no second format, so ids must not
    // be 0. Narrowing first lets requests that differ only in channels that cannot be fed share an
    // entry.
    const uint64_t key = uint64_t(wanted) | (secondFormat != nullptr ? uint64_t(secondFormat->m_ID) << 32 : 0);
    auto position = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                                     [](const std::pair<uint64_t, VertexDeclaration*>& entry, uint64_t k) { return entry.first < k; });
    if (position != m_Declarations.end() && position->first == key)
        return position->second;

    VertexChannelsLayout layout;
    // Narrowing the mask again inside changes nothing, as the same available channels apply.
    BuildDeclarationLayout(wanted, secondFormat, layout);
    GfxDevice* device = m_IsExecutingDeviceFormat ? GetExecutingGfxDevicePtr() : GetGfxDevicePtr();
    // Nothing is stored here, so a later call tries again once there is a device.
    if (device == nullptr)
        return nullptr;
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    // The position from the search is still valid, as the list has not changed since, and
    // inserting there keeps it sorted for the next lower_bound.
    m_Declarations.insert(position, {key, declaration});
    return declaration;
}

bool MeshVertexFormatManager::KeyLess::operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
{
    // The order itself has no meaning; the map only needs it to be consistent.
    return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    // The declarations belong to the device's cache; only the formats are ours.
    for (auto& entry : m_Formats)
    {
        // The format was built by placement new in labelled memory, so it is destroyed by hand and
        // freed under the label it was allocated with.
        entry.second->~VertexFormat();
        FreeWithLabel(entry.second, kMemGeometry);
    }
}

VertexFormat* MeshVertexFormatManager::FindOrCreate(const ChannelInfo channels[kShaderChannelCount])
{
    const VertexChannelsLayout key = ToLayoutKey(channels);
    auto found = m_Formats.find(key);
    if (found != m_Formats.end())
        return found->second;
    // Raised before use, so the new format's id is the count including itself.
    ++m_CreatedCount;
    void* memory = AllocateWithLabel(sizeof(VertexFormat), kMemGeometry, alignof(VertexFormat), "", __LINE__);
    VertexFormat* format = new (memory) VertexFormat(m_CreatedCount, channels, false);
    m_Formats.emplace(key, format);
    return format;
}

VertexFormat* MeshVertexFormatManager::GetFormat(uint32_t channelMask)
{
    ChannelInfo channels[kShaderChannelCount];
    BuildPackedChannels(channelMask, GetDefaultVertexFormatTable(), channels);
    return FindOrCreate(channels);
}

MeshVertexFormatManager& GetMeshVertexFormatManager() { return g_MeshVertexFormatManager.GetOrCreate(); }

VertexFormat* GetCachedVertexFormat(CachedVertexFormatHandle& handle)
{
    // The lookup runs once per handle; changing channelMask after that has no effect while the
    // pointer is set.
    if (handle.format == nullptr)
        handle.format = GetMeshVertexFormatManager().GetFormat(handle.channelMask);
    return handle.format;
}
