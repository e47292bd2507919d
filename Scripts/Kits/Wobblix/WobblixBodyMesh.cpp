// The visible side of the soft body: the grid mesh over the image, the weights binding vertices and
// attached objects to the points, and the per-frame deformation.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
namespace
{
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// The engine's vector inequality: a squared difference of at least this.
constexpr float kWobblixMeshMoveEpsilon = 9.99999944e-11f;

// With the limit near 1e-10 squared, a move of 0.00002 on one axis gives 4e-10 and counts as
// different, while 0.000005 gives 2.5e-11 and does not.
bool WobblixMeshVectorsDiffer(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z >= kWobblixMeshMoveEpsilon;
}

// Asks the engine's own object test instead of looking at the reference, so callers skip whatever
// the engine reports as gone as well as empty slots.
bool WobblixMeshAlive(const scripting::Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object);
}

// Copies into a freshly allocated script array, so the mesh setters receive data that is separate
// from the member vector. An empty vector gives an array of length zero, not a null reference.
template<class T>
scripting::Ref<scripting::Array<T>> WobblixMeshArrayOf(const std::vector<T>& items)
{
    scripting::Ref<scripting::Array<T>> array = scripting::Array<T>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

// The reverse copy. A null array gives an empty vector, so a mesh that lacks colours or texture
// coordinates can still be taken over.
template<class T>
std::vector<T> WobblixMeshVectorOf(const scripting::Ref<scripting::Array<T>>& array)
{
    std::vector<T> items;
    if (!array)
        return items;
    items.reserve(static_cast<size_t>(array->Length()));
    for (int32_t i = 0; i < array->Length(); ++i)
        items.push_back((*array)[i]);
    return items;
}
} // namespace

// Lays out a grid centred on the origin, stored column by column. An image of 200 x 100 with
// density 10 has cells of 10, hence 20 columns and 10 rows. Returning false leaves the previous
// grid, triangles and texture coordinates as they were, because nothing is written before the size
// check has passed.
bool WobblixBody::BuildVertices(const QuarnEngine::Bounds& bounds)
{
    const Vector3 size = bounds.get_size();
    const float width = size.x * spriteScale.x;
    const float height = size.y * spriteScale.y;
    const float cell = std::min(width, height) / static_cast<float>(vertexDensity);
    // Checked before the conversions to integer, since casting an infinite or NaN float to int32_t
    // is undefined. A zero density makes the cell infinite or NaN, and a negative side makes it
    // negative, so these cases end with zero columns and rows.
    const bool usable = vertexDensity >= 2 && cell > 0.0f && std::isfinite(cell);
    const int32_t columns = usable ? static_cast<int32_t>(std::ceil(width / cell)) : 0;
    const int32_t rows = usable ? static_cast<int32_t>(std::ceil(height / cell)) : 0;
    // A single column or row (a density below 2, or an image without area) divides by zero below.
    if (columns < 2 || rows < 2)
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string("Wobblix body \"") + get_gameObject()->get_name() + "\": vertex density " +
                                                      std::to_string(vertexDensity) + " over an image of " + std::to_string(width) + " x " +
                                                      std::to_string(height) + " gives fewer than 2 vertex columns or rows; no mesh is built"));
        return false;
    }
    m_Columns = columns;
    m_Rows = rows;
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    vertices.assign(count, Vector3());
    vertexColours.assign(count, QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    uvs.assign(count, Vector2());
    // Sized per vertex, although only (columns - 1) * (rows - 1) cells receive indices. For 20 x
    // 10 that is 1026 of 1200 entries; the rest stay 0 and describe triangles without area.
    triangles.assign(count * 6, 0);
    // The texture coordinates must already have their final size here, because the writer stops at
    // the end of the array instead of growing it.
    WriteGridTexCoords(columns, rows);
    // Dividing by columns - 1 and rows - 1 puts the first and last vertices exactly on the image
    // edges: 20 columns over a width of 200 run from -100 to 100 in steps of about 10.53, not 10.
    for (int32_t x = 0; x < columns; ++x)
        for (int32_t y = 0; y < rows; ++y)
            vertices[static_cast<size_t>(x * rows + y)] =
                Vector3(width / static_cast<float>(columns - 1) * static_cast<float>(x) - width / 2.0f,
                        height / static_cast<float>(rows - 1) * static_cast<float>(y) - height / 2.0f, 0.0f);
    // The undeformed copy. UpdateMesh starts from it each time it rebuilds the vertices, so
    // deformations do not add up from one frame to the next.
    restVertices = vertices;
    size_t next = 0;
    for (int32_t x = 0; x < columns - 1; ++x)
    {
        for (int32_t y = 0; y < rows - 1; ++y)
        {
            // Neighbours along y are one index apart and neighbours along x are one column, or
            // rows indices, apart. With 10 rows the first cell has a = 0 and b = 10, giving
            // triangles 0, 1, 11 and 10, 0, 11, both wound the same way.
            const int32_t a = x * rows + y;
            const int32_t b = (x + 1) * rows + y;
            for (int32_t index : {a, a + 1, b + 1, b, a, b + 1})
                triangles[next++] = index;
        }
    }
    Vector2 min;
    Vector2 max;
    GetSourceTexCoordRange(min, max);
    RemapTexCoords(min, max);
    return true;
}

