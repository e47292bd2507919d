#pragma once
// Packages of the procedural-texture kit described in code and written in its package format
// (Platform/ProceduralTextureKit/README.md), with the canned packages the tests, the fuzz seeds and
// the benchmark use.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ProceduralWriter
{
enum NodeKind : uint8_t
{
    kUniform = 1,
    kGradient = 2,
    kChecker = 3,
    kNoise = 4,
    kBlend = 5,
    kLevels = 6,
    kImage = 7,
    kScroll = 8,
};

enum BlendMode
{
    kBlendMix = 0,
    kBlendMultiply = 1,
    kBlendAdd = 2,
};

struct InputSpec
{
    uint32_t identifier = 0;
    std::string name;
    uint32_t type = 0;
    uint32_t defaults[4] = {}; // float bits for float types
    float minimum = 0.0f;
    float maximum = 1.0f;
    std::vector<std::pair<int32_t, std::string>> enumItems;
};

struct ParamSpec
{
    bool bound = false; // bound: the value of graph input `input`
    uint16_t input = 0;
    float literal[4] = {};
};

struct NodeSpec
{
    uint8_t kind = 0;
    std::vector<uint16_t> sources;
    std::vector<ParamSpec> params;
};

struct OutputSpec
{
    uint32_t identifier = 0;
    uint16_t node = 0;
};

struct GraphSpec
{
    std::string name;
    std::vector<InputSpec> inputs;
    std::vector<NodeSpec> nodes;
    std::vector<OutputSpec> outputs;

    // Each returns the index of what it added.
    uint16_t AddInput(const InputSpec& input);
    uint16_t AddNode(const NodeSpec& node);
    void AddOutput(uint32_t identifier, uint16_t node) { outputs.push_back({identifier, node}); }
};

struct PackageSpec
{
    std::vector<GraphSpec> graphs;
};

std::vector<uint8_t> WritePackage(const PackageSpec& package);

ParamSpec Literal(float x, float y = 0.0f, float z = 0.0f, float w = 0.0f);
ParamSpec Bound(uint16_t input);

InputSpec FloatInput(uint32_t identifier, const std::string& name, uint32_t type, const float values[4], float minimum = 0.0f,
                     float maximum = 1.0f);
InputSpec ColorInput(uint32_t identifier, const std::string& name, float r, float g, float b, float a);
InputSpec IntegerInput(uint32_t identifier, const std::string& name, uint32_t type, const int32_t values[4], float minimum = 0.0f,
                       float maximum = 1.0f);
InputSpec OutputSizeInput(uint32_t identifier, int32_t widthLog2, int32_t heightLog2);
InputSpec RandomSeedInput(uint32_t identifier, int32_t seed);
InputSpec TimeInput(uint32_t identifier);
InputSpec ImageInput(uint32_t identifier, const std::string& name, uint32_t pixelFormat);

NodeSpec UniformNode(const ParamSpec& color);
NodeSpec GradientNode(const ParamSpec& from, const ParamSpec& to, const ParamSpec& direction);
NodeSpec CheckerNode(const ParamSpec& even, const ParamSpec& odd, const ParamSpec& cells);
// cells: (cells across, cells down, seed offset).
NodeSpec NoiseNode(const ParamSpec& low, const ParamSpec& high, const ParamSpec& cells);
NodeSpec BlendNode(uint16_t back, uint16_t front, BlendMode mode, const ParamSpec& opacity);
// levels: (input low, input high, output low, output high).
NodeSpec LevelsNode(uint16_t source, const ParamSpec& levels);
NodeSpec ImageNode(uint16_t imageInput);
// speed: texture sides per second of "$time", across and down.
NodeSpec ScrollNode(uint16_t source, const ParamSpec& speed);

// One graph per node kind, named after it ("Uniform", "Gradient", "Checker", "Noise", "Blend",
// "Levels", "Image", "Scroll"), each with "$outputsize" at 2^sizeLog2 a side; "Noise" has
// "$randomseed", "Scroll" has "$time", "Image" an image input of that pixel format.
PackageSpec MakeNodeKindsPackage(int32_t sizeLog2 = 5, uint32_t imagePixelFormat = 0);
// Graphs "A" (a uniform colour from its input "color", with "$outputsize") and "B" (value noise
// with "$outputsize" and "$randomseed"); identifiers from 1.
PackageSpec MakeTwoPrototypePackage(int32_t sizeLog2 = 4);
// One graph "Material" of five nodes (noise, gradient, blend, levels, scroll) with "$outputsize",
// "$randomseed" and "$time": the benchmark's graph.
PackageSpec MakeFiveNodePackage(int32_t sizeLog2);

struct NamedBytes
{
    std::string name;
    std::vector<uint8_t> bytes;
};
// The fuzz target's seeds: the canned packages.
std::vector<NamedBytes> MakeFuzzSeeds();
} // namespace ProceduralWriter
