#pragma once
// The demo level's pictures and sound, made from code when the data is built: small PNG images drawn
// here and written to the art folder, imported from there through the engine's image loading as
// textures, and the coin's clip, a short WAV file the coin's audio clip plays from the data folder.
#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

enum class DemoImage
{
    Ball,          // a shaded ball, transparent outside its disc
    Coin,          // a gold coin with a rim
    EnemyFace,     // a red face with eyes and a frown
    GroundTile,    // a brick of the ground, walls and ledge, repeated over each box
    JoystickRing,  // the joystick's ring, white (the animator tints it)
    JoystickKnob,  // the joystick's knob, white
    ButtonUp,      // the float button at rest: a ring with an arrow, white
    ButtonDown,    // the float button pressed: a filled disc with the arrow cut out, white
    GridPanel,     // the soft grid body: a blue panel ruled into kDemoGridCells cells a side by light lines
    FollowerMark,  // the follower's mark: a small arrow pointing down, pale blue
    PointMarker,   // a reference point's disc: a dot in its middle, clear around it (see kDemoMarkerDot)
    Count,
};

// The opacity of the joystick ring's inside (its rim is opaque).
constexpr float kDemoJoystickRingFill = 0.35f;
// The grid panel's cells a side: ruled over the whole picture, its lines show how the body bends.
constexpr int kDemoGridCells = 3;
// The reference-point disc is a fan whose texture coordinates run from (0, 0) at its centre to (1, 1)
// on its rim, so the marker picture is read along its diagonal: opaque within kDemoMarkerDot of the way
// out, clear beyond, so that the disc shows as a dot on its point and the body shows around it.
constexpr float kDemoMarkerDot = 0.4f;

struct DemoImageInfo
{
    const char* file; // inside the art folder
    int width;        // pixels
    int height;
};
const DemoImageInfo& GetDemoImageInfo(DemoImage image);

// The image's pixels, RGBA, bottom row first.
std::vector<uint8_t> DrawDemoImage(DemoImage image);

// The coin's clip: 16-bit mono PCM, kDemoCoinClipRate samples per second, as a WAV file's bytes.
constexpr int kDemoCoinClipRate = 22050;
constexpr float kDemoCoinClipSeconds = 0.18f;
// Where the clip lies inside the data folder, as the clip names it.
constexpr const char* kDemoCoinClipFile = "Art/Coin.wav";
std::vector<uint8_t> MakeDemoCoinClip();

// Writes every image as a PNG file into the folder (made when needed) and the clip beside them. False,
// with the reason, when a file cannot be written.
bool WriteDemoArt(const std::string& folder, std::string& error);

// A texture imported from the PNG file through the engine's image loading, named name, for the caller
// to store; null, after one error naming the file, when it cannot be read or decoded.
Texture2D* ImportDemoImage(const std::string& path, const char* name);
