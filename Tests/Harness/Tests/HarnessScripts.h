#pragma once
#include <string>
#include <vector>

#include "Runtime/Math/Vector2f.h"

class DataFolderWriter;
class GameObject;
class SceneWriter;

// The script classes the harness's tests run, in "HarnessGame.dll", and what they saw.
namespace harnessscripts
{
// What the touch probe read in one Update.
struct TouchReading
{
    int touchCount;
    int phase;        // -1 without a touch
    Vector2f position;
    Vector2f delta;
    bool keyDown, keyHeld, keyUp;
};

// Time.deltaTime of every Logger Update, and every TouchProbe reading.
std::vector<float>& LoggedDeltas();
std::vector<TouchReading>& TouchReadings();
// Screen.width and Screen.height as the touch probe read them in its Awake (-1 before it woke).
struct ScreenReading
{
    int width = -1, height = -1;
};
ScreenReading& ScreenAtAwake();
void ClearRecords();

// The key the touch probe watches ('a').
constexpr int kProbeKey = 97;

// A game object "Ship" with a Logger whose fields are set as given; Logger logs "Logger Awake <label>",
// "Logger Start frame=<n>", "Logger Update frame=<n>" with Time's values, then in each Update a warning
// "Logger warning <label>" (warn) and an error "Logger failed <label>" (fail), both with itself as context.
void AddLogger(SceneWriter& scene, const std::string& label, bool warn = false, bool fail = false);
// A game object "Probe" with a TouchProbe, which reads the screen when it wakes and the input in each Update.
void AddTouchProbe(SceneWriter& scene);
// A game object "Keep" with a PrefabHolder, whose two game-object fields ("prefab", then "other") are
// the last of its stored data, stored empty: a writer without the engine's managers has no script
// objects for the objects they would name.
void AddPrefabHolder(SceneWriter& scene);
}
