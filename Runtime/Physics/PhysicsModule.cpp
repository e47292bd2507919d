/*
 * Lets the engine use physics through two interfaces whose callers hold plain Object and void
 * pointers instead of physics types. Initialize builds one module object and registers it as both
 * the physics interface and the mesh shape factory; Cleanup withdraws it. Calls that take an
 * Object check its real type, then forward to the component, the PhysicsManager or the cooking
 * functions, and a null or mismatched object yields a neutral result. Kit objects leave as void
 * pointers and are released here through their KitBase.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include <new>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

QUARN_IMPLEMENT_MODULE(Physics, &PhysicsModule::Initialize, &PhysicsModule::Cleanup);

namespace
{
// Null while the module is not initialised, which makes repeated Initialize or Cleanup calls
// harmless no-ops.
PhysicsModule* g_Module = nullptr;

// A null object and an object of another class both give null, so callers need a single test.
Rigidbody* ModuleBody(Object* object) { return dynamic_cast<Rigidbody*>(object); }
}

void PhysicsModule::Initialize()
{
    if (g_Module != nullptr)
        return;
    // Storage comes from the labelled allocator and the object is built in place, so Cleanup has
    // to run the destructor itself and free under the same label.
    void* memory = AllocateWithLabel(sizeof(PhysicsModule), kMemPhysics, alignof(PhysicsModule), "", __LINE__);
    g_Module = new (memory) PhysicsModule();
    SetIPhysics(g_Module);
    SetMeshCollisionShapeFactory(g_Module);
}

void PhysicsModule::Cleanup()
{
    if (g_Module == nullptr)
        return;
    // Each interface is cleared only if it still points at this module, so a replacement installed
    // meanwhile stays. This comes before the destructor so that neither getter hands out a
    // destroyed object.
    if (GetIPhysics() == g_Module)
        SetIPhysics(nullptr);
    if (GetMeshCollisionShapeFactory() == g_Module)
        SetMeshCollisionShapeFactory(nullptr);
    g_Module->~PhysicsModule();
    FreeWithLabel(g_Module, kMemPhysics);
    g_Module = nullptr;
}

void PhysicsModule::SetRigidbodyState(Object* rigidbody, const RigidbodyState& state)
{
    Rigidbody* body = ModuleBody(rigidbody);
    if (body == nullptr)
        return;
    body->SetPosition(Vector3f(state.position[0], state.position[1], state.position[2]));
    // Rotation is stored as x, y, z, w in elements 0 to 3, the order GetRigidbodyState writes, so
    // a saved state can be passed back unchanged.
    body->SetRotation(Quaternionf(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]));
    body->SetVelocity(Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]));
    body->SetAngularVelocity(Vector3f(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]));
}

void PhysicsModule::GetRigidbodyState(Object* rigidbody, RigidbodyState& state)
{
    Rigidbody* body = ModuleBody(rigidbody);
    // Without a body the state keeps whatever the caller put in it, unlike GetRigidbodyVelocity,
    // which writes zero.
    if (body == nullptr)
        return;
    const Vector3f position = body->GetPosition();
    const Quaternionf rotation = body->GetRotation();
    const Vector3f velocity = body->GetVelocity();
    const Vector3f angular = body->GetAngularVelocity();
    for (int i = 0; i < 3; ++i)
    {
        state.position[i] = position[i];
        state.velocity[i] = velocity[i];
        state.angularVelocity[i] = angular[i];
    }
    state.rotation[0] = rotation.x;
    state.rotation[1] = rotation.y;
    state.rotation[2] = rotation.z;
    state.rotation[3] = rotation.w;
}

void PhysicsModule::GetRigidbodyVelocity(Object* rigidbody, Vector3f& velocity)
{
    Rigidbody* body = ModuleBody(rigidbody);
    velocity = body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void PhysicsModule::GetGravity(Vector3f& gravity)
{
    const PhysicsManager* manager = GetPhysicsManager();
    // Without a manager the answer is 9.81 downwards along y, so callers still get a usable
    // gravity.
    gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
}

void PhysicsModule::SetCapsuleHeight(Object* capsuleCollider, float height)
{
    if (auto* capsule = dynamic_cast<CapsuleCollider*>(capsuleCollider))
        capsule->SetHeight(height);
}

scripting::Ref<scripting::ScriptObject> PhysicsModule::CreateScriptCollision(const void* contactRecord)
{
    if (contactRecord == nullptr)
        return nullptr;
    // The pointer must really be a ContactRecord, as the cast checks nothing. Its receivingSide
    // has to be set beforehand, since the collision object is built from that side's view.
    return ::CreateScriptCollision(*static_cast<const ContactRecord*>(contactRecord));
}

int32_t PhysicsModule::GetColliderMaterialID(Object* collider)
{
    const auto* component = dynamic_cast<Collider*>(collider);
    return component != nullptr ? component->GetMaterial() : 0;
}

int32_t PhysicsModule::GetMeshColliderMeshID(Object* meshCollider)
{
    const auto* component = dynamic_cast<MeshCollider*>(meshCollider);
    return component != nullptr ? component->GetMesh() : 0;
}

void* PhysicsModule::CreateKitMeshFromMesh(Object* mesh, bool convex, const Matrix4x4f& scale, int32_t transformType)
{
    auto* source = dynamic_cast<Mesh*>(mesh);
    return source != nullptr ? ::CreateKitMeshFromMesh(*source, convex, scale, transformType) : nullptr;
}

void PhysicsModule::CookMeshToBytes(Object* mesh, bool convex, int32_t targetPlatform, std::vector<uint8_t>& bytes)
{
    auto* source = dynamic_cast<Mesh*>(mesh);
    if (source == nullptr)
    {
        // Emptying the buffer keeps bytes of an earlier cook from passing as this mesh's result.
        bytes.clear();
        return;
    }
    ::CookMeshToBytes(*source, convex, targetPlatform, bytes);
}

void PhysicsModule::UpdateClothFromSkin(void* cloth, const ClothSkinData& skin, bool readBack)
{
    auto* record = static_cast<Cloth*>(cloth);
    if (record == nullptr)
        return;
    // The skinned vertices and normals go in before any read-back; both arrays are described by
    // the one stride.
    record->UpdateFromSkinning(skin.vertices, skin.normals, skin.stride);
    if (readBack)
        record->ReadBack();
}

void PhysicsModule::ReleaseKitObject(void* kitObject)
{
    // Every handle the module gives out is a kit object with its release first in line. Cooked meshes
    // stand on their own: they may outlive the kit's physics object.
    if (kitObject != nullptr)
        static_cast<KitBase*>(kitObject)->release();
}

void* PhysicsModule::CreateHeightField(const void* descriptor)
{
    KitPhysics* physics = GetKitPhysics();
    if (descriptor == nullptr || physics == nullptr)
        return nullptr;
    KitHeightField* field = physics->createHeightField(*static_cast<const KitHeightFieldDesc*>(descriptor));
    // Converted to KitBase before becoming void, because ReleaseKitObject casts back to KitBase. A
    // void pointer must return to the type it came from, or the address could be wrong where the
    // base is not at the start of the object.
    return field != nullptr ? static_cast<KitBase*>(field) : nullptr;
}

void PhysicsModule::ReleaseConvexMesh(void* kitMesh) { ReleaseKitObject(kitMesh); }

void PhysicsModule::ReleaseTriangleMesh(void* kitMesh) { ReleaseKitObject(kitMesh); }

// The leading colons select the free function; without them this method would call itself
// endlessly, as the arguments match.
void* PhysicsModule::CreateKitMeshFromMemory(bool convex, const void* bytes, size_t count) { return ::CreateKitMeshFromMemory(convex, bytes, count); }

// For raw engine allocations; kit objects go through ReleaseKitObject instead.
void PhysicsModule::FreeMemory(void* memory)
{
    if (memory != nullptr)
        EngineFree(memory);
}

const std::vector<Component*>& PhysicsModule::OverlapSphere(const Vector3f& centre, float radius, int32_t mask)
{
    // The list is a member reused by each call, so the returned reference shows the latest query's
    // hits and a caller must copy what it wants to keep. It is empty when there is no manager.
    m_Overlaps.clear();
    if (PhysicsManager* manager = GetPhysicsManager())
        for (Collider* collider : manager->OverlapSphere(centre, radius, mask))
            m_Overlaps.push_back(collider);
    return m_Overlaps;
}

bool PhysicsModule::CheckSphere(const Vector3f& centre, float radius, int32_t mask)
{
    PhysicsManager* manager = GetPhysicsManager();
    return manager != nullptr && manager->CheckSphere(centre, radius, mask);
}

void* PhysicsModule::CreateMeshShape(Object* mesh, int32_t kind)
{
    // Any kind other than kConvexShape gives a non-convex mesh. The identity matrix leaves the
    // mesh unscaled.
    return CreateKitMeshFromMesh(mesh, kind == kConvexShape, Matrix4x4f::identity, 0);
}

void PhysicsModule::ReleaseTriangleShape(void* shape) { ReleaseKitObject(shape); }

void PhysicsModule::ReleaseConvexShape(void* shape) { ReleaseKitObject(shape); }

uint32_t PhysicsModule::GetMeshCollisionFlags(Object* mesh)
{
    const auto* source = dynamic_cast<Mesh*>(mesh);
    // Zero stands both for no flags set and for an object that is not a mesh.
    return source != nullptr ? static_cast<uint32_t>(source->GetMeshUsageFlags()) : 0u;
}
