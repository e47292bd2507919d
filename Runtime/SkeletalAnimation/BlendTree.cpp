#include "Runtime/SkeletalAnimation/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
constexpr float kBlendTreePi = 3.14159265f;

template<class T>
T* BlendTreeNewArray(uint32_t count, skarvel::memory::Allocator& allocator, const T& initial)
{
    if (count == 0)
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T)));
    if (elements != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) T(initial);
    return elements;
}

// A float parameter by identifier; false when the description has none.
bool BlendTreeParameter(const BlendTreeQuery& input, uint32_t id, float& value)
{
    const int32_t index = FindValueIndex(input.parameterDescription, id);
    if (index < 0 || input.parameterValues == nullptr)
        return false;
    const ValueConstant& entry = input.parameterDescription->m_ValueArray[uint32_t(index)];
    if (entry.m_Index >= input.parameterValues->m_FloatValues.count)
        return false;
    value = input.parameterValues->m_FloatValues[entry.m_Index];
    return true;
}

const BlendTreeNodeConstant* BlendTreeNode(const BlendTreeConstant& tree, uint32_t index)
{
    return index < tree.m_NodeArray.count ? tree.m_NodeArray[index].Get() : nullptr;
}

// The children of the node that lie after it and inside the tree: every other index would visit a node
// twice or outside the array, so such a node is taken as having no children.
bool BlendTreeChildrenValid(const BlendTreeConstant& tree, const BlendTreeNodeConstant& node, uint32_t index)
{
    for (uint32_t c = 0; c < node.m_ChildIndices.count; ++c)
        if (node.m_ChildIndices[c] <= index || node.m_ChildIndices[c] >= tree.m_NodeArray.count)
            return false;
    return true;
}

uint32_t BlendTreeNodeLeafCount(const BlendTreeConstant& tree, uint32_t index, uint32_t depth)
{
    const BlendTreeNodeConstant* node = BlendTreeNode(tree, index);
    if (node == nullptr)
        return 0;
    if (node->IsLeaf())
        return 1;
    if (depth > tree.m_NodeArray.count || !BlendTreeChildrenValid(tree, *node, index))
        return 0;
    uint32_t count = 0;
    if (node->m_BlendType != kBlendTree1D)
    {
        for (uint32_t c = 0; c < node->m_ChildIndices.count; ++c)
            count += BlendTreeNodeLeafCount(tree, node->m_ChildIndices[c], depth + 1);
        return count;
    }
    // A one-dimensional node gives weight to at most two neighbouring children.
    uint32_t previous = 0;
    for (uint32_t c = 0; c < node->m_ChildIndices.count; ++c)
    {
        const uint32_t current = BlendTreeNodeLeafCount(tree, node->m_ChildIndices[c], depth + 1);
        count = std::max(count, previous + current);
        previous = current;
    }
    return count;
}

void BlendTree1D(const Blend1dDataConstant& data, uint32_t n, float* weights, float x)
{
    if (data.m_ChildThresholdArray.count < n || n == 0)
    {
        std::fill(weights, weights + n, 0.0f);
        return;
    }
    const float* t = data.m_ChildThresholdArray.begin();
    x = std::clamp(x, t[0], std::max(t[0], t[n - 1]));
    for (uint32_t i = 0; i < n; ++i)
    {
        float w;
        if (t[i] <= x)
        {
            if (i + 1 == n)
                w = 1.0f;
            else
            {
                const float b = t[i + 1];
                // Two equal thresholds with x on them: the first of the two takes the weight.
                w = b < x ? 0.0f : (b == t[i] ? 1.0f : (x - b) / (t[i] - b));
            }
            if (i > 0 && t[i - 1] == t[i] && t[i] == x)
                w = 0.0f;
        }
        else
        {
            if (i == 0)
                w = 1.0f;
            else
            {
                const float b = t[i - 1];
                w = b > x ? 0.0f : (x - b) / (t[i] - b);
            }
        }
        weights[i] = w;
    }
}

