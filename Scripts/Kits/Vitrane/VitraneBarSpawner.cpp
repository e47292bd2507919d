/*
 * Ties one bar instance to the life of its spawner. OnEnable passes the spawner's fields to the
 * static Spawn and keeps the result in spawnedBar; OnDisable and OnDestroy then work on that one
 * reference. Each callback tests spawnedBar before using it, so any of them may run when there is
 * no bar.
 */
#include "Scripts/Kits/Vitrane/VitraneBarSpawner.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneFollowObject.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;

} // namespace

VitraneBarSpawner::VitraneBarSpawner() = default;
VitraneBarSpawner::~VitraneBarSpawner() = default;

// Builds a new finder on each call, so spawners that keep the default do not share one object.
Ref<VitraneObjectFinder> VitraneBarSpawner::DefaultParentFinder()
{
    return scripting::MakeRef<VitraneObjectFinder>(scripting::ClassOf<QuarnEngine::Canvas>(), kDefaultParentName, std::string(), VitraneFindKind::ByName);
}

Ref<VitraneObjectFinder> VitraneBarSpawner::DefaultCameraFinder() { return VitraneFollowObject::DefaultCameraFinder(); }


Ref<QuarnEngine::Component> VitraneBarSpawner::Spawn(const Ref<QuarnEngine::Component>& owner, const Ref<QuarnEngine::Component>& prefab,
                                                     const Ref<VitraneObjectFinder>& parentFinder, const Ref<VitraneObjectFinder>& cameraFinder,
                                                     const Ref<QuarnEngine::Component>& attachPoint, bool network, int32_t group, bool findCameraEveryFrame)
{
    Ref<QuarnEngine::Component> instance;
    if (network)
    {
        // The network call takes an explicit position and rotation, so they are read from the
        // prefab's own transform.
        Ref<QuarnEngine::Transform> placement = VitranePresent(prefab).get_transform();
        const Ref<Object> made = QuarnEngine::Network::Instantiate(Ref<Object>(prefab), placement->get_position(), placement->get_rotation(), group);
        instance = Object::OperatorBool(made) ? scripting::RefCast<QuarnEngine::Component>(made) : nullptr;
        // The network layer hands back a plain Object; it counts as the bar only if it is an
        // instance of the prefab's runtime class.
        if (instance && !VitranePresent(prefab).GetClass()->IsInstance(instance.Get()))
            instance = nullptr;
    }
    else
    {
        VitranePresent(prefab);
        instance = scripting::RefCast<QuarnEngine::Component>(Object::Instantiate(Ref<Object>(prefab)));
    }
    VitraneObjectFinder& finder = VitranePresent(parentFinder);
    Ref<QuarnEngine::Transform> parent;
    // A by-type search yields a component, whose transform becomes the parent; the other kinds ask
    // the finder for the Transform itself.
    if (finder.kind == VitraneFindKind::ByType)
        parent = VitranePresent(finder.Find<QuarnEngine::Component>(owner)).get_transform();
    else
        parent = finder.Find<QuarnEngine::Transform>(owner);
    QuarnEngine::Component& made = VitranePresent(instance);
    made.get_transform()->SetParent(parent, true);
    Ref<QuarnEngine::GameObject> madeObject = made.get_gameObject();
    // A follow component already on the prefab is reused, so its other settings survive and no
    // second one competes for the position.
    Ref<VitraneFollowObject> follow = madeObject->GetComponent<VitraneFollowObject>();
    if (!Object::OperatorBool(follow))
        follow = madeObject->AddComponent<VitraneFollowObject>();
    follow->cameraFinder = cameraFinder;
    follow->followObject = VitranePresent(attachPoint).get_gameObject();
    follow->findCameraEveryFrame = findCameraEveryFrame;
    return instance;
}

void VitraneBarSpawner::OnEnable()
{
    // Spawns only when there is no bar, so turning the spawner off and on again reuses the same
    // instance.
    if (!Object::OperatorBool(spawnedBar))
        spawnedBar = Spawn(Ref<QuarnEngine::Component>(this), barPrefab, parentFinder, cameraFinder, attachPoint, useNetwork, networkGroup, findCameraEveryFrame);
    // Needed for a reused bar too: it undoes the SetActive(false) of OnDisable.
    if (Object::OperatorBool(spawnedBar))
        spawnedBar->get_gameObject()->SetActive(true);
}

void VitraneBarSpawner::OnDisable()
{
    if (Object::OperatorBool(spawnedBar))
        spawnedBar->get_gameObject()->SetActive(false);
}

void VitraneBarSpawner::OnDestroy()
{
    if (!Object::OperatorBool(spawnedBar))
        return;
    // useNetwork is read again here, so it must still hold the value it had at the spawn for the
    // bar to leave by the route it came. The game object is destroyed, not just the component that
    // spawnedBar refers to.
    if (useNetwork)
        QuarnEngine::Network::Destroy(spawnedBar->get_gameObject());
    else
        Object::Destroy(Ref<Object>(spawnedBar->get_gameObject()));
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneBarSpawner, VitraneToolkit::kVitraneLibrary, "VitraneBarSpawner", VITRANE_BAR_SPAWNER_FIELDS)
{
    using VitraneToolkit::VitraneBarSpawner;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneBarSpawner::OnEnable>("OnEnable");
    c.Method<&VitraneBarSpawner::OnDisable>("OnDisable");
    c.Method<&VitraneBarSpawner::OnDestroy>("OnDestroy");
}
