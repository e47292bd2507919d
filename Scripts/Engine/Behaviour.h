#pragma once
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// A component that can be switched on and off.
class Behaviour : public Component
{
public:
    bool get_enabled();
    // Goes through the behaviour's own switch, so that it joins or leaves its update lists.
    void set_enabled(bool enabled);
    // Enabled, and its game object active in the hierarchy.
    bool get_isActiveAndEnabled();
};
} // namespace QuarnEngine
