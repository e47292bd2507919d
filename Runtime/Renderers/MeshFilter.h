#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Mesh;

// Names the mesh of a game object and pushes it into the game object's mesh renderer, whichever of
// the two was added last. Main thread only.
class MeshFilter : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(MeshFilter, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit MeshFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    // The "OnDidAddComponent" handler, the old name of the mesh field and the services that give new
    // primitives their mesh and material; the clean-up removes the services.
    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;

    int32_t GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    void SetSharedMesh(int32_t meshInstanceID);
    // The mesh made this filter's own (a copy the first time), which becomes the shared mesh.
    Mesh* GetInstantiatedMesh();
    // Gives the mesh renderer of the game object this filter's mesh when it holds another.
    void SyncMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};
