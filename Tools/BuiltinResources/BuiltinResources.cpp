/*
 * Fills a data folder with the engine's default assets: shaders, the sprite material, a soft disc
 * texture, meshes, the default font and the skin. AddBuiltinResources drives it all in a fixed
 * order, because later assets point at earlier ones: the materials need their shaders, the font
 * needs its texture and material, and the skin is handed the font. Each step reports failure
 * through the shared error string and stops the run; what was added before stays in the folder.
 * The small lookups by asset name read the same shader tables that the run uses.
 */
#include "Tools/BuiltinResources/BuiltinResources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/BuiltinResources/BuiltinLightVolumes.h"
#include "Tools/BuiltinResources/BuiltinPrimitiveMeshes.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
struct BuiltinShaderPlace
{
    const char* assetName;
    // Must not be 0, which BuiltinShaderLocalID returns for a name without an entry here.
    int64_t localID;
};

// Compared whole with the shader table's asset names to find the sprite material's shader, so it
// has to match that entry's spelling exactly.
constexpr const char* kBuiltinSpriteShaderAssetName = "Sprites-Default.shader";

// Where each shader is stored: the built-in file's entries under their local IDs; the rest (0) with
// the demo data.
constexpr BuiltinShaderPlace kBuiltinShaderPlaces[] = {
    {"Internal-ErrorShader.shader", 17},  {"Camera-DepthNormalTexture.shader", 62}, {"Internal-BlitCopy.shader", 66},
    {"Internal-Clear.shader", 68},        {"Internal-Colored.shader", 69},          {"Font.shader", 10101},
    {"Sprites-Default.shader", 10753},    {"Internal-GUITextureClip.shader", 9000}, {"Internal-GUITextureClipText.shader", 9001},
    {"Internal-GUITexture.shader", 9002}, {"Internal-GUITextureBlit.shader", 9003},
    // The cameras' lens flares and halos.
    {"Internal-Flare.shader", 102},
    {"Internal-Halo.shader", 105},
    // The screen-space shadow mask of directional lights.
    {"Internal-PrePassCollectShadows.shader", 64},
    // The deferred paths' depth-normals texture.
    {"Internal-CombineDepthNormals.shader", 65},
};

// A shader asset holding the text, parsed as the player would parse it without a device.
Shader* BuiltinMakeShader(const BuiltinShaderText& source, std::string& error)
{
    // The cast gives null both when nothing was produced and when the object is not a Shader, so
    // one check covers the two cases.
    auto* shader = dynamic_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    if (shader == nullptr)
    {
        error = "shader assets cannot be made: the Shader class is not registered";
        return nullptr;
    }
    shader->SetScript(source.text);
    std::string name = source.assetName;
    // Strips folder and extension: "Sprites-Default.shader" becomes "Sprites-Default". Without a
    // slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name; without a dot,
    // substr runs to the end.
    name = name.substr(name.rfind('/') + 1);
    shader->SetName(name.substr(0, name.rfind('.')).c_str());
    return shader;
}

// Returns a texture that is not yet in any folder: the caller must add it or destroy it. On
// failure it returns null with the reason in error, having destroyed a texture whose storage was
// refused.
Texture2D* BuiltinMakeSoftDisc(std::string& error)
{
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
    {
        error = "\"Soft.psd\" cannot be made: the Texture2D class is not registered";
        return nullptr;
    }
    texture->ResetToDefaults();
    // The mip flag is needed because the loop below writes every level itself, not just level 0.
    if (!texture->ResetSizeAndFormat(kSoftDiscSize, kSoftDiscSize, kTexFormatRGBA32, kTexture2DHasMips, 1, 0))
    {
        DestroyObjectNow(texture);
        error = "\"Soft.psd\" cannot be made: no pixel storage";
        return nullptr;
    }
    // Every level is the disc drawn at that level's size, so the far mips stay a disc.
    for (int mip = 0, size = kSoftDiscSize; size >= 1; ++mip, size /= 2)
    {
        // Sized afresh for each level. A side of 8 would give levels of 8, 4, 2 and 1 texels as
        // mips 0 to 3; halving 1 then gives 0 and ends the loop.
        std::vector<ColorRGBA32> texels(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t value = SoftDiscTexel(x, y, size);
                // Colour fades together with alpha, so the disc's shape can be read from any of
                // the four channels.
                texels[static_cast<size_t>(y * size + x)] = ColorRGBA32(value, value, value, value);
            }
        texture->SetPixels32(mip, texels.data(), size * size);
    }
    texture->GetSettings().m_WrapMode = 1;   // clamped: nothing repeats past the rim
    texture->GetSettings().m_FilterMode = 1; // bilinear
    texture->SetName("Soft");
    return texture;
}

