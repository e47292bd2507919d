#pragma once
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A 3D rigid body of a game object, as collision reports hand it to scripts. Most of its members
// arrive with the 3D physics; those here reach their natives through the binding table already.
class Rigidbody : public Component
{
public:
    ~Rigidbody() override;

    // Moves the body to the position in the next physics step. A null self raises System.NullReferenceException.
    static void INTERNAL_CALL_MovePosition(const scripting::Ref<Rigidbody>& self, Vector3& position);
    void MovePosition(Vector3 position);
    // Whether physics may turn the body (false) or keeps its rotation (true).
    void set_freezeRotation(bool freeze);
};
} // namespace QuarnEngine
