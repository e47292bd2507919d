#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
// One layout option a caller hands a laid-out control or group: its kind and its boxed value (a float
// for kinds 0 to 5, an int for 6, 7 and 13). Kinds 8 to 12 and any other kind are accepted and ignored.
class GUILayoutSizeOption : public scripting::ScriptObject
{
public:
    enum Kind : int32_t
    {
        kFixedWidth = 0,
        kFixedHeight = 1,
        kMinWidth = 2,
        kMaxWidth = 3,
        kMinHeight = 4,
        kMaxHeight = 5,
        kStretchWidth = 6,
        kStretchHeight = 7,
        kSpacing = 13, // groups only
    };

    GUILayoutSizeOption() = default;
    GUILayoutSizeOption(int32_t inKind, scripting::Value inValue) : kind(inKind), value(std::move(inValue)) {}

    int32_t kind = 0;
    scripting::Value value;
};

using GUILayoutOptions = scripting::Array<scripting::Ref<GUILayoutSizeOption>>;
} // namespace QuarnEngine
