/*
 * Keeps the wording of messages in one header of compile-time C strings, so the code that logs or
 * throws supplies just the changing part. A message with a value in its middle is stored in pieces
 * that the caller joins in order. As the constants are plain character pointers, a join needs a
 * std::string on one side of its first plus. A few entries are names or markers instead of
 * sentences, and for those the exact spelling counts.
 */
#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

// The fixed texts of the sprite GUI's log lines and failures. Texts followed by a value end with a
// space or a colon and a space.
namespace PelLevelManager::PelTexts
{
// Root, set-up and anchors.
inline constexpr const char* kUnknownScaleMode = "Unknown GUI scale mode: ";
inline constexpr const char* kValueOutOfRange = "Sprite GUI value out of range: ";
inline constexpr const char* kGuiCameraName = "GuiCamera";
inline constexpr const char* kCameraUpgraded = "The GUI camera's clip planes were set for this version of the sprite GUI";
inline constexpr const char* kInvalidAnchorMode = "Invalid anchor mode: ";
inline constexpr const char* kAnchorWithoutPanel = "The anchor found no sprite panel above it";
inline constexpr const char* kAnchorUsesMainCamera = "The anchor has no target camera; it follows its target through the main camera";
inline constexpr const char* kAnchorWithoutCamera = "The anchor found no camera to follow its target with";

// Panels and batches.
inline constexpr const char* kBatchObjectName = "PelBatchMesh";
inline constexpr const char* kSeveralCamerasBefore = "More than one camera renders the layer \"";
// Closes the sentence that the text above opens. The layer name goes between the two, and the
// quotation marks are split across them, so both have to change together.
inline constexpr const char* kSeveralCamerasAfter = "\" of a sprite panel; it draws with the first one";
inline constexpr const char* kDoubleRelease = "A buffer was given back to the sprite GUI's pool twice";

// Sprites.
inline constexpr const char* kInputTypeOutOfRange = "Sprite input type out of range: ";
inline constexpr const char* kPivotOutOfRange = "Sprite pivot out of range: ";
inline constexpr const char* kNoSizeNoImage = "The sprite has no size and no image to take one from";
inline constexpr const char* kSpriteWithoutPanel = "The sprite has no panel to register with";
inline constexpr const char* kNoBoxCollider =
    "Sprites meet the panel's hit test through the 3D physics' box collider, which cannot be added here: sprites get no pointer events";

// Text sprites and fonts.
inline constexpr const char* kMissingGlyphMeasured = "The font has no glyph for '";
inline constexpr const char* kMissingGlyphDrawn = "The text cannot draw '";
// Follows the character in either glyph message and closes its quote. For the letter A the pieces
// give: The font has no glyph for 'A' (code 65).
inline constexpr const char* kMissingGlyphCode = "' (code ";
inline constexpr const char* kMissingGlyphEnd = ")";
inline constexpr const char* kJoinCount = "Words to join must be at least one, not ";
inline constexpr const char* kAlignOutOfRange = "Text alignment out of range: ";
inline constexpr const char* kUnknownFontShader = "The font's material has a shader the sprite GUI cannot draw in a mesh-per-batch panel: ";
inline constexpr const char* kUnknownFontTag = "Unknown bitmap font line: ";
// The key comes next, then one of the three endings below, each of which starts with its own
// space. A key named size without a value reads: The bitmap font key size is missing.
inline constexpr const char* kFontKeyPrefix = "The bitmap font key ";
inline constexpr const char* kFontKeyMissing = " is missing";
inline constexpr const char* kFontKeyUnquoted = " is not a quoted text";
inline constexpr const char* kFontKeyNotInteger = " is not a whole number";
inline constexpr const char* kFontPairWithoutEquals = "A bitmap font value has no '=': ";
// The word that starts a font description in the short format: the text form of a true boolean.
inline constexpr const char* kShortFormatMarker = "True";

// Input listeners and effects.
inline constexpr const char* kMessageWithoutSprite = "The sprite message has no sprite on its object";
inline constexpr const char* kMessageKindOutOfRange = "Sprite message event out of range: ";
inline constexpr const char* kSoundWithoutSprite = "The sprite sound has no sprite on its object";
inline constexpr const char* kEffectsWithoutSprite = "The sprite effects have no sprite on their object";

// Layouts.
inline constexpr const char* kLegacyLayoutMigrated = "A stored drag layout was replaced by the layout kind it names";
inline constexpr const char* kTimeScaleZero = "The time scale was 0, which stops drag layouts; it is set to 1";
inline constexpr const char* kPointerNotPressed = "The pointer position is read while nothing is pressed";
// An input axis name, not a message: it has to match the name the input set-up uses, so it can't
// be reworded like the texts above.
inline constexpr const char* kZoomAxis = "Mouse ScrollWheel";
} // namespace PelLevelManager::PelTexts
