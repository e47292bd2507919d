#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/GUIContent.h"

namespace Skarvik
{
// On an integer field: the field is edited by picking one of the values. Only the editing tools
// read it; it keeps the values and, for each, a GUI content whose text is the value in decimals.
class K2KPopupAttribute final : public QuarnEngine::InspectorFieldAttribute
{
public:
    explicit K2KPopupAttribute(const std::vector<int32_t>& values);
    ~K2KPopupAttribute() override;

    scripting::Ref<scripting::Array<int32_t>> Values;
    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::GUIContent>>> Contents;

    // The block sizes the grid colliders offer.
    static std::vector<int32_t> CellSizes() { return {8, 16, 32, 64, 128, 256}; }
};
} // namespace Skarvik