// Writes coordinates over the full 0 to 1 range, so RemapTexCoords has to follow before they fit
// the part of the texture that holds the image. Both counts must be at least 2, which the two
// callers check, because of the divisions by one less.
void WobblixBody::WriteGridTexCoords(int32_t columns, int32_t rows)
{
    const bool rotated = IsSourceRotated();
    for (int32_t x = 0; x < columns; ++x)
    {
        for (int32_t y = 0; y < rows; ++y)
        {
            const size_t index = static_cast<size_t>(x * rows + y);
            // The grid size may have been recomputed for an array of another length, for instance
            // one copied from a filter's mesh. Indices rise steadily in these loops, so once one
            // is out of range the later ones are too.
            if (index >= uvs.size())
                return;
            float u = static_cast<float>(x) / static_cast<float>(columns - 1);
            float v = static_cast<float>(y) / static_cast<float>(rows - 1);
            // Mirroring comes before the quarter turn, so the flips refer to the image as it is
            // seen, not as it lies in the texture.
            if (flipX)
                u = 1.0f - u;
            if (flipY)
                v = 1.0f - v;
            // An image stored a quarter turn round in its texture reads its columns along v.
            uvs[index] = rotated ? Vector2(v, 1.0f - u) : Vector2(u, v);
        }
    }
}

// Works in place and must run once per WriteGridTexCoords, as a second pass would squeeze the
// coordinates again. With min.x 0.5 and max.x 0.75, a u of 0.5 becomes 0.625.
void WobblixBody::RemapTexCoords(Vector2 min, Vector2 max)
{
    for (Vector2& uv : uvs)
        uv = Vector2(min.x + (max.x - min.x) * uv.x, min.y + (max.y - min.y) * uv.y);
}

// Vertices go in first because the triangle indices refer to them. Deformation passes false: it
// moves vertices without changing their number or their connections. Bounds and normals depend on
// the positions, so they are recomputed in both cases.
void WobblixBody::AssignToMesh(bool withTexCoords)
{
    mesh->set_vertices(WobblixMeshArrayOf(vertices));
    if (withTexCoords)
    {
        mesh->set_uv(WobblixMeshArrayOf(uvs));
        mesh->set_triangles(WobblixMeshArrayOf(triangles));
        mesh->set_colors(WobblixMeshArrayOf(vertexColours));
    }
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
}

// Uploads whatever BuildVertices left in the member arrays, so it has to run after it. Without a
// filter the mesh is still created and kept in the member, but it is not attached to one.
void WobblixBody::CreateMesh()
{
    scripting::Ref<QuarnEngine::MeshFilter> filter = GetComponent<QuarnEngine::MeshFilter>();
    mesh = QuarnEngine::Mesh::New();
    mesh->set_name(FsmStoredNames::kSoftBodyMeshName);
    // UpdateMesh rewrites the vertices whenever the points move, so the mesh is announced as one
    // that changes often.
    mesh->MarkDynamic();
    if (filter)
        filter->set_mesh(mesh);
    mesh->Clear();
    AssignToMesh(true);
}

