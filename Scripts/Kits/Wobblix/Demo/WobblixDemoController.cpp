/*
 * Start gathers the tagged objects and sets gravity, and OnGUI then drives everything else from
 * one toggle button. A press flips pointsShown, builds the disc markers if they were never built,
 * and pushes the flag to the renderers on the points. Building and showing both walk the same
 * stored list through ForEachPointObject, which tests the objects afresh on each walk, so bodies
 * or points destroyed since Start are passed over. MakeDiscMesh is a static helper that depends on
 * no controller state.
 */
#include "Scripts/Kits/Wobblix/Demo/WobblixDemoController.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
namespace
{
constexpr float kWobblixDiscTwoPi = 6.28318530717958647692f;

bool WobblixDemoAlive(const scripting::Ref<QuarnEngine::Object>& object)
{
    // Asks the engine object's own truth test, not whether the reference is set; the plain null
    // tests below are for arrays, lists and components just looked up.
    return QuarnEngine::Object::OperatorBool(object);
}

// Calls visit(record) for every point record with an object of every listed body still alive.
template<class Visit>
void ForEachPointObject(const scripting::Ref<QuarnEngine::GameObjectArray>& objects, Visit visit)
{
    // The list is null until Start has filled it, and a walk before that visits nothing.
    if (!objects)
        return;
    for (const scripting::Ref<QuarnEngine::GameObject>& object : *objects)
    {
        if (!WobblixDemoAlive(scripting::Ref<QuarnEngine::Object>(object)))
            continue;
        const scripting::Ref<WobblixBody> body = object->GetComponent<WobblixBody>();
        if (!body)
            continue;
        // A body that has not started has no list of points yet, so it is skipped for this walk
        // only.
        const scripting::Ref<WobblixPointList> points = body->get_points();
        if (!points)
            continue;
        // Placeholder records of a grid have no object and fail this test, which is why the
        // visitors can use record->GetGameObject() without checking it again.
        for (const scripting::Ref<WobblixPointRecord>& record : *points)
            if (WobblixDemoAlive(scripting::Ref<QuarnEngine::Object>(record->GetGameObject())))
                visit(record);
    }
}
} // namespace

WobblixDemoController::~WobblixDemoController() = default;

void WobblixDemoController::Start()
{
    // The list is taken once, so objects that gain the tag after Start get no markers from this
    // controller.
    taggedObjects = QuarnEngine::GameObject::FindGameObjectsWithTag(FsmStoredNames::kSoftBodyDemoTag);
    // The demo's bodies fall faster than the world's default gravity would let them.
    QuarnEngine::Physics::set_gravity(QuarnEngine::Vector3(0.0f, -50.0f, 0.0f));
}

void WobblixDemoController::OnGUI()
{
    // The label follows the state before this call's press, so a press changes the text from the
    // next OnGUI call on.
    const char* label = pointsShown ? FsmStoredNames::kSoftBodyDemoHidePointsLabel : FsmStoredNames::kSoftBodyDemoShowPointsLabel;
    const bool pressed = QuarnEngine::GUI::Button(QuarnEngine::Rect(kButtonX, kButtonY, kButtonWidth, kButtonHeight), label);
    if (!pressed)
        return;
    pointsShown = !pointsShown;
    // BuildMarkers adds components each time it runs, so markersBuilt limits it to a single run.
    // If pointsShown is already true when the scene starts, the first press hides and the second
    // one builds.
    if (pointsShown && !markersBuilt)
    {
        BuildMarkers();
        markersBuilt = true;
    }
    // Must come after the build so that renderers added by this same press are also set.
    ApplyVisibility();
}

