#pragma once
#include "Scripts/Engine/ScriptableObject.h"

namespace Quarn::BehaviourTree
{
// A tree stored as an asset of its own, for reference tasks to splice into other trees.
class ExternalTreeAsset : public QuarnEngine::ScriptableObject
{
public:
    ExternalTreeAsset();
    ~ExternalTreeAsset() override;
};
} // namespace Quarn::BehaviourTree
