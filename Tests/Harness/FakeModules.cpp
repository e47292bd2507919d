#include "Tests/Harness/FakeModules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Harness/FakeTirrow2D.h"

namespace
{
// Not owned: the HarnessFakes constructor sets it and the destructor clears it. It has no lock, so
// it must stay on the main thread.
HarnessFakes* g_ActiveFakes = nullptr;
}

// The result is a reference to the scripted list itself, so a later ScriptOverlapSphere changes
// what a caller still holding it sees.
const std::vector<Component*>& FakePhysics::OverlapSphere(const Vector3f& centre, float radius, int32_t mask)
{
    sphereQueries.push_back({centre, radius, mask});
    return m_Overlaps;
}

bool FakePhysics::CheckSphere(const Vector3f& centre, float radius, int32_t mask)
{
    sphereQueries.push_back({centre, radius, mask});
    return !m_Overlaps.empty();
}

bool FakePhysics::Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask)
{
    rayQueries.push_back({ray, distance, mask});
    // With nothing scripted, hit keeps what the caller had in it, so only a true result makes it
    // meaningful.
    if (m_Hits.empty())
        return false;
    hit = m_Hits.front();
    return true;
}

// Hits are appended and the caller's list is not emptied: one entry already there and two scripted
// give three.
void FakePhysics::RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits)
{
    rayQueries.push_back({ray, distance, mask});
    hits.insert(hits.end(), m_Hits.begin(), m_Hits.end());
}

GameObject* FakePhysics::GetHitGameObject(const RaycastHit& hit)
{
    return hit.collider != nullptr ? hit.collider->GetGameObjectPtr() : nullptr;
}

// Batched rays come from cameras and particles, which no test scripts: the scene answers them.
int32_t FakePhysics::RaycastBatch(const SegmentRecord* segments, size_t count, RaycastSegmentHit* hits, int32_t mask, bool staticsOnly)
{
    return m_RaycastBehind != nullptr ? m_RaycastBehind->RaycastBatch(segments, count, hits, mask, staticsOnly) : 0;
}

void FakePhysics::SetRigidbodyState(Object* rigidbody, const RigidbodyState& state)
{
    if (m_Behind != nullptr)
        m_Behind->SetRigidbodyState(rigidbody, state);
}

// With no module behind, state keeps the caller's values; the velocity and gravity getters below
// do the same.
void FakePhysics::GetRigidbodyState(Object* rigidbody, RigidbodyState& state)
{
    if (m_Behind != nullptr)
        m_Behind->GetRigidbodyState(rigidbody, state);
}

void FakePhysics::GetRigidbodyVelocity(Object* rigidbody, Vector3f& velocity)
{
    if (m_Behind != nullptr)
        m_Behind->GetRigidbodyVelocity(rigidbody, velocity);
}

void FakePhysics::GetGravity(Vector3f& gravity)
{
    if (m_Behind != nullptr)
        m_Behind->GetGravity(gravity);
}

void FakePhysics::SetCapsuleHeight(Object* capsuleCollider, float height)
{
    if (m_Behind != nullptr)
        m_Behind->SetCapsuleHeight(capsuleCollider, height);
}

scripting::Ref<scripting::ScriptObject> FakePhysics::CreateScriptCollision(const void* contactRecord)
{
    return m_Behind != nullptr ? m_Behind->CreateScriptCollision(contactRecord) : nullptr;
}

int32_t FakePhysics::GetColliderMaterialID(Object* collider) { return m_Behind != nullptr ? m_Behind->GetColliderMaterialID(collider) : 0; }

int32_t FakePhysics::GetMeshColliderMeshID(Object* meshCollider)
{
    return m_Behind != nullptr ? m_Behind->GetMeshColliderMeshID(meshCollider) : 0;
}

void* FakePhysics::CreateKitMeshFromMesh(Object* mesh, bool convex, const Matrix4x4f& scale, int32_t transformType)
{
    return m_Behind != nullptr ? m_Behind->CreateKitMeshFromMesh(mesh, convex, scale, transformType) : nullptr;
}

// Without a module the buffer is emptied, so that bytes left from an earlier call cannot pass for
// a cooked mesh.
void FakePhysics::CookMeshToBytes(Object* mesh, bool convex, int32_t targetPlatform, std::vector<uint8_t>& bytes)
{
    if (m_Behind != nullptr)
        m_Behind->CookMeshToBytes(mesh, convex, targetPlatform, bytes);
    else
        bytes.clear();
}

void FakePhysics::UpdateClothFromSkin(void* cloth, const ClothSkinData& skin, bool readBack)
{
    if (m_Behind != nullptr)
        m_Behind->UpdateClothFromSkin(cloth, skin, readBack);
}