// Uses the filter's own mesh as the body's geometry in place of a generated grid. The member
// refers to that shared mesh and not to a copy, so later deformation is written into it. On false,
// neither the members nor the bounds argument have been changed.
bool WobblixBody::TakeFilterMesh(QuarnEngine::Bounds& bounds)
{
    scripting::Ref<QuarnEngine::MeshFilter> filter = GetComponent<QuarnEngine::MeshFilter>();
    scripting::Ref<QuarnEngine::Mesh> shared = filter ? filter->get_sharedMesh() : nullptr;
    if (!WobblixMeshAlive(scripting::Ref<QuarnEngine::Object>(shared)))
        return false;
    mesh = shared;
    vertices = WobblixMeshVectorOf(mesh->get_vertices());
    restVertices = vertices;
    triangles = WobblixMeshVectorOf(mesh->get_triangles());
    uvs = WobblixMeshVectorOf(mesh->get_uv());
    vertexColours = WobblixMeshVectorOf(mesh->get_colors());
    bounds = mesh->get_bounds();
    // The vertices are used in the mesh's own units, so the image scale is neutralised to keep
    // later size calculations from applying it again.
    spriteScale = Vector2(1.0f, 1.0f);
    return true;
}

// Rebuilds the texture coordinates alone, leaving vertices and weights as they are. Columns and
// rows are derived by the same formula as in BuildVertices; if the two drift apart, the
// coordinates land on the wrong vertices.
void WobblixBody::RecalculateTexCoords()
{
    if (!mesh)
        return;
    const Vector3 size = GetSourceBounds().get_size();
    const float width = size.x * spriteScale.x;
    const float height = size.y * spriteScale.y;
    const float cell = std::min(width, height) / static_cast<float>(vertexDensity);
    // Written as a negated comparison so that a NaN cell is turned away along with zero and
    // negative ones, before the casts below.
    if (vertexDensity < 2 || !(cell > 0.0f) || !std::isfinite(cell))
        return;
    const int32_t columns = static_cast<int32_t>(std::ceil(width / cell));
    const int32_t rows = static_cast<int32_t>(std::ceil(height / cell));
    if (columns < 2 || rows < 2)
        return;
    WriteGridTexCoords(columns, rows);
    Vector2 min;
    Vector2 max;
    GetSourceTexCoordRange(min, max);
    RemapTexCoords(min, max);
    mesh->set_uv(WobblixMeshArrayOf(uvs));
}

// Mirrors the image through its texture coordinates and not through the vertices, so points and
// weights stay valid. Attached objects have to be mirrored separately: their rest position changes
// sign and their y angle is set to 180 or 0, replacing the angle they had.
void WobblixBody::SetFlipX(bool value)
{
    // This exit is required, not just a saving: the rest positions are negated on each pass, so
    // repeating the same value would send attached objects back to the other side.
    if (value == flipX)
        return;
    flipX = value;
    RecalculateTexCoords();
    const int32_t count = attachPoints ? attachPoints->Length() : 0;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(attachRestPositions.size()); ++i)
    {
        // Mirrored before the object is tested, so the stored positions of empty slots stay
        // consistent with the current flip.
        attachRestPositions[static_cast<size_t>(i)].x = -attachRestPositions[static_cast<size_t>(i)].x;
        const scripting::Ref<QuarnEngine::Transform>& attached = (*attachPoints)[i];
        if (!WobblixMeshAlive(scripting::Ref<QuarnEngine::Object>(attached)))
            continue;
        const Vector3 angles = attached->get_localEulerAngles();
        attached->set_localEulerAngles(Vector3(angles.x, value ? 180.0f : 0.0f, angles.z));
    }
}

