#pragma once
#include "Scripts/Engine/Behaviour.h"

namespace QuarnEngine
{
// The ears of the scene; scripts reach the global listener state through the static members.
class AudioListener : public Behaviour
{
public:
    // The volume of everything heard, 0 to 1.
    static void set_volume(float volume);
    // While set, sources that do not ignore the listener's pause are paused.
    static bool get_pause();
    static void set_pause(bool pause);
};
} // namespace QuarnEngine
