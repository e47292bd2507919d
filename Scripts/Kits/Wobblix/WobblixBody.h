#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/PhysicMaterial.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Wobblix/WobblixPointRecord.h"

namespace QuarnEngine
{
class PhysicsMaterial2D;
class Transform;
} // namespace QuarnEngine

namespace Wobblix
{
// How the reference points are laid out over the image.
enum class WobblixShape : int32_t
{
    Circle = 0,
    Rectangle = 1,
    Triangle = 2,
    Grid = 3,
    Custom = 4,
};

// How the body's mass reaches its points: shared out over the real points, or the whole mass to each.
enum class WobblixMassMode : int32_t
{
    Total = 0,
    PerPoint = 1,
};

using WobblixVector3List = scripting::List<QuarnEngine::Vector3>;
using WobblixFloatList = scripting::List<float>;
using WobblixBoolList = scripting::List<bool>;
using WobblixTransformArray = scripting::Array<scripting::Ref<QuarnEngine::Transform>>;
using WobblixPointList = scripting::List<scripting::Ref<WobblixPointRecord>>;

#define WOBBLIX_BODY_FIELDS(FIELD)                                                                       \
    FIELD(public, WobblixShape, shape, WobblixShape::Circle)                                             \
    FIELD(public, scripting::Ref<WobblixVector3List>, customPositions, )                                 \
    FIELD(public, scripting::Ref<WobblixFloatList>, customRadii, )                                       \
    FIELD(public, scripting::Ref<WobblixBoolList>, customKinematic, )                                    \
    FIELD(public, WobblixMassMode, massMode, WobblixMassMode::PerPoint)                                  \
    FIELD(public, scripting::Ref<QuarnEngine::PhysicMaterial>, physicMaterial3D, )                       \
    FIELD(public, scripting::Ref<QuarnEngine::PhysicsMaterial2D>, physicsMaterial2D, )                   \
    FIELD(public, int32_t, vertexDensity, 10)                                                            \
    FIELD(public, float, pointRadiusFactor, 0.25f)                                                       \
    FIELD(public, float, weightPower, 2.0f)                                                              \
    FIELD(public, float, springStiffness, 2.5f)                                                          \
    FIELD(public, float, mass, 1.0f)                                                                     \
    FIELD(public, bool, lockCentralRotation, true)                                                       \
    FIELD(public, float, gravityScale, 1.0f)                                                             \
    FIELD(public, bool, jointsCollide, false)                                                            \
    FIELD(public, bool, centralKinematic, false)                                                         \
    FIELD(public, float, drag, 0.0f)                                                                     \
    FIELD(public, float, angularDrag, 0.05f)                                                             \
    FIELD(public, int32_t, circlePointCount, 8)                                                          \
    FIELD(public, int32_t, gridColumns, 4)                                                               \
    FIELD(public, int32_t, gridRows, 4)                                                                  \
    FIELD(public, float, springDamping, 0.0f)                                                            \
    FIELD(public, QuarnEngine::Vector2, bodyScale, (QuarnEngine::Vector2(1.0f, 1.0f)))                   \
    FIELD(public, float, bodyRotation, 0.0f)                                                             \
    FIELD(public, QuarnEngine::Vector2, bodyOffset, )                                                    \
    FIELD(public, QuarnEngine::Vector2, centralOffset, )                                                 \
    FIELD(public, QuarnEngine::Vector2, spriteScale, (QuarnEngine::Vector2(1.0f, 1.0f)))                 \
    FIELD(public, bool, use2DPhysics, false)                                                             \
    FIELD(public, bool, joinNeighbours, false)                                                           \
    FIELD(public, bool, flipX, false)                                                                    \
    FIELD(public, bool, flipY, false)                                                                    \
    FIELD(public, int32_t, attachPointCount, 0)                                                          \
    FIELD(public, scripting::Ref<WobblixTransformArray>, attachPoints, WobblixTransformArray::New(0))    \
    FIELD(public, QuarnEngine::Color, meshColour, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))

