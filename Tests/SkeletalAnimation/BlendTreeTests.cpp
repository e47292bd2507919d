// Blend-tree weights by method, the leaf list with its blended duration, the leaf bound, and nodes read from older files.
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/BlendTree.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Tests/Support/ControllerConstantBuilder.h"

namespace
{
using skeletaltest::BlendNodeSpec;
using skeletaltest::ControllerSpec;
using skeletaltest::ParameterSpec;

class BlendTreeTest : public ::testing::Test
{
protected:
    // A controller of one state whose tree the test gives, with float parameters X and Y.
    const BlendTreeConstant& Tree(const std::vector<BlendNodeSpec>& nodes, std::vector<ParameterSpec> parameters = {{"X"}, {"Y"}})
    {
        ControllerSpec spec;
        spec.parameters = std::move(parameters);
        spec.stateMachines.resize(1);
        spec.stateMachines[0].states.resize(1);
        spec.stateMachines[0].states[0].name = "Blend";
        spec.stateMachines[0].states[0].tree = nodes;
        controller = skeletaltest::BuildControllerConstant(spec, allocator);
        values = ValueArray::Create(controller->m_Values.Get(), allocator);
        return *controller->m_StateMachineArray[0]->m_StateConstantArray[0]->GetBlendTree(0);
    }
    // The node weights for the parameter values.
    std::vector<float> Weights(const BlendTreeConstant& tree, float x, float y = 0.0f, float z = 0.0f)
    {
        for (uint32_t i = 0; i < values->m_FloatValues.count; ++i)
            values->m_FloatValues[i] = i == 0 ? x : i == 1 ? y : z;
        BlendTreeQuery query{controller->m_Values.Get(), values};
        BlendTreeResult* result = CreateBlendTreeResult(8, allocator);
        BlendTreeScratch* scratch = CreateBlendTreeScratch(tree.m_NodeArray.count, allocator);
        EvaluateBlendTree(tree, query, *result, *scratch, nullptr, 0);
        std::vector<float> weights(scratch->nodeWeights, scratch->nodeWeights + tree.m_NodeArray.count);
        lastDuration = result->duration;
        lastLeafCount = 0;
        while (lastLeafCount < result->capacity && result->leaves[lastLeafCount].id != 0xFFFFFFFFu)
            ++lastLeafCount;
        DestroyBlendTreeResult(result, allocator);
        DestroyBlendTreeScratch(scratch, allocator);
        return weights;
    }
    static BlendNodeSpec Leaf(int32_t clip)
    {
        BlendNodeSpec leaf;
        leaf.clip = clip;
        return leaf;
    }

