#pragma once
#include <cstddef>
#include <cstdint>

struct AABB;
struct SceneNode;

// The five renderer lists one culling pass tests, in this order.
enum RendererListIndex : int32_t
{
    kStaticRendererList = 0,           // the render scene's static prefix (always empty here)
    kDynamicRendererList = 1,          // the render scene's other nodes
    kSceneIntermediateRendererList = 2, // the render scene's one-frame renderers
    kCameraIntermediateRendererList = 3, // the camera's own one-frame renderers
    kModuleRendererList = 4,           // renderers of an optional module
    kRendererListCount = 5,
};

// One list of renderers as culling reads it: parallel bounds and nodes.
struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    size_t count = 0;
};

// The indices into one renderer list that passed every culling test.
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
