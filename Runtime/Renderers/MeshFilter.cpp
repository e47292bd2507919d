#include "Runtime/Renderers/MeshFilter.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererPrimitiveServices.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

QUARN_IMPLEMENT_OBJECT_CLASS(MeshFilter, kConcreteClass, .initialize = &MeshFilter::InitializeClass,
                             .cleanup = &MeshFilter::CleanupClass);

namespace
{
constexpr uint32_t kMeshFilterMeshMetaFlags = 0x800;

void MeshFilterDidAddComponentHandler(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<MeshFilter*>(receiver)->SyncMeshToRenderer();
}

// The unused-asset walk's marking: the mesh.
bool MeshFilterTraceForUnusedAssets(Object& object, GenerateIDFunctor& functor)
{
    auto* filter = dynamic_cast<MeshFilter*>(&object);
    if (filter == nullptr)
        return false;
    functor.GenerateInstanceID(filter->GetSharedMesh(), 0);
    return true;
}

MeshRenderer* MeshFilterRendererOf(const MeshFilter& filter)
{
    GameObject* gameObject = filter.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->FindComponentExactClass(ClassIDs::MeshRenderer)) : nullptr;
}
}

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

void MeshFilter::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::MeshFilter, EngineMessages::OnDidAddComponent, &MeshFilterDidAddComponentHandler,
                                ClassIDs::Component);
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    // Primitives made below the renderers get their mesh and material through these.
    InstallRendererPrimitiveServices();
    SetUnusedAssetTraceFunction(ClassIDs::MeshFilter, &MeshFilterTraceForUnusedAssets);
}

void MeshFilter::CleanupClass()
{
    RemoveRendererPrimitiveServices();
    RemoveUnusedAssetTraceFunction(ClassIDs::MeshFilter, &MeshFilterTraceForUnusedAssets);
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMeshFilterMeshMetaFlags);
}
IMPLEMENT_TRANSFER_PASSES(MeshFilter)
INSTANTIATE_TRANSFER_ROUTINE(MeshFilter)

void MeshFilter::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    SyncMeshToRenderer();
}

void MeshFilter::SetSharedMesh(int32_t meshInstanceID)
{
    m_Mesh.SetInstanceID(meshInstanceID);
    if (MeshRenderer* renderer = MeshFilterRendererOf(*this))
        renderer->SetMesh(meshInstanceID);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = Mesh::InstantiateForOwner(dynamic_cast<Mesh*>(ResolvePPtr(m_Mesh.GetInstanceID())), this);
    const int32_t id = mesh != nullptr ? mesh->GetInstanceID() : 0;
    if (id != m_Mesh.GetInstanceID())
        SetSharedMesh(id);
    return mesh;
}

void MeshFilter::SyncMeshToRenderer()
{
    MeshRenderer* renderer = MeshFilterRendererOf(*this);
    if (renderer != nullptr && renderer->GetMeshRef() != m_Mesh.GetInstanceID())
        renderer->SetMesh(m_Mesh.GetInstanceID());
}
