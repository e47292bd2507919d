#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class GameObject;
}

namespace Quarn::StateMachine
{
class PlovanFSM;
}

// References from script components to machine components chosen in the editor, found when first
// asked for while the game plays.
namespace Quarn::StateMachine::Actions
{
#define PLOVAN_FSM_REFERENCE_FIELDS(FIELD)                                  \
    FIELD(public, int32_t, kind, 0)                                         \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, gameObject, )    \
    FIELD(public, std::string, fsmName, )                                   \
    FIELD(public, scripting::Ref<PlovanFSM>, fsmComponent, )                \
    FIELD(private, bool, resolved, false)

// One machine component: given directly (kind 2), or, for any other kind, the one on gameObject whose
// machine name is fsmName.
class PlovanFsmReference final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PlovanFsmReference, PLOVAN_FSM_REFERENCE_FIELDS);
    static constexpr int32_t kGivenComponent = 2;

    PlovanFsmReference() = default;
    explicit PlovanFsmReference(int32_t kindValue) : kind(kindValue) {}
    ~PlovanFsmReference() override;

    // Resolves, then the component.
    PlovanFSM* GetFsm();
    // Stores the component; whether it was resolved stays as it was.
    void SetFsm(PlovanFSM* fsm);
    // Once, and only while the game plays: looks the component up by name unless it is given, and logs
    // an error when there is none. Outside play the stored component stays as it is.
    void Resolve();

    static constexpr const char* kNotFoundText = "Machine reference: no machine component found for the reference.";
};
} // namespace Quarn::StateMachine::Actions
