#include "Scripts/StateMachine/Actions/Tessik/DungeonActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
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
constexpr const char* kNoTarget = "The action's target object is missing; no dungeon was generated";

scripting::Ref<Tessik::RuntimeDungeon> FindRuntimeDungeon(const scripting::Ref<QuarnEngine::GameObject>& target)
{
    if (!QuarnEngine::Object::OperatorBool(target))
        return nullptr;
    scripting::Ref<Tessik::RuntimeDungeon> dungeon = target->GetComponent<Tessik::RuntimeDungeon>();
    return QuarnEngine::Object::OperatorBool(dungeon) ? dungeon : nullptr;
}

void LogError(const char* text) { QuarnEngine::Debug::Internal_Log(2, text, nullptr); }

// The target's runtime dungeon, or none after the action's error.
scripting::Ref<Tessik::RuntimeDungeon> RuntimeDungeonOf(const FsmAction& action, const FsmOwnerOrObject* selector)
{
    scripting::Ref<Tessik::RuntimeDungeon> dungeon = FindRuntimeDungeon(ResolveTarget(action, selector));
    if (!dungeon || !dungeon->Generator)
        LogError(kNoRuntimeDungeon);
    return dungeon && dungeon->Generator ? dungeon : nullptr;
}
} // namespace

ClearDungeon::~ClearDungeon() = default;

void ClearDungeon::Enter()
{
    if (scripting::Ref<Tessik::RuntimeDungeon> dungeon = RuntimeDungeonOf(*this, gameObject.Get()))
        dungeon->Generator->Clear();
    MarkFinished();
}

GenerateDungeon::~GenerateDungeon() = default;

void GenerateDungeon::Enter()
{
    if (scripting::Ref<Tessik::RuntimeDungeon> dungeon = RuntimeDungeonOf(*this, gameObject.Get()))
        dungeon->Generator->Generate();
    MarkFinished();
}

ConfigureAndGenerateDungeon::~ConfigureAndGenerateDungeon() = default;

void ConfigureAndGenerateDungeon::RestoreDefaults()
{
    flow = nullptr;
    useRandomSeed = FsmBool::FromBool(true);
    seed = nullptr;
    maxAttempts = FsmInteger::FromInt(20);
    lengthScale = FsmFloat::FromFloat(1.0f);
    excludeSpriteBounds = FsmBool::FromBool(true);
    upDirection = FsmVector3::FromVector3(0.0f, 1.0f, 0.0f);
    drawDebug = FsmBool::FromBool(false);
}

void ConfigureAndGenerateDungeon::Enter()
{
    scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
    {
        LogError(kNoTarget);
        MarkFinished();
        return;
    }
    scripting::Ref<Tessik::RuntimeDungeon> dungeon = FindRuntimeDungeon(target);
    if (!dungeon)
    {
        dungeon = target->AddComponent<Tessik::RuntimeDungeon>();
        dungeon->GenerateOnStart = false;
    }
    if (!dungeon->Generator)
        dungeon->Generator = scripting::MakeRef<Tessik::DungeonGenerator>();

    Tessik::DungeonGenerator& generator = *dungeon->Generator;
    generator.Flow = flow;
    if (ValueOr(useRandomSeed, true))
        generator.UseRandomSeed = true;
    else
    {
        // A seed left out counts as unset: a fresh seed each time.
        generator.UseRandomSeed = !IsGiven(seed.Get());
        if (IsGiven(seed.Get()))
            generator.Seed = seed->ReadValue();
    }
    generator.MaxAttempts = ValueOr(maxAttempts, generator.MaxAttempts);
    generator.LengthScale = ValueOr(lengthScale, generator.LengthScale);
    generator.ExcludeSpriteBounds = ValueOr(excludeSpriteBounds, generator.ExcludeSpriteBounds);
    generator.UpDirection = ValueOr(upDirection, generator.UpDirection);
    generator.DrawDebug = ValueOr(drawDebug, generator.DrawDebug);
    generator.Generate();
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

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
