#pragma once
#include <string>
#include <vector>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Vector2.h"

class GameObject;
class SceneWriter;

// Script classes in "HarnessGame.dll" that reach the harness's stand-ins the way game scripts do, and
// what they saw.
namespace fakeprobes
{
struct Records
{
    std::vector<std::vector<std::string>> overlaps; // game objects of the colliders found, per frame
    std::vector<QuarnEngine::Color> gizmoColors;
    std::vector<std::string> gui;
    QuarnEngine::Vector2 textSize;
    std::vector<std::string> navigation;
};
Records& Seen();

// Each adds a game object with the probe's script component.
void AddOverlapProbe(SceneWriter& scene);
void AddLineProbe(SceneWriter& scene);
void AddMenuProbe(SceneWriter& scene);
// A game object "Map" with the Tirrow2D component, and one whose Start regenerates the current map.
void AddNavigationProbe(SceneWriter& scene);
}
