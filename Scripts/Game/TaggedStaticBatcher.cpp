#include "Scripts/Game/TaggedStaticBatcher.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/StaticBatchingUtility.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
TaggedStaticBatcher::~TaggedStaticBatcher() = default;

void TaggedStaticBatcher::Awake()
{
    batchRoot = get_gameObject();
}

void TaggedStaticBatcher::Start()
{
    taggedObjects = QuarnEngine::GameObject::FindGameObjectsWithTag(FsmStoredNames::kGameStaticBatchTag);
    // CombineStatic is the batching utility's own name for combining game objects under a root; the
    // scene start-up helpers' notes call the same operation CombineGameObjects, and the utility's name holds.
    QuarnEngine::StaticBatchingUtility::CombineStatic(taggedObjects, batchRoot);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::TaggedStaticBatcher, FsmStoredNames::kGameScriptsLibrary, "TaggedStaticBatcher",
                               TAGGED_STATIC_BATCHER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::TaggedStaticBatcher::Awake>("Awake");
    c.Method<&Quarn::Game::TaggedStaticBatcher::Start>("Start");
}
