// quarn-data: writes the demo's data folder, the one the player reads beside it, with the engine's
// built-in resource file. The player starts on the level-selection screen; the demo level, the sprite
// scene and two small scenes follow it in build order.
//
//   quarn-data FOLDER
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Files/PathString.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/DemoSpriteScene.h"
#include "Tools/SceneWriter/Program/DataWriterMain.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// A camera looking at a ground strip and a ship with its two wings.
void DemoDataShipScene(SceneWriter& scene)
{
    GameObject& camera = scene.AddGameObject("Main Camera", nullptr, true, 0, 5);
    SceneWriter::TransformOf(camera).SetLocalPosition(Vector3f(0.0f, 1.0f, -10.0f));
    GameObject& ground = scene.AddGameObject("Ground");
    SceneWriter::TransformOf(ground).SetLocalScale(Vector3f(20.0f, 1.0f, 1.0f));
    GameObject& ship = scene.AddGameObject("Ship");
    SceneWriter::TransformOf(ship).SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    for (const char* name : {"Left Wing", "Right Wing"})
    {
        GameObject& wing = scene.AddGameObject(name, &ship);
        SceneWriter::TransformOf(wing).SetLocalPosition(Vector3f(std::strcmp(name, "Left Wing") == 0 ? -1.0f : 1.0f, 0.0f, 0.0f));
    }
}
}

int main(int argc, char** argv)
{
    return RunDataWriterProgram(
        argc, argv, "quarn-data",
        "usage: quarn-data FOLDER\n  writes the player's data folder (mainData, level0, shared assets, built-in resources) into FOLDER\n",
        [](const std::string& folder, std::string& error)
        {
            DataFolderWriter data;
            // The level's pictures and sound first, into the folder's "Art", where the level imports its
            // images from and its coin clip plays from; then the built-in resources: the scenes draw with
            // their shaders and sprite material.
            const std::string art = JoinPath(folder, DirectoryOfPath(kDemoCoinClipFile));
            bool written = WriteDemoArt(art, error) && AddBuiltinResources(data, error) &&
                           AddDemoSelectScreen(data, DemoSelectLayout::kScenePath, error) &&
                           AddDemoLevel(data, "Assets/Scenes/Level.scene", art, error) &&
                           AddDemoSpriteScene(data, "Assets/Scenes/Sprites.scene", error);
            if (written)
            {
                DemoDataShipScene(data.AddScene("Assets/Scenes/Ship.scene"));
                GameObject& light = data.AddScene("Assets/Scenes/Second.scene").AddGameObject("Light");
                SceneWriter::TransformOf(light).SetLocalPosition(Vector3f(0.0f, 5.0f, 0.0f));
                written = AddDemoLoadingScene(data, DemoSelectLayout::kLoadingScenePath, error) && data.Write(folder);
            }
            if (error.empty())
                error = data.GetError();
            return written;
        });
}
