#pragma once
// The effect showcase: a data folder of its own (a second bundle beside the player's) whose one scene
// shows the game's effect components at work. A ground with a box collider carries the showcase panel
// over three effect prefabs; a click on the ground spawns the current effect there, the GUI row at the
// top steps through them. Beside it a pool emitter puffs every second, a pooled sound chimes at a random
// pitch every two, and a label counts the frame rate.
#include <string>

class DataFolderWriter;

struct DemoShowcaseLayout
{
    static constexpr const char* kScenePath = "Assets/Scenes/Showcase.scene";
    static constexpr const char* kCameraName = "Main Camera";
    static constexpr const char* kGroundName = "Ground";
    // The showcase's effect prefabs (inactive scene objects), in its order: a burst of sparks with a
    // fading light, a looping flame with a flickering light that stops after a while, and a swirl that
    // orbits the ground's centre.
    static constexpr int kEffectCount = 3;
    static constexpr const char* kEffectNames[kEffectCount] = {"Sparks", "Flame", "Orbit Swirl"};
    static constexpr float kEffectHeight = 0.5f;
    static constexpr float kFlameStopDelay = 3.0f;
    static constexpr float kSwirlStopDelay = 4.0f;
    // The spawn pool, its object (which also carries the pooled sound) and the emitter over it.
    static constexpr const char* kPoolObjectName = "Effect Pool";
    static constexpr const char* kPoolName = "Showcase";
    static constexpr const char* kPuffName = "Puff";
    static constexpr const char* kEmitterName = "Puff Emitter";
    static constexpr float kEmitterPosition[3] = {6.0f, 0.5f, 4.0f};
    static constexpr float kEmitterInterval = 1.0f;
    static constexpr const char* kChimeName = "Chime";
    static constexpr float kChimeInterval = 2.0f;
    // The chime's sound: a WAV file inside the data folder, as its clip names it.
    static constexpr const char* kChimeClipFile = "Art/Chime.wav";
    static constexpr int kChimeClipRate = 22050;
    static constexpr float kChimeClipSeconds = 0.3f;
    static constexpr const char* kLabelName = "Frame Rate";
    // The camera above the ground's near edge, looking down at its centre.
    static constexpr float kCameraPosition[3] = {0.0f, 7.0f, -12.0f};
    static constexpr float kCameraPitch = 30.0f;
    static constexpr float kGroundSize = 20.0f;
};

// The chime's clip as a WAV file's bytes: 16-bit mono PCM at kChimeClipRate, a decaying tone.
std::string MakeDemoShowcaseChime();

// Writes the whole showcase folder: the engine's built-in resources, the chime's clip file and the
// scene, as the player's first scene. Needs the engine assembled and the script runtime running with
// the game's classes registered. False with the reason.
bool WriteDemoShowcase(const std::string& folder, std::string& error);