void BlendTreeSimpleDirectional(const Blend2dDataConstant& data, uint32_t n, float* weights, float x, float y)
{
    std::fill(weights, weights + n, 0.0f);
    if (data.m_ChildPositionArray.count < n || n == 0)
        return;
    const Vector2fConstant* p = data.m_ChildPositionArray.begin();
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    if (x == 0.0f && y == 0.0f)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (p[i].x == 0.0f && p[i].y == 0.0f)
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1, left = -1, right = -1;
    float leftDot = -100000.0f, rightDot = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (p[i].x == 0.0f && p[i].y == 0.0f)
        {
            if (centre >= 0)
                return; // two centre children: all weights 0
            centre = int32_t(i);
            continue;
        }
        const float length = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
        const float ux = p[i].x / length, uy = p[i].y / length;
        const float dot = ux * x + uy * y;
        const float cross = ux * y - uy * x;
        if (cross > 0.0f)
        {
            if (dot > leftDot)
                leftDot = dot, left = int32_t(i);
        }
        else if (dot > rightDot)
            rightDot = dot, right = int32_t(i);
    }
    float wc = 1.0f;
    if (left >= 0 && right >= 0)
    {
        const Vector2fConstant& a = p[left];
        const Vector2fConstant& b = p[right];
        const float det = a.x * b.y - a.y * b.x;
        float wa = (b.y * x - b.x * y) / det;
        float wb = (a.x * y - a.y * x) / det;
        wc = 1.0f - wa - wb;
        if (wc < 0.0f)
        {
            const float sum = wa + wb;
            wa /= sum;
            wb /= sum;
            wc = 0.0f;
        }
        else if (wc > 1.0f)
        {
            wc = 1.0f;
            wa = wb = 0.0f;
        }
        weights[left] = wa;
        weights[right] = wb;
    }
    if (centre >= 0)
        weights[centre] = wc;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += wc / float(n);
}

void BlendTreeNormalise(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    if (sum > 0.0f)
    {
        const float inverse = 1.0f / sum;
        for (uint32_t i = 0; i < n; ++i)
            weights[i] *= inverse;
    }
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
}

bool BlendTreeFreeformArraysFit(const Blend2dDataConstant& data, uint32_t n)
{
    return data.m_ChildPositionArray.count >= n && data.m_ChildPairVectorArray.count >= n * n && data.m_ChildPairAvgMagInvArray.count >= n * n &&
           data.m_ChildNeighborListArray.count >= n;
}

void BlendTreeFreeformDirectional(const Blend2dDataConstant& data, uint32_t n, float* weights, float* points, float x, float y)
{
    if (n == 0)
        return;
    if (!BlendTreeFreeformArraysFit(data, n) || data.m_ChildMagnitudeArray.count < n)
    {
        std::fill(weights, weights + n, 0.0f);
        return;
    }
    const Vector2fConstant* p = data.m_ChildPositionArray.begin();
    const float h = std::sqrt(x * x + y * y);
    const bool origin = x == 0.0f && y == 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float pl = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
        float angle = 0.0f;
        if (!origin && pl > 0.0f)
        {
            angle = std::acos(std::clamp((p[i].x * x + p[i].y * y) / (h * pl), -1.0f, 1.0f));
            if (p[i].x * y - p[i].y * x < 0.0f)
                angle = -angle;
        }
        points[2 * i] = angle;
        points[2 * i + 1] = h - data.m_ChildMagnitudeArray[i];
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const bool iAtOrigin = p[i].x == 0.0f && p[i].y == 0.0f;
        float w = 1.0f - std::trunc(std::fabs(points[2 * i])) / kBlendTreePi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_NeighborArray.count; ++k)
        {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j >= n)
                continue;
            const uint32_t pair = i + j * n;
            float vx = data.m_ChildPairVectorArray[pair].x;
            const float vy = data.m_ChildPairVectorArray[pair].y;
            const float m = data.m_ChildPairAvgMagInvArray[pair];
            float a = points[2 * i];
            const float r = m * points[2 * i + 1];
            const bool jAtOrigin = p[j].x == 0.0f && p[j].y == 0.0f;
            if (iAtOrigin)
                vx = points[2 * j];
            else if (jAtOrigin)
                vx = a;
            else if (vx == 0.0f || origin)
                a = vx;
            const float influence = 1.0f - (vx * a + vy * r) / (vx * vx + vy * vy);
            if (influence <= 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, influence);
        }
        weights[i] = w;
    }
    BlendTreeNormalise(weights, n);
}

