#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Mesh/VertexData.h"

class VertexDeclaration;

// A channel table (the eight ChannelInfo of a vertex layout) interned once, with the device vertex
// declarations made from it for each set of wanted channels and optional second format.
class VertexFormat
{
public:
    // isExecutingDeviceFormat: declarations are made on the executing device (the device's own
    // fixed formats) rather than on the current one.
    VertexFormat(uint32_t id, const ChannelInfo channels[kShaderChannelCount], bool isExecutingDeviceFormat);
    VertexFormat(const VertexFormat&) = delete;
    VertexFormat& operator=(const VertexFormat&) = delete;

    uint32_t GetID() const { return m_ID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    // 1 + the largest stream a present channel lives in; 1 without channels.
    uint32_t GetStreamCount() const;

    // The declaration for the wanted channels (narrowed to what this format and the device's default
    // streams can feed, texture coordinates always kept so that a missing set can read a lower one).
    // The second format's streams follow this format's; its present channels win. Declarations belong
    // to the device that made them: the cache is kept for as long as that device stays installed, and
    // emptied when another device (or none) has been installed since it filled.
    VertexDeclaration* GetVertexDeclaration(uint32_t wantedChannels, const VertexFormat* secondFormat);
    // The layout a declaration is made from; exposed so that the stream walk of a draw can agree.
    void BuildDeclarationLayout(uint32_t wantedChannels, const VertexFormat* secondFormat, VertexChannelsLayout& layout) const;
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }

private:
    uint32_t NarrowForDeclaration(uint32_t wantedChannels, const VertexFormat* secondFormat) const;

    uint32_t m_ID;
    uint32_t m_AvailableChannels;
    ChannelInfo m_Channels[kShaderChannelCount];
    // Sorted by key: wanted mask in the low 32 bits, the second format's ID in the high 32 bits.
    std::vector<std::pair<uint64_t, VertexDeclaration*>> m_Declarations;
    // The device generation the declarations were made under.
    uint32_t m_DeclarationGeneration = 0;
    bool m_IsExecutingDeviceFormat;
};

// The channel mask that a format's declaration for these wanted channels can fill.
uint32_t NarrowWantedChannels(uint32_t wantedChannels, uint32_t availableChannels);

// One VertexFormat per distinct channel table, for the process. Main thread.
class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // The format of exactly this channel table, made with the next ID the first time.
    VertexFormat* FindOrCreate(const ChannelInfo channels[kShaderChannelCount]);
    // The format of the packed single-stream layout of the mask in the default formats.
    VertexFormat* GetFormat(uint32_t channelMask);
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    struct KeyLess
    {
        bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const;
    };
    using FormatMap = std::map<VertexChannelsLayout, VertexFormat*, KeyLess,
                               stl_allocator<std::pair<const VertexChannelsLayout, VertexFormat*>, kMemGeometry>>;
    FormatMap m_Formats;
    uint32_t m_CreatedCount = 0;
};

// The global manager; made by the start-up pass (or on first use) and destroyed at clean-up.
MeshVertexFormatManager& GetMeshVertexFormatManager();

// A channel mask with the format of its packed layout, looked up once. Handles live as long as the
// format manager; an owner that outlives it forgets the format at clean-up (format = nullptr).
struct CachedVertexFormatHandle
{
    uint32_t channelMask = 0;
    VertexFormat* format = nullptr;
};
// The handle's format, asked of the format manager on first use.
VertexFormat* GetCachedVertexFormat(CachedVertexFormatHandle& handle);
