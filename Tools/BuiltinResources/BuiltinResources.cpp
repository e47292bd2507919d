#include "Tools/BuiltinResources/BuiltinResources.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
struct BuiltinShaderPlace
{
    const char* assetName;
    int64_t localID;
};

constexpr const char* kBuiltinSpriteShaderAssetName = "Sprites-Default.shader";

// Where each shader is stored: the built-in file's entries under their local IDs; the rest (0) with
// the demo data.
constexpr BuiltinShaderPlace kBuiltinShaderPlaces[] = {
    {"Internal-ErrorShader.shader", 17},  {"Camera-DepthNormalTexture.shader", 62}, {"Internal-BlitCopy.shader", 66},
    {"Internal-Clear.shader", 68},        {"Internal-Colored.shader", 69},          {"Font.shader", 10101},
    {"Sprites-Default.shader", 10753},
};

// A shader asset holding the text, parsed as the player would parse it without a device.
Shader* BuiltinMakeShader(const BuiltinShaderText& source, std::string& error)
{
    auto* shader = dynamic_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    if (shader == nullptr)
    {
        error = "shader assets cannot be made: the Shader class is not registered";
        return nullptr;
    }
    shader->SetScript(source.text);
    std::string name = source.assetName;
    name = name.substr(name.rfind('/') + 1);
    shader->SetName(name.substr(0, name.rfind('.')).c_str());
    return shader;
}

Texture2D* BuiltinMakeSoftDisc(std::string& error)
{
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
    {
        error = "\"Soft.psd\" cannot be made: the Texture2D class is not registered";
        return nullptr;
    }
    texture->ResetToDefaults();
    if (!texture->ResetSizeAndFormat(kSoftDiscSize, kSoftDiscSize, kTexFormatRGBA32, kTexture2DHasMips, 1, 0))
    {
        DestroyObjectNow(texture);
        error = "\"Soft.psd\" cannot be made: no pixel storage";
        return nullptr;
    }
    // Every level is the disc drawn at that level's size, so the far mips stay a disc.
    for (int mip = 0, size = kSoftDiscSize; size >= 1; ++mip, size /= 2)
    {
        std::vector<ColorRGBA32> texels(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t value = SoftDiscTexel(x, y, size);
                texels[static_cast<size_t>(y * size + x)] = ColorRGBA32(value, value, value, value);
            }
        texture->SetPixels32(mip, texels.data(), size * size);
    }
    texture->GetSettings().m_WrapMode = 1;   // clamped: nothing repeats past the rim
    texture->GetSettings().m_FilterMode = 1; // bilinear
    texture->SetName("Soft");
    return texture;
}
} // namespace

const char* FindBuiltinShaderText(const std::string& assetName)
{
    for (const BuiltinShaderText& text : GetBuiltinShaderTexts())
        if (assetName == text.assetName)
            return text.text;
    return nullptr;
}

int64_t BuiltinShaderLocalID(const std::string& assetName)
{
    for (const BuiltinShaderPlace& place : kBuiltinShaderPlaces)
        if (assetName == place.assetName)
            return place.localID;
    return 0;
}

uint8_t SoftDiscTexel(int x, int y, int size)
{
    if (size <= 1)
        return 255;
    // Distance of the texel centre from the centre, 1 at the rim (the largest inscribed circle).
    const double radius = 0.5 * size;
    const double dx = (x + 0.5 - radius) / radius;
    const double dy = (y + 0.5 - radius) / radius;
    const double r = std::min(1.0, std::sqrt(dx * dx + dy * dy));
    // Smooth at both ends: 1 - (3r^2 - 2r^3).
    const double coverage = 1.0 - r * r * (3.0 - 2.0 * r);
    return static_cast<uint8_t>(std::lround(coverage * 255.0));
}

bool AddBuiltinResources(DataFolderWriter& data, std::string& error)
{
    auto* mapper = dynamic_cast<ScriptMapper*>(data.GetManager(kScriptMapperSlot));
    if (mapper == nullptr)
    {
        error = "the data folder has no shader name map: the ScriptMapper class is not registered";
        return false;
    }
    Shader* spriteShader = nullptr;
    for (const BuiltinShaderText& source : GetBuiltinShaderTexts())
    {
        Shader* shader = BuiltinMakeShader(source, error);
        if (shader == nullptr)
            return false;
        if (std::string(source.assetName) == kBuiltinSpriteShaderAssetName)
            spriteShader = shader;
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
    return true;
}