// The vertical counterpart of SetFlipX. It negates y in the rest positions and overwrites the x
// angle, because turning half round about x is what swaps top and bottom.
void WobblixBody::SetFlipY(bool value)
{
    if (value == flipY)
        return;
    flipY = value;
    RecalculateTexCoords();
    const int32_t count = attachPoints ? attachPoints->Length() : 0;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(attachRestPositions.size()); ++i)
    {
        attachRestPositions[static_cast<size_t>(i)].y = -attachRestPositions[static_cast<size_t>(i)].y;
        const scripting::Ref<QuarnEngine::Transform>& attached = (*attachPoints)[i];
        if (!WobblixMeshAlive(scripting::Ref<QuarnEngine::Object>(attached)))
            continue;
        const Vector3 angles = attached->get_localEulerAngles();
        attached->set_localEulerAngles(Vector3(value ? 180.0f : 0.0f, angles.y, angles.z));
    }
}

// Weights each point by 1 / distance^weightPower and scales the row to a sum of 1. With power 2
// and points at distances 1 and 2, the raw values 1 and 0.25 become 0.8 and 0.2. The row must have
// room for points->Count() floats; placeholders keep 0 in their slots so that columns and point
// indices match.
void WobblixBody::FillWeightRow(float* row, float x, float y, float sx, float sy) const
{
    const int32_t pointCount = points->Count();
    float sum = 0.0f;
    for (int32_t k = 0; k < pointCount; ++k)
    {
        const WobblixPointRecord& record = *points->Get(k);
        row[k] = 0.0f;
        if (record.isPlaceholder)
            continue;
        const float dx = record.restOffset.x * sx - x;
        const float dy = record.restOffset.y * sy - y;
        const float e = std::pow(std::sqrt(dx * dx + dy * dy), weightPower);
        // A position exactly on a point would divide by zero. The largest float swamps ordinary
        // terms in the sum, so that point ends with a weight of about 1 and the others with about
        // 0.
        row[k] = e > 0.0f ? 1.0f / e : std::numeric_limits<float>::max();
        sum += row[k];
    }
    // Skipping placeholders here also means that a list made up of nothing but placeholders leaves
    // zeros, without dividing by the zero sum.
    for (int32_t k = 0; k < pointCount; ++k)
        if (!points->Get(k)->isPlaceholder)
            row[k] /= sum;
}

// Stores the weights as one row per vertex, with point k of vertex j at j * pointCount + k. It
// reads the current vertices, so it belongs right after a rebuild, while they still equal the rest
// grid, and after the rest offsets have been captured.
void WobblixBody::ComputeWeights()
{
    if (!points)
        return;
    const Vector3 scale = cachedTransform->get_localScale();
    // Rest offsets are multiplied by the inverse scale to bring them into the units of the
    // unscaled vertices. Scale multiplies both by the same factor, so weights stay valid after it.
    const float sx = 1.0f / scale.x;
    const float sy = 1.0f / scale.y;
    const size_t pointCount = static_cast<size_t>(points->Count());
    vertexWeights.assign(vertices.size() * pointCount, 0.0f);
    for (size_t j = 0; j < vertices.size(); ++j)
        FillWeightRow(vertexWeights.data() + j * pointCount, vertices[j].x, vertices[j].y, sx, sy);
    // Set before the early return, so a body without attached objects records that it has no such
    // weights and ResizeAttachPoints leaves that array alone.
    m_HasAttachWeights = static_cast<bool>(attachPoints);
    if (!attachPoints)
        return;
    const size_t attachCount = static_cast<size_t>(attachPoints->Length());
    attachWeights.assign(attachCount * pointCount, 0.0f);
    for (size_t i = 0; i < attachCount; ++i)
    {
        const scripting::Ref<QuarnEngine::Transform>& attached = (*attachPoints)[static_cast<int32_t>(i)];
        if (!WobblixMeshAlive(scripting::Ref<QuarnEngine::Object>(attached)))
            continue;
        const Vector3 local = attached->get_localPosition();
        FillWeightRow(attachWeights.data() + i * pointCount, local.x, local.y, sx, sy);
    }
}

