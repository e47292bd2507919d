#pragma once
// The demo level's parts, one file each; AddDemoLevel calls them in order. Each answers false with the
// reason in error when its part cannot be made.
#include <string>

#include "Runtime/Math/ColorRGBA32.h"

class DataFolderWriter;
class GameObject;
class SceneWriter;
class Sprite;
namespace Quarn
{
class Material;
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
// The player's steering machine.
bool DemoLevelAddSteering(SceneWriter& scene, GameObject& player, std::string& error);
// The two enemies with their behaviour trees.
bool DemoLevelAddEnemies(DataFolderWriter& data, SceneWriter& scene, std::string& error);
// The soft-body kit's demo: a ledge with a jumping body with eyes, a pinned grid, a follower and the controller.
bool DemoLevelAddSoftBodyDemo(DataFolderWriter& data, SceneWriter& scene, std::string& error);
// The canvas with the event system, the touch router, the rig and the on-screen controls.
bool DemoLevelAddControls(DataFolderWriter& data, SceneWriter& scene, std::string& error);
