/*
 * Answers the requests of primitive creation in instance ids, where 0 stands for a mesh or
 * material that was not found. One object without state serves all calls: installing puts its
 * address in the global slot, removing takes it out. Mesh filters and renderers arrive as plain
 * components and are checked with dynamic_cast, so one of another type is left unchanged.
 */
#include "Runtime/Renderers/RendererPrimitiveServices.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class RendererPrimitiveServices final : public PrimitiveServices
{
public:
    int32_t FindBuiltinMesh(const char* fileName) override
    {
        const Object* mesh = GetDefaultResourceTable().Find(ClassIDs::Mesh, fileName);
        return mesh != nullptr ? mesh->GetInstanceID() : 0;
    }

    void SetSharedMesh(Component& meshFilter, int32_t meshInstanceID) override
    {
        if (auto* filter = dynamic_cast<MeshFilter*>(&meshFilter))
            filter->SetSharedMesh(meshInstanceID);
    }

    void SetCapsuleHeight(Component& capsuleCollider, float height) override
    {
        if (IPhysics* physics = GetIPhysics())
            physics->SetCapsuleHeight(&capsuleCollider, height);
    }

    int32_t GetDefaultMaterial() override
    {
        // The leading :: selects the free function; inside this class the bare name would find the
        // class's own methods first.
        const Material* material = ::GetDefaultMaterial();
        return material != nullptr ? material->GetInstanceID() : 0;
    }

    void SetMaterial(Component& renderer, int32_t materialInstanceID, int32_t index) override
    {
        auto* target = dynamic_cast<Renderer*>(&renderer);
        // A negative index is ignored, as it could not be turned into a slot count.
        if (target == nullptr || index < 0)
            return;
        // A new renderer has no material slots yet; the slot is made rather than written past the list.
        if (target->GetMaterialCount() <= index)
            target->SetMaterialCount(index + 1);
        target->SetMaterial(index, materialInstanceID);
    }
};

RendererPrimitiveServices g_RendererPrimitiveServices;
} // namespace

void InstallRendererPrimitiveServices() { SetPrimitiveServices(&g_RendererPrimitiveServices); }

void RemoveRendererPrimitiveServices()
{
    // Clears the slot only while it still holds this object, so an implementation set later by
    // other code stays.
    if (GetPrimitiveServices() == &g_RendererPrimitiveServices)
        SetPrimitiveServices(nullptr);
}

PrimitiveServices& GetRendererPrimitiveServices() { return g_RendererPrimitiveServices; }
