#pragma once
#include "Scripts/Engine/Behaviour.h"

namespace QuarnEngine
{
// Lets through the sound of its source or listener below a cutoff frequency.
class AudioLowPassFilter : public Behaviour
{
public:
    // Hertz, taken as given.
    void set_cutoffFrequency(float hertz);
};
} // namespace QuarnEngine
