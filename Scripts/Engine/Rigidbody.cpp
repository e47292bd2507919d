#include "Scripts/Engine/Rigidbody.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/LaterPhysicsNatives.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct RigidbodyWrapperSlots
{
    detail::WrapperSlot<later_physics_natives::RigidbodyMovePosition> movePosition{
        "QuarnEngine.Rigidbody::INTERNAL_CALL_MovePosition(QuarnEngine.Rigidbody,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<later_physics_natives::RigidbodySetFreezeRotation> setFreezeRotation{
        "QuarnEngine.Rigidbody::set_freezeRotation(System.Boolean)"};
};
RigidbodyWrapperSlots g_RigidbodySlots;
} // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::INTERNAL_CALL_MovePosition(const scripting::Ref<Rigidbody>& self, Vector3& position)
{
    if (!self)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const Vector3f native(position.x, position.y, position.z);
    g_RigidbodySlots.movePosition()(self.Get(), &native);
}

void Rigidbody::MovePosition(Vector3 position)
{
    INTERNAL_CALL_MovePosition(scripting::Ref<Rigidbody>(this), position);
}
void Rigidbody::set_freezeRotation(bool freeze) { g_RigidbodySlots.setFreezeRotation()(this, freeze ? 1 : 0); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Rigidbody, "QuarnEngine.dll", "QuarnEngine", "Rigidbody")
{
    c.Base<QuarnEngine::Component>();
    c.Method<&QuarnEngine::Rigidbody::INTERNAL_CALL_MovePosition>("INTERNAL_CALL_MovePosition", scripting::kMethodPrivate);
    c.Method<&QuarnEngine::Rigidbody::MovePosition>("MovePosition");
    c.Method<&QuarnEngine::Rigidbody::set_freezeRotation>("set_freezeRotation", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
