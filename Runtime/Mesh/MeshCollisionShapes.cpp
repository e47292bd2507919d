/*
 * Keeps at most one convex and one triangle collision shape per object, made and released through
 * a factory held in a global pointer. Shapes are created on request or when the mesh's flags ask
 * for them, or adopted ready-made. A failed creation leaves null, so the next request tries again.
 * Release needs the factory still installed to give shapes back; without it the pointers are only
 * cleared.
 */
#include "Runtime/Mesh/MeshCollisionShapes.h"

namespace
{
constexpr uint32_t kWantsConvexShape = 0x2;
constexpr uint32_t kWantsTriangleShape = 0x4;

MeshCollisionShapeFactory* g_Factory = nullptr;

void* Create(Object* mesh, int32_t kind)
{
    return g_Factory != nullptr ? g_Factory->CreateMeshShape(mesh, kind) : nullptr;
}
}

void SetMeshCollisionShapeFactory(MeshCollisionShapeFactory* factory) { g_Factory = factory; }
MeshCollisionShapeFactory* GetMeshCollisionShapeFactory() { return g_Factory; }

// Clears the pointers without releasing anything, so it must not be called while shapes are held.
void MeshCollisionShapes::Init()
{
    m_ConvexShape = nullptr;
    m_TriangleShape = nullptr;
    m_RebuildRequested = 0;
}

void MeshCollisionShapes::Release()
{
    if (m_TriangleShape != nullptr && g_Factory != nullptr)
        g_Factory->ReleaseTriangleShape(m_TriangleShape);
    if (m_ConvexShape != nullptr && g_Factory != nullptr)
        g_Factory->ReleaseConvexShape(m_ConvexShape);
    m_TriangleShape = nullptr;
    m_ConvexShape = nullptr;
}

void MeshCollisionShapes::MarkForRebuild()
{
    // Without a shape nothing is stale.
    if (m_TriangleShape != nullptr || m_ConvexShape != nullptr)
        m_RebuildRequested = 1;
}

void* MeshCollisionShapes::GetTriangleShape(Object* mesh)
{
    if (m_TriangleShape == nullptr)
        m_TriangleShape = Create(mesh, MeshCollisionShapeFactory::kTriangleShape);
    return m_TriangleShape;
}

void* MeshCollisionShapes::GetConvexShape(Object* mesh)
{
    if (m_ConvexShape == nullptr)
        m_ConvexShape = Create(mesh, MeshCollisionShapeFactory::kConvexShape);
    return m_ConvexShape;
}

void MeshCollisionShapes::CreateRequested(Object* mesh)
{
    if (g_Factory == nullptr)
        return;
    const uint32_t flags = g_Factory->GetMeshCollisionFlags(mesh);
    if (m_TriangleShape == nullptr && (flags & kWantsTriangleShape) != 0)
        m_TriangleShape = Create(mesh, MeshCollisionShapeFactory::kTriangleShape);
    if (m_ConvexShape == nullptr && (flags & kWantsConvexShape) != 0)
        m_ConvexShape = Create(mesh, MeshCollisionShapeFactory::kConvexShape);
}

void MeshCollisionShapes::AdoptShape(int32_t kind, void* shape)
{
    // A reference to the slot, so that the final assignment updates the member itself. Any kind
    // other than convex selects the triangle slot.
    void*& held = kind == MeshCollisionShapeFactory::kConvexShape ? m_ConvexShape : m_TriangleShape;
    // Adopting the held shape again must not release it.
    if (held == shape)
        return;
    if (held != nullptr && g_Factory != nullptr)
    {
        if (kind == MeshCollisionShapeFactory::kConvexShape)
            g_Factory->ReleaseConvexShape(held);
        else
            g_Factory->ReleaseTriangleShape(held);
    }
    held = shape;
}