// Measures how far each point has moved from its rest offset in the central point's frame, then
// shifts the vertices by the weighted sum. Movement or rotation of the whole body cancels out in
// that frame, so only deformation causes an upload.
void WobblixBody::UpdateMesh()
{
    if (!QuarnEngine::Application::get_isPlaying() || !points || !centralPoint)
        return;
    const scripting::Ref<QuarnEngine::Transform>& central = centralPoint->transform;
    const int32_t pointCount = points->Count();
    pointDisplacements.resize(static_cast<size_t>(pointCount));
    bool changed = false;
    for (int32_t i = 0; i < pointCount; ++i)
    {
        const WobblixPointRecord& record = *points->Get(i);
        Vector3& stored = pointDisplacements[static_cast<size_t>(i)];
        // The central point is the origin of the frame and has no displacement. It still holds a
        // share of each row, which makes vertices near it follow the outer points less.
        if (record.isPlaceholder || points->Get(i) == centralPoint)
        {
            stored = Vector3();
            continue;
        }
        const Vector3 d = central->InverseTransformPoint(record.transform->get_position()) - record.restOffset;
        // Once one point has moved enough, the ones after it are stored without a test. Smaller
        // moves are not stored, so a slow drift builds up against the old value until it passes
        // the limit.
        if (changed || WobblixMeshVectorsDiffer(d, stored))
        {
            stored = d;
            changed = true;
        }
    }
    // The size comparison keeps the loop below from reading past the weights when they were
    // computed for another number of points or vertices.
    if (!changed || !mesh || vertexWeights.size() != vertices.size() * static_cast<size_t>(pointCount))
        return;
    const Vector3 offsetOfCentre(centralOffset.x, centralOffset.y, 0.0f);
    for (size_t j = 0; j < vertices.size(); ++j)
    {
        Vector3 offset;
        const float* row = vertexWeights.data() + j * static_cast<size_t>(pointCount);
        for (int32_t k = 0; k < pointCount; ++k)
        {
            const scripting::Ref<WobblixPointRecord>& record = points->Get(k);
            if (record->isPlaceholder || record == centralPoint)
                continue;
            offset = offset + pointDisplacements[static_cast<size_t>(k)] * row[k];
        }
        // A point displaced by 0.5 upwards with a weight of 0.2 lifts this vertex by 0.1, counted
        // from its rest position and not from where the last frame left it.
        vertices[j] = restVertices[j] + offset + offsetOfCentre;
    }
    AssignToMesh(false);
}

// Moves attached objects by the same weighted sum as the vertices. Displacements are measured
// afresh here because UpdateMesh does not store moves below its limit.
void WobblixBody::UpdateAttachedObjects()
{
    if (!QuarnEngine::Application::get_isPlaying() || !points || !centralPoint || !attachPoints)
        return;
    const scripting::Ref<QuarnEngine::Transform>& central = centralPoint->transform;
    const size_t pointCount = static_cast<size_t>(points->Count());
    const Vector3 q = Quaternion::Euler(0.0f, 0.0f, bodyRotation) * Vector3(centralOffset.x, centralOffset.y, 0.0f);
    const int32_t attachCount = attachPoints->Length();
    for (int32_t i = 0; i < attachCount; ++i)
    {
        const size_t row = static_cast<size_t>(i);
        // Row 2 with 5 points needs 15 weights. Rows lie one after another, so when one is
        // incomplete those behind it are as well, and the loop can end instead of skipping.
        if (row >= attachRestPositions.size() || (row + 1) * pointCount > attachWeights.size())
            break;
        scripting::Ref<QuarnEngine::Transform> target = (*attachPoints)[i];
        if (!WobblixMeshAlive(scripting::Ref<QuarnEngine::Object>(target)))
            continue;
        Vector3 offset;
        for (size_t j = 0; j < pointCount; ++j)
        {
            const scripting::Ref<WobblixPointRecord>& record = points->Get(static_cast<int32_t>(j));
            if (record->isPlaceholder || record == centralPoint)
                continue;
            offset = offset + (central->InverseTransformPoint(record->transform->get_position()) - record->restOffset) *
                                  attachWeights[row * pointCount + j];
        }
        // An attached soft body is carried by its central point, which becomes a child of this
        // body and kinematic so that physics does not pull it away from the position set below.
        // One that has no central point yet is passed over.
        if (attachIsBody[row])
        {
            scripting::Ref<WobblixBody> carried = target->GetComponent<WobblixBody>();
            if (!carried || !carried->centralPoint)
                continue;
            carried->centralPoint->transform->SetParent(cachedTransform);
            carried->centralPoint->SetKinematic(true);
            target = carried->centralPoint->transform;
        }
        target->set_localPosition(attachRestPositions[row] + offset + q);
    }
}