void BlendTreeFreeformCartesian(const Blend2dDataConstant& data, uint32_t n, float* weights, float* points, float x, float y)
{
    if (n == 0)
        return;
    if (!BlendTreeFreeformArraysFit(data, n))
    {
        std::fill(weights, weights + n, 0.0f);
        return;
    }
    const Vector2fConstant* p = data.m_ChildPositionArray.begin();
    for (uint32_t i = 0; i < n; ++i)
    {
        points[2 * i] = x - p[i].x;
        points[2 * i + 1] = y - p[i].y;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        float w = 1.0f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < neighbours.m_NeighborArray.count; ++k)
        {
            const uint32_t j = neighbours.m_NeighborArray[k];
            if (j == i || j >= n)
                continue;
            const uint32_t pair = i + j * n;
            const float influence =
                1.0f - (points[2 * i] * data.m_ChildPairVectorArray[pair].x + points[2 * i + 1] * data.m_ChildPairVectorArray[pair].y) *
                           data.m_ChildPairAvgMagInvArray[pair];
            if (influence < 0.0f)
            {
                w = 0.0f;
                break;
            }
            w = std::min(w, influence);
        }
        weights[i] = w;
    }
    BlendTreeNormalise(weights, n);
}
} // namespace

BlendTreeQuery* CreateBlendTreeQuery(skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendTreeQuery), 8);
    return memory != nullptr ? new (memory) BlendTreeQuery() : nullptr;
}

void DestroyBlendTreeQuery(BlendTreeQuery* input, skarvel::memory::Allocator& allocator)
{
    if (input != nullptr)
        allocator.Deallocate(input);
}

BlendTreeResult* CreateBlendTreeResult(uint32_t capacity, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendTreeResult), 8);
    if (memory == nullptr)
        return nullptr;
    auto* output = new (memory) BlendTreeResult();
    output->leaves = BlendTreeNewArray(capacity, allocator, BlendTreeLeaf());
    output->capacity = output->leaves != nullptr ? capacity : 0;
    return output;
}

void DestroyBlendTreeResult(BlendTreeResult* output, skarvel::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->leaves != nullptr)
        allocator.Deallocate(output->leaves);
    allocator.Deallocate(output);
}

BlendTreeScratch* CreateBlendTreeScratch(uint32_t count, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(BlendTreeScratch), 8);
    if (memory == nullptr)
        return nullptr;
    auto* workspace = new (memory) BlendTreeScratch();
    workspace->nodeWeights = BlendTreeNewArray(count, allocator, 0.0f);
    workspace->childWeights = BlendTreeNewArray(count, allocator, 0.0f);
    workspace->neighbourScratch = BlendTreeNewArray(count, allocator, int32_t(0));
    workspace->pointScratch = BlendTreeNewArray(2 * count, allocator, 0.0f);
    const bool complete = workspace->nodeWeights != nullptr && workspace->childWeights != nullptr && workspace->neighbourScratch != nullptr &&
                          workspace->pointScratch != nullptr;
    workspace->count = complete ? count : 0;
    return workspace;
}

void DestroyBlendTreeScratch(BlendTreeScratch* workspace, skarvel::memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (void* array : {static_cast<void*>(workspace->nodeWeights), static_cast<void*>(workspace->childWeights),
                        static_cast<void*>(workspace->neighbourScratch), static_cast<void*>(workspace->pointScratch)})
        if (array != nullptr)
            allocator.Deallocate(array);
    allocator.Deallocate(workspace);
}

uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree)
{
    return tree.m_NodeArray.count == 0 ? 0 : BlendTreeNodeLeafCount(tree, 0, 0);
}

