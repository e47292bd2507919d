#pragma once
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The vertices of the mesh a game object's mesh filter holds, read into variables. A target without a
// mesh filter logs an error in every step; a none target does nothing.
namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kMissingMeshFilterText = "Missing MeshFilter!";
inline constexpr const char* kMeshCategory = "Mesh";

#define MESH_TARGET_FIELD(FIELD)                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::MeshFilter>()) \
              FSM_TIP("The GameObject to check."))

#define GET_VERTEX_COUNT_FIELDS(FIELD)                                                                  \
    MESH_TARGET_FIELD(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmInteger>, storeCount, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the vertex count in a variable.")) \
    FIELD(public, bool, everyFrame, false)

class GetVertexCount : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetVertexCount, GET_VERTEX_COUNT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_VERTEX_POSITION_FIELDS(FIELD)                                                               \
    MESH_TARGET_FIELD(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmInteger>, vertexIndex, , FSM_REQUIRED FSM_TIP("The index of the vertex.")) \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, FSM_TIP("Coordinate system to use.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storePosition, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the vertex position in a variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the mesh is animated."))

// The vertex in the mesh's own space (Self) or through the target's transform (World); another space
// value writes nothing. An index outside the vertices raises the script runtime's index error. The
// vertices are fetched whole in every step.
class GetVertexPosition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetVertexPosition, GET_VERTEX_POSITION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