// Brings the parallel attachment arrays to attachPointCount, keeping the leading entries.
// Shrinking drops entries from the end. A new array is allocated even if the count is unchanged,
// so a reference to the old one no longer follows this body.
void WobblixBody::ResizeAttachPoints()
{
    // A negative count from data counts as none.
    attachPointCount = std::max(0, attachPointCount);
    const int32_t count = attachPointCount;
    const int32_t oldCount = attachPoints ? attachPoints->Length() : 0;
    const int32_t kept = std::min(oldCount, count);
    scripting::Ref<WobblixTransformArray> resized = WobblixTransformArray::New(count);
    for (int32_t i = 0; i < kept; ++i)
        (*resized)[i] = (*attachPoints)[i];
    attachPoints = resized;
    attachIsBody.resize(static_cast<size_t>(count), false);
    attachRestPositions.resize(static_cast<size_t>(count), Vector3());
    // Rows are pointCount wide, so resizing at the end keeps the existing rows in place and gives
    // new ones zero weights, which hold an object at its rest position.
    if (m_HasAttachWeights && points && points->Count() > 0)
    {
        const size_t pointCount = static_cast<size_t>(points->Count());
        attachWeights.resize(static_cast<size_t>(count) * pointCount, 0.0f);
    }
}

// Adds one slot at the end and fills its rest position, kind and weights, leaving earlier slots
// untouched. The central point and the point list must exist; this is checked before the count is
// raised, so a throw changes nothing.
void WobblixBody::AddAttachPoint(scripting::Ref<QuarnEngine::Transform> attached)
{
    if (!centralPoint || !points)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    attachPointCount = std::max(0, attachPointCount) + 1;
    ResizeAttachPoints();
    const int32_t last = attachPointCount - 1;
    (*attachPoints)[last] = attached;
    // The position is taken in the central point's frame and divided by the body's scale in x and
    // y: 2 under a scale of 2 is stored as 1. Depth is kept undivided.
    const Vector3 p = centralPoint->transform->InverseTransformPoint(attached->get_position());
    const Vector3 s = cachedTransform->get_localScale();
    attachRestPositions[static_cast<size_t>(last)] = Vector3(p.x / s.x, p.y / s.y, p.z);
    const bool isBody = static_cast<bool>(attached->GetComponent<WobblixBody>());
    attachIsBody[static_cast<size_t>(last)] = isBody;
    // A carried soft body is not parented here, as UpdateAttachedObjects parents its central point
    // instead.
    if (!isBody)
        attached->SetParent(cachedTransform);
    // The rest offsets are taken unscaled here, unlike in ComputeWeights; kept so, as bodies built
    // with attached objects added later have always weighed them this way.
    const size_t pointCount = static_cast<size_t>(points->Count());
    attachWeights.resize(static_cast<size_t>(attachPointCount) * pointCount, 0.0f);
    m_HasAttachWeights = true;
    // Read after the parenting above, so for an ordinary object the weights are taken from its
    // position relative to this body.
    const Vector3 local = attached->get_localPosition();
    FillWeightRow(attachWeights.data() + static_cast<size_t>(last) * pointCount, local.x, local.y, 1.0f, 1.0f);
}

// Rebuilds geometry first, then material and mesh, then the binding to the points.
// CaptureRestState comes before ComputeWeights because the weights are made from the rest offsets.
// If the source is invalid or the grid is refused, the current mesh stays in use.
void WobblixBody::RefreshMesh()
{
    if (!IsSourceValid())
        return;
    if (!BuildVertices(GetSourceBounds()))
        return;
    InitMaterial();
    CreateMesh();
    if (points && points->Count() > 0)
    {
        CaptureRestState();
        ComputeWeights();
        UpdateMesh();
    }
}

void WobblixBody::RefreshMaterial()
{
    InitMaterial();
}
} // namespace Wobblix
