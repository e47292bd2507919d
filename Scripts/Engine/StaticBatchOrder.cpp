/*
 * Ranks game objects for static batching by two integer keys read from the renderer found beside
 * each mesh filter. Compare looks up both renderers once, orders by material ID, and reads
 * lightmap indices only when the IDs tie. The key helpers answer a null renderer with a fixed
 * value, so Compare needs no null checks of its own.
 */
#include "Scripts/Engine/StaticBatchOrder.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/Renderer.h"

namespace QuarnEngine
{
namespace
{
// Compares rather than subtracts, because a - b would overflow for keys such as -2000000000 and
// 2000000000.
int32_t StaticBatchOrderSign(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

int32_t StaticBatchOrder::Compare(const scripting::Ref<GameObject>& a, const scripting::Ref<GameObject>& b)
{
    if (a.Get() == b.Get())
        return 0;
    const scripting::Ref<Renderer> ra = RendererOf(a);
    const scripting::Ref<Renderer> rb = RendererOf(b);
    const int32_t byMaterial = StaticBatchOrderSign(MaterialIdOf(ra), MaterialIdOf(rb));
    if (byMaterial != 0)
        return byMaterial;
    // Different objects can tie: two without renderers compare 0 with 0, then -1 with -1, and give
    // 0.
    return StaticBatchOrderSign(LightmapIndexOf(ra), LightmapIndexOf(rb));
}

scripting::Ref<Renderer> StaticBatchOrder::RendererOf(const scripting::Ref<GameObject>& gameObject)
{
    // OperatorEqual also treats a destroyed object as null, which a plain pointer test would miss.
    if (Object::OperatorEqual(gameObject, nullptr))
        return nullptr;
    const scripting::Ref<Component> filter = gameObject->GetComponent(scripting::ClassOf<MeshFilter>());
    if (Object::OperatorEqual(filter, nullptr))
        return nullptr;
    return filter->GetComponent<Renderer>();
}

int32_t StaticBatchOrder::MaterialIdOf(const scripting::Ref<Renderer>& renderer)
{
    if (Object::OperatorEqual(renderer, nullptr))
        return 0;
    const scripting::Ref<Material> material = renderer->get_sharedMaterial();
    if (Object::OperatorEqual(material, nullptr))
        return 0;
    return material->GetObjectId();
}

int32_t StaticBatchOrder::LightmapIndexOf(const scripting::Ref<Renderer>& renderer)
{
    if (Object::OperatorEqual(renderer, nullptr))
        return -1;
    return renderer->get_lightmapIndex();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::StaticBatchOrder, "QuarnEngine.dll", "QuarnEngine", "StaticBatchOrder")
{
    using QuarnEngine::StaticBatchOrder;
    c.Method<&StaticBatchOrder::Compare>("Compare");
    c.Method<&StaticBatchOrder::RendererOf>("RendererOf");
    c.Method<&StaticBatchOrder::MaterialIdOf>("MaterialIdOf");
    c.Method<&StaticBatchOrder::LightmapIndexOf>("LightmapIndexOf");
}