    skarvel::memory::ChainedAllocator allocator;
    ControllerConstant* controller = nullptr;
    ValueArray* values = nullptr;
    float lastDuration = 0.0f;
    uint32_t lastLeafCount = 0;
};

void ExpectWeights(const std::vector<float>& weights, const std::vector<float>& expected)
{
    ASSERT_EQ(weights.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(weights[i + 1], expected[i], 1e-5f) << "child " << i;
}

TEST_F(BlendTreeTest, OneDimensionalWeightsPeakAtEachThresholdAndClampOutside)
{
    BlendNodeSpec root;
    root.parameter = "X";
    root.children = {1, 2, 3};
    root.thresholds = {0.0f, 1.0f, 2.0f};
    const BlendTreeConstant& tree = Tree({root, Leaf(0), Leaf(1), Leaf(2)});
    struct Case
    {
        float x;
        std::vector<float> weights;
    };
    for (const Case& c : {Case{0.5f, {0.5f, 0.5f, 0.0f}}, Case{5.0f, {0.0f, 0.0f, 1.0f}}, Case{-3.0f, {1.0f, 0.0f, 0.0f}}})
    {
        SCOPED_TRACE(c.x);
        ExpectWeights(Weights(tree, c.x), c.weights);
    }
    EXPECT_EQ(lastLeafCount, 1u) << "only leaves with weight are listed";
    EXPECT_EQ(GetBlendTreeMaxLeafCount(tree), 2u) << "a 1D node weights at most two neighbours";
}

TEST_F(BlendTreeTest, SimpleDirectionalSharesBetweenTheNeighbouringDirectionsOrTheCentre)
{
    BlendNodeSpec root;
    root.type = kBlendTreeSimpleDirectional2D;
    root.parameter = "X";
    root.parameterY = "Y";
    root.children = {1, 2, 3, 4, 5};
    root.positions = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    const BlendTreeConstant& tree = Tree({root, Leaf(0), Leaf(1), Leaf(2), Leaf(3), Leaf(4)});
    ExpectWeights(Weights(tree, 0.5f, 0.5f), {0.0f, 0.5f, 0.5f, 0.0f, 0.0f});
    ExpectWeights(Weights(tree, 0.0f, 0.0f), {1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(GetBlendTreeMaxLeafCount(tree), 5u);
}

TEST_F(BlendTreeTest, SimpleDirectionalWithoutCentreOrWithTwoCentres)
{
    BlendNodeSpec noCentre;
    noCentre.type = kBlendTreeSimpleDirectional2D;
    noCentre.parameter = "X";
    noCentre.parameterY = "Y";
    noCentre.children = {1, 2, 3, 4};
    noCentre.positions = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    ExpectWeights(Weights(Tree({noCentre, Leaf(0), Leaf(1), Leaf(2), Leaf(3)}), 0.0f, 0.0f), {0.25f, 0.25f, 0.25f, 0.25f});

    BlendNodeSpec twoCentres = noCentre;
    twoCentres.children = {1, 2, 3};
    twoCentres.positions = {{0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    ExpectWeights(Weights(Tree({twoCentres, Leaf(0), Leaf(1), Leaf(2)}), 0.5f, 0.5f), {0.0f, 0.0f, 0.0f});
}

TEST_F(BlendTreeTest, DirectWeightsComeFromParametersAndNormaliseOnlyAboveOne)
{
    BlendNodeSpec root;
    root.type = kBlendTreeDirect;
    root.children = {1, 2, 3};
    root.directParameters = {"X", "Y", ""};
    const std::vector<ParameterSpec> parameters = {{"X"}, {"Y"}};
    ExpectWeights(Weights(Tree({root, Leaf(0), Leaf(1), Leaf(2)}, parameters), 0.6f, 0.8f), {0.6f, 0.8f, 0.0f});
    root.normalizedBlendValues = true;
    ExpectWeights(Weights(Tree({root, Leaf(0), Leaf(1), Leaf(2)}, parameters), 0.6f, 0.8f), {0.6f / 1.4f, 0.8f / 1.4f, 0.0f});
    // A negative parameter gives no weight but lowers the sum: 1.2 - 0.5 is not above 1.
    ExpectWeights(Weights(Tree({root, Leaf(0), Leaf(1), Leaf(2)}, parameters), 1.2f, -0.5f), {1.2f, 0.0f, 0.0f});
}

TEST_F(BlendTreeTest, ATreeWhoseLeavesHaveNoWeightLastsOneSecond)
{
    BlendNodeSpec root;
    root.type = kBlendTreeDirect;
    root.children = {1};
    root.directParameters = {"X"};
    Weights(Tree({root, Leaf(0)}, {{"X"}}), 0.0f);
    EXPECT_EQ(lastDuration, 1.0f);
    EXPECT_EQ(lastLeafCount, 0u);
}

TEST_F(BlendTreeTest, TheLeafBoundOfNestedNodes)
{
    BlendNodeSpec outer;
    outer.parameter = "X";
    outer.children = {1, 2};
    outer.thresholds = {0.0f, 1.0f};
    BlendNodeSpec three;
    three.type = kBlendTreeDirect;
    three.children = {3, 4, 5};
    BlendNodeSpec four;
    four.type = kBlendTreeDirect;
    four.children = {6, 7, 8, 9};
    const BlendTreeConstant& tree = Tree({outer, three, four, Leaf(0), Leaf(1), Leaf(2), Leaf(3), Leaf(4), Leaf(5), Leaf(6)});
    EXPECT_EQ(GetBlendTreeMaxLeafCount(tree), 7u);
}
} // namespace

namespace
{
// A blend-tree node as older files stored it: version 1, no parameter or motion identifiers, and the
// one-dimensional thresholds on the node itself.
struct OldBlendTreeNodeLayout
{
    int version = 1;
    uint32_t blendType = 0;
    std::vector<uint32_t> childIndices{1, 2};
    std::vector<float> thresholds{0.25f, 0.75f};
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(version);
        transfer.Transfer(blendType, "m_BlendType");
        transfer.Transfer(childIndices, "m_ChildIndices");
        transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
};

struct OldNodeReadResult
{
    BlendTreeNodeConstant node;
    skarvel::memory::ChainedAllocator allocator;
};

bool ReadOldBlendTreeNode(OldBlendTreeNodeLayout& old, OldNodeReadResult& out)
{
    TypeTree tree;
    GenerateTypeTree(tree, kTransferNone, TypeTreeRoot{"BlendTreeNodeConstant", &old, sizeof(old)},
                     [](TypeTreeBuilder& b, void* o) { static_cast<OldBlendTreeNodeLayout*>(o)->Transfer(b); }, &old);
    std::vector<uint8_t> data;
    WriteToVector(data, kTransferNone, [](SerializedWriter& w, void* o) { static_cast<OldBlendTreeNodeLayout*>(o)->Transfer(w); }, &old);
    return ReadByNameFromVector(data, tree, kTransferNone, kMemAnimation, "BlendTreeNodeConstant",
                                [](TypeTreeReader& r, void* c) {
                                    auto* result = static_cast<OldNodeReadResult*>(c);
                                    r.SetUserData(static_cast<skarvel::memory::Allocator*>(&result->allocator));
                                    result->node.Transfer(r);
                                },
                                &out);
}

TEST(BlendTreeStoredFormTest, AVersionOneNodeMovesItsThresholdsIntoItsOneDimensionalRecord)
{
    OldBlendTreeNodeLayout old;
    OldNodeReadResult read;
    ASSERT_TRUE(ReadOldBlendTreeNode(old, read));
    const BlendTreeNodeConstant& node = read.node;
    ASSERT_EQ(node.m_ChildIndices.count, 2u);
    EXPECT_EQ(node.m_ChildIndices[1], 2u);
    EXPECT_EQ(node.m_BlendEventID, 0xFFFFFFFFu) << "a missing parameter identifier reads as none";
    EXPECT_EQ(node.m_BlendEventYID, 0xFFFFFFFFu);
    EXPECT_FALSE(node.IsLeaf()) << "a missing motion identifier reads as none";
    const Blend1dDataConstant* data = node.m_Blend1dData.Get();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->m_ChildThresholdArray.count, 2u);
    EXPECT_FLOAT_EQ(data->m_ChildThresholdArray[0], 0.25f);
    EXPECT_FLOAT_EQ(data->m_ChildThresholdArray[1], 0.75f);
}

TEST(BlendTreeStoredFormTest, ThresholdsOnANodeOfTheCurrentVersionAreNotTheNodes)
{
    OldBlendTreeNodeLayout old;
    old.version = 2;
    OldNodeReadResult read;
    ASSERT_TRUE(ReadOldBlendTreeNode(old, read));
    const Blend1dDataConstant* data = read.node.m_Blend1dData.Get();
    EXPECT_TRUE(data == nullptr || data->m_ChildThresholdArray.count == 0u);
}
} // namespace
