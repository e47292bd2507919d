/*
 * Turns a change to a rect transform into a layout request for its outermost affected root, then
 * carries that request out when the registry reaches the layout stage. MarkForRebuild climbs from
 * the changed rect through parents with an active layout group and queues a rebuilder for the last
 * one reached. Rebuild then walks the subtree four times: sizes are calculated from the leaves up
 * and applied from the root down, first for widths, then for heights. The walks share one filter
 * for inactive behaviours and borrow their component lists from a pool, so each borrowed list has
 * to go back.
 */
#include "Scripts/UI/LayoutRebuilder.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/TempListPool.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
using LayoutComponentRef = scripting::Ref<Component>;
using LayoutComponentPool = TempListPool<LayoutComponentRef>;

bool LayoutIsAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

// The rect transform among the transform's children or parents, or null for a plain transform.
scripting::Ref<RectTransform> LayoutAsRect(const scripting::Ref<Transform>& transform)
{
    // A null transform also comes out as null, so callers can pass a missing parent and leave the
    // test to LayoutIsAlive.
    return scripting::Ref<RectTransform>(dynamic_cast<RectTransform*>(transform.Get()));
}

// Fills the pooled list with the components of the rect transform's object that implement I.
template<class I>
void CollectLayoutComponents(const scripting::Ref<RectTransform>& rect, const scripting::Ref<LayoutRebuilder::ComponentList>& list)
{
    rect->GetComponentsForListInternal(scripting::ClassOf<I>(), scripting::Ref<scripting::ScriptObject>(list));
}

// Whether the object of rect has an active component implementing I.
template<class I>
bool HasActiveLayoutComponent(const scripting::Ref<RectTransform>& rect)
{
    if (!LayoutIsAlive(scripting::Ref<Object>(rect)))
        return false;
    auto list = LayoutComponentPool::Get();
    CollectLayoutComponents<I>(rect, list);
    LayoutRebuilder::RemoveInactiveBehaviours(*list);
    // Read before the release, because the list belongs to the pool again afterwards.
    const bool any = list->Count() > 0;
    LayoutComponentPool::Release(list);
    return any;
}

// Bottom-up: children first, then the items of this object. An object without active items ends
// the descent.
void LayoutCalculatePass(const scripting::Ref<RectTransform>& rect, void (*action)(LayoutItem&))
{
    // Also stops at children that are plain transforms, which LayoutAsRect turned into null.
    if (!LayoutIsAlive(scripting::Ref<Object>(rect)))
        return;
    // Each level of the recursion keeps its own list until its children are done, so a subtree
    // nested five deep holds up to five pooled lists at once.
    auto list = LayoutComponentPool::Get();
    CollectLayoutComponents<LayoutItem>(rect, list);
    LayoutRebuilder::RemoveInactiveBehaviours(*list);
    if (list->Count() > 0)
    {
        // The children have to finish first, because a layout group's own totals are sums of its
        // children's sizes.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            LayoutCalculatePass(LayoutAsRect(rect->GetChild(i)), action);
        for (int32_t i = 0; i < list->Count(); ++i)
            if (auto* item = dynamic_cast<LayoutItem*>((*list)[i].Get()))
                action(*item);
    }
    LayoutComponentPool::Release(list);
}

// Top-down: the object's self-sizing controllers, then its other controllers, then the children.
void LayoutApplyPass(const scripting::Ref<RectTransform>& rect, void (*action)(LayoutController&))
{
    if (!LayoutIsAlive(scripting::Ref<Object>(rect)))
        return;
    auto list = LayoutComponentPool::Get();
    CollectLayoutComponents<LayoutController>(rect, list);
    LayoutRebuilder::RemoveInactiveBehaviours(*list);
    // An object without an active controller ends the descent, so controllers further below it are
    // not run by this request.
    if (list->Count() > 0)
    {
        // Self-sizing controllers run first because they change this object's own rect, and the
        // controllers in the next loop divide that rect among the children.
        for (int32_t i = 0; i < list->Count(); ++i)
            if (auto* controller = dynamic_cast<LayoutController*>((*list)[i].Get()); controller && dynamic_cast<SelfLayoutController*>(controller))
                action(*controller);
        for (int32_t i = 0; i < list->Count(); ++i)
            if (auto* controller = dynamic_cast<LayoutController*>((*list)[i].Get()); controller && !dynamic_cast<SelfLayoutController*>(controller))
                action(*controller);
        // Children come last, so that their controllers work with the sizes this object has just
        // given them.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            LayoutApplyPass(LayoutAsRect(rect->GetChild(i)), action);
    }
    LayoutComponentPool::Release(list);
}

// These small adapters let one calculate walk and one apply walk serve both axes.
void LayoutCalculateWidths(LayoutItem& item)
{
    item.CalculateWidths();
}
void LayoutCalculateHeights(LayoutItem& item)
{
    item.CalculateHeights();
}
void LayoutApplyWidths(LayoutController& controller)
{
    controller.ApplyWidths();
}
void LayoutApplyHeights(LayoutController& controller)
{
    controller.ApplyHeights();
}
} // namespace

LayoutItem::~LayoutItem() = default;
LayoutController::~LayoutController() = default;
ChildLayoutController::~ChildLayoutController() = default;
SelfLayoutController::~SelfLayoutController() = default;
LayoutIgnorer::~LayoutIgnorer() = default;

