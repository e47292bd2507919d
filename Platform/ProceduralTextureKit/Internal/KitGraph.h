#pragma once
// The kit's graphs in memory, and the one reader and writer of the package and linked-data formats
// (README.md). The readers check every count, reference and size before they trust it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SubstanceKit
{
enum NodeKind : uint8_t
{
    kNodeUniform = 1,
    kNodeGradient = 2,
    kNodeChecker = 3,
    kNodeNoise = 4,
    kNodeBlend = 5,
    kNodeLevels = 6,
    kNodeImage = 7,
    kNodeScroll = 8,
};

constexpr uint32_t kPackageMagic = 0x4B545051;    // "QPTK"
constexpr uint32_t kLinkedDataMagic = 0x4C545051; // "QPTL"
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kMaxGraphs = 64;
constexpr uint32_t kMaxInputs = 256;
constexpr uint32_t kMaxNodes = 256;
constexpr uint32_t kMaxOutputs = 64;
constexpr uint32_t kMaxEnumItems = 256;
constexpr uint32_t kMaxInstances = 1024;
constexpr uint32_t kMaxLinkedOutputs = 4096;
constexpr int32_t kMaxSizeLog2 = 12; // sides up to 4096
constexpr int32_t kDefaultSizeLog2 = 8;

struct KitEnumItem
{
    int32_t value = 0;
    std::string text;
};

struct KitInput
{
    uint32_t identifier = 0;
    std::string name;
    uint32_t type = 0;
    uint32_t defaults[4] = {}; // float bits for float types, integers otherwise
    float minimum = 0.0f;
    float maximum = 1.0f;
    std::vector<KitEnumItem> enumItems;
};

struct KitParam
{
    uint8_t binding = 0; // 0 literal, 1 the value of an input of the graph
    uint16_t input = 0;
    float literal[4] = {};
};

struct KitNode
{
    uint8_t kind = 0;
    std::vector<uint16_t> sources;
    std::vector<KitParam> params;
};

struct KitGraphOutput
{
    uint32_t identifier = 0;
    uint16_t node = 0;
};

struct KitGraph
{
    std::string name;
    std::vector<KitInput> inputs;
    std::vector<KitNode> nodes;
    std::vector<KitGraphOutput> outputs;
    // Filled by the reader: the nodes in an order where every source comes before its consumers,
    // and the special inputs (-1 when absent).
    std::vector<uint16_t> order;
    int outputSizeInput = -1;
    int randomSeedInput = -1;
    int timeInput = -1;
};

struct KitConstant
{
    uint16_t input = 0;
    int32_t values[4] = {};
};

struct KitInstance
{
    KitGraph graph;
    std::vector<KitConstant> constants;
};

struct KitChannelSource
{
    uint32_t identifier = 0;
    int32_t channel = 0;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
};

struct KitLinkedOutput
{
    uint32_t identifier = 0;
    uint32_t format = 0;
    int32_t mipmaps = 0;
    KitChannelSource sources[4];
    uint32_t useRanges = 0;
};

struct KitLinkedData
{
    std::vector<KitInstance> instances;
    std::vector<KitLinkedOutput> outputs;
};

// Components of an input type: 1 to 4, or 0 for an image; -1 for a type the format does not know.
int InputComponentCount(uint32_t type);
bool IsIntegerInputType(uint32_t type);
bool IsKnownOutputFormat(uint32_t format);

bool ReadPackage(const uint8_t* data, size_t size, std::vector<KitGraph>& graphs);
bool ReadLinkedData(const uint8_t* data, size_t size, KitLinkedData& linked);
std::vector<uint8_t> WriteLinkedData(const KitLinkedData& linked);
} // namespace SubstanceKit
