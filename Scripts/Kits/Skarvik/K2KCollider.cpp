/*
 * Keeps one child object lined up with the destructible's alpha rectangle and lets the
 * destructible's events drive it. OnEnable and OnDisable connect and disconnect the handlers; the
 * base handlers for changed alpha data end in UpdateChild, which reattaches or creates the child
 * and then places it. A split moves the same object from child to detachedChild and back.
 */
#include "Scripts/Kits/Skarvik/K2KCollider.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::EventCallback;
using QuarnEngine::Object;

namespace
{
// A reference can be non-null while the engine object behind it is already destroyed, so the child
// fields go through the engine's own truth test.
bool ColliderObjectAlive(const scripting::Ref<QuarnEngine::GameObject>& object)
{
    return Object::OperatorBool(scripting::Ref<Object>(object));
}
} // namespace

K2KCollider::K2KCollider() = default;
K2KCollider::~K2KCollider() = default;

K2KDestructible& K2KCollider::Destructible()
{
    if (!destructible)
        destructible = GetComponent<K2KDestructible>();
    // A collider without its required destructible fails here with the null-reference error.
    return *destructible;
}

void K2KCollider::HandleAlphaDataReplaced() { UpdateChild(); }
void K2KCollider::HandleAlphaDataModified(K2KRect) { UpdateChild(); }
void K2KCollider::HandleAlphaDataSubset(K2KRect) { UpdateChild(); }
void K2KCollider::HandleEndSplit(scripting::Ref<K2KDestructibleList>) { ReattachChild(); }

// The local values are kept (second argument false), so ReattachChild restores the same placement
// under the parent.
void K2KCollider::HandleStartSplit()
{
    if (!ColliderObjectAlive(child))
        return;
    child->get_transform()->SetParent(nullptr, false);
    detachedChild = child;
    child = nullptr;
}

void K2KCollider::Regenerate()
{
    // A virtual call: a subclass's full rebuild runs, not only the placement done here.
    HandleAlphaDataReplaced();
}

void K2KCollider::UpdateChild()
{
    K2KDestructible& owner = Destructible();
    // A child still detached by a split is taken back first; otherwise a second object would be
    // created beside it.
    if (!ColliderObjectAlive(child))
        ReattachChild();
    if (!ColliderObjectAlive(child))
    {
        child = QuarnEngine::GameObject::New(K2KTexts::kColliderChildName);
        child->set_layer(get_gameObject()->get_layer());
        child->get_transform()->SetParent(get_transform(), false);
    }
    // The child exists by now either way; only its placement waits for valid alpha data, whose
    // width and height are divisors below.
    if (!owner.get_AlphaIsValid())
        return;
    // For example, a rect 2 units wide over 100 alpha pixels gives an x scale of 0.02, so pixel 50
    // lies 1 unit from the rect's left edge.
    const QuarnEngine::Rect rect = owner.get_AlphaRect();
    const scripting::Ref<QuarnEngine::Transform> transform = child->get_transform();
    transform->set_localPosition(QuarnEngine::Vector3(rect.x, rect.y, 0.0f));
    // One unit of the child is one alpha pixel; the z scale is 0.
    transform->set_localScale(QuarnEngine::Vector3(rect.width / static_cast<float>(owner.get_AlphaWidth()),
                                                   rect.height / static_cast<float>(owner.get_AlphaHeight()), 0.0f));
}

void K2KCollider::ReattachChild()
{
    if (!ColliderObjectAlive(detachedChild))
        return;
    child = detachedChild;
    child->get_transform()->SetParent(get_transform(), false);
    detachedChild = nullptr;
}

void K2KCollider::DestroyChild()
{
    child = QuarnEngine::DestroyIfAlive(child);
}

void K2KCollider::Awake()
{
    // The flag is serialized: a component that arrives with it set keeps its stored child instead
    // of building again.
    if (initialized)
        return;
    initialized = true;
    HandleAlphaDataReplaced();
}

void K2KCollider::Start()
{
    // Covers a component whose Awake skipped the build although it has no live child.
    if (!ColliderObjectAlive(child))
        HandleAlphaDataReplaced();
}

