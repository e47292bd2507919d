// The level's sprites drawn from its images: imported once per level from the art folder, with a flat
// sprite standing in for an image that cannot be read.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Tools/DemoLevel/DemoLevelParts.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// The ground tile covers this many world units on a side.
constexpr float kTileUnits = 1.0f;

// What has been imported for the current level. It holds plain pointers and destroys nothing; a
// texture that was read is handed to the shared assets on its first request only. A new level
// therefore has to start from an empty map, or its data would never be given the textures.
struct ImportedImages
{
    std::string folder;
    // By image: the texture, or null once it could not be read (so it is reported once).
    std::map<DemoImage, Texture2D*> textures;
};
ImportedImages g_Images;
} // namespace

Texture2D* DemoLevelImageTexture(DataFolderWriter& data, DemoImage image)
{
    // Looked up with find, so that an entry holding null counts as an answer: the image was tried
    // and failed, and is not tried again.
    auto found = g_Images.textures.find(image);
    if (found != g_Images.textures.end())
        return found->second;
    const DemoImageInfo& info = GetDemoImageInfo(image);
    // The texture is named after its file without the extension. The temporary string behind
    // c_str() lives until the call returns, which is long enough for the import but not for
    // keeping the pointer.
    Texture2D* texture = ImportDemoImage(JoinPath(g_Images.folder, info.file), DeletePathExtension(info.file).c_str());
    if (texture != nullptr)
        data.AddSharedAsset(0, texture);
    // Stored on failure too, which is what keeps the error to one per image.
    g_Images.textures[image] = texture;
    return texture;
}

