#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Font;
}

namespace QuarnEngine::UI
{
class Text;

// Which UI texts use each font, so that a rebuilt font texture (glyphs moved) regenerates every text
// drawn with that font. A text is tracked while it is enabled and has a font. Main thread only.
class FontRebuildTracker
{
public:
    static void TrackText(const scripting::Ref<Text>& text);
    static void UntrackText(const scripting::Ref<Text>& text);
    // The handler of Font's textureRebuilt event.
    static void RebuildForFont(scripting::Ref<Font> font);
    // The number of texts tracked for the font (0 when it has no list).
    static int32_t CountTracked(const scripting::Ref<Font>& font);
};
} // namespace QuarnEngine::UI
