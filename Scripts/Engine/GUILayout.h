#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
// One layout option a caller hands a laid-out control or group: its kind and its boxed value (a float
// for kinds 0 to 5, an int for 6 and 7).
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
    };

    GUILayoutSizeOption() = default;
    GUILayoutSizeOption(int32_t inKind, scripting::Value inValue) : kind(inKind), value(std::move(inValue)) {}

    int32_t kind = 0;
    scripting::Value value;
};

using GUILayoutOptions = scripting::Array<scripting::Ref<GUILayoutSizeOption>>;

// Controls and groups placed by the automatic layout, called from OnGUI. Options may be null.
class GUILayout : public scripting::ScriptObject
{
public:
    static scripting::Ref<GUILayoutSizeOption> FixedWidthOption(float width);
    static scripting::Ref<GUILayoutSizeOption> FixedHeightOption(float height);
    static scripting::Ref<GUILayoutSizeOption> MinWidthOption(float width);
    static scripting::Ref<GUILayoutSizeOption> MaxWidthOption(float width);
    static scripting::Ref<GUILayoutSizeOption> MinHeightOption(float height);
    static scripting::Ref<GUILayoutSizeOption> MaxHeightOption(float height);
    static scripting::Ref<GUILayoutSizeOption> ExpandWidthOption(bool expand);
    static scripting::Ref<GUILayoutSizeOption> ExpandHeightOption(bool expand);

    static void Label(const std::string& text, const scripting::Ref<GUILayoutOptions>& options);
    // A box in the skin's box style, taking the next rectangle of the layout.
    static void Box(const std::string& text, const scripting::Ref<GUILayoutOptions>& options);
    // True in the GUI event in which the button is clicked.
    static bool Button(const std::string& text, const scripting::Ref<GUILayoutOptions>& options);
    static void BeginArea(Rect screenRect);
    static void EndArea();
    static void BeginHorizontal(const scripting::Ref<GUILayoutOptions>& options);
    static void EndHorizontal();
    static void BeginVertical(const scripting::Ref<GUILayoutOptions>& options);
    static void EndVertical();
};
} // namespace QuarnEngine