void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& workspace, float* weights, float x, float y)
{
    const uint32_t n = node.m_ChildIndices.count;
    switch (node.m_BlendType)
    {
        case kBlendTree1D:
            if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
                BlendTree1D(*data, n, weights, x);
            else
                std::fill(weights, weights + n, 0.0f);
            break;
        case kBlendTreeSimpleDirectional2D:
        case kBlendTreeFreeformDirectional2D:
        case kBlendTreeFreeformCartesian2D:
        {
            const Blend2dDataConstant* data = node.m_Blend2dData.Get();
            if (data == nullptr)
                std::fill(weights, weights + n, 0.0f);
            else if (node.m_BlendType == kBlendTreeSimpleDirectional2D)
                BlendTreeSimpleDirectional(*data, n, weights, x, y);
            else if (node.m_BlendType == kBlendTreeFreeformDirectional2D)
                BlendTreeFreeformDirectional(*data, n, weights, workspace.pointScratch, x, y);
            else
                BlendTreeFreeformCartesian(*data, n, weights, workspace.pointScratch, x, y);
            break;
        }
        default: std::fill(weights, weights + n, 0.0f); break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeQuery& input, BlendTreeResult& output, BlendTreeScratch& workspace,
                       const ControllerClipSet* leafClips, uint32_t leafBase)
{
    for (uint32_t i = 0; i < output.capacity; ++i)
        output.leaves[i].id = 0xFFFFFFFFu;
    output.duration = 0.0f;
    const uint32_t nodeCount = tree.m_NodeArray.count;
    if (nodeCount == 0 || nodeCount > workspace.count)
        return;
    std::fill(workspace.nodeWeights, workspace.nodeWeights + nodeCount, 0.0f);
    workspace.nodeWeights[0] = 1.0f;
    uint32_t leafCounter = 0;
    uint32_t used = 0;
    float total = 0.0f;
    for (uint32_t k = 0; k < nodeCount; ++k)
    {
        const BlendTreeNodeConstant* node = BlendTreeNode(tree, k);
        if (node == nullptr)
            continue;
        const float weight = workspace.nodeWeights[k];
        if (node->IsLeaf())
        {
            if (weight > 0.0f && used < output.capacity)
            {
                BlendTreeLeaf& leaf = output.leaves[used++];
                leaf.weight = weight;
                leaf.id = node->m_ClipID;
                leaf.reciprocalDuration = node->m_Duration != 0.0f ? 1.0f / node->m_Duration : 1.0f;
                leaf.mirror = node->m_Mirror;
                leaf.cycleOffset = node->m_CycleOffset;
                float length = 0.0f;
                const uint32_t record = leafBase + leafCounter;
                if (leafClips != nullptr && record < leafClips->clipCount && leafClips->clipBindings[record].clipConstant != nullptr)
                {
                    const ClipMuscleConstant& clip = *leafClips->clipBindings[record].clipConstant;
                    length = clip.m_StopTime - clip.m_StartTime;
                }
                output.duration += std::fabs(length * node->m_Duration) * weight;
                total += weight;
            }
            ++leafCounter;
            continue;
        }
        const uint32_t n = node->m_ChildIndices.count;
        if (n == 0 || n > workspace.count || !BlendTreeChildrenValid(tree, *node, k))
            continue;
        float* childWeights = workspace.childWeights;
        bool computed = true;
        if (node->m_BlendType == kBlendTreeDirect)
        {
            const BlendDirectDataConstant* data = node->m_BlendDirectData.Get();
            float sum = 0.0f;
            for (uint32_t c = 0; c < n; ++c)
            {
                float v = 0.0f;
                if (data != nullptr && c < data->m_ChildBlendEventIDArray.count && data->m_ChildBlendEventIDArray[c] != 0xFFFFFFFFu)
                    BlendTreeParameter(input, data->m_ChildBlendEventIDArray[c], v);
                childWeights[c] = std::max(v, 0.0f);
                sum += v;
            }
            if (data != nullptr && data->m_NormalizedBlendValues && sum > 1.0f)
                for (uint32_t c = 0; c < n; ++c)
                    childWeights[c] /= sum;
        }
        else
        {
            float x = 0.0f, y = 0.0f;
            computed = BlendTreeParameter(input, node->m_BlendEventID, x);
            if (computed && node->m_BlendType != kBlendTree1D)
                computed = BlendTreeParameter(input, node->m_BlendEventYID, y);
            if (computed)
                ComputeChildWeights(*node, workspace, childWeights, x, y);
        }
        // A node whose parameters are missing passes no weight on.
        for (uint32_t c = 0; c < n; ++c)
            workspace.nodeWeights[node->m_ChildIndices[c]] = computed ? childWeights[c] * weight : 0.0f;
    }
    if (total == 0.0f)
        output.duration = 1.0f;
    else if (total < 1.0f)
        output.duration /= total;
}
