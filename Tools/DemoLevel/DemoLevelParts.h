#pragma once
// The demo level's parts, one file each; AddDemoLevel calls them in order. Each answers false with the
// reason in error when its part cannot be made.
#include <string>

#include "Runtime/Math/ColorRGBA32.h"

class DataFolderWriter;
enum class DemoImage;
class GameObject;
class SceneWriter;
class Sprite;
namespace Quarn
{
class Material;
}
namespace Quarn::Game
{
class ClearViewFit;
}
using Quarn::Material;

// The built-in sprite material; null before the built-in resources are added.
Material* DemoLevelSpriteMaterial();
// A flat sprite of the colour and size (world units), centred on its object, among the shared assets.
Sprite* DemoLevelFlatSprite(DataFolderWriter& data, const std::string& name, ColorRGBA32 color, float width, float height);
// A flat sprite of the colour and size (world units), drawn with the built-in sprite material, on the
// holder; the sprite, or null with the reason in error.
Sprite* DemoLevelAddSpriteRenderer(DataFolderWriter& data, SceneWriter& scene, GameObject& holder, ColorRGBA32 color, float width, float height,
                                std::string& error);
// The folder the level's images are imported from (WriteDemoArt writes it); forgets the images
// imported for an earlier level.
void DemoLevelSetArtFolder(const std::string& folder);
// The image's texture among the shared assets, imported from the art folder once per level; null, after
// one error naming the file, when it cannot be read.
class Texture2D;
Texture2D* DemoLevelImageTexture(DataFolderWriter& data, DemoImage image);
// A sprite of the image sized in world units, centred, among the shared assets: the art folder's PNG
// imported through the engine's image loading. When it cannot be read (one error names the file), a
// flat sprite of the fallback colour stands in, so that the object is drawn without the image.
Sprite* DemoLevelImageSprite(DataFolderWriter& data, DemoImage image, const std::string& name, float width, float height,
                             ColorRGBA32 fallback);
// The same on a sprite renderer of the holder, drawn with the built-in sprite material.
Sprite* DemoLevelAddImageRenderer(DataFolderWriter& data, SceneWriter& scene, GameObject& holder, DemoImage image, float width, float height,
                                  ColorRGBA32 fallback, std::string& error);
// A sprite renderer on the holder showing the ground tile repeated over a box of the size.
Sprite* DemoLevelAddTiledRenderer(DataFolderWriter& data, SceneWriter& scene, GameObject& holder, float width, float height,
                                  ColorRGBA32 fallback, std::string& error);
// A static box of brick on the ground layer: a box collider of the size (world units) on an object at
// the centre, drawn with the ground tile repeated over it.
bool DemoLevelAddStaticBox(DataFolderWriter& data, SceneWriter& scene, const char* name, const float (&center)[2], const float (&size)[2],
                           std::string& error);
// The player's steering machine.
bool DemoLevelAddSteering(SceneWriter& scene, GameObject& player, std::string& error);
// The two enemies with their behaviour trees.
bool DemoLevelAddEnemies(DataFolderWriter& data, SceneWriter& scene, std::string& error);
// The soft-body kit's demo: a ledge with a jumping body with eyes, a pinned grid, a follower and the controller.
bool DemoLevelAddSoftBodyDemo(DataFolderWriter& data, SceneWriter& scene, std::string& error);
// The coins, each a trigger with a machine that hides it, plays its clip, bursts its particles and
// adds one to the score; needs the controls (the score's text) made first.
bool DemoLevelAddCoins(DataFolderWriter& data, SceneWriter& scene, std::string& error);
// The score text in the canvas's top right corner with the machine that counts the coins.
bool DemoLevelAddScore(SceneWriter& scene, GameObject& canvas, std::string& error);
// The player's energy bar on the canvas, and the trigger on each enemy's zone that lowers it; needs
// the enemies made first.
bool DemoLevelAddEnergyBar(DataFolderWriter& data, SceneWriter& scene, GameObject& canvas, std::string& error);
// The canvas with the event system, the touch router, the rig and the on-screen controls; the camera's
// framing is given the rectangles the canvas draws over the level where it stands (the float button,
// the energy bar and the score).
bool DemoLevelAddControls(DataFolderWriter& data, SceneWriter& scene, Quarn::Game::ClearViewFit& framing, std::string& error);
