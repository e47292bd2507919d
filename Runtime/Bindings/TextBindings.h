#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct ColorRGBAf;
struct Rectf;

// Signatures of the native implementations behind QuarnEngine.GUIText, QuarnEngine.TextMesh,
// QuarnEngine.Font and QuarnEngine.TextGenerator. Booleans cross as integers (any non-zero is true,
// results are 0 or 1); strings as UTF-8 (null for a null string); colours and rectangles by pointer as
// their native twins; lists and arrays hold the script-side records, laid out as the native ones.
namespace text_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

using GetString = std::string (*)(Wrapper self);
using SetString = void (*)(Wrapper self, const char* value);
using GetObject = Wrapper (*)(Wrapper self);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using SetColor = void (*)(Wrapper self, const ColorRGBAf* value);
using HasCharacter = int32_t (*)(Wrapper self, char16_t character);
using Action = void (*)(Wrapper self);

// generator, text, font, colour, font size, size scale, line spacing, font style, rich text, best fit,
// best-fit minimum and maximum size, vertical and horizontal overflow, bounds from text, anchor, box
// width and height, pivot x and y, generate out of bounds.
using Populate = int32_t (*)(Wrapper self, const char* text, Wrapper font, const ColorRGBAf* color, int32_t fontSize, float sizeScale,
                             float lineSpacing, int32_t fontStyle, int32_t richText, int32_t bestFit, int32_t bestFitMinSize,
                             int32_t bestFitMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, int32_t boundsFromText,
                             int32_t anchor, float boxWidth, float boxHeight, float pivotX, float pivotY, int32_t generateOutOfBounds);
using GetRect = void (*)(Wrapper self, Rectf* out);
using FillList = void (*)(Wrapper self, Wrapper list);
using GetArray = ArrayRef (*)(Wrapper self);
} // namespace text_bindings