// A flat image made deformable: at start the body builds reference points (small objects with a collider
// and a rigid body) in one of five layouts, ties them together with springs and hides collisions between
// them; from then on physics moves the points and the body follows its central point every frame.
//
// The body does not know where the image comes from: five hooks give its bounds, validity, material and
// texture coordinates. With use2DPhysics the points are 2D bodies with circle colliders and 2D springs;
// otherwise 3D bodies with sphere colliders and spring joints, held in the image's plane.
class WobblixBody : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(WobblixBody, WOBBLIX_BODY_FIELDS);
    WobblixBody() = default;
    ~WobblixBody() override;

    // The image's hooks, in slot order.
    virtual QuarnEngine::Bounds GetSourceBounds() = 0;
    virtual bool IsSourceValid() = 0;
    virtual void InitMaterial() = 0;
    virtual bool IsSourceRotated() = 0;
    virtual void GetSourceTexCoordRange(QuarnEngine::Vector2& min, QuarnEngine::Vector2& max) = 0;

    // Engine messages.
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    // Every frame, after physics moved the points.
    void LateUpdate();

    // Places the body's transform on the central point and hands the points' displacements to the mesh.
    void FollowCentralPoint();

    // Building blocks of the start, used by the mesh and the operations too.
    scripting::Ref<WobblixPointRecord> AddReferencePoint(bool lockRotation, QuarnEngine::Vector3 position, float radius);
    void JoinPoints(const scripting::Ref<WobblixPointRecord>& from, const scripting::Ref<WobblixPointRecord>& to);
    void ApplyCentralSettings();
    void CaptureRestState();
    void ApplyMass();
    void IgnoreInternalCollisions();
    int32_t IndexOfCentralPoint() const;

    // Operations on a built body. Those that need points raise the null-reference exception before
    // the start; AddForce, AddForceAtPosition, WakeUp and ApplySpringSettings then do nothing.
    // Counts the real points whose own circle (sphere), lowered by a tenth of its radius, overlaps a
    // collider on the layers; true once minimum points count.
    bool IsGrounded(int32_t layers, int32_t minimum);
    void AddForce(QuarnEngine::Vector2 force);
    void AddForceAtPosition(QuarnEngine::Vector2 force, QuarnEngine::Vector2 position);
    void SetPointsKinematic(bool kinematic, bool centralOnly);
    void SetPosition(QuarnEngine::Vector3 position, bool resetVelocity);
    // The body at rest at once: the points on their rest offsets round the central point, mesh undeformed.
    void SetPositionAndRotation(QuarnEngine::Vector3 position, QuarnEngine::Vector3 eulerAngles);
    // Degrees about z, counter-clockwise, about the body's position.
    void Rotate(float angle);
    void Scale(float factor, bool scaleAttachedObjects);
    void WakeUp();
    void ApplySpringSettings();
    // Bakes the generated layout into the custom lists and switches the body to Custom.
    void ConvertToCustom();
    // The editor preview of what the start would build, outside play mode.
    void OnDrawGizmos();

    // The image as a regular grid of vertices over the bounds, the shorter side getting vertexDensity
    // vertices. Bounds or a density that would give a single column or row are refused with an error
    // and leave the arrays as they were (false).
    bool BuildVertices(const QuarnEngine::Bounds& bounds);
    void RemapTexCoords(QuarnEngine::Vector2 min, QuarnEngine::Vector2 max);
    // A new dynamic mesh of the arrays, given to the object's mesh filter.
    void CreateMesh();
    // Rewrites the texture coordinates of an existing mesh (after a flip or a new image).
    void RecalculateTexCoords();
    void SetFlipX(bool value);
    void SetFlipY(bool value);
    // Inverse-distance weights binding each vertex and attached object to the points' rest offsets.
    void ComputeWeights();
    // Moves the vertices by the points' displacements from rest; leaves the mesh alone when no point moved.
    void UpdateMesh();
    void UpdateAttachedObjects();
    // Adds an object carried by the built body.
    void AddAttachPoint(scripting::Ref<QuarnEngine::Transform> attached);
    void ResizeAttachPoints();
    // After the image changed: the mesh again, and the rest state and weights of a built body.
    void RefreshMesh();
    void RefreshMaterial();

    scripting::Ref<WobblixPointList> get_points() const { return points; }
    scripting::Ref<WobblixPointRecord> get_centralPoint() const { return centralPoint; }
    const scripting::Ref<QuarnEngine::GameObject>& GetPointHolder() const { return pointHolder; }

    // The mesh arrays (the vertex at column x and row y has index x * rows + y) and its column and row counts.
    const std::vector<QuarnEngine::Vector3>& GetVertices() const { return vertices; }
    const std::vector<QuarnEngine::Vector3>& GetRestVertices() const { return restVertices; }
    const std::vector<QuarnEngine::Vector2>& GetUVs() const { return uvs; }
    const std::vector<int32_t>& GetTriangles() const { return triangles; }
    const std::vector<QuarnEngine::Color>& GetVertexColours() const { return vertexColours; }
    const scripting::Ref<QuarnEngine::Mesh>& GetMesh() const { return mesh; }
    // Row-major [vertex or attached object][point record].
    const std::vector<float>& GetVertexWeights() const { return vertexWeights; }
    const std::vector<float>& GetAttachWeights() const { return attachWeights; }
    const std::vector<QuarnEngine::Vector3>& GetAttachRestPositions() const { return attachRestPositions; }
    const std::vector<QuarnEngine::Vector3>& GetPointDisplacements() const { return pointDisplacements; }
    int32_t GetColumns() const { return m_Columns; }
    int32_t GetRows() const { return m_Rows; }