void K2KCollider::OnEnable()
{
    K2KDestructible& owner = Destructible();
    // Each Bind has its twin in OnDisable with the same method and object; if the two differed, a
    // handler would stay subscribed after the disable. The handlers are virtual, so a subclass's
    // overrides are what run.
    EnsureEvent(owner.OnAlphaDataReplaced).Subscribe(EventCallback<>::Bind<&K2KCollider::HandleAlphaDataReplaced>(this));
    EnsureEvent(owner.OnAlphaDataModified).Subscribe(EventCallback<K2KRect>::Bind<&K2KCollider::HandleAlphaDataModified>(this));
    EnsureEvent(owner.OnAlphaDataSubset).Subscribe(EventCallback<K2KRect>::Bind<&K2KCollider::HandleAlphaDataSubset>(this));
    EnsureEvent(owner.OnStartSplit).Subscribe(EventCallback<>::Bind<&K2KCollider::HandleStartSplit>(this));
    EnsureEvent(owner.OnEndSplit)
        .Subscribe(EventCallback<scripting::Ref<K2KDestructibleList>>::Bind<&K2KCollider::HandleEndSplit>(this));
    if (ColliderObjectAlive(child))
        child->SetActive(true);
}

void K2KCollider::OnDisable()
{
    K2KDestructible& owner = Destructible();
    EnsureEvent(owner.OnAlphaDataReplaced).Unsubscribe(EventCallback<>::Bind<&K2KCollider::HandleAlphaDataReplaced>(this));
    EnsureEvent(owner.OnAlphaDataModified).Unsubscribe(EventCallback<K2KRect>::Bind<&K2KCollider::HandleAlphaDataModified>(this));
    EnsureEvent(owner.OnAlphaDataSubset).Unsubscribe(EventCallback<K2KRect>::Bind<&K2KCollider::HandleAlphaDataSubset>(this));
    EnsureEvent(owner.OnStartSplit).Unsubscribe(EventCallback<>::Bind<&K2KCollider::HandleStartSplit>(this));
    EnsureEvent(owner.OnEndSplit)
        .Unsubscribe(EventCallback<scripting::Ref<K2KDestructibleList>>::Bind<&K2KCollider::HandleEndSplit>(this));
    if (ColliderObjectAlive(child))
        child->SetActive(false);
    // An ordinary disable ends here, with the child kept but inactive until OnEnable.
    if (!owner.IsOnStartSplit)
        return;
    // Switched off while the split is being announced: the clones must not find this child.
    if (ColliderObjectAlive(child))
    {
        // Unparented before it is destroyed, so it has left the hierarchy even if the engine
        // finishes the destruction later.
        child->get_transform()->SetParent(nullptr, false);
        child = QuarnEngine::DestroyIfAlive(child);
    }
    // If HandleStartSplit ran before the disable, the child is held here and not in child.
    detachedChild = QuarnEngine::DestroyIfAlive(detachedChild);
}

void K2KCollider::OnDestroy()
{
    DestroyChild();
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KCollider, FsmStoredNames::kBreakableSpritesKit, "K2KCollider", K2K_COLLIDER_FIELDS)
{
    using Skarvik::K2KCollider;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Flags(scripting::kClassAbstract);
    // Destructible() relies on this requirement when it dereferences the component it looked up.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<Skarvik::K2KDestructible>());
    c.Method<&K2KCollider::UpdateColliderSettings>("UpdateColliderSettings");
    c.Method<&K2KCollider::HandleAlphaDataReplaced>("HandleAlphaDataReplaced");
    c.Method<&K2KCollider::HandleAlphaDataModified>("HandleAlphaDataModified");
    c.Method<&K2KCollider::HandleAlphaDataSubset>("HandleAlphaDataSubset");
    c.Method<&K2KCollider::HandleStartSplit>("HandleStartSplit");
    c.Method<&K2KCollider::HandleEndSplit>("HandleEndSplit");
    c.Method<&K2KCollider::Regenerate>("Regenerate").Attr<QuarnEngine::ContextMenuEntryAttribute>("Regenerate");
    c.Method<&K2KCollider::DestroyChild>("DestroyChild");
    c.Method<&K2KCollider::Awake>("Awake").Method<&K2KCollider::Start>("Start");
    c.Method<&K2KCollider::OnEnable>("OnEnable").Method<&K2KCollider::OnDisable>("OnDisable").Method<&K2KCollider::OnDestroy>("OnDestroy");
}
