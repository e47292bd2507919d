/*
 * Carries a key from its definition to a character's inventory. SpawnKey places a copy of the
 * key's prefab, OnKeyAssigned gives a pickup its key id and catalog, and OnTriggerEnter moves that
 * id into the inventory of whoever touches it and destroys the pickup's object. Assignment has to
 * come before a carrier's touch, because the pickup looks its key up in the catalog at that
 * moment. Colouring is a side path, taken only while the game is playing.
 */
#include "Scripts/Kits/Tessik/Demo/DemoKeys.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Demo/DemoScreenMessages.h"
#include "Scripts/Kits/Tessik/Demo/DemoTexts.h"
#include "Scripts/Kits/Tessik/TessikUtil.h"

namespace Tessik
{
namespace
{
bool IsLiveDemoObject(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }

// Throws for a missing catalog as well as for an id the catalog does not know. The local reference
// ends with the call and the result keeps nothing alive, so use it at once and do not store it.
const KeyDefinition& KeyOf(const scripting::Ref<KeyCatalog>& catalog, int32_t keyId)
{
    if (!catalog)
        throw System::NullReferenceException();
    const scripting::Ref<KeyDefinition> key = catalog->GetKeyById(keyId);
    if (!key)
        throw System::NullReferenceException();
    return *key;
}

// The renderers of the object and its active descendants take the colour into their own materials.
void TintRenderers(const scripting::Ref<QuarnEngine::GameObject>& object, QuarnEngine::Color colour)
{
    const auto renderers = object->GetComponentsInDescendants<QuarnEngine::Renderer>(false);
    // A null array ends the loop before its length is read, and a renderer without a material is
    // passed over.
    for (int32_t i = 0; renderers && i < renderers->Length(); ++i)
        if (const scripting::Ref<QuarnEngine::Material> material = (*renderers)[i]->get_material())
            material->set_color(colour);
}
} // namespace

DemoKeyPickup::~DemoKeyPickup() = default;

void DemoKeyPickup::OnKeyAssigned(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog)
{
    if (!key)
        throw System::NullReferenceException();
    // Only the id is kept, not the definition; the name is fetched from the catalog when the key
    // is picked up.
    keyId = key->Id;
    keyCatalog = catalog;
}

void DemoKeyPickup::OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other)
{
    if (!IsLiveDemoObject(scripting::Ref<QuarnEngine::Object>(other.Get())))
        return;
    // Colliders without an inventory, such as walls or other props, are ignored and leave the key
    // where it is.
    const scripting::Ref<DemoKeyInventory> inventory = other->GetComponent<DemoKeyInventory>();
    if (!IsLiveDemoObject(scripting::Ref<QuarnEngine::Object>(inventory.Get())))
        return;
    // The message comes first because its lookup can throw: a missing catalog or unknown id then
    // leaves both the inventory and the key object untouched.
    DemoScreenMessages::ShowFormat(DemoTexts::kKeyPickedUp, {scripting::Value(KeyOf(keyCatalog, keyId).Name)});
    inventory->AddKey(keyId);
    // Destroys the whole game object, not just this component, so it stays the last step.
    TessikUtil::DestroyObject(scripting::Ref<QuarnEngine::Object>(get_gameObject().Get()));
}

DemoKeyInventory::~DemoKeyInventory() = default;

bool DemoKeyInventory::HasKey(int32_t keyId) const { return keys->Contains(keyId); }

// Adds without looking for the id first, so duplicates count: after adding 5 twice the list is 5,
// 5, and one RemoveKey(5) still leaves HasKey(5) true. Two doors using the same key id thus need
// two pickups.
void DemoKeyInventory::AddKey(int32_t keyId) { keys->Add(keyId); }

void DemoKeyInventory::RemoveKey(int32_t keyId) { keys->Remove(keyId); }

DemoKeySpawn::~DemoKeySpawn() = default;

void DemoKeySpawn::SpawnKey(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>&)
{
    if (!key)
        throw System::NullReferenceException();
    const scripting::Ref<QuarnEngine::GameObject> instance = QuarnEngine::Object::Instantiate(key->Prefab);
    if (!instance)
        throw System::NullReferenceException();
    const scripting::Ref<QuarnEngine::Transform> placed = instance->get_transform();
    // The parent is set before the local position and rotation, since those are measured from it;
    // zero and identity then put the key exactly at the spawn point, facing as it does.
    placed->SetParent(get_transform());
    placed->set_localPosition(QuarnEngine::Vector3());
    placed->set_localRotation(QuarnEngine::Quaternion::get_identity());
    // Outside play the renderers' materials are left as they are, even with TintKey set.
    if (TintKey && QuarnEngine::Application::get_isPlaying())
        TintRenderers(instance, key->Colour);
}

DemoKeyColour::~DemoKeyColour() = default;

void DemoKeyColour::OnKeyAssigned(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>&)
{
    // A null key throws whether or not the game is playing, although the key is only read for its
    // colour during play.
    if (!key)
        throw System::NullReferenceException();
    if (QuarnEngine::Application::get_isPlaying())
        TintRenderers(get_gameObject(), key->Colour);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoKeyPickup, Tessik::kTessikLibrary, "DemoKeyPickup", TESSIK_DEMO_KEY_PICKUP_FIELDS)
{
    using Tessik::DemoKeyPickup;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoKeyPickup::OnKeyAssigned>("OnKeyAssigned");
    c.Method<&DemoKeyPickup::OnTriggerEnter>("OnTriggerEnter");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoKeyInventory, Tessik::kTessikLibrary, "DemoKeyInventory", TESSIK_DEMO_KEY_INVENTORY_FIELDS)
{
    using Tessik::DemoKeyInventory;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoKeyInventory::HasKey>("HasKey");
    c.Method<&DemoKeyInventory::AddKey>("AddKey");
    c.Method<&DemoKeyInventory::RemoveKey>("RemoveKey");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoKeySpawn, Tessik::kTessikLibrary, "DemoKeySpawn", TESSIK_DEMO_KEY_SPAWN_FIELDS)
{
    using Tessik::DemoKeySpawn;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoKeySpawn::SpawnKey>("SpawnKey");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoKeyColour, Tessik::kTessikLibrary, "DemoKeyColour", TESSIK_DEMO_KEY_COLOUR_FIELDS)
{
    using Tessik::DemoKeyColour;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoKeyColour::OnKeyAssigned>("OnKeyAssigned");
}
