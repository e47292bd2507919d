#pragma once
#include <cstdint>

class BaseRenderer;

// One registered renderer as culling sees it, without touching the renderer.
struct SceneNode
{
    BaseRenderer* renderer = nullptr; // null only for a static placeholder
    uint32_t layer = 0;
    int32_t staticObjectIndex = -1; // reserved for nodes mirroring occlusion data; always -1 here
    uint16_t lodDataIndex = 0;
    uint16_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    bool needsWillRenderCallback = false;
    bool boundsDirty = false;    // the handle is queued in the dirty-bounds list
    bool removalPending = false; // the handle is queued for removal; culling treats it as not visible
};
