/*
 * Forwards sorting order, layer ID and layer name to the renderer on the same object, keeping no
 * copy of the values. Every accessor goes through SiblingRenderer, which looks the component up on
 * first use and keeps the reference in cachedRenderer.
 */
#include "Scripts/Kits/Skarvik/K2KSorter.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
K2KSorter::K2KSorter() = default;
K2KSorter::~K2KSorter() = default;

QuarnEngine::Renderer& K2KSorter::SiblingRenderer()
{
    // A lookup that finds nothing leaves the field empty, so the next access searches again.
    if (!cachedRenderer)
        cachedRenderer = GetComponent<QuarnEngine::Renderer>();
    // A missing renderer raises the null-reference error.
    return *cachedRenderer;
}

// The getters cannot be const, since the first access may have to fill the cached reference.
int32_t K2KSorter::get_SortingOrder() { return SiblingRenderer().get_sortingOrder(); }
void K2KSorter::set_SortingOrder(int32_t value) { SiblingRenderer().set_sortingOrder(value); }
int32_t K2KSorter::get_SortingLayerID() { return SiblingRenderer().get_sortingLayerID(); }
void K2KSorter::set_SortingLayerID(int32_t value) { SiblingRenderer().set_sortingLayerID(value); }
std::string K2KSorter::get_SortingLayerName() { return SiblingRenderer().get_sortingLayerName(); }
void K2KSorter::set_SortingLayerName(const std::string& value) { SiblingRenderer().set_sortingLayerName(value); }
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KSorter, FsmStoredNames::kBreakableSpritesKit, "K2KSorter", K2K_SORTER_FIELDS)
{
    using Skarvik::K2KSorter;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Sorter");
    // Declares the component that all the accessors above depend on.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Renderer>());
    c.Property<&K2KSorter::get_SortingOrder, &K2KSorter::set_SortingOrder>("SortingOrder");
    c.Property<&K2KSorter::get_SortingLayerID, &K2KSorter::set_SortingLayerID>("SortingLayerID");
    c.Property<&K2KSorter::get_SortingLayerName, &K2KSorter::set_SortingLayerName>("SortingLayerName");
}
