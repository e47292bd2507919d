#include "Scripts/Engine/StaticBatchingUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Internal/LaterScriptCode.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct StaticBatchingWrapperSlots
{
    detail::WrapperSlot<later_script_code::CombineStatic> combineStatic{
        "QuarnEngine.StaticBatchingUtility::CombineStatic(QuarnEngine.GameObject[],QuarnEngine.GameObject)"};
};
StaticBatchingWrapperSlots g_StaticBatchingSlots;
} // namespace

void StaticBatchingUtility::CombineStatic(const scripting::Ref<GameObjectArray>& gameObjects, const scripting::Ref<GameObject>& staticBatchRoot)
{
    g_StaticBatchingSlots.combineStatic()(gameObjects.Get(), staticBatchRoot.Get());
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::StaticBatchingUtility, "QuarnEngine.dll", "QuarnEngine", "StaticBatchingUtility")
{
    c.Method<&QuarnEngine::StaticBatchingUtility::CombineStatic>("CombineStatic");
}
