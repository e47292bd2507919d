#pragma once
#include "Scripts/Engine/GameObject.h"

namespace QuarnEngine
{
// Merges the meshes of game objects that never move, so that objects sharing a material draw together.
class StaticBatchingUtility : public scripting::ScriptObject
{
public:
    // The renderers of the game objects (and their children) are combined under staticBatchRoot, which
    // may be null. The caller's array may be reordered.
    static void CombineStatic(const scripting::Ref<GameObjectArray>& gameObjects, const scripting::Ref<GameObject>& staticBatchRoot);
};
} // namespace QuarnEngine
