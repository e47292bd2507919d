/*
 * Keeps an object fixed to the solid pixels of a destructible, and lets a group react when its
 * fixtures are gone. A fixture listens to the split events of its destructible: it leaves the
 * hierarchy when a split starts and looks for a part with solid alpha under it when the split
 * ends. Between splits it tests the alpha at its anchor on each update and destroys itself once
 * that is gone. The group polls the hierarchy instead of listening to events.
 */
#include "Scripts/Kits/Skarvik/K2KFixture.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;

K2KFixture::K2KFixture() = default;
K2KFixture::~K2KFixture() = default;

void K2KFixture::Subscribe(K2KDestructible& target)
{
    EnsureEvent(target.OnStartSplit).Subscribe(QuarnEngine::EventCallback<>::Bind<&K2KFixture::OnStartSplit>(this));
    EnsureEvent(target.OnEndSplit).Subscribe(QuarnEngine::EventCallback<scripting::Ref<K2KDestructibleList>>::Bind<&K2KFixture::OnEndSplit>(this));
}

// The callbacks must name the same methods and object as in Subscribe to be found again.
// EnsureEvent also covers an empty slot here.
void K2KFixture::Unsubscribe(K2KDestructible& target)
{
    EnsureEvent(target.OnStartSplit).Unsubscribe(QuarnEngine::EventCallback<>::Bind<&K2KFixture::OnStartSplit>(this));
    EnsureEvent(target.OnEndSplit)
        .Unsubscribe(QuarnEngine::EventCallback<scripting::Ref<K2KDestructibleList>>::Bind<&K2KFixture::OnEndSplit>(this));
}

void K2KFixture::OnEnable()
{
    // A destructible that is already set is kept, and the search is skipped.
    if (!destructible)
        destructible = GetComponentInAncestors<K2KDestructible>();
    // Without a destructible above it this fails with the null-reference error; the next update
    // removes the fixture.
    Subscribe(*destructible);
}

void K2KFixture::OnDisable()
{
    Unsubscribe(*destructible);
}

void K2KFixture::Update()
{
    if (!Object::OperatorBool(scripting::Ref<Object>(destructible)))
        destructible = GetComponentInAncestors<K2KDestructible>();
    if (!Object::OperatorBool(scripting::Ref<Object>(destructible)))
    {
        DestroyFixture();
        return;
    }
    // Offset is local to the fixture and is turned into a world point for the lookup. An alpha of
    // exactly 0.5 still holds.
    if (destructible->GetAlpha(get_transform()->TransformPoint(Offset)) < 0.5f)
        DestroyFixture();
}

// If it stayed a child, each clone would get a copy of the fixture.
void K2KFixture::OnStartSplit()
{
    // Out of the hierarchy while the destructible clones itself, keeping its local placement.
    get_transform()->SetParent(nullptr, false);
}

// Split adds the smallest part first and the original object last, so walking backwards tries the
// original, then the larger parts before the smaller ones. With no solid part under the anchor,
// the fixture is destroyed.
void K2KFixture::OnEndSplit(scripting::Ref<K2KDestructibleList> parts)
{
    for (int32_t i = parts->Count() - 1; i >= 0; --i)
        if (AttachTo(parts->Get(i)))
            return;
    DestroyFixture();
}

bool K2KFixture::AttachTo(const scripting::Ref<K2KDestructible>& part)
{
    const bool changed = part.Get() != destructible.Get();
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    // The fixture has to be placed under the part before the test, because its world point depends
    // on the parent. Keeping the local placement puts it where it was before the split, as clones
    // take over the original's local transform.
    transform->SetParent(part->get_transform(), false);
    if (part->GetAlpha(transform->TransformPoint(Offset)) > 0.5f)
    {
        if (changed)
        {
            // Must run while the field still refers to the old destructible. If the part is the
            // same object, the subscription simply stays.
            Unsubscribe(*destructible);
            destructible = part;
            Subscribe(*destructible);
        }
        return true;
    }
    // Undoes the trial placement before the next part is tried.
    transform->SetParent(destructible->get_transform(), false);
    return false;
}

void K2KFixture::DestroyFixture()
{
    // Removes the whole game object, not just this component.
    QuarnEngine::DestroyIfAlive(get_gameObject());
}

K2KFixtureGroup::K2KFixtureGroup() = default;
K2KFixtureGroup::~K2KFixtureGroup() = default;

// Climbs from the fixture to the root, so any depth below the group counts, as does a fixture on
// the group's own object. A missing fixture is not attached.
bool K2KFixtureGroup::IsAttached(const scripting::Ref<K2KFixture>& fixture)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(fixture)))
        return false;
    const scripting::Ref<QuarnEngine::Transform> mine = get_transform();
    for (scripting::Ref<QuarnEngine::Transform> t = fixture->get_transform(); Object::OperatorBool(scripting::Ref<Object>(t)); t = t->get_parent())
        if (t.Get() == mine.Get())
            return true;
    return false;
}

void K2KFixtureGroup::Update()
{
    // A group that begins an update without fixtures does nothing, so the event marks the update
    // in which the last one went.
    if (Fixtures->Count() == 0)
        return;
    // Going backwards keeps RemoveAt from shifting entries not yet visited.
    for (int32_t i = Fixtures->Count() - 1; i >= 0; --i)
        if (!IsAttached(Fixtures->Get(i)))
            Fixtures->RemoveAt(i);
    if (Fixtures->Count() != 0)
        return;
    if (OnAllFixturesRemoved)
        OnAllFixturesRemoved->Invoke();
    // Destroys the group component and not its game object, after the listeners have run.
    if (AutoDestroy)
        QuarnEngine::DestroyIfAlive(scripting::Ref<K2KFixtureGroup>(this));
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KFixture, FsmStoredNames::kBreakableSpritesKit, "K2KFixture", K2K_FIXTURE_FIELDS)
{
    using Skarvik::K2KFixture;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Fixture");
    // Names are given as strings, so renaming a method in C++ leaves its registered name
    // unchanged.
    c.Method<&K2KFixture::OnEnable>("OnEnable").Method<&K2KFixture::OnDisable>("OnDisable").Method<&K2KFixture::Update>("Update");
    c.Method<&K2KFixture::OnStartSplit>("OnStartSplit").Method<&K2KFixture::OnEndSplit>("OnEndSplit");
    c.Method<&K2KFixture::AttachTo>("AttachTo").Method<&K2KFixture::DestroyFixture>("DestroyFixture");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KFixtureGroup, FsmStoredNames::kBreakableSpritesKit, "K2KFixtureGroup", K2K_FIXTURE_GROUP_FIELDS)
{
    using Skarvik::K2KFixtureGroup;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Fixture Group");
    c.Method<&K2KFixtureGroup::Update>("Update").Method<&K2KFixtureGroup::IsAttached>("IsAttached");
}