// Kit objects are made by the module behind, so they have to go back to that same module. Without
// one the create calls return null, which leaves nothing to release.
void FakePhysics::ReleaseKitObject(void* kitObject)
{
    if (m_Behind != nullptr)
        m_Behind->ReleaseKitObject(kitObject);
}

void* FakePhysics::CreateHeightField(const void* descriptor) { return m_Behind != nullptr ? m_Behind->CreateHeightField(descriptor) : nullptr; }

void FakePhysics::ReleaseConvexMesh(void* kitMesh)
{
    if (m_Behind != nullptr)
        m_Behind->ReleaseConvexMesh(kitMesh);
}

void FakePhysics::ReleaseTriangleMesh(void* kitMesh)
{
    if (m_Behind != nullptr)
        m_Behind->ReleaseTriangleMesh(kitMesh);
}

void* FakePhysics::CreateKitMeshFromMemory(bool convex, const void* bytes, size_t count)
{
    return m_Behind != nullptr ? m_Behind->CreateKitMeshFromMemory(convex, bytes, count) : nullptr;
}

void FakePhysics::FreeMemory(void* memory)
{
    if (m_Behind != nullptr)
        m_Behind->FreeMemory(memory);
}

// Keeps the instance ID instead of the pointer, so each Current() looks the map up again and a map
// that is gone gives null. ID 0 means no map.
void FakeNavigation2D::ScriptCurrent(Component* map) { m_Current = map != nullptr ? map->GetInstanceID() : 0; }

scripting::ScriptObject* FakeNavigation2D::Current() const
{
    if (m_Current == 0)
        return nullptr;
    Object* map = InstanceIDMapFind(m_Current);
    // The class ID check is what makes the static_cast valid: a component of another class gives
    // null.
    return map != nullptr && map->GetClassID() == ClassIDs::ScriptBehaviour ? static_cast<ScriptBehaviour*>(map)->GetInstance() : nullptr;
}

HarnessFakes::HarnessFakes()
{
    if (g_ActiveFakes != nullptr)
        ADD_FAILURE() << "two sets of harness fakes at once";
    g_ActiveFakes = this;
    InstallHarnessBindings();
    // Both slots must be read before they are overwritten. Read afterwards, they would name
    // m_Physics itself, and every forwarded call would recurse without end.
    m_PhysicsBefore = GetIPhysics();
    m_RaycastBefore = GetIRaycast();
    m_Physics.SetBehind(m_PhysicsBefore, m_RaycastBefore);
    SetIPhysics(&m_Physics);
    SetIRaycast(&m_Physics);
}

HarnessFakes::~HarnessFakes()
{
    // Each slot is compared on its own, so a test that replaced only one of them still gets the
    // other restored. The earlier pointer may be null, which empties the slot again.
    if (GetIPhysics() == &m_Physics)
        SetIPhysics(m_PhysicsBefore);
    if (GetIRaycast() == &m_Physics)
        SetIRaycast(m_RaycastBefore);
    if (g_ActiveFakes == this)
        g_ActiveFakes = nullptr;
}

HarnessFakes* HarnessFakes::Active() { return g_ActiveFakes; }

Component* HarnessFakes::AddStandIn(GameObject& gameObject, const char* scriptClass)
{
    // Looked up before anything is added, so a misspelt class name leaves the game object
    // unchanged.
    const scripting::ScriptClass* wrapperClass = FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", scriptClass);
    if (wrapperClass == nullptr)
    {
        ADD_FAILURE() << "no engine script class " << scriptClass;
        return nullptr;
    }
    std::string error;
    Component* standIn = CreateAndAttachComponent(gameObject, ClassIDs::Component, nullptr, &error);
    if (standIn == nullptr)
    {
        ADD_FAILURE() << "the stand-in could not be added: " << error;
        return nullptr;
    }
    scripting::Ref<scripting::ScriptObject> wrapper = NewManagedObject(wrapperClass);
    // Binding has to give back this very object; any other result means scripts would not see the
    // component as scriptClass.
    if (!wrapper || BindScriptingWrapper(wrapper.Get(), standIn) != wrapper.Get())
    {
        ADD_FAILURE() << "the stand-in's script object is not a " << scriptClass;
        return nullptr;
    }
    return standIn;
}

// Compares the slots as they are at the time of the call: if a real module has replaced only
// IPhysics, "IRaycast" is still listed.
std::vector<std::string> HarnessFakes::InUse() const
{
    std::vector<std::string> names;
    if (GetIPhysics() == &m_Physics)
        names.push_back("IPhysics");
    if (GetIRaycast() == &m_Physics)
        names.push_back("IRaycast");
    for (std::string& name : HarnessBindingStandInsInUse())
        names.push_back(std::move(name));
    if (FakeTirrow2DRegistered())
        names.push_back("Tirrow2D");
    return names;
}
