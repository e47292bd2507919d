/*
 * Reads graph packages and linked data from bytes, refusing anything malformed, and writes linked
 * data back in the same layout. ReadPackage and ReadLinkedData check the header, then let
 * KitReadGraph take inputs, nodes and outputs in that order, because nodes refer to inputs and
 * outputs refer to nodes. KitReader checks the bytes left before it copies, and the first failure
 * ends the whole read. Results are built in a local object and moved to the caller after the last
 * byte has been checked. The KitPut functions and KitWriteGraph mirror the readers field by field,
 * so a layout change has to be made on both sides.
 */
#include "Platform/ProceduralTextureKit/Internal/KitGraph.h"

#include "Platform/ProceduralTextureKit/SubstanceKit.h"

#include <cstring>
#include <set>

namespace SubstanceKit
{
namespace
{
// Sources and parameters each node kind takes.
struct KitNodeShape
{
    uint8_t sources;
    uint8_t params;
};

bool KitShapeOf(uint8_t kind, KitNodeShape& shape)
{
    // Indexed by the kind code, with a filler entry at 0. The counts must agree with the sources
    // and params that EvaluateNode reads for that kind, because KitReadNode sizes its vectors by
    // them.
    static const KitNodeShape kShapes[9] = {{0, 0}, {0, 1}, {0, 3}, {0, 3}, {0, 3}, {2, 2}, {1, 1}, {0, 1}, {1, 1}};
    // The range test must come before the lookup, since the kind is a raw byte from the data.
    if (kind < kNodeUniform || kind > kNodeScroll)
        return false;
    shape = kShapes[kind];
    return true;
}

// A cursor over bytes it does not own, so the data must outlive it. Numbers are little-endian and
// need no alignment. A read that returns false may have consumed part of a field, so callers give
// up rather than go on.
class KitReader
{
public:
    // Null data counts as empty, so the first read fails instead of touching the pointer.
    KitReader(const uint8_t* data, size_t size) : m_Data(data), m_Left(data ? size : 0) {}

    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        // Copies the bit pattern, which keeps negative values without depending on a numeric
        // conversion.
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool F32(float& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        // Any bit pattern is accepted here, NaN and infinity included; code that uses the value
        // has to cope with them.
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool String(std::string& s)
    {
        uint16_t length;
        // A string is a 16-bit length followed by that many bytes without a terminator. Length 0
        // is valid here, so a caller that needs a name tests for empty itself.
        if (!U16(length) || length > 255 || length > m_Left)
            return false;
        s.assign(reinterpret_cast<const char*>(m_Data), length);
        m_Data += length;
        m_Left -= length;
        return true;
    }
    // A count is trusted only when the bytes left can hold that many entries of their smallest size.
    bool Count(uint32_t& count, uint32_t maximum, size_t minimumEntryBytes)
    {
        // The product is taken in 64 bits so that a large count cannot wrap and slip under the
        // limit. This check comes before the callers resize their vectors, which bounds what a
        // short input can make them allocate.
        return U32(count) && count <= maximum && uint64_t(count) * minimumEntryBytes <= m_Left;
    }
    bool AtEnd() const { return m_Left == 0; }

private:
    bool Bytes(uint8_t* out, size_t n)
    {
        // Nothing is copied or moved forward unless all n bytes are there.
        if (m_Left < n)
            return false;
        std::memcpy(out, m_Data, n);
        m_Data += n;
        m_Left -= n;
        return true;
    }

    const uint8_t* m_Data;
    size_t m_Left;
};

bool KitIsImageFormat(uint32_t format)
{
    switch (format)
    {
    // These are the pixel formats KitImageTexels can decode: layouts 0, 8 and 12, with or without
    // the 16 bit for wide channels. The two lists need to stay in step.
    case 0: case 8: case 12: case 16: case 24: case 28:
        return true;
    default:
        return false;
    }
}

bool KitReadInput(KitReader& reader, KitInput& input)
{
    // Identifier 0 is refused, as it is for outputs. Uniqueness is checked by KitReadGraph, which
    // sees the other inputs.
    if (!reader.U32(input.identifier) || input.identifier == 0 || !reader.String(input.name) || !reader.U32(input.type))
        return false;
    if (InputComponentCount(input.type) < 0)
        return false;
    for (uint32_t& value : input.defaults)
        if (!reader.U32(value))
            return false;
    uint32_t enumCount = 0;
    // The smallest enum item is 6 bytes: a 4-byte value and the 2-byte length of an empty text.
    if (!reader.F32(input.minimum) || !reader.F32(input.maximum) || !reader.Count(enumCount, kMaxEnumItems, 6))
        return false;
    input.enumItems.resize(enumCount);
    for (KitEnumItem& item : input.enumItems)
        if (!reader.I32(item.value) || !reader.String(item.text))
            return false;
    // For an image input the first default holds its pixel format rather than a component value.
    if (input.type == Substance_IType_Image && !KitIsImageFormat(input.defaults[0]))
        return false;
    return true;
}

bool KitReadNode(KitReader& reader, const KitGraph& graph, uint32_t nodeCount, KitNode& node)
{
    KitNodeShape shape{};
    uint8_t sourceCount = 0, paramCount = 0;
    // The stored source count must equal the count the kind requires, so it serves as a check and
    // not as a choice.
    if (!reader.U8(node.kind) || !KitShapeOf(node.kind, shape) || !reader.U8(sourceCount) || sourceCount != shape.sources)
        return false;
    node.sources.resize(sourceCount);
    // Compared with nodeCount and not with the nodes read so far, so a node may refer to a later
    // one. Cycles, including a node that reads itself, are left for KitOrderNodes to find.
    for (uint16_t& source : node.sources)
        if (!reader.U16(source) || source >= nodeCount)
            return false;
    if (!reader.U8(paramCount) || paramCount != shape.params)
        return false;
    node.params.resize(paramCount);
    for (size_t p = 0; p < node.params.size(); ++p)
    {
        KitParam& param = node.params[p];
        if (!reader.U8(param.binding) || !reader.U16(param.input))
            return false;
        // The literal values are present even when the parameter is bound to an input, so they
        // must be read to keep the cursor in place.
        for (float& value : param.literal)
            if (!reader.F32(value))
                return false;
        const bool imageParam = node.kind == kNodeImage;
        const bool modeParam = node.kind == kNodeBlend && p == 0;
        // Binding 0 uses the literal and 1 uses an input. For a literal the input index is stored
        // without a check, so look at the binding before using it.
        if (param.binding > 1)
            return false;
        if (imageParam)
        {
            // An image node names its image input by binding to it.
            if (param.binding != 1 || param.input >= graph.inputs.size() || graph.inputs[param.input].type != Substance_IType_Image)
                return false;
        }
        else if (param.binding == 1)
        {
            // A component count below 1 rules out image inputs, which have no number to read. The
            // blend mode may not be bound, so it is fixed when the graph is loaded.
            if (modeParam || param.input >= graph.inputs.size() || InputComponentCount(graph.inputs[param.input].type) < 1)
                return false;
        }
        // Accepts exactly the three modes that EvaluateNode tells apart; NaN fails all three
        // comparisons and is refused.
        if (modeParam && !(param.literal[0] == 0.0f || param.literal[0] == 1.0f || param.literal[0] == 2.0f))
            return false;
    }
    return true;
}

// Kahn's order over the source references; false when they form a cycle.
bool KitOrderNodes(KitGraph& graph)
{
    // Relies on source indices below the node count, which KitReadNode has already ensured,
    // because they index consumers directly.
    const size_t n = graph.nodes.size();
    std::vector<uint32_t> pending(n, 0);
    std::vector<std::vector<uint16_t>> consumers(n);
    for (size_t i = 0; i < n; ++i)
        for (uint16_t source : graph.nodes[i].sources)
        {
            // A node that uses one source twice is counted twice and listed twice as its consumer,
            // so the two decrements later bring it to zero.
            ++pending[i];
            consumers[source].push_back(uint16_t(i));
        }
    graph.order.clear();
    for (size_t i = 0; i < n; ++i)
        if (pending[i] == 0)
            graph.order.push_back(uint16_t(i));
    // The order list doubles as the work queue and grows inside this loop, so it is walked by
    // index; iterators could be invalidated by push_back. If node 0 blends nodes 1 and 2, the
    // queue starts as 1, 2 and gains 0 once both are done.
    for (size_t k = 0; k < graph.order.size(); ++k)
        for (uint16_t consumer : consumers[graph.order[k]])
            if (--pending[consumer] == 0)
                graph.order.push_back(consumer);
    // Nodes on a cycle, or fed by one, keep a pending count above zero and are not queued, so the
    // order comes out short.
    return graph.order.size() == n;
}

bool KitFindSpecialInputs(KitGraph& graph)
{
    // Records the positions of the three reserved names. A stored index of 0 or more means the
    // name was already seen, so a duplicate fails, as does a wrong type.
    for (size_t i = 0; i < graph.inputs.size(); ++i)
    {
        const KitInput& input = graph.inputs[i];
        if (input.name == "$outputsize")
        {
            if (input.type != Substance_IType_Integer2 || graph.outputSizeInput >= 0)
                return false;
            // The defaults are stored unsigned and compared as signed, so a value with the top bit
            // set is refused as negative.
            for (int c = 0; c < 2; ++c)
                if (int32_t(input.defaults[c]) < 0 || int32_t(input.defaults[c]) > kMaxSizeLog2)
                    return false;
            graph.outputSizeInput = int(i);
        }
        else if (input.name == "$randomseed")
        {
            if (input.type != Substance_IType_Integer || graph.randomSeedInput >= 0)
                return false;
            graph.randomSeedInput = int(i);
        }
        else if (input.name == "$time")
        {
            if (input.type != Substance_IType_Float || graph.timeInput >= 0)
                return false;
            graph.timeInput = int(i);
        }
    }
    return true;
}

bool KitReadGraph(KitReader& reader, KitGraph& graph, std::set<uint32_t>& inputIds, std::set<uint32_t>& outputIds)
{
    uint32_t inputCount = 0, nodeCount = 0, outputCount = 0;
    // A graph needs a name, at least one node and at least one output, but may have no inputs.
    if (!reader.String(graph.name) || graph.name.empty() || !reader.Count(inputCount, kMaxInputs, 36))
        return false;
    graph.inputs.resize(inputCount);
    // The identifier sets belong to the caller and are shared by the graphs of one read, so a
    // repeated input identifier fails even across two graphs. Inputs and outputs use separate sets
    // and may share a number.
    for (KitInput& input : graph.inputs)
        if (!KitReadInput(reader, input) || !inputIds.insert(input.identifier).second)
            return false;
    // The smallest node is 3 bytes: its kind, a zero source count and a zero parameter count.
    if (!KitFindSpecialInputs(graph) || !reader.Count(nodeCount, kMaxNodes, 3) || nodeCount == 0)
        return false;
    graph.nodes.resize(nodeCount);
    for (KitNode& node : graph.nodes)
        if (!KitReadNode(reader, graph, nodeCount, node))
            return false;
    // The smallest and only output size is 6 bytes: a 4-byte identifier and a 2-byte node index.
    if (!KitOrderNodes(graph) || !reader.Count(outputCount, kMaxOutputs, 6) || outputCount == 0)
        return false;
    graph.outputs.resize(outputCount);
    for (KitGraphOutput& output : graph.outputs)
        if (!reader.U32(output.identifier) || output.identifier == 0 || !reader.U16(output.node) || output.node >= nodeCount ||
            !outputIds.insert(output.identifier).second)
            return false;
    return true;
}

void KitPutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void KitPutU16(std::vector<uint8_t>& out, uint16_t v)
{
    // Low byte first, matching KitReader::U16 on any machine.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void KitPutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void KitPutF32(std::vector<uint8_t>& out, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    KitPutU32(out, u);
}
void KitPutString(std::vector<uint8_t>& out, const std::string& s)
{
    // The length is stored in 16 bits and KitReader::String accepts at most 255, so longer text
    // would not read back.
    KitPutU16(out, uint16_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

void KitWriteGraph(std::vector<uint8_t>& out, const KitGraph& graph)
{
    // The node order and the positions of the special inputs are not written; KitReadGraph works
    // them out again.
    KitPutString(out, graph.name);
    KitPutU32(out, uint32_t(graph.inputs.size()));
    for (const KitInput& input : graph.inputs)
    {
        KitPutU32(out, input.identifier);
        KitPutString(out, input.name);
        KitPutU32(out, input.type);
        for (uint32_t value : input.defaults)
            KitPutU32(out, value);
        KitPutF32(out, input.minimum);
        KitPutF32(out, input.maximum);
        KitPutU32(out, uint32_t(input.enumItems.size()));
        for (const KitEnumItem& item : input.enumItems)
        {
            KitPutU32(out, uint32_t(item.value));
            KitPutString(out, item.text);
        }
    }
    KitPutU32(out, uint32_t(graph.nodes.size()));
    for (const KitNode& node : graph.nodes)
    {
        KitPutU8(out, node.kind);
        KitPutU8(out, uint8_t(node.sources.size()));
        for (uint16_t source : node.sources)
            KitPutU16(out, source);
        KitPutU8(out, uint8_t(node.params.size()));
        for (const KitParam& param : node.params)
        {
            KitPutU8(out, param.binding);
            KitPutU16(out, param.input);
            for (float value : param.literal)
                KitPutF32(out, value);
        }
    }
    KitPutU32(out, uint32_t(graph.outputs.size()));
    for (const KitGraphOutput& output : graph.outputs)
    {
        KitPutU32(out, output.identifier);
        KitPutU16(out, output.node);
    }
}
} // namespace

int InputComponentCount(uint32_t type)
{
    // 0 and -1 mean different things: an image is a valid type without numeric components, while
    // -1 marks an unknown type that KitReadInput refuses.
    switch (type)
    {
    case Substance_IType_Float: case Substance_IType_Integer: return 1;
    case Substance_IType_Float2: case Substance_IType_Integer2: return 2;
    case Substance_IType_Float3: case Substance_IType_Integer3: return 3;
    case Substance_IType_Float4: case Substance_IType_Integer4: return 4;
    case Substance_IType_Image: return 0;
    default: return -1;
    }
}

bool IsIntegerInputType(uint32_t type)
{
    // The range test needs the codes from Integer2 to Integer4 to be consecutive; the single
    // integer is tested on its own.
    return type == Substance_IType_Integer || (type >= Substance_IType_Integer2 && type <= Substance_IType_Integer4);
}

bool IsKnownOutputFormat(uint32_t format)
{
    // ReadLinkedData refuses output formats outside this list, so a new format needs its code here
    // before linked data can carry it.
    return format == 0 || format == 1 || format == 7 || format == 11 || format == 17;
}

bool ReadPackage(const uint8_t* data, size_t size, std::vector<KitGraph>& graphs)
{
    KitReader reader(data, size);
    uint32_t magic = 0, version = 0, graphCount = 0;
    if (!reader.U32(magic) || magic != kPackageMagic || !reader.U32(version) || version != kFormatVersion ||
        !reader.Count(graphCount, kMaxGraphs, 16) || graphCount == 0)
        return false;
    // One pair of sets for the whole package makes input and output identifiers unique across its
    // graphs.
    std::set<uint32_t> inputIds, outputIds;
    std::vector<KitGraph> read(graphCount);
    for (KitGraph& graph : read)
        if (!KitReadGraph(reader, graph, inputIds, outputIds))
            return false;
    // Leftover bytes count as damage, so the data must end exactly after the last graph.
    if (!reader.AtEnd())
        return false;
    // Reached after all checks have passed, so a failed read leaves the caller's graphs as they
    // were.
    graphs = std::move(read);
    return true;
}

bool ReadLinkedData(const uint8_t* data, size_t size, KitLinkedData& linked)
{
    KitReader reader(data, size);
    uint32_t magic = 0, version = 0, instanceCount = 0, outputCount = 0;
    // Unlike a package, linked data may hold zero instances.
    if (!reader.U32(magic) || magic != kLinkedDataMagic || !reader.U32(version) || version != kFormatVersion ||
        !reader.Count(instanceCount, kMaxInstances, 16))
        return false;
    std::set<uint32_t> inputIds, outputIds;
    KitLinkedData read;
    read.instances.resize(instanceCount);
    for (KitInstance& instance : read.instances)
    {
        uint32_t constantCount = 0;
        // There can be no more constants than the graph has inputs. An entry takes 18 bytes: a
        // 2-byte input index and the values after it.
        if (!KitReadGraph(reader, instance.graph, inputIds, outputIds) ||
            !reader.Count(constantCount, uint32_t(instance.graph.inputs.size()), 18))
            return false;
        std::set<uint16_t> fixed;
        instance.constants.resize(constantCount);
        for (KitConstant& constant : instance.constants)
        {
            // The set is new for each instance and stops an input from being fixed twice. The
            // index is range-checked first because the type test uses it on the inputs.
            if (!reader.U16(constant.input) || constant.input >= instance.graph.inputs.size() || !fixed.insert(constant.input).second ||
                instance.graph.inputs[constant.input].type == Substance_IType_Image)
                return false;
            for (int32_t& value : constant.values)
                if (!reader.I32(value))
                    return false;
        }
    }
    if (!reader.Count(outputCount, kMaxLinkedOutputs, 80))
        return false;
    std::set<uint32_t> linkedIds;
    read.outputs.resize(outputCount);
    for (KitLinkedOutput& output : read.outputs)
    {
        // Linked outputs have their own set, so they may reuse the identifier of a graph output
        // but not that of another linked output.
        if (!reader.U32(output.identifier) || output.identifier == 0 || !linkedIds.insert(output.identifier).second ||
            !reader.U32(output.format) || !IsKnownOutputFormat(output.format) || !reader.I32(output.mipmaps) || output.mipmaps < 0)
            return false;
        // Each channel must name an output of some instance read above, which is why the instances
        // come first; outputIds is complete by now. The channel picks one of four, 0 to 3, and the
        // range ends are taken without a check.
        for (KitChannelSource& source : output.sources)
            if (!reader.U32(source.identifier) || outputIds.count(source.identifier) == 0 || !reader.I32(source.channel) ||
                source.channel < 0 || source.channel > 3 || !reader.F32(source.rangeStart) || !reader.F32(source.rangeEnd))
                return false;
        if (!reader.U32(output.useRanges) || output.useRanges > 1)
            return false;
    }
    if (!reader.AtEnd())
        return false;
    linked = std::move(read);
    return true;
}

std::vector<uint8_t> WriteLinkedData(const KitLinkedData& linked)
{
    // Writes what it is given without validating it, in the order ReadLinkedData expects. Data
    // that breaks the reader's rules, such as a repeated identifier, is still written but will not
    // load.
    std::vector<uint8_t> out;
    KitPutU32(out, kLinkedDataMagic);
    KitPutU32(out, kFormatVersion);
    KitPutU32(out, uint32_t(linked.instances.size()));
    for (const KitInstance& instance : linked.instances)
    {
        KitWriteGraph(out, instance.graph);
        KitPutU32(out, uint32_t(instance.constants.size()));
        for (const KitConstant& constant : instance.constants)
        {
            KitPutU16(out, constant.input);
            for (int32_t value : constant.values)
                KitPutU32(out, uint32_t(value));
        }
    }
    KitPutU32(out, uint32_t(linked.outputs.size()));
    for (const KitLinkedOutput& output : linked.outputs)
    {
        KitPutU32(out, output.identifier);
        KitPutU32(out, output.format);
        KitPutU32(out, uint32_t(output.mipmaps));
        for (const KitChannelSource& source : output.sources)
        {
            KitPutU32(out, source.identifier);
            KitPutU32(out, uint32_t(source.channel));
            KitPutF32(out, source.rangeStart);
            KitPutF32(out, source.rangeEnd);
        }
        KitPutU32(out, output.useRanges);
    }
    return out;
}
} // namespace SubstanceKit
