#pragma once
// The kit's fixed texts and names, in one place because several classes share them.
namespace Skarvik::K2KTexts
{
// Refusals of operations that need a destructible's alpha image; the island finder names the same
// fault for the data it is handed.
inline constexpr const char* kInvalidAlpha = "The alpha data is missing or smaller than its width times its height";
inline constexpr const char* kInvalidSubset = "SubsetAlphaWith needs alpha data and a rectangle with pixels it can fill";
inline constexpr const char* kPasteWithoutAlpha = "PasteAlpha needs valid alpha data to paste into";
// Followed by the data length, the rectangle's width and its height.
inline constexpr const char* kInvalidPaste = "PasteAlpha cannot paste this block: data length ";
inline constexpr const char* kEmptySplitSearch = "The local split search rectangle lies outside the alpha data";
inline constexpr const char* kFillIndexMismatch = "A flood-fill index does not match its coordinates";
// The resources path of the material destructibles draw with, and the names of what they create.
inline constexpr const char* kDefaultMaterialPath = "K2K/Destructible";
inline constexpr const char* kMeshName = "K2K Destructible Mesh";
inline constexpr const char* kColliderChildName = "K2K Colliders";
// The properties the destructible's material reads.
inline constexpr const char* kMainTexProperty = "_MainTex";
inline constexpr const char* kAlphaTexProperty = "_AlphaTex";
inline constexpr const char* kAlphaScaleProperty = "_AlphaScale";
inline constexpr const char* kAlphaOffsetProperty = "_AlphaOffset";
inline constexpr const char* kSharpnessProperty = "_Sharpness";
// Component menu paths start with this, followed by a space and the component's name.
inline constexpr const char* kMenuPrefix = "Shardel/K2K";
} // namespace Skarvik::K2KTexts
