#include "Scripts/Kits/Wobblix/Demo/WobblixRowPinner.h"

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
WobblixRowPinner::~WobblixRowPinner() = default;

void WobblixRowPinner::Update()
{
    if (!armed)
        return;
    armed = false;
    const scripting::Ref<WobblixBody> body = GetComponent<WobblixBody>();
    if (!body || body->shape != WobblixShape::Grid)
    {
        QuarnEngine::Debug::LogWarning(scripting::Value(std::string(FsmStoredNames::kSoftBodyDemoPinnerWarning)));
        return;
    }
    // The fraction picks the row from the bottom; one outside [0, 1) (or not a number) picks none.
    const float rowValue = static_cast<float>(body->gridRows) * rowFraction;
    if (!(rowValue >= 0.0f && rowValue < static_cast<float>(body->gridRows)))
    {
        QuarnEngine::Debug::LogWarning(scripting::Value("Wobblix row pinner: the row fraction " + std::to_string(rowFraction) +
                                                        " names no row of the grid, so no row is pinned"));
        return;
    }
    const scripting::Ref<WobblixPointList> points = body->get_points();
    const int64_t columns = body->gridColumns;
    const int64_t row = static_cast<int64_t>(rowValue);
    for (int64_t i = 0; i < columns; ++i)
    {
        // A grid the body refused to build has no points to pin.
        const int64_t index = row * columns + i;
        if (!points || index >= points->Count())
            break;
        const scripting::Ref<WobblixPointRecord>& record = points->Get(static_cast<int32_t>(index));
        // A record of each real point's own body; the grid's placeholders have none.
        if (record->GetGameObject())
            record->SetKinematic(true);
    }
}
} // namespace Wobblix

SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::WobblixRowPinner, FsmStoredNames::kSoftBodyKit, "WobblixRowPinner", WOBBLIX_ROW_PINNER_FIELDS)
{
    using Wobblix::WobblixRowPinner;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&WobblixRowPinner::Update>("Update");
}
