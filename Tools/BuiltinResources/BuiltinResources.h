#pragma once
#include <cstdint>
#include <span>
#include <string>

class DataFolderWriter;
class Object;

// One shader text of the engine's own content, under the name its asset carries
// ("Internal-Clear.shader", "UI/UI-Default.shader", "Skybox/Skybox-6Sided.shader").
struct BuiltinShaderText
{
    const char* assetName;
    const char* text;
};

// Every shader text, sorted by asset name (the files in Tools/BuiltinResources/Shaders).
std::span<const BuiltinShaderText> GetBuiltinShaderTexts();
// The text of the asset, or null.
const char* FindBuiltinShaderText(const std::string& assetName);
// The object's local ID in the built-in resource file, or 0 for the shaders that the demo data keeps
// with its first scene's shared assets (UI, sky and demo shaders).
int64_t BuiltinShaderLocalID(const std::string& assetName);

// "Soft.psd": a white disc whose coverage falls off smoothly from 1 at the centre to 0 at the rim, the
// default spot cookie and halo falloff. The value of texel (x, y) of a square level of the given size.
uint8_t SoftDiscTexel(int x, int y, int size);
constexpr int kSoftDiscSize = 64;
constexpr int64_t kSoftDiscLocalID = 10001;
// "Sprites-Default.mat": the sprite shader's material.
constexpr int64_t kSpriteMaterialLocalID = 10754;

// The default font "Arial.ttf": a dynamic font over the font file the build names (a Debian font
// package's), its glyph texture and its material under the same name, and the text material "Font.mat".
constexpr int64_t kDefaultFontMaterialLocalID = 10100;
constexpr int64_t kDefaultFontLocalID = 10102;
constexpr int64_t kDefaultFontTextureLocalID = 10103;
constexpr int32_t kDefaultFontSize = 16;
// The font file the default font carries: the build's default unless QUARN_DEFAULT_FONT_FILE names another.
std::string GetDefaultFontFilePath();

// The default skin: its textures ("GameSkin/box.png" ...) under their local IDs in the built-in file,
// and, when the program runs scripts and has the skin's class, the skin "GameSkin/GameSkin.guiskin"
// (a script object whose styles draw with those textures and the font) with the script asset naming
// its class. False with the reason.
bool AddBuiltinSkin(DataFolderWriter& data, Object* font, std::string& error);

// Adds the engine's content to a data folder: the built-in shaders, the sprite material, the
// "Soft.psd" texture, the light volumes and the primitive meshes (AddBuiltinPrimitiveMeshes) to the
// built-in resource file under their local IDs, the UI and sky shaders to
// the first scene's shared assets, the default font with its texture and materials, the default skin (AddBuiltinSkin), and every shader under its parsed name to the shader name map
// (`ScriptMapper`) of "mainData". Needs the Shader, Material, Texture2D, Font and ScriptMapper
// classes registered. False with the reason.
bool AddBuiltinResources(DataFolderWriter& data, std::string& error);