// The glyph texture of the default font: empty alpha, the size a new dynamic font starts with.
Texture2D* BuiltinMakeDefaultFontTexture(std::string& error)
{
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
    {
        error = "\"Arial.ttf\" cannot be made: the Texture2D class is not registered";
        return nullptr;
    }
    texture->ResetToDefaults();
    constexpr int kSide = 256;
    if (!texture->ResetSizeAndFormat(kSide, kSide, kTexFormatAlpha8, 0, 1))
    {
        DestroyObjectNow(texture);
        error = "\"Arial.ttf\" cannot be made: its texture was refused";
        return nullptr;
    }
    // Cleared row by row, since a row may take more bytes than its texels. Alpha8 uses one byte
    // per texel, so the width is also the byte count to clear.
    ImageView pixels = texture->GetImageReference(0, 0);
    for (int y = 0; y < pixels.GetHeight() && pixels.HasData(); ++y)
        std::memset(pixels.GetData() + size_t(y) * size_t(pixels.GetRowBytes()), 0, size_t(pixels.GetWidth()));
    texture->GetSettings().m_WrapMode = 1;
    texture->GetSettings().m_FilterMode = 1;
    texture->SetName("Font Texture");
    return texture;
}

// A null texture is allowed and leaves _MainTex as the new material has it. The caller has to add
// the returned material to the folder or destroy it.
Material* BuiltinMakeTextMaterial(Shader* shader, const char* name, Texture2D* texture, std::string& error)
{
    Material* material = Material::NewForShader(shader, 0);
    if (material == nullptr)
    {
        error = std::string("\"") + name + "\" cannot be made: the Material class is not registered";
        return nullptr;
    }
    material->SetName(name);
    if (texture != nullptr)
        material->SetTexture(PropertyIDForName("_MainTex"), texture);
    return material;
}

bool BuiltinReadFontFile(const std::string& path, std::vector<char>& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "the default font file \"" + path + "\" cannot be read (setup.sh installs fonts-dejavu-core)";
        return false;
    }
    // One read of the whole file: every test program's harness writes the built-in resources, and a
    // character-by-character copy of the font took a third of a short test's time in unoptimised builds.
    file.seekg(0, std::ios::end);
    // tellg gives -1 on failure; the next lines turn that into an empty buffer, which ends in the
    // "is empty" error rather than in a huge allocation.
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    // A read that comes up short sets the stream's fail state, so a partly read font is an error
    // too.
    if (!bytes.empty() && !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    {
        error = "the default font file \"" + path + "\" cannot be read to its end";
        return false;
    }
    if (bytes.empty())
    {
        error = "the default font file \"" + path + "\" is empty";
        return false;
    }
    return true;
}

// Settles ownership in one place: a refused object is destroyed here, so callers must not touch it
// after false. After true the pointer stays usable, which the font relies on when it asks its
// texture and material for their instance IDs.
template<class T>
bool BuiltinAddOrDestroy(DataFolderWriter& data, int64_t localID, T* object, std::string& error)
{
    if (data.AddBuiltinResource(localID, object))
        return true;
    DestroyObjectNow(object);
    error = data.GetError();
    return false;
}

// Adds the glyph texture, two materials and the font, in that order. The font is handed back
// through made only once all four are in the folder; on failure made is left as it was.
bool BuiltinAddDefaultFont(DataFolderWriter& data, Shader* fontShader, Object*& made, std::string& error)
{
    if (fontShader == nullptr)
    {
        error = "the default font cannot be made: there is no Font.shader";
        return false;
    }
    // Read before any object is made, so an unreadable file leaves no part of the font in the
    // folder.
    std::vector<char> fontFile;
    if (!BuiltinReadFontFile(GetDefaultFontFilePath(), fontFile, error))
        return false;
    Texture2D* texture = BuiltinMakeDefaultFontTexture(error);
    if (texture == nullptr || !BuiltinAddOrDestroy(data, kDefaultFontTextureLocalID, texture, error))
        return false;
    Material* fontMaterial = BuiltinMakeTextMaterial(fontShader, "Font Material", texture, error);
    if (fontMaterial == nullptr || !BuiltinAddOrDestroy(data, kDefaultFontMaterialLocalID, fontMaterial, error))
        return false;
    // A second material on the same shader, without the glyph texture and stored under the default
    // resource table's ID. The font itself uses the first one.
    Material* textMaterial = BuiltinMakeTextMaterial(fontShader, "Font", nullptr, error);
    if (textMaterial == nullptr || !BuiltinAddOrDestroy(data, DefaultResourceTable::kFontMaterialLocalID, textMaterial, error))
        return false;
    auto* font = dynamic_cast<TextRendering::Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    if (font == nullptr)
    {
        error = "\"Arial.ttf\" cannot be made: the Font class is not registered";
        return false;
    }
    font->ResetToDefaults();
    font->SetName("Arial");
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->m_FontSize = kDefaultFontSize;
    font->m_FontNames = {"Arial"};
    font->m_FontData = std::move(fontFile);
    // The links are instance IDs, so the texture and material must already exist at this point.
    font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
    font->m_DefaultMaterial = PPtr<Material>(fontMaterial->GetInstanceID());
    if (!BuiltinAddOrDestroy(data, kDefaultFontLocalID, font, error))
        return false;
    made = font;
    return true;
}
} // namespace

