/*
 * Turns descriptions of procedural-texture packages into the bytes of the package format, and
 * builds the canned packages from the same parts. A graph grows by appending: AddInput and AddNode
 * return the new item's index, and that index is what Bound, a later node's source list or
 * AddOutput then refers to. The node helpers just fill a NodeSpec, so a node joins a graph when it
 * is passed to AddNode. WritePackage walks the finished description front to back and puts a count
 * before each list, so the stream carries no offsets. The canned graphs add a node before the
 * nodes that read it, so their sources point to lower indices.
 */
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

#include <cstring>

namespace ProceduralWriter
{
namespace
{
// WriterU32 puts the low byte first, so the stream starts with 51 50 54 4B, the four letters in
// reading order.
constexpr uint32_t kWriterPackageMagic = 0x4B545051; // "QPTK"
constexpr uint32_t kWriterVersion = 1;

void WriterU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
// Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void WriterU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void WriterU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
// Writes the float's bit pattern, not a converted number: 1.0f is 0x3F800000 and goes out as 00 00
// 80 3F. memcpy reads the bits without breaking the aliasing rules.
void WriterF32(std::vector<uint8_t>& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriterU32(out, bits);
}
// A two-byte length and then the characters, with no terminator: "$time" becomes 05 00 and five
// bytes. The prefix can state lengths up to 65535.
void WriterString(std::vector<uint8_t>& out, const std::string& s)
{
    WriterU16(out, uint16_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

uint32_t WriterFloatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

// The order of sources and params is the order in the file, and the only thing that tells one
// parameter from another, so each node helper has to keep its own fixed order.
NodeSpec WriterNode(uint8_t kind, std::vector<uint16_t> sources, std::vector<ParamSpec> params)
{
    NodeSpec node;
    node.kind = kind;
    node.sources = std::move(sources);
    node.params = std::move(params);
    return node;
}

// A graph with "$outputsize" as its first input.
GraphSpec WriterSizedGraph(const std::string& name, uint32_t sizeIdentifier, int32_t sizeLog2)
{
    // The size input takes index 0, so the first input a caller adds gets index 1. One exponent
    // serves both width and height, which makes the output square.
    GraphSpec graph;
    graph.name = name;
    graph.AddInput(OutputSizeInput(sizeIdentifier, sizeLog2, sizeLog2));
    return graph;
}
} // namespace

// The index is the position in inputs and is what Bound takes. It stays valid as long as inputs
// are only appended; inserting or removing one would shift the references of existing parameters.
uint16_t GraphSpec::AddInput(const InputSpec& input)
{
    inputs.push_back(input);
    return uint16_t(inputs.size() - 1);
}

uint16_t GraphSpec::AddNode(const NodeSpec& node)
{
    nodes.push_back(node);
    return uint16_t(nodes.size() - 1);
}

// The header is 12 bytes: magic, version and graph count. A package without graphs is just that
// header. Indices and identifiers are written as given, without a check that they refer to
// something.
std::vector<uint8_t> WritePackage(const PackageSpec& package)
{
    std::vector<uint8_t> out;
    WriterU32(out, kWriterPackageMagic);
    WriterU32(out, kWriterVersion);
    WriterU32(out, uint32_t(package.graphs.size()));
    for (const GraphSpec& graph : package.graphs)
    {
        WriterString(out, graph.name);
        WriterU32(out, uint32_t(graph.inputs.size()));
        for (const InputSpec& input : graph.inputs)
        {
            WriterU32(out, input.identifier);
            WriterString(out, input.name);
            WriterU32(out, input.type);
            // All four words are written whatever the type, so an input without enum items takes
            // 38 bytes plus its name: 49 for "$outputsize".
            for (uint32_t value : input.defaults)
                WriterU32(out, value);
            WriterF32(out, input.minimum);
            WriterF32(out, input.maximum);
            WriterU32(out, uint32_t(input.enumItems.size()));
            for (const auto& item : input.enumItems)
            {
                // The cast keeps the two's complement bits, so an item value of -1 is written as
                // FF FF FF FF.
                WriterU32(out, uint32_t(item.first));
                WriterString(out, item.second);
            }
        }
        WriterU32(out, uint32_t(graph.nodes.size()));
        for (const NodeSpec& node : graph.nodes)
        {
            WriterU8(out, node.kind);
            // Source and parameter counts take one byte each, so a node can state up to 255 of
            // either.
            WriterU8(out, uint8_t(node.sources.size()));
            for (uint16_t source : node.sources)
                WriterU16(out, source);
            WriterU8(out, uint8_t(node.params.size()));
            for (const ParamSpec& param : node.params)
            {
                // Both the input index and the literal are written whether or not the parameter is
                // bound, so each parameter takes 19 bytes: 1 + 2 + 16. A node with no sources and
                // one parameter is therefore 22 bytes.
                WriterU8(out, param.bound ? 1 : 0);
                WriterU16(out, param.input);
                for (float value : param.literal)
                    WriterF32(out, value);
            }
        }
        WriterU32(out, uint32_t(graph.outputs.size()));
        for (const OutputSpec& output : graph.outputs)
        {
            WriterU32(out, output.identifier);
            WriterU16(out, output.node);
        }
    }
    return out;
}

ParamSpec Literal(float x, float y, float z, float w)
{
    ParamSpec param;
    param.literal[0] = x;
    param.literal[1] = y;
    param.literal[2] = z;
    param.literal[3] = w;
    return param;
}

// The index belongs to the graph the node will join, so that graph's AddInput has to come first.
// The literal stays at zeros and is still written.
ParamSpec Bound(uint16_t input)
{
    ParamSpec param;
    param.bound = true;
    param.input = input;
    return param;
}

InputSpec FloatInput(uint32_t identifier, const std::string& name, uint32_t type, const float values[4], float minimum, float maximum)
{
    InputSpec input;
    input.identifier = identifier;
    input.name = name;
    input.type = type;
    for (int c = 0; c < 4; ++c)
        input.defaults[c] = WriterFloatBits(values[c]);
    input.minimum = minimum;
    input.maximum = maximum;
    return input;
}

InputSpec ColorInput(uint32_t identifier, const std::string& name, float r, float g, float b, float a)
{
    const float values[4] = {r, g, b, a};
    return FloatInput(identifier, name, 3, values);
}

// Defaults keep their integer bits, but the range is held as floats, unlike the defaults of
// FloatInput, which are float bits too.
InputSpec IntegerInput(uint32_t identifier, const std::string& name, uint32_t type, const int32_t values[4], float minimum, float maximum)
{
    InputSpec input;
    input.identifier = identifier;
    input.name = name;
    input.type = type;
    for (int c = 0; c < 4; ++c)
        input.defaults[c] = uint32_t(values[c]);
    input.minimum = minimum;
    input.maximum = maximum;
    return input;
}

// Sizes are exponents of two: 5 and 4 mean 32 by 16. The range of 0 to 12 allows sides from 1 to
// 4096.
InputSpec OutputSizeInput(uint32_t identifier, int32_t widthLog2, int32_t heightLog2)
{
    const int32_t values[4] = {widthLog2, heightLog2, 0, 0};
    return IntegerInput(identifier, "$outputsize", 8, values, 0.0f, 12.0f);
}

InputSpec RandomSeedInput(uint32_t identifier, int32_t seed)
{
    const int32_t values[4] = {seed, 0, 0, 0};
    return IntegerInput(identifier, "$randomseed", 4, values, 0.0f, 1000000.0f);
}

InputSpec TimeInput(uint32_t identifier)
{
    const float values[4] = {0, 0, 0, 0};
    return FloatInput(identifier, "$time", 0, values, 0.0f, 1000000.0f);
}

InputSpec ImageInput(uint32_t identifier, const std::string& name, uint32_t pixelFormat)
{
    InputSpec input;
    input.identifier = identifier;
    input.name = name;
    input.type = 5;
    // The pixel format travels as a plain integer in the first default word; the other three stay
    // zero.
    input.defaults[0] = pixelFormat;
    return input;
}

NodeSpec UniformNode(const ParamSpec& color) { return WriterNode(kUniform, {}, {color}); }
NodeSpec GradientNode(const ParamSpec& from, const ParamSpec& to, const ParamSpec& direction)
{
    return WriterNode(kGradient, {}, {from, to, direction});
}
NodeSpec CheckerNode(const ParamSpec& even, const ParamSpec& odd, const ParamSpec& cells)
{
    return WriterNode(kChecker, {}, {even, odd, cells});
}
NodeSpec NoiseNode(const ParamSpec& low, const ParamSpec& high, const ParamSpec& cells)
{
    return WriterNode(kNoise, {}, {low, high, cells});
}
// Source 0 is the back and source 1 the front. The mode has no field of its own: it goes as a
// literal float in the first parameter, so kBlendMultiply is written as 1.0.
NodeSpec BlendNode(uint16_t back, uint16_t front, BlendMode mode, const ParamSpec& opacity)
{
    return WriterNode(kBlend, {back, front}, {Literal(float(mode)), opacity});
}
NodeSpec LevelsNode(uint16_t source, const ParamSpec& levels) { return WriterNode(kLevels, {source}, {levels}); }
// The image is reached through a bound parameter, not through sources, which list nodes; the node
// has no sources.
NodeSpec ImageNode(uint16_t imageInput) { return WriterNode(kImage, {}, {Bound(imageInput)}); }
NodeSpec ScrollNode(uint16_t source, const ParamSpec& speed) { return WriterNode(kScroll, {source}, {speed}); }

// Identifiers follow the graph's place, counted from 1: hundreds for the graph, 01 for the size,
// 02 for a second input, 51 for the output. "Blend", the fifth, has 501, 502 and 551, so none
// repeats in the package.
PackageSpec MakeNodeKindsPackage(int32_t sizeLog2, uint32_t imagePixelFormat)
{
    PackageSpec package;
    const ParamSpec black = Literal(0, 0, 0, 1), white = Literal(1, 1, 1, 1);
    {
        GraphSpec graph = WriterSizedGraph("Uniform", 101, sizeLog2);
        const uint16_t color = graph.AddInput(ColorInput(102, "color", 1, 0, 0, 1));
        graph.AddOutput(151, graph.AddNode(UniformNode(Bound(color))));
        package.graphs.push_back(graph);
    }
    {
        GraphSpec graph = WriterSizedGraph("Gradient", 201, sizeLog2);
        graph.AddOutput(251, graph.AddNode(GradientNode(black, white, Literal(1, 0))));
        package.graphs.push_back(graph);
    }
    {
        GraphSpec graph = WriterSizedGraph("Checker", 301, sizeLog2);
        graph.AddOutput(351, graph.AddNode(CheckerNode(black, white, Literal(4, 4))));
        package.graphs.push_back(graph);
    }
    {
        GraphSpec graph = WriterSizedGraph("Noise", 401, sizeLog2);
        // The index is dropped because no parameter is bound to the seed; the graph only declares
        // it.
        graph.AddInput(RandomSeedInput(402, 0));
        graph.AddOutput(451, graph.AddNode(NoiseNode(black, white, Literal(4, 4, 0))));
        package.graphs.push_back(graph);
    }
    {
        GraphSpec graph = WriterSizedGraph("Blend", 501, sizeLog2);
        const float half[4] = {0.5f, 0, 0, 0};
        const uint16_t opacity = graph.AddInput(FloatInput(502, "opacity", 0, half));
        const uint16_t back = graph.AddNode(UniformNode(Literal(1, 0.5f, 0.25f, 1)));
        const uint16_t front = graph.AddNode(CheckerNode(black, white, Literal(2, 2)));
        // The back is node 0, the front node 1 and the blend node 2, which is the output. Opacity
        // is bound to input 1, whose default is 0.5.
        graph.AddOutput(551, graph.AddNode(BlendNode(back, front, kBlendMultiply, Bound(opacity))));
        package.graphs.push_back(graph);
    }
    {
        GraphSpec graph = WriterSizedGraph("Levels", 601, sizeLog2);
        const uint16_t gradient = graph.AddNode(GradientNode(black, white, Literal(0, 1)));
        graph.AddOutput(651, graph.AddNode(LevelsNode(gradient, Literal(0.25f, 0.75f, 0.0f, 1.0f))));
        package.graphs.push_back(graph);
    }
    {
        GraphSpec graph = WriterSizedGraph("Image", 701, sizeLog2);
        const uint16_t image = graph.AddInput(ImageInput(702, "image", imagePixelFormat));
        graph.AddOutput(751, graph.AddNode(ImageNode(image)));
        package.graphs.push_back(graph);
    }
    {
        GraphSpec graph = WriterSizedGraph("Scroll", 801, sizeLog2);
        graph.AddInput(TimeInput(802));
        const uint16_t checker = graph.AddNode(CheckerNode(black, white, Literal(2, 1)));
        // At 0.25 sides per second across, the pattern moves by one whole side in 4 seconds.
        graph.AddOutput(851, graph.AddNode(ScrollNode(checker, Literal(0.25f, 0))));
        package.graphs.push_back(graph);
    }
    return package;
}

// Node and input indices start again at 0 in each graph, so both outputs name node 0, while the
// identifiers 1, 2, 10 and 3, 4, 11 are distinct across the two graphs.
PackageSpec MakeTwoPrototypePackage(int32_t sizeLog2)
{
    PackageSpec package;
    GraphSpec a = WriterSizedGraph("A", 1, sizeLog2);
    const uint16_t color = a.AddInput(ColorInput(2, "color", 1, 0, 0, 1));
    a.AddOutput(10, a.AddNode(UniformNode(Bound(color))));
    package.graphs.push_back(a);

    GraphSpec b = WriterSizedGraph("B", 3, sizeLog2);
    b.AddInput(RandomSeedInput(4, 7));
    b.AddOutput(11, b.AddNode(NoiseNode(Literal(0, 0, 0, 1), Literal(1, 1, 1, 1), Literal(4, 4, 0))));
    package.graphs.push_back(b);
    return package;
}

PackageSpec MakeFiveNodePackage(int32_t sizeLog2)
{
    PackageSpec package;
    GraphSpec graph = WriterSizedGraph("Material", 1, sizeLog2);
    graph.AddInput(RandomSeedInput(2, 1));
    graph.AddInput(TimeInput(3));
    const uint16_t noise = graph.AddNode(NoiseNode(Literal(0.1f, 0.2f, 0.1f, 1), Literal(0.6f, 0.9f, 0.4f, 1), Literal(16, 16, 0)));
    const uint16_t gradient = graph.AddNode(GradientNode(Literal(0, 0, 0, 1), Literal(1, 1, 1, 1), Literal(0.5f, 0.5f)));
    const uint16_t blend = graph.AddNode(BlendNode(noise, gradient, kBlendMultiply, Literal(0.75f)));
    const uint16_t levels = graph.AddNode(LevelsNode(blend, Literal(0.1f, 0.9f, 0.0f, 1.0f)));
    // The nodes form one chain, with noise 0 and gradient 1 feeding blend 2, then levels 3 and
    // scroll 4, the output.
    graph.AddOutput(10, graph.AddNode(ScrollNode(levels, Literal(0.1f, 0.05f))));
    package.graphs.push_back(graph);
    return package;
}

std::vector<NamedBytes> MakeFuzzSeeds()
{
    // An exponent of 3 asks for 8 by 8 outputs. The names serve as file names in
    // procedural-writer.
    return {{"seed-node-kinds", WritePackage(MakeNodeKindsPackage(3))},
            {"seed-two-prototypes", WritePackage(MakeTwoPrototypePackage(3))},
            {"seed-five-nodes", WritePackage(MakeFiveNodePackage(3))}};
}
} // namespace ProceduralWriter