namespace
{
// Makes a centred sprite of the whole texture and adds it to the shared assets. The texture must
// not be null, and adding it to the assets is left to whoever made it.
Sprite* DemoLevelSpriteOf(DataFolderWriter& data, Texture2D* texture, const std::string& name, float pixelsPerUnit)
{
    Sprite* sprite = CreateSpriteFromScript(texture, Rectf(0.0f, 0.0f, static_cast<float>(texture->GetSourceWidth()),
                                                           static_cast<float>(texture->GetSourceHeight())),
                                            Vector2f(0.5f, 0.5f), pixelsPerUnit, 0, 0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    if (sprite == nullptr)
        return nullptr;
    sprite->SetName(name.c_str());
    data.AddSharedAsset(0, sprite);
    return sprite;
}

// Puts a renderer showing the sprite on the holder; the sprite must not be null. The material is
// looked up first, so when it is missing the holder is left without a half-set renderer.
SpriteRenderer* DemoLevelRendererFor(SceneWriter& scene, GameObject& holder, Sprite* sprite, std::string& error)
{
    Material* material = DemoLevelSpriteMaterial();
    if (material == nullptr)
    {
        error = "the demo level cannot be made: the built-in resources were not added first";
        return nullptr;
    }
    auto* renderer = dynamic_cast<SpriteRenderer*>(scene.AddComponent(holder, "SpriteRenderer"));
    if (renderer == nullptr)
    {
        error = "the demo level cannot be made: " + scene.GetError();
        return nullptr;
    }
    renderer->SetSprite(sprite->GetInstanceID());
    // White leaves the sprite's own colours as they are, since the renderer's colour multiplies
    // them.
    renderer->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // The slot has to exist before a material is put in it.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
    return renderer;
}
} // namespace

void DemoLevelSetArtFolder(const std::string& folder)
{
    // Replacing the whole struct forgets failures as well as textures, so an image that could not
    // be read before is tried again from the new folder.
    g_Images = ImportedImages();
    g_Images.folder = folder;
}

Sprite* DemoLevelImageSprite(DataFolderWriter& data, DemoImage image, const std::string& name, float width, float height,
                             ColorRGBA32 fallback)
{
    Texture2D* texture = DemoLevelImageTexture(data, image);
    if (texture == nullptr)
        return DemoLevelFlatSprite(data, name, fallback, width, height);
    // The images are drawn in the shape of what shows them: the width alone sets the scale.
    static_cast<void>(height);
    // The width must be above zero. An image 256 texels wide shown 2 units wide gets 128 pixels
    // per unit; if it is 128 texels high it stands 1 unit tall, whatever height was asked for.
    // Only the flat fallback keeps to both sizes.
    return DemoLevelSpriteOf(data, texture, name, static_cast<float>(texture->GetSourceWidth()) / width);
}

Sprite* DemoLevelAddImageRenderer(DataFolderWriter& data, SceneWriter& scene, GameObject& holder, DemoImage image, float width, float height,
                                  ColorRGBA32 fallback, std::string& error)
{
    Sprite* sprite = DemoLevelImageSprite(data, image, holder.GetName(), width, height, fallback);
    if (sprite == nullptr)
    {
        error = "the demo level cannot be made: the Texture2D or Sprite class is not registered";
        return nullptr;
    }
    return DemoLevelRendererFor(scene, holder, sprite, error) != nullptr ? sprite : nullptr;
}

// Builds a texture as large as the box by copying the tile over it. When the tile cannot be read,
// or the new texture cannot be made, the box gets a flat sprite of the fallback colour and still
// counts as a success.
Sprite* DemoLevelAddTiledRenderer(DataFolderWriter& data, SceneWriter& scene, GameObject& holder, float width, float height,
                                  ColorRGBA32 fallback, std::string& error)
{
    Texture2D* tile = DemoLevelImageTexture(data, DemoImage::GroundTile);
    if (tile == nullptr)
        return DemoLevelAddSpriteRenderer(data, scene, holder, fallback, width, height, error);
    // The box's own texture: the imported tile's texels repeated over it, one tile per kTileUnits.
    const int tileWide = tile->GetSourceWidth(), tileHigh = tile->GetSourceHeight();
    std::vector<ColorRGBA32> tileTexels(static_cast<size_t>(tileWide) * tileHigh);
    // Taken from the tile's width and used for both directions. With a tile 64 texels wide, a box
    // of 2.5 by 1 units becomes 160 by 64 texels; a tile only 32 high would repeat every half unit
    // upwards.
    const float pixelsPerUnit = static_cast<float>(tileWide) / kTileUnits;
    // At least one texel, because a very thin box would round to none: 0.005 units at 64 per unit
    // is 0.32.
    const int wide = std::max(1, static_cast<int>(std::lround(width * pixelsPerUnit)));
    const int high = std::max(1, static_cast<int>(std::lround(height * pixelsPerUnit)));
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr || !tile->GetPixels32(0, tileTexels.data(), static_cast<int>(tileTexels.size())))
    {
        // The texture is made before the tile's texels are read, so a failed read has to destroy
        // it here; it is not yet among the shared assets.
        if (texture != nullptr)
            DestroyObjectNow(texture);
        return DemoLevelAddSpriteRenderer(data, scene, holder, fallback, width, height, error);
    }
    texture->ResetToDefaults();
    texture->ResetSizeAndFormat(wide, high, kTexFormatRGBA32, 0, 1, 0);
    std::vector<ColorRGBA32> texels(static_cast<size_t>(wide) * high);
    // The remainders wrap each texel back into the tile: column 150 of a 64 wide tile takes column
    // 22. Tiling starts at the first row and column, so a partial tile falls at the far edges.
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
            texels[static_cast<size_t>(y) * wide + x] = tileTexels[static_cast<size_t>(y % tileHigh) * tileWide + x % tileWide];
    texture->SetPixels32(0, texels.data(), wide * high);
    // Unsmoothed and not repeating, the same values DemoSelectPicture uses for that; the
    // repetition is already in the texels.
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    texture->SetName(holder.GetName());
    data.AddSharedAsset(0, texture);
    // The same scale as above turns the texels back into the box's size: 160 at 64 per unit is 2.5
    // units.
    Sprite* sprite = DemoLevelSpriteOf(data, texture, holder.GetName(), pixelsPerUnit);
    if (sprite == nullptr)
    {
        error = "the demo level cannot be made: the Sprite class is not registered";
        return nullptr;
    }
    return DemoLevelRendererFor(scene, holder, sprite, error) != nullptr ? sprite : nullptr;
}
