#include "Scripts/Engine/CharacterController.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/LaterPhysicsNatives.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct CharacterControllerWrapperSlots
{
    detail::WrapperSlot<later_physics_natives::CharacterControllerMove> move{
        "QuarnEngine.CharacterController::INTERNAL_CALL_Move(QuarnEngine.CharacterController,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<later_physics_natives::CharacterControllerIsGrounded> isGrounded{
        "QuarnEngine.CharacterController::get_isGrounded()"};
};
CharacterControllerWrapperSlots g_CharacterControllerSlots;
} // namespace

CharacterController::~CharacterController() = default;

int32_t CharacterController::INTERNAL_CALL_Move(const scripting::Ref<CharacterController>& self, Vector3& motion)
{
    if (!self)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const Vector3f native(motion.x, motion.y, motion.z);
    return g_CharacterControllerSlots.move()(self.Get(), &native);
}

int32_t CharacterController::Move(Vector3 motion) { return INTERNAL_CALL_Move(scripting::Ref<CharacterController>(this), motion); }

bool CharacterController::get_isGrounded() { return g_CharacterControllerSlots.isGrounded()(this); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::CharacterController, "QuarnEngine.dll", "QuarnEngine", "CharacterController")
{
    c.Base<QuarnEngine::Collider>();
    c.Method<&QuarnEngine::CharacterController::INTERNAL_CALL_Move>("INTERNAL_CALL_Move", scripting::kMethodPrivate);
    c.Method<&QuarnEngine::CharacterController::Move>("Move");
    c.Method<&QuarnEngine::CharacterController::get_isGrounded>("get_isGrounded");
}
