#pragma once
// Reading the running GUI in the headless player: the texts drawn in a frame (the text meshes the GUI
// made for it), an owner's automatic layout tree, and taps on a control's rectangle.
#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Scripts/Engine/GUILayoutItem.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Tests/Harness/SceneHarness.h"

namespace guipasstest
{
// One frame with the GUI pass; the texts the GUI measured or drew in it, each once, in the order first met.
inline std::vector<std::string> DrawnTextsOfAFrame(SceneHarness& harness)
{
    ClearTextMeshCache();
    harness.StepFrame();
    std::vector<std::string> texts;
    for (const TextMeshCacheEntry* entry : GetTextMeshCacheEntries())
    {
        const std::string text = scripting::Utf16ToUtf8(entry->text);
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    }
    return texts;
}

// The root group of the owner's automatic layout, null while it has none.
inline scripting::Ref<QuarnEngine::GUILayoutItemGroup> LayoutRootOf(const scripting::ScriptObject* owner)
{
    const Object* native = GetWrapperCachedPtr(owner);
    if (native == nullptr)
        return nullptr;
    auto& caches = QuarnEngine::GUILayoutUtility::Caches();
    auto found = caches.find(native->GetInstanceID());
    return found != caches.end() && found->second ? found->second->topGroup : nullptr;
}

inline std::string StyleNameOf(const scripting::Ref<QuarnEngine::GUILayoutItem>& item)
{
    const scripting::Ref<QuarnEngine::GUIStyle> style = item ? item->get_style() : nullptr;
    return style ? style->get_name() : std::string();
}

// A touch pressed and let go at the point in GUI pixels (from the top left), then a frame more.
inline void TapAt(SceneHarness& harness, float x, float y)
{
    const float screenY = static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - y;
    harness.TouchDown(1, x, screenY);
    harness.StepFrame();
    harness.TouchUp(1, x, screenY);
    harness.StepFrames(2);
}

inline void TapOn(SceneHarness& harness, const QuarnEngine::Rect& rect)
{
    TapAt(harness, rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
}
} // namespace guipasstest
