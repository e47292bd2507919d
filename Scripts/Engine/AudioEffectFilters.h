#pragma once
#include "Scripts/Engine/Behaviour.h"

namespace QuarnEngine
{
// The built-in filter components besides the low-pass filter, as scripts find them on a game object:
// each is a behaviour whose enabled flag switches its effect on and off. Their settings are not
// reachable from scripts.
class AudioChorusFilter : public Behaviour
{
};

class AudioDistortionFilter : public Behaviour
{
};

class AudioEchoFilter : public Behaviour
{
};

class AudioHighPassFilter : public Behaviour
{
};

class AudioReverbFilter : public Behaviour
{
};
} // namespace QuarnEngine
