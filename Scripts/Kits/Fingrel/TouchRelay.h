#pragma once
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Fingrel
{
// Hands the raw input of every frame to the hub's relay operations: each touch by its phase (began:
// down; ended: up; moved, stationary and canceled: held), or, in a frame without touches, the left and
// right mouse buttons (down, else up, else held). It recognises no gesture and keeps no state.
class TouchRelay final : public QuarnEngine::ScriptBehaviour
{
public:
    TouchRelay() = default;
    ~TouchRelay() override;

    void Update();
};
} // namespace Fingrel
