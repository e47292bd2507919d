#pragma once
#include <cstdint>

namespace skarvel::memory
{
class Allocator;
}
struct BlendTreeConstant;
struct BlendTreeNodeConstant;
struct ControllerClipSet;
struct ValueArray;
struct ValueArrayConstant;

// Blend-tree evaluation: the weight of every node from the controller's parameters, the list of leaves
// with weight, and the duration of the blended motion.

struct BlendTreeQuery
{
    const ValueArrayConstant* parameterDescription = nullptr;
    const ValueArray* parameterValues = nullptr;
};

struct BlendTreeLeaf
{
    float weight = 0.0f;
    // 0xFFFFFFFF ends the used entries.
    uint32_t id = 0;
    float reciprocalDuration = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
};

struct BlendTreeResult
{
    BlendTreeLeaf* leaves = nullptr;
    uint32_t capacity = 0;
    float duration = 0.0f;
};

struct BlendTreeScratch
{
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    int32_t* neighbourScratch = nullptr;
    // Two floats per child.
    float* pointScratch = nullptr;
    uint32_t count = 0;
};

BlendTreeQuery* CreateBlendTreeQuery(skarvel::memory::Allocator& allocator);
void DestroyBlendTreeQuery(BlendTreeQuery* input, skarvel::memory::Allocator& allocator);
BlendTreeResult* CreateBlendTreeResult(uint32_t capacity, skarvel::memory::Allocator& allocator);
void DestroyBlendTreeResult(BlendTreeResult* output, skarvel::memory::Allocator& allocator);
BlendTreeScratch* CreateBlendTreeScratch(uint32_t count, skarvel::memory::Allocator& allocator);
void DestroyBlendTreeScratch(BlendTreeScratch* workspace, skarvel::memory::Allocator& allocator);

// The most leaves that can have weight at once; 0 for a tree without nodes.
uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree);
// Weights the nodes and lists the leaves with weight (in node order); the clip set gives each leaf's
// clip length, leaf k of this tree being clip binding leafBase + k.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeQuery& input, BlendTreeResult& output, BlendTreeScratch& workspace,
                       const ControllerClipSet* leafClips, uint32_t leafBase);
// The child weights of one inner node for the parameter values.
void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& workspace, float* weights, float x, float y);