LayoutRebuilder::LayoutRebuilder(scripting::Ref<RectTransform> target) : m_Target(std::move(target))
{
    // Reads m_Target because the parameter has already been moved from. The hash is taken once, so
    // it stays the same while the request is queued, whatever happens to the target; a null target
    // hashes to 0.
    m_CachedHash = m_Target ? m_Target->GetHashCode() : 0;
}

void LayoutRebuilder::EnsureReapplyHandler()
{
    // A function-local static is initialised once, so the handler is subscribed a single time
    // however often this is called.
    static const bool s_Subscribed = [] {
        RectTransform::add_reapplyDrivenProperties(RectTransform::DrivenPropertiesHandler::FromFunction(&OnDrivenPropertiesReapply));
        return true;
    }();
    (void)s_Subscribed;
}

void LayoutRebuilder::OnDrivenPropertiesReapply(scripting::Ref<RectTransform> rect)
{
    MarkForRebuild(rect);
}

// With a group A holding a group B that holds rect C, a change to C climbs to B and then to A, and
// queues A if A's parent has no active group. A parent without an active group ends the climb,
// even if a group sits higher up.
void LayoutRebuilder::MarkForRebuild(const scripting::Ref<RectTransform>& rect)
{
    EnsureReapplyHandler();
    if (!LayoutIsAlive(scripting::Ref<Object>(rect)))
        return;
    scripting::Ref<RectTransform> root = rect;
    for (;;)
    {
        scripting::Ref<RectTransform> parent = LayoutAsRect(root->get_parent());
        // This is also false for a null parent, which ends the loop at the top of the hierarchy
        // and keeps root from becoming null.
        if (!HasActiveChildController(parent))
            break;
        root = parent;
    }
    // If the climb moved, root is known to have an active group. If it did not, the request is
    // worthwhile only when rect has an active controller of its own.
    if (root.Get() == rect.Get() && !HasActiveController(rect))
        return;
    QueueRoot(root);
}

void LayoutRebuilder::QueueRoot(const scripting::Ref<RectTransform>& root)
{
    CanvasRebuildRegistry::RegisterForLayoutRebuild(scripting::Ref<CanvasElement>(new LayoutRebuilder(root)));
}

bool LayoutRebuilder::HasActiveChildController(const scripting::Ref<RectTransform>& rect)
{
    return HasActiveLayoutComponent<ChildLayoutController>(rect);
}

bool LayoutRebuilder::HasActiveController(const scripting::Ref<RectTransform>& rect)
{
    return HasActiveLayoutComponent<LayoutController>(rect);
}

void LayoutRebuilder::RemoveInactiveBehaviours(ComponentList& components)
{
    std::vector<LayoutComponentRef>& items = components.Items();
    // Components that are not behaviours have no enabled state and stay in the list. The order of
    // the remaining entries is kept.
    std::erase_if(items, [](const LayoutComponentRef& component) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.Get());
        return behaviour != nullptr && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled());
    });
}

void LayoutRebuilder::Rebuild(CanvasRebuildStage stage)
{
    // The registry may call this for other stages too, and those must not run the passes again.
    if (stage != CanvasRebuildStage::Layout)
        return;
    // The order matters: widths are applied throughout the subtree before any height is
    // calculated, so an item whose height depends on its width sees the final width. Each pass
    // tests the target again and does nothing once it is destroyed.
    LayoutCalculatePass(m_Target, &LayoutCalculateWidths);
    LayoutApplyPass(m_Target, &LayoutApplyWidths);
    LayoutCalculatePass(m_Target, &LayoutCalculateHeights);
    LayoutApplyPass(m_Target, &LayoutApplyHeights);
}

scripting::Ref<Transform> LayoutRebuilder::GetTransform()
{
    return scripting::Ref<Transform>(m_Target);
}

bool LayoutRebuilder::IsDestroyed()
{
    return !LayoutIsAlive(scripting::Ref<Object>(m_Target));
}

bool LayoutRebuilder::Equals(const scripting::Ref<CanvasElement>& other) const
{
    // A null or different kind of element yields a null pointer here and compares unequal.
    auto* rebuilder = other ? dynamic_cast<const LayoutRebuilder*>(other.Get()) : nullptr;
    return rebuilder != nullptr && Object::OperatorEqual(scripting::Ref<Object>(m_Target), scripting::Ref<Object>(rebuilder->m_Target));
}

int32_t LayoutRebuilder::GetHashCode() const
{
    return m_CachedHash;
}

std::string LayoutRebuilder::ToString() const
{
    return "Layout rebuild request for " + (m_Target ? m_Target->ToString() : std::string("null"));
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::LayoutItem, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "LayoutItem") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::LayoutController, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "LayoutController")
{
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ChildLayoutController, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ChildLayoutController")
{
    // Mirrors the C++ base class; the passes look components up through ClassOf<LayoutController>,
    // so the two declarations must stay in step.
    c.Implements<QuarnEngine::UI::LayoutController>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SelfLayoutController, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "SelfLayoutController")
{
    c.Implements<QuarnEngine::UI::LayoutController>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::LayoutIgnorer, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "LayoutIgnorer") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::LayoutRebuilder, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "LayoutRebuilder")
{
    c.Implements<QuarnEngine::UI::CanvasElement>();
}
