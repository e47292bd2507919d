#pragma once
#include "Platform/ScriptRuntime/Delegate.h"

namespace QuarnEngine
{
// The audio clock and the notice that the audio configuration changed.
class AudioSettings : public scripting::ScriptObject
{
public:
    using ConfigurationChangeHandler = scripting::Delegate<void(bool)>;

    // Seconds on the audio clock, paused time excluded; 0 while audio is not running.
    static double get_dspTime();
    // Called by the native audio by name after the configuration changed: runs the handler, when one is
    // set, with the flag. An exception from a listener ends the call and reaches the caller.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

    static scripting::Ref<ConfigurationChangeHandler> OnAudioConfigurationChanged;
};
} // namespace QuarnEngine
