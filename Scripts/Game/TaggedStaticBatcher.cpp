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