scripting::Ref<QuarnEngine::Mesh> WobblixDemoController::MakeDiscMesh(float radius)
{
    using QuarnEngine::Mesh;
    // With 32 rim vertices the mesh has 33 vertices, the extra one being the centre, and 32 * 3 =
    // 96 indices.
    const int32_t rim = kMarkerRimVertices;
    scripting::Ref<Mesh::Vector3Array> vertices = Mesh::Vector3Array::New(rim + 1);
    scripting::Ref<Mesh::Vector2Array> uvs = Mesh::Vector2Array::New(rim + 1);
    scripting::Ref<Mesh::ColorArray> colours = Mesh::ColorArray::New(rim + 1);
    scripting::Ref<Mesh::IndexArray> triangles = Mesh::IndexArray::New(rim * 3);
    (*vertices)[0] = QuarnEngine::Vector3(0.0f, 0.0f, 0.0f);
    (*uvs)[0] = QuarnEngine::Vector2(0.0f, 0.0f);
    // Both uv components run from 0 at the centre to 1 on the whole rim, so they measure the
    // distance from the centre and not the angle.
    for (int32_t k = 0; k < rim; ++k)
    {
        // For k = 8 of 32 the angle is a quarter turn and the vertex lies at (0, radius), up to
        // rounding. The last one, k = 31, stops one step short of the full turn, so no rim vertex
        // is doubled.
        const float angle = static_cast<float>(k) * kWobblixDiscTwoPi / static_cast<float>(rim);
        (*vertices)[k + 1] = QuarnEngine::Vector3(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
        (*uvs)[k + 1] = QuarnEngine::Vector2(1.0f, 1.0f);
    }
    for (int32_t i = 0; i <= rim; ++i)
        (*colours)[i] = QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // Rim vertices are numbered 1 to rim; the last triangle closes the fan from the last rim vertex to the first.
    int32_t at = 0;
    // Each triangle lists the centre, the next rim vertex, then the current one, which is
    // clockwise with x to the right and y up; k = 1 gives 0, 2, 1. The loop writes 31 triangles,
    // and the closing one, 0, 1, 32, keeps the same winding. Swapping two indices would turn a
    // triangle's face and its normal round.
    for (int32_t k = 1; k < rim; ++k)
    {
        (*triangles)[at++] = 0;
        (*triangles)[at++] = k + 1;
        (*triangles)[at++] = k;
    }
    (*triangles)[at++] = 0;
    (*triangles)[at++] = 1;
    (*triangles)[at++] = rim;

    scripting::Ref<Mesh> mesh = Mesh::New();
    mesh->set_name(FsmStoredNames::kSoftBodyDemoMarkerMeshName);
    // The triangles index into the vertices, so the vertices are set first; bounds and normals are
    // derived from the finished geometry and come last.
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_colors(colours);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    return mesh;
}

void WobblixDemoController::BuildMarkers()
{
    const QuarnEngine::Vector3 centre(0.0f, 0.0f, 0.0f);
    ForEachPointObject(taggedObjects, [&](const scripting::Ref<WobblixPointRecord>& record) {
        // The central point (and a grid's placeholders) sit at the rest origin and get no marker.
        if (record->restOffset == centre)
            return;
        const scripting::Ref<QuarnEngine::GameObject> pointObject = record->GetGameObject();
        scripting::Ref<QuarnEngine::MeshRenderer> renderer = pointObject->AddComponent<QuarnEngine::MeshRenderer>();
        scripting::Ref<QuarnEngine::MeshFilter> filter = pointObject->AddComponent<QuarnEngine::MeshFilter>();
        // Every marker gets a mesh of its own because the radius comes from its record, while the
        // material is one shared by all of them.
        filter->set_mesh(MakeDiscMesh(record->GetRadius()));
        renderer->set_sharedMaterial(markerMaterial);
        renderer->set_sortingOrder(kMarkerSortingOrder);
    });
}

void WobblixDemoController::ApplyVisibility()
{
    ForEachPointObject(taggedObjects, [&](const scripting::Ref<WobblixPointRecord>& record) {
        // Looks up the base Renderer type, and the points that BuildMarkers skipped may have none,
        // hence the check.
        const scripting::Ref<QuarnEngine::Renderer> renderer = record->GetGameObject()->GetComponent<QuarnEngine::Renderer>();
        if (renderer)
            renderer->set_enabled(pointsShown);
    });
}
} // namespace Wobblix

SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::WobblixDemoController, FsmStoredNames::kSoftBodyKit, "WobblixDemoController", WOBBLIX_DEMO_CONTROLLER_FIELDS)
{
    using Wobblix::WobblixDemoController;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&WobblixDemoController::Start>("Start");
    c.Method<&WobblixDemoController::OnGUI>("OnGUI");
    c.Method<&WobblixDemoController::MakeDiscMesh>("MakeDiscMesh");
}
