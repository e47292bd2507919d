#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Wobblix
{
// rowFraction picks the row from the bottom: 0 the first row, 0.5 the middle one.
#define WOBBLIX_ROW_PINNER_FIELDS(FIELD)          \
    FIELD(public, float, rowFraction, 0.5f)       \
    FIELD(public, bool, armed, true)

// Pins one row of the grid body on its object in place: on its first frame, after the body has built its
// points, the points of that row become kinematic. A body of any other shape gets a warning. Either way
// the pinner then disarms and does nothing more.
class WobblixRowPinner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(WobblixRowPinner, WOBBLIX_ROW_PINNER_FIELDS);
    WobblixRowPinner() = default;
    ~WobblixRowPinner() override;

    void Update();
};
} // namespace Wobblix
