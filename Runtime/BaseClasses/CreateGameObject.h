#pragma once
#include <cstdint>

class Component;
class GameObject;

// Creates a registered, reset, named and active game object, then adds the named components, each
// through the validated add path (requirements first). Names end with a null; each failing name is
// reported as an error and the next one is tried.
GameObject* CreateGameObject(const char* name, const char* firstComponent, ...);
// The same with hide flags, left inactive (its own active flag false) when activate is false.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* firstComponent,
                                          ...);
// The script API's constructor: "New Game Object" when no name is given, always with a Transform.
GameObject* CreateGameObjectFromScript(const char* name);

// The script API's primitive kinds.
enum PrimitiveType : int32_t
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};
// A named game object with a mesh filter holding the built-in mesh of the kind, a collider fitted to
// it and a mesh renderer with the default material; null for a kind outside 0 to 5.
GameObject* CreatePrimitive(int32_t kind);

// Resets the component and lets it fit itself to its game object again (a collider to the mesh).
void ResetComponent(Component& component);

// What primitive creation needs of the meshes, materials and 3D physics. Their owners install an
// implementation; without one, primitives keep empty mesh and material references and the
// capsule keeps its own height.
class PrimitiveServices
{
public:
    virtual ~PrimitiveServices() = default;
    // The instance ID of the built-in mesh with this file name, or 0 (the resource table reports).
    virtual int32_t FindBuiltinMesh(const char* fileName) = 0;
    // Stores the mesh reference (0 for empty) in the mesh filter.
    virtual void SetSharedMesh(Component& meshFilter, int32_t meshInstanceID) = 0;
    // The 3D physics module's capsule height setter.
    virtual void SetCapsuleHeight(Component& capsuleCollider, float height) = 0;
    // The instance ID of the default material, or 0.
    virtual int32_t GetDefaultMaterial() = 0;
    // Stores the material reference (0 for empty) at the index of the renderer's material list.
    virtual void SetMaterial(Component& renderer, int32_t materialInstanceID, int32_t index) = 0;
};
// Installs (or, with null, removes) the services. Not owned.
void SetPrimitiveServices(PrimitiveServices* services);
PrimitiveServices* GetPrimitiveServices();
