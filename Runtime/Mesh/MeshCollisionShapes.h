#pragma once
#include <cstdint>

class Object;

// What the collision-shape cache needs of the 3D physics module and the mesh. The physics module
// installs it; without it no shape is made.
class MeshCollisionShapeFactory
{
public:
    enum ShapeKind : int32_t
    {
        kTriangleShape = 0,
        kConvexShape = 1,
    };
    virtual ~MeshCollisionShapeFactory() = default;
    // Builds the shape from the mesh's collision data and an identity transform; null on failure.
    virtual void* CreateMeshShape(Object* mesh, int32_t kind) = 0;
    virtual void ReleaseTriangleShape(void* shape) = 0;
    virtual void ReleaseConvexShape(void* shape) = 0;
    // The mesh's collision flags: 0x2 a convex shape is wanted, 0x4 a triangle shape.
    virtual uint32_t GetMeshCollisionFlags(Object* mesh) = 0;
};
void SetMeshCollisionShapeFactory(MeshCollisionShapeFactory* factory);
MeshCollisionShapeFactory* GetMeshCollisionShapeFactory();

// The physics shapes a mesh keeps, made on first request. Main thread only.
class MeshCollisionShapes
{
public:
    MeshCollisionShapes() { Init(); }
    ~MeshCollisionShapes() { Release(); }
    MeshCollisionShapes(const MeshCollisionShapes&) = delete;
    MeshCollisionShapes& operator=(const MeshCollisionShapes&) = delete;

    void Init();
    // Gives both shapes back to the physics module.
    void Release();
    // Marks existing shapes as stale.
    void MarkForRebuild();
    void* GetTriangleShape(Object* mesh);
    void* GetConvexShape(Object* mesh);
    // Creates the shapes the mesh's collision flags ask for and that are missing.
    void CreateRequested(Object* mesh);
    // Takes a shape of the kind made elsewhere (from a mesh's baked bytes), giving back the one held.
    void AdoptShape(int32_t kind, void* shape);
    bool HasShape(int32_t kind) const
    {
        return (kind == MeshCollisionShapeFactory::kConvexShape ? m_ConvexShape : m_TriangleShape) != nullptr;
    }

    bool NeedsRebuild() const { return m_RebuildRequested != 0; }

private:
    void* m_ConvexShape;
    void* m_TriangleShape;
    uint8_t m_RebuildRequested;
};