std::string GetDefaultFontFilePath()
{
    // An environment variable that is set but empty counts as unset and falls through to the path
    // compiled into the build.
    if (const char* chosen = std::getenv("QUARN_DEFAULT_FONT_FILE"); chosen != nullptr && *chosen != '\0')
        return chosen;
    return QUARN_BUILD_DEFAULT_FONT_FILE;
}

const char* FindBuiltinShaderText(const std::string& assetName)
{
    for (const BuiltinShaderText& text : GetBuiltinShaderTexts())
        if (assetName == text.assetName)
            return text.text;
    return nullptr;
}

// Matches the whole name, case included. 0 means the shader belongs with the shared assets instead
// of the built-in file.
int64_t BuiltinShaderLocalID(const std::string& assetName)
{
    for (const BuiltinShaderPlace& place : kBuiltinShaderPlaces)
        if (assetName == place.assetName)
            return place.localID;
    return 0;
}

// Gives the disc's value at one texel, from 255 at the centre to 0 at the rim. For size 2, each
// texel centre lies 0.5 off on both axes: r is about 0.707, coverage about 0.207 and the result
// 53.
uint8_t SoftDiscTexel(int x, int y, int size)
{
    if (size <= 1)
        return 255;
    // Distance of the texel centre from the centre, 1 at the rim (the largest inscribed circle).
    const double radius = 0.5 * size;
    const double dx = (x + 0.5 - radius) / radius;
    const double dy = (y + 0.5 - radius) / radius;
    // The clamp keeps corners empty, because the curve rises again past 1. At texel (0, 0) of size
    // 4, r would be about 1.06 and give 3; clamped to 1 it gives 0.
    const double r = std::min(1.0, std::sqrt(dx * dx + dy * dy));
    // Smooth at both ends: 1 - (3r^2 - 2r^3).
    const double coverage = 1.0 - r * r * (3.0 - 2.0 * r);
    return static_cast<uint8_t>(std::lround(coverage * 255.0));
}

bool AddBuiltinResources(DataFolderWriter& data, std::string& error)
{
    // Checked before anything is made, since every shader in the loop below is entered in this
    // map.
    auto* mapper = dynamic_cast<ScriptMapper*>(data.GetManager(kScriptMapperSlot));
    if (mapper == nullptr)
    {
        error = "the data folder has no shader name map: the ScriptMapper class is not registered";
        return false;
    }
    Shader* spriteShader = nullptr;
    Shader* fontShader = nullptr;
    for (const BuiltinShaderText& source : GetBuiltinShaderTexts())
    {
        Shader* shader = BuiltinMakeShader(source, error);
        if (shader == nullptr)
            return false;
        // Remembered while passing, because the sprite material and the font's materials are built
        // from these two after the loop.
        if (std::string(source.assetName) == kBuiltinSpriteShaderAssetName)
            spriteShader = shader;
        if (std::string(source.assetName) == "Font.shader")
            fontShader = shader;
        // A non-zero ID puts the shader in the built-in file under that ID; 0 sends it to the
        // shared assets.
        const int64_t localID = BuiltinShaderLocalID(source.assetName);
        if (localID != 0)
        {
            if (!data.AddBuiltinResource(localID, shader))
            {
                DestroyObjectNow(shader);
                error = data.GetError();
                return false;
            }
        }
        else
            data.AddSharedAsset(0, shader);
        // Done for both kinds of shader, and only after a built-in one was accepted, so the map
        // never gets an entry for a shader destroyed above.
        mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), shader->GetName());
    }
    // The sprite renderers' default material: the sprite shader with its defaults; each renderer hands
    // its sprite's texture over per draw.
    if (spriteShader == nullptr)
    {
        error = std::string("\"Sprites-Default.mat\" cannot be made: there is no ") + kBuiltinSpriteShaderAssetName;
        return false;
    }
    Material* sprites = Material::NewForShader(spriteShader, 0);
    if (sprites == nullptr)
    {
        error = "\"Sprites-Default.mat\" cannot be made: the Material class is not registered";
        return false;
    }
    sprites->SetName("Sprites-Default");
    if (!data.AddBuiltinResource(kSpriteMaterialLocalID, sprites))
    {
        DestroyObjectNow(sprites);
        error = data.GetError();
        return false;
    }
    Texture2D* softDisc = BuiltinMakeSoftDisc(error);
    if (softDisc == nullptr)
        return false;
    if (!data.AddBuiltinResource(kSoftDiscLocalID, softDisc))
    {
        DestroyObjectNow(softDisc);
        error = data.GetError();
        return false;
    }
    // The meshes come as two groups; if the light volumes fail, the primitives are not tried and
    // error keeps the first reason.
    if (!AddBuiltinLightVolumes(data, error) || !AddBuiltinPrimitiveMeshes(data, error))
        return false;
    // Filled in by the font step. The && runs the skin step only after that succeeded, so the skin
    // never receives this initial null.
    Object* font = nullptr;
    return BuiltinAddDefaultFont(data, fontShader, font, error) && AddBuiltinSkin(data, font, error);
}
