#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
// A tile of a given tile set to be placed from a given depth on, on the main path or on a branch.
// The generator gathers these before each layout attempt from the flow's rules and from the
// generator's injection handlers.
class TileInjectionRequest final : public scripting::ScriptObject
{
public:
    TileInjectionRequest();
    TileInjectionRequest(scripting::Ref<Tessik::TileSet> tileSet, bool isOnMainPath, float normalizedPathDepth, float normalizedBranchDepth,
                         bool isRequired);
    ~TileInjectionRequest() override;

    // Whether the request is due at a placement: on its kind of path, at or past its path depth and,
    // on a branch, at or past its branch depth.
    bool ShouldInjectAt(bool isOnMainPath, float pathDepth, float branchDepth) const;

    scripting::Ref<Tessik::TileSet> TileSet;
    float NormalizedPathDepth = 0.0f;
    float NormalizedBranchDepth = 0.0f;
    bool IsOnMainPath = false;
    bool IsRequired = false;
};
} // namespace Tessik
