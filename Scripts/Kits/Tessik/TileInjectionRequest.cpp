/*
 * Decides which tiles are to be forced into a layout and from what depth. GatherTileInjections
 * turns each usable flow rule into a request with concrete random depths, then lets the injection
 * handlers work on the same list. ShouldInjectAt later tests one request against a placement's
 * path kind and depths.
 */
#include "Scripts/Kits/Tessik/TileInjectionRequest.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"
#include "Scripts/Kits/Tessik/TileSet.h"

namespace Tessik
{
TileInjectionRequest::TileInjectionRequest() = default;

// The flag comes before the depths here, unlike in the field order, and the two floats are path
// depth first, then branch depth; swapping them still compiles.
TileInjectionRequest::TileInjectionRequest(scripting::Ref<Tessik::TileSet> tileSet, bool isOnMainPath, float normalizedPathDepth,
                                           float normalizedBranchDepth, bool isRequired)
    : TileSet(std::move(tileSet)), NormalizedPathDepth(normalizedPathDepth), NormalizedBranchDepth(normalizedBranchDepth),
      IsOnMainPath(isOnMainPath), IsRequired(isRequired)
{
}

TileInjectionRequest::~TileInjectionRequest() = default;

bool TileInjectionRequest::ShouldInjectAt(bool isOnMainPath, float pathDepth, float branchDepth) const
{
    if (IsOnMainPath != isOnMainPath)
        return false;
    if (NormalizedPathDepth > pathDepth)
        return false;
    // Branch depth counts only off the main path. A branch request with depths 0.5 and 0.3 is
    // refused at path 0.6, branch 0.2, and due at path 0.6, branch 0.3.
    return isOnMainPath || NormalizedBranchDepth <= branchDepth;
}

// Appends to PendingInjections without clearing it, so the list must exist beforehand.
void DungeonGenerator::GatherTileInjections()
{
    // A generator of its own, seeded like the attempt, so that injections never shift the layout's draws.
    auto random = scripting::MakeRef<System::Random>(ChosenSeed);
    if (Flow->TileInjectionRules)
        for (const scripting::Ref<TileInjectionRule>& rule : Flow->TileInjectionRules->Items())
        {
            if (!rule || !QuarnEngine::Object::OperatorBool(rule->TileSet))
                continue;
            bool onMainPath = false;
            // The coin is tossed only when both kinds of path are allowed. Each draw moves the
            // shared generator on, so adding, removing or reordering draws changes the results of
            // later rules for the same seed.
            if (rule->AllowOnMainPath && rule->AllowOnBranches)
                onMainPath = random->NextDouble() > 0.5;
            else if (rule->AllowOnMainPath)
                onMainPath = true;
            else if (!rule->AllowOnBranches)
                continue;
            // A missing range gives depth 0, which makes the request due from the start of the
            // path.
            const float pathDepth = rule->PathDepthRange ? rule->PathDepthRange->GetRandom(*random) : 0.0f;
            const float branchDepth = rule->BranchDepthRange ? rule->BranchDepthRange->GetRandom(*random) : 0.0f;
            PendingInjections->Add(scripting::MakeRef<TileInjectionRequest>(rule->TileSet, onMainPath, pathDepth, branchDepth, rule->Required));
        }
    if (TileInjectors)
    {
        // Handlers run after the rules, so they see the rules' requests and continue the same
        // random sequence.
        TileInjectors->Invoke(random, PendingInjections);
        // A handler may have replaced the list with none; the generator goes on with an empty one.
        if (!PendingInjections)
            PendingInjections = TileInjectionRequestList::New();
    }
}
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::TileInjectionRequest, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace,
                      "TileInjectionRequest")
{
    using Tessik::TileInjectionRequest;
    c.Constructor<scripting::Ref<Tessik::TileSet>, bool, float, float, bool>();
    c.Field("TileSet", &TileInjectionRequest::TileSet);
    c.Field("NormalizedPathDepth", &TileInjectionRequest::NormalizedPathDepth);
    c.Field("NormalizedBranchDepth", &TileInjectionRequest::NormalizedBranchDepth);
    c.Field("IsOnMainPath", &TileInjectionRequest::IsOnMainPath);
    c.Field("IsRequired", &TileInjectionRequest::IsRequired);
    c.Method<&TileInjectionRequest::ShouldInjectAt>("ShouldInjectAt");
}
