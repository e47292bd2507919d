/*
 * Reads vertex data from the mesh of a target object's mesh filter and stores the result in
 * variables. Both actions take the same route: Work asks MeshOfTarget for the target and its mesh,
 * stops if that fails, and otherwise passes a count or a position to Store. A failed lookup
 * therefore leaves the result variable with whatever it held before.
 */
#include "Scripts/StateMachine/Actions/Mesh/MeshActions.h"

#include "Scripts/Engine/Mesh.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The mesh of the target's mesh filter; false, after an error for a target without a filter, when
// there is nothing to read.
bool MeshOfTarget(FsmAction& action, const FsmOwnerOrObject* selector, scripting::Ref<QuarnEngine::GameObject>& target,
                  scripting::Ref<QuarnEngine::Mesh>& mesh)
{
    // The target is handed back as well as the mesh, because GetVertexPosition needs its transform
    // for the world-space result.
    target = ResolveTarget(action, selector);
    if (!QuarnEngine::Object::OperatorBool(target))
        return false;
    const scripting::Ref<QuarnEngine::MeshFilter> filter = target->GetComponent<QuarnEngine::MeshFilter>();
    if (!QuarnEngine::Object::OperatorBool(filter))
    {
        action.WriteError(kMissingMeshFilterText);
        return false;
    }
    mesh = filter->get_mesh();
    return true;
}
} // namespace

void GetVertexCount::RestoreDefaults()
{
    gameObject = nullptr;
    storeCount = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetVertexCount)

void GetVertexCount::Work()
{
    scripting::Ref<QuarnEngine::GameObject> target;
    scripting::Ref<QuarnEngine::Mesh> mesh;
    // On failure nothing is stored, not even zero, so a reader of storeCount cannot take a missing
    // filter for an empty mesh.
    if (MeshOfTarget(*this, gameObject.Get(), target, mesh))
        Store(storeCount, mesh->get_vertexCount());
}

void GetVertexPosition::RestoreDefaults()
{
    gameObject = nullptr;
    vertexIndex = nullptr;
    space = QuarnEngine::Space::World;
    storePosition = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetVertexPosition)

void GetVertexPosition::Work()
{
    scripting::Ref<QuarnEngine::GameObject> target;
    scripting::Ref<QuarnEngine::Mesh> mesh;
    if (!MeshOfTarget(*this, gameObject.Get(), target, mesh))
        return;
    const scripting::Ref<QuarnEngine::Mesh::Vector3Array> vertices = mesh->get_vertices();
    // Indices start at zero: a mesh of 24 vertices accepts 0 to 23.
    QuarnEngine::Vector3 vertex = (*vertices)[vertexIndex->ReadValue()];
    switch (space)
    {
        case QuarnEngine::Space::Self: Store(storePosition, vertex); break;
        case QuarnEngine::Space::World:
            // The mesh holds local coordinates, so the target's transform is applied: with the
            // target at (5, 0, 0), unrotated and scaled by 2, vertex (1, 0, 0) is stored as (7, 0,
            // 0).
            Store(storePosition, target->get_transform()->TransformPoint(vertex));
            break;
        default: break;
    }
}
} // namespace Quarn::StateMachine::Actions

FSM_REGISTER_STANDARD_ACTION(GetVertexCount, GET_VERTEX_COUNT_FIELDS, FsmAction, Actions::kMeshCategory,
                             "Gets the number of vertices in a GameObject's mesh. Useful in conjunction with GetVertexPosition.")
FSM_REGISTER_STANDARD_ACTION(GetVertexPosition, GET_VERTEX_POSITION_FIELDS, FsmAction, Actions::kMeshCategory,
                             "Gets the position of a vertex in a GameObject's mesh. Hint: Use GetVertexCount to get the number of vertices in a "
                             "mesh.")
