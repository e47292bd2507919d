#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"

class DataFolderWriter;
class Texture2D;

// The demo's sprite scene: one vertex-lit camera with a six-sided sky, an opaque quad mesh and a few
// sprites drawn with "Sprites-Default.mat", all in flat colours so that its picture can be checked
// pixel by pixel; and, drawn after it into a strip near the top of the screen, a forward camera
// looking at a lit quad under a directional and a point light, far off to the side where the first
// camera never looks. What it holds is described here, and the writer and the checks both read it.
struct DemoSpriteSceneLayout
{
    static constexpr const char* kCameraName = "Main Camera";
    static constexpr const char* kQuadName = "Quad";
    // The camera looks down +z from here with the default perspective (60 degrees, 0.3 to 1000).
    static constexpr float kCameraZ = -10.0f;
    // Shown where a solid-colour clear leaves the background.
    static constexpr ColorRGBA32 kBackgroundColor{51, 77, 102, 255};

    // The sky faces' flat colours in the cube's face order: +z, -z, +x, -x, +y, -y. The camera's view
    // only ever meets the +z face.
    static constexpr ColorRGBA32 kSkyFaceColors[6] = {{64, 128, 192, 255}, {10, 10, 10, 255},  {20, 20, 20, 255},
                                                      {30, 30, 30, 255},   {40, 40, 40, 255},  {50, 50, 50, 255}};

    // The quad: a square of this side centred here, in one vertex colour, opaque (queue 2000, depth
    // written).
    static constexpr float kQuadCenter[3] = {-2.5f, 0.0f, 0.0f};
    static constexpr float kQuadSize = 2.0f;
    static constexpr ColorRGBA32 kQuadColor{200, 40, 40, 255};

    // Each sprite is a flat texture of kSpritePixels x kSpritePixels at kSpritePixelsToUnits, so one
    // unit square centred on its game object; white tint.
    static constexpr int kSpriteCount = 3;
    static constexpr int kSpritePixels = 4;
    static constexpr float kSpritePixelsToUnits = 4.0f;
    static constexpr const char* kSpriteNames[kSpriteCount] = {"Sprite Green", "Sprite Yellow", "Sprite Blue"};
    static constexpr float kSpriteCenters[kSpriteCount][3] = {{1.0f, 1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {0.5f, -2.0f, -1.0f}};
    static constexpr ColorRGBA32 kSpriteColors[kSpriteCount] = {{40, 200, 40, 255}, {230, 220, 40, 255}, {30, 60, 230, 255}};

    // The forward camera: depth 1 (after the main camera), cleared to black inside its viewport (x, y,
    // width, height as screen fractions, clear of every place the main camera's picture is checked at),
    // looking down +z from here with the default perspective.
    static constexpr const char* kForwardCameraName = "Forward Camera";
    static constexpr float kForwardCameraPosition[3] = {100.0f, 0.0f, -4.0f};
    static constexpr float kForwardViewport[4] = {0.3f, 0.75f, 0.4f, 0.2f};
    // The lit quad: a square of kQuadSize facing the forward camera, drawn with the "Demo/Forward Lit"
    // shader in this material colour; every light reaches it and is drawn per pixel.
    static constexpr const char* kLitQuadName = "Lit Quad";
    static constexpr float kLitQuadCenter[3] = {100.0f, 0.0f, 0.0f};
    static constexpr float kLitQuadColor[3] = {0.8f, 0.6f, 1.0f};
    static constexpr const char* kDirectionalLightName = "Directional Light";
    static constexpr float kDirectionalLightColor[3] = {0.5f, 0.25f, 0.125f};
    static constexpr const char* kPointLightName = "Point Light";
    static constexpr float kPointLightPosition[3] = {100.0f, 0.0f, -2.0f};
    static constexpr float kPointLightColor[3] = {0.25f, 0.5f, 0.375f};
    static constexpr float kPointLightRange = 10.0f;

    static Vector3f QuadCenter() { return Vector3f(kQuadCenter[0], kQuadCenter[1], kQuadCenter[2]); }
    static Vector3f LitQuadCenter() { return Vector3f(kLitQuadCenter[0], kLitQuadCenter[1], kLitQuadCenter[2]); }
    static Vector3f SpriteCenter(int i) { return Vector3f(kSpriteCenters[i][0], kSpriteCenters[i][1], kSpriteCenters[i][2]); }
};

// Adds the scene as the data folder's next scene under the path, with its textures, sprites, mesh and
// materials among the first scene's shared assets and its render settings (holding the sky material)
// in the scene. The engine's built-in resources must have been added first (AddBuiltinResources):
// the sprites use their "Sprites-Default.mat", the sky "Skybox/6 Sided" and the lit quad "Demo/Forward
// Lit"; the quad's shader ("Demo/Opaque Vertex Color") is the scene's own. False, with the reason, when something it needs is missing.
bool AddDemoSpriteScene(DataFolderWriter& data, const std::string& scenePath, std::string& error);

// A point-sampled, clamped texture of one colour, kept readable so that its pixels are stored, among the
// first scene's shared assets; null when the Texture2D class is not registered or the size is refused.
Texture2D* AddDemoFlatTexture(DataFolderWriter& data, const char* name, ColorRGBA32 color, int width, int height);
