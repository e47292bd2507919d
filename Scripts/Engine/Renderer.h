#pragma once
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// The component that draws its game object. The members here are those scripts read and switch
// before the rest of the renderer's script face arrives.
class Renderer : public Component
{
public:
    bool get_enabled();
    void set_enabled(bool enabled);
    // The visibility the native renderer keeps: seen by a camera in the last frame.
    bool get_isVisible();
};
} // namespace QuarnEngine
