/*
 * Clears, generates, or configures and then generates the dungeon of a target object. Each Enter
 * resolves the target first, looks up its runtime dungeon, drives that component's Generator and
 * marks the action finished. A missing target raises an error before anything is changed or
 * finished. A missing component is only logged by the first two actions, while the configuring one
 * adds it.
 */
#include "Scripts/StateMachine/Actions/Tessik/DungeonActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
constexpr const char* kCategory = "Tessik";
constexpr const char* kNoRuntimeDungeon = "The target object has no Runtime Dungeon component";

// The object the selector yields; none is the null-reference error.
scripting::Ref<QuarnEngine::GameObject> RequireTarget(const FsmAction& action, const FsmOwnerOrObject* selector)
{
    scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(action, selector);
    if (!QuarnEngine::Object::OperatorBool(target))
        throw System::NullReferenceException("The action's target object is missing");
    return target;
}

// Turns a component that fails the engine's own validity test into a plain null, so that callers
// can use an ordinary if.
scripting::Ref<Tessik::RuntimeDungeon> FindRuntimeDungeon(const scripting::Ref<QuarnEngine::GameObject>& target)
{
    scripting::Ref<Tessik::RuntimeDungeon> dungeon = target->GetComponent<Tessik::RuntimeDungeon>();
    return QuarnEngine::Object::OperatorBool(dungeon) ? dungeon : nullptr;
}

void LogError(const char* text) { QuarnEngine::Debug::Internal_Log(2, text, nullptr); }
} // namespace

ClearDungeon::~ClearDungeon() = default;

void ClearDungeon::Enter()
{
    if (scripting::Ref<Tessik::RuntimeDungeon> dungeon = FindRuntimeDungeon(RequireTarget(*this, gameObject.Get())))
        dungeon->Generator->Clear();
    else
        LogError(kNoRuntimeDungeon);
    // Reached on both branches, so a missing component is logged and the action still finishes.
    MarkFinished();
}

GenerateDungeon::~GenerateDungeon() = default;

// Generates with whatever settings the generator already holds.
void GenerateDungeon::Enter()
{
    if (scripting::Ref<Tessik::RuntimeDungeon> dungeon = FindRuntimeDungeon(RequireTarget(*this, gameObject.Get())))
        dungeon->Generator->Generate();
    else
        LogError(kNoRuntimeDungeon);
    MarkFinished();
}

ConfigureAndGenerateDungeon::~ConfigureAndGenerateDungeon() = default;

// Leaves gameObject as it is.
void ConfigureAndGenerateDungeon::RestoreDefaults()
{
    flow = nullptr;
    useRandomSeed = FsmBool::FromBool(true);
    // Enter reads seed only when useRandomSeed is false, so with these defaults the null is not
    // touched.
    seed = nullptr;
    maxAttempts = FsmInteger::FromInt(20);
    lengthScale = FsmFloat::FromFloat(1.0f);
    excludeSpriteBounds = FsmBool::FromBool(true);
    upDirection = FsmVector3::FromVector3(0.0f, 1.0f, 0.0f);
    drawDebug = FsmBool::FromBool(false);
}

void ConfigureAndGenerateDungeon::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = RequireTarget(*this, gameObject.Get());
    scripting::Ref<Tessik::RuntimeDungeon> dungeon = FindRuntimeDungeon(target);
    if (!dungeon)
    {
        dungeon = target->AddComponent<Tessik::RuntimeDungeon>();
        // Switched off right after adding, so the component does not start a generation of its own
        // beside the one requested below. A component that was already there keeps its setting.
        dungeon->GenerateOnStart = false;
    }

    // Every parameter is read as it stands: one the state data left out is the null-reference error.
    Tessik::DungeonGenerator& generator = *dungeon->Generator;
    // The settings are written one by one: an error at a later parameter leaves the earlier ones
    // in the generator, and neither Generate nor MarkFinished is reached.
    generator.Flow = flow;
    if (useRandomSeed->ReadValue())
        generator.UseRandomSeed = true;
    else
    {
        // With useRandomSeed false, an unset seed still means a random one and leaves
        // generator.Seed alone; a seed of 42 gives UseRandomSeed false and Seed 42.
        generator.UseRandomSeed = seed->IsUnset();
        if (!seed->IsUnset())
            generator.Seed = seed->ReadValue();
    }
    generator.MaxAttempts = maxAttempts->ReadValue();
    generator.LengthScale = lengthScale->ReadValue();
    generator.ExcludeSpriteBounds = excludeSpriteBounds->ReadValue();
    generator.UpDirection = upDirection->ReadValue();
    generator.DrawDebug = drawDebug->ReadValue();
    // Has to come after the assignments above, so that this run uses them.
    generator.Generate();
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// The class name is also the registered name through #Type, so renaming a class renames its
// registration. The using directive lets Actions::kCategory resolve, as the macro is used outside
// the namespace.
#define TESSIK_REGISTER_ACTION(Type, FIELDS, ...)                                                                          \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        c.Base<FsmAction>();                                                                                              \
        c.ClassAttr<FsmCategoryAttribute>(Actions::kCategory);                                                                      \
        __VA_ARGS__                                                                                                       \
    }

TESSIK_REGISTER_ACTION(ClearDungeon, CLEAR_DUNGEON_FIELDS)
TESSIK_REGISTER_ACTION(GenerateDungeon, GENERATE_DUNGEON_FIELDS)
TESSIK_REGISTER_ACTION(ConfigureAndGenerateDungeon, CONFIGURE_AND_GENERATE_DUNGEON_FIELDS)
#undef TESSIK_REGISTER_ACTION
