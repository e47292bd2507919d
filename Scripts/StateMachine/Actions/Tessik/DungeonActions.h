#pragma once
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Tessik
{
class RuntimeDungeon;
}

// One-shot actions over a scene's runtime dungeon. Each works in Enter and finishes in the same
// frame; the generator's Complete status follows a frame later through its own event.
namespace Quarn::StateMachine::Actions
{
#define CLEAR_DUNGEON_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()          \
              .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<Tessik::RuntimeDungeon>()))

class ClearDungeon : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ClearDungeon, CLEAR_DUNGEON_FIELDS);
    ~ClearDungeon() override;
    void Enter() override;
};

#define GENERATE_DUNGEON_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()          \
              .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<Tessik::RuntimeDungeon>()))

class GenerateDungeon : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GenerateDungeon, GENERATE_DUNGEON_FIELDS);
    ~GenerateDungeon() override;
    void Enter() override;
};

#define CONFIGURE_AND_GENERATE_DUNGEON_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())          \
    FIELD(public, scripting::Ref<Tessik::DungeonFlow>, flow, , .Attr<FsmRequiredFieldAttribute>())             \
    FIELD(public, scripting::Ref<FsmBool>, useRandomSeed, , .Attr<FsmRequiredFieldAttribute>())                \
    FIELD(public, scripting::Ref<FsmInteger>, seed, )                                                          \
    FIELD(public, scripting::Ref<FsmInteger>, maxAttempts, , .Attr<FsmRequiredFieldAttribute>())               \
    FIELD(public, scripting::Ref<FsmFloat>, lengthScale, , .Attr<FsmRequiredFieldAttribute>())                 \
    FIELD(public, scripting::Ref<FsmBool>, excludeSpriteBounds, , .Attr<FsmRequiredFieldAttribute>())          \
    FIELD(public, scripting::Ref<FsmVector3>, upDirection, , .Attr<FsmRequiredFieldAttribute>())               \
    FIELD(public, scripting::Ref<FsmBool>, drawDebug, , .Attr<FsmRequiredFieldAttribute>())

// Copies its parameters into the generator of the target's runtime dungeon, adding one that does
// not generate by itself when the target has none, then generates. A parameter left out of the
// state data keeps the generator's default.
class ConfigureAndGenerateDungeon : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConfigureAndGenerateDungeon, CONFIGURE_AND_GENERATE_DUNGEON_FIELDS);
    ~ConfigureAndGenerateDungeon() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
