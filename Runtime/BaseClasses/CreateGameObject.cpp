#include "Runtime/BaseClasses/CreateGameObject.h"

#include <cstdarg>
#include <iterator>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
PrimitiveServices* g_PrimitiveServices = nullptr;

struct PrimitiveKind
{
    const char* name;
    const char* colliderClass;
    const char* meshFile;
};

constexpr PrimitiveKind kPrimitiveKinds[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
    {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},
    {"Quad", "MeshCollider", "Quad.fbx"},
};

constexpr float kCapsulePrimitiveHeight = 2.0f;

GameObject* NewGameObject(const char* name, bool activate, bool withHideFlags, uint32_t hideFlags)
{
    auto* gameObject = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject == nullptr)
        return nullptr;
    if (withHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    gameObject->PostLoad(kPostLoadCreated);
    if (activate)
        gameObject->Activate();
    return gameObject;
}
}

void SetPrimitiveServices(PrimitiveServices* services) { g_PrimitiveServices = services; }
PrimitiveServices* GetPrimitiveServices() { return g_PrimitiveServices; }

GameObject* CreateGameObject(const char* name, const char* firstComponent, ...)
{
    GameObject* gameObject = NewGameObject(name, true, false, 0);
    if (gameObject == nullptr)
        return nullptr;
    va_list names;
    va_start(names, firstComponent);
    AddComponentsByNameV(*gameObject, firstComponent, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* firstComponent, ...)
{
    GameObject* gameObject = NewGameObject(name, activate, true, hideFlags);
    if (gameObject == nullptr)
        return nullptr;
    va_list names;
    va_start(names, firstComponent);
    AddComponentsByNameV(*gameObject, firstComponent, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectFromScript(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

void ResetComponent(Component& component)
{
    component.ResetToDefaults();
    component.ResetFromContext();
    component.PostLoad(kPostLoadDefault);
}

GameObject* CreatePrimitive(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kPrimitiveKinds)))
        return nullptr;
    const PrimitiveKind& primitive = kPrimitiveKinds[kind];
    GameObject* gameObject = CreateGameObject(primitive.name, "MeshFilter", primitive.colliderClass, "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;

    PrimitiveServices* services = g_PrimitiveServices;
    if (Component* meshFilter = gameObject->FindComponentOfClass(ClassIDs::MeshFilter); meshFilter != nullptr && services != nullptr)
        services->SetSharedMesh(*meshFilter, services->FindBuiltinMesh(primitive.meshFile));

    switch (kind)
    {
    case kPrimitiveCapsule:
    case kPrimitiveCylinder:
        if (Component* capsule = gameObject->FindComponentExactClass(ClassIDs::CapsuleCollider); capsule != nullptr && services != nullptr)
            services->SetCapsuleHeight(*capsule, kCapsulePrimitiveHeight);
        break;
    case kPrimitiveCube:
    case kPrimitivePlane:
    case kPrimitiveQuad:
        if (Component* collider = gameObject->FindComponentOfClass(ClassIDs::Collider))
            ResetComponent(*collider);
        break;
    default:
        break;
    }

    if (Component* renderer = gameObject->FindComponentOfClass(ClassIDs::Renderer); renderer != nullptr && services != nullptr)
        services->SetMaterial(*renderer, services->GetDefaultMaterial(), 0);
    return gameObject;
}