protected:
    // The mesh arrays and the per-point state of the running body.
    std::vector<QuarnEngine::Vector3> vertices;
    std::vector<QuarnEngine::Vector3> restVertices;
    std::vector<QuarnEngine::Color> vertexColours;
    std::vector<QuarnEngine::Vector2> uvs;
    std::vector<int32_t> triangles;
    scripting::Ref<QuarnEngine::Mesh> mesh;
    std::vector<float> vertexWeights;
    std::vector<float> attachWeights;
    bool m_HasAttachWeights = false;
    std::vector<QuarnEngine::Vector3> attachRestPositions;
    std::vector<bool> attachIsBody;
    std::vector<QuarnEngine::Vector3> pointDisplacements;
    scripting::Ref<WobblixPointList> points;
    scripting::Ref<QuarnEngine::GameObject> pointHolder;
    scripting::Ref<WobblixPointRecord> centralPoint;
    scripting::Ref<QuarnEngine::Transform> cachedTransform;
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;

private:
    void BuildCircle(const QuarnEngine::Vector3& size, const QuarnEngine::Vector3& scale);
    void BuildCorners(const QuarnEngine::Vector3& size, const QuarnEngine::Vector3& scale, bool triangle);
    void BuildGrid(const QuarnEngine::Vector3& size);
    void BuildCustom();
    // The outline joins of Circle and Custom: each point to the one before it, the last to the first ring point.
    void JoinRing();
    // Takes the mesh already on the mesh filter when there is no image; false without one.
    bool TakeFilterMesh(QuarnEngine::Bounds& bounds);
    // One row of inverse-distance weights of the point at (x, y), the rest offsets scaled by (sx, sy).
    void FillWeightRow(float* row, float x, float y, float sx, float sy) const;
    // The uvs of the grid for the current flips, before the remap.
    void WriteGridTexCoords(int32_t columns, int32_t rows);
    void AssignToMesh(bool withTexCoords);
};
} // namespace Wobblix
