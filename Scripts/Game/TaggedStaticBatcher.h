#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
// Both filled by the component itself, never from data.
#define TAGGED_STATIC_BATCHER_FIELDS(FIELD)                                               \
    FIELD(private, scripting::Ref<QuarnEngine::GameObjectArray>, taggedObjects, )          \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, batchRoot, )

// Static-batches the active objects carrying the game's batch tag (FsmStoredNames::kGameStaticBatchTag)
// under its own object. The root is taken on awake, the objects are found and combined on start; a tag
// the project does not define fails the engine's tag lookup before anything is combined.
class TaggedStaticBatcher final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(TaggedStaticBatcher, TAGGED_STATIC_BATCHER_FIELDS);
    TaggedStaticBatcher() = default;
    ~TaggedStaticBatcher() override;

    void Awake();
    void Start();

    // Null until start.
    const scripting::Ref<QuarnEngine::GameObjectArray>& GetTaggedObjects() const { return taggedObjects; }
    // Null until awake.
    const scripting::Ref<QuarnEngine::GameObject>& GetBatchRoot() const { return batchRoot; }
};
} // namespace Quarn::Game
