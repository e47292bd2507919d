#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"

// Natives standing in for the screen GUI elements' (registered over the engine's own, whose hit tests
// and rectangles need cameras and a screen) and the gradient's, which the engine registers only with
// later work. They keep per-object state here and write each call to `calls` as one line, so that
// tests see what the wrappers pass and return. Registered once per program, before any wrapper
// resolves them (the wrapper-convention check needs every string of the script API to resolve).
struct ScreenGUIRecord
{
    std::vector<std::string> calls;
    // An element's screen rectangle; an element without one has an empty rectangle at the origin.
    std::map<const scripting::ScriptObject*, Rectf> screenRects;
    std::map<const scripting::ScriptObject*, ColorRGBAf> colors;
    std::map<const scripting::ScriptObject*, Rectf> pixelInsets;
    std::map<const scripting::ScriptObject*, const scripting::ScriptObject*> textures;
    // What a GUI layer's hit test answers for the layer and position; null when unset.
    std::function<scripting::ScriptObject*(scripting::ScriptObject* layer, const Vector3f& position)> layerHitTest;
    // Gradient records made by Init and not yet released by Cleanup.
    int liveGradients = 0;
    // When set, Cleanup raises System::InvalidOperationException after releasing the record.
    bool cleanupThrows = false;
};

void RegisterScreenGUIStandIns();
ScreenGUIRecord& ScreenGUIRecorded();
// Clears calls and state; the live-gradient count is kept, as it counts records still owned.
void ResetScreenGUIRecord();
