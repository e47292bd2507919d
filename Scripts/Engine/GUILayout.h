/*
 * Declares the script-facing entry points of the automatic layout as static methods of a class
 * without fields. Options come first: the option methods build small objects that the caller
 * collects in an array and passes to a control or a Begin call. Controls take their current value
 * as an argument and return the value after the event, so the caller holds the state between
 * calls. Begin and End calls nest, and the controls between them belong to the innermost open
 * group.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayoutOption.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
// A forward declaration is enough, as the header names the type only inside scripting::Ref.
class GUIStyle;

// Controls, groups, areas, scroll views and spaces placed by the automatic layout, called from OnGUI:
// the same calls in the same order on every event of a frame, the layout event first. Options may be
// null or empty; styles not given are the active skin's.
class GUILayout : public scripting::ScriptObject
{
public:
    using Options = scripting::Ref<GUILayoutOptions>;
    using StyleRef = scripting::Ref<GUIStyle>;
    using ContentRef = scripting::Ref<GUIContent>;
    using Texts = scripting::Ref<scripting::Array<std::string>>;
    using Contents = scripting::Ref<GUIContent::Array>;

    // Sets minimum and maximum together and turns stretching off. Options take effect in array
    // order, so a later one can change what an earlier one set.
    static scripting::Ref<GUILayoutSizeOption> FixedWidthOption(float width);
    static scripting::Ref<GUILayoutSizeOption> FixedHeightOption(float height);
    // Raises the maximum too when it lies below the new minimum.
    static scripting::Ref<GUILayoutSizeOption> MinWidthOption(float width);
    static scripting::Ref<GUILayoutSizeOption> MaxWidthOption(float width);
    static scripting::Ref<GUILayoutSizeOption> MinHeightOption(float height);
    static scripting::Ref<GUILayoutSizeOption> MaxHeightOption(float height);
    // False gives weight 0, which holds the item to its own limits even if its style would
    // stretch.
    static scripting::Ref<GUILayoutSizeOption> ExpandWidthOption(bool expand);
    static scripting::Ref<GUILayoutSizeOption> ExpandHeightOption(bool expand);

    static void Label(const std::string& text, const Options& options);
    static void Label(const ContentRef& content, const Options& options);
    static void Label(const std::string& text, const StyleRef& style, const Options& options);
    static void Label(const ContentRef& content, const StyleRef& style, const Options& options);
    static void Box(const std::string& text, const Options& options);
    static void Box(const ContentRef& content, const Options& options);
    static void Box(const std::string& text, const StyleRef& style, const Options& options);
    static void Box(const ContentRef& content, const StyleRef& style, const Options& options);
    // True in the event in which the button is clicked.
    static bool Button(const std::string& text, const Options& options);
    static bool Button(const ContentRef& content, const Options& options);
    static bool Button(const ContentRef& content, const StyleRef& style, const Options& options);
    static bool RepeatButton(const ContentRef& content, const Options& options);
    static bool RepeatButton(const ContentRef& content, const StyleRef& style, const Options& options);
    // The result has to be stored and passed in again on the next event, or the toggle falls back
    // to the old value.
    static bool Toggle(bool value, const std::string& text, const Options& options);
    static bool Toggle(bool value, const std::string& text, const StyleRef& style, const Options& options);
    static bool Toggle(bool value, const ContentRef& content, const StyleRef& style, const Options& options);
    // A maximum length of -1 is unlimited.
    static std::string TextField(const std::string& text, const Options& options);
    static std::string TextField(const std::string& text, int32_t maxLength, const Options& options);
    static std::string TextField(const std::string& text, const StyleRef& style, const Options& options);
    // There is no form without a length here; pass -1 for no limit.
    static std::string TextArea(const std::string& text, int32_t maxLength, const StyleRef& style, const Options& options);
    static std::string PasswordField(const std::string& password, char16_t maskChar, const StyleRef& style, const Options& options);
    static std::string PasswordField(const std::string& password, char16_t maskChar, int32_t maxLength, const StyleRef& style,
                                     const Options& options);
    static int32_t Toolbar(int32_t selected, const Texts& texts, const Options& options);
    static int32_t Toolbar(int32_t selected, const Contents& contents, const StyleRef& style, const Options& options);
    // xCount is the number of cells in a row. Seven texts with an xCount of 3 make three rows, the
    // last with one cell.
    static int32_t SelectionGrid(int32_t selected, const Texts& texts, int32_t xCount, const Options& options);
    static int32_t SelectionGrid(int32_t selected, const Contents& contents, int32_t xCount, const StyleRef& style,
                                 const Options& options);
    static float HorizontalSlider(float value, float leftValue, float rightValue, const Options& options);
    static float VerticalSlider(float value, float topValue, float bottomValue, const Options& options);

    // Runs down in a vertical group and across in a horizontal one, so the same call depends on
    // the group around it.
    static void Space(float pixels);
    // Several of these in one group share the spare room equally: one before and one after a
    // control centre it.
    static void FlexibleSpace();

    static void BeginHorizontal(const Options& options);
    static void BeginHorizontal(const ContentRef& content, const StyleRef& style, const Options& options);
    // Closes the group opened last, so it has to follow its own BeginHorizontal with nothing still
    // open in between.
    static void EndHorizontal();
    static void BeginVertical(const Options& options);
    static void BeginVertical(const StyleRef& style, const Options& options);
    static void BeginVertical(const ContentRef& content, const StyleRef& style, const Options& options);
    static void EndVertical();

    // The position is relative to the enclosing GUI group's origin; children inside count from the
    // area's own corner.
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, const std::string& text);
    static void BeginArea(Rect screenRect, const ContentRef& content, const StyleRef& style);
    static void EndArea();

    // Returns the scroll position after this event; without storing it the view would not stay
    // scrolled.
    static Vector2 BeginScrollView(Vector2 scrollPosition, const Options& options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   const StyleRef& horizontalScrollbar, const StyleRef& verticalScrollbar, const StyleRef& background,
                                   const Options& options);
    static void EndScrollView();
    // The flag goes on to GUI::EndScrollView; the form without it passes true.
    static void EndScrollView(bool handleScrollWheel);
};
} // namespace QuarnEngine
