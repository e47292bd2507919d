#pragma once
#include <cstdint>

#include "Scripts/Engine/GameObject.h"

namespace QuarnEngine
{
class Renderer;

// The order in which static batching takes game objects: by the object ID of the first shared
// material of their renderer, ascending, then by lightmap index. Objects without a renderer or
// material count as material 0 and sort among the others by that value.
class StaticBatchOrder : public scripting::ScriptObject
{
public:
    // -1, 0 or 1; the same reference gives 0 without looking at it.
    int32_t Compare(const scripting::Ref<GameObject>& a, const scripting::Ref<GameObject>& b);

    // The renderer beside the game object's mesh filter; null for a null or destroyed game object or
    // one without a mesh filter.
    static scripting::Ref<Renderer> RendererOf(const scripting::Ref<GameObject>& gameObject);
    // 0 for a null renderer or one without a first shared material.
    static int32_t MaterialIdOf(const scripting::Ref<Renderer>& renderer);
    // -1 for a null renderer.
    static int32_t LightmapIndexOf(const scripting::Ref<Renderer>& renderer);
};
} // namespace QuarnEngine
