#pragma once

#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class RectTransform;
namespace UI
{
class LayoutElement;
}
} // namespace QuarnEngine

namespace Ruskel2
{
// Keeps its own rect as large as the source's plus padding, per axis asked; every frame.
class RectSizeMatcher : public QuarnEngine::ScriptBehaviour
{
public:
    void Update() { Apply(); }
    // Nothing without a flag or a source; an own transform that is not a rect transform raises an
    // invalid-cast error.
    void Apply();

    scripting::Ref<QuarnEngine::RectTransform> source;
    bool matchWidth = false;
    bool matchHeight = false;
    float widthPadding = 10.0f;
    float heightPadding = 10.0f;
};

// Keeps the preferred size of the layout element on its object as large as the source's plus padding.
class LayoutSizeMatcher : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake() { FindLayoutElement(); }
    void Update() { Apply(); }
    void FindLayoutElement();
    // A flag set without a layout element raises a null-reference error.
    void Apply();

    scripting::Ref<QuarnEngine::UI::LayoutElement> layoutElement;
    bool matchWidth = false;
    bool matchHeight = false;
    float widthPadding = 10.0f;
    float heightPadding = 10.0f;
    scripting::Ref<QuarnEngine::RectTransform> source;
};
} // namespace Ruskel2
