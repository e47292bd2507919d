#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class Object;
struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRunState;

enum ParticleShapeType : int32_t
{
    kShapeSphereVolume = 0,
    kShapeSphereSurface = 1,
    kShapeHemisphereVolume = 2,
    kShapeHemisphereSurface = 3,
    kShapeConeBase = 4,
    kShapeBoxVolume = 5,
    kShapeMeshSurface = 6,
    kShapeConeBaseRim = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeRim = 9,
    kShapeDisc = 10,
    kShapeDiscRim = 11,
    kShapeLineSegment = 12,
};

enum ParticleMeshPlacement : int32_t
{
    kMeshPlacementVertex = 0,
    kMeshPlacementEdge = 1,
    kMeshPlacementTriangle = 2,
};

// Gives new particles their start position and direction on or in a sphere, hemisphere, cone, box,
// disc, line or mesh. It runs right after the initial module, which left every new particle at the
// emitter origin moving along the emitter's forward axis: it adds an offset to the position and turns
// the velocity into the shape's direction, keeping its length.
class ShapeModule : public ParticleSystemModule
{
public:
    struct SampleVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct SampleTriangle
    {
        float area;
        uint16_t indices[3];
    };

    int32_t type = kShapeConeBase;
    float radius = 1.0f;
    float angle = 25.0f; // the cone's half angle in degrees
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    float arc = 360.0f; // degrees
    int32_t placementMode = kMeshPlacementVertex;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;
    ParticleRandom random;

    ShapeModule();
    ~ShapeModule() override;

    // Places particles [first, count) emitted with the emission matrix.
    void Start(const ParticleSystemRunState& state, ParticleBuffer& ps, const Matrix4x4f& matrix, size_t first);
    // A random point of the bound mesh with its interpolated normal and colour.
    void SampleMesh(bool edge, Vector3f& offset, Vector3f& direction, ColorRGBA32& color);
    // The box a particle can reach in emitter space, given a = the largest lifetime x the smallest
    // start speed and b = the largest lifetime x the largest speed.
    void GetBounds(const Vector3f& emitterScale, float a, float b, Vector3f& outMin, Vector3f& outMax) const;

    // After loading: remembers the owner, joins the referenced mesh's users, rebuilds the samples
    // and reseeds.
    void BindMesh(Object& owner, const ParticleSystemSettings& settings);
    void UnbindMesh();
    void RebuildMeshData();
    // The bound mesh is being deleted: forgotten.
    void OnMeshDeleted(const Mesh* mesh);
    void ResetSeed(const ParticleSystemSettings& settings);
    void CheckConsistency();

    Mesh* GetBoundMesh() const { return m_BoundMesh; }
    const dynamic_array<SampleVertex>& GetSampleVertices() const { return m_SampleVertices; }
    const dynamic_array<SampleTriangle>& GetSampleTriangles() const { return m_SampleTriangles; }
    float GetTotalArea() const { return m_TotalArea; }

    static const char* GetTypeString() { return "ShapeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void ApplySample(const Matrix4x4f& matrix, const Vector3f& emitterScale, ParticleBuffer& ps, size_t i, Vector3f offset,
                     Vector3f direction, bool useRandomDirection);
    void LinkMesh(Mesh* mesh);

    Mesh* m_BoundMesh = nullptr;
    dynamic_array<SampleVertex> m_SampleVertices;
    dynamic_array<SampleTriangle> m_SampleTriangles;
    float m_TotalArea = 0.0f;
    ReferrerNode* m_MeshLink = nullptr;
    Object* m_Owner = nullptr;
};
