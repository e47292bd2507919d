#include "Scripts/Engine/AudioEffectFilters.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioChorusFilter, "QuarnEngine.dll", "QuarnEngine", "AudioChorusFilter")
{
    c.Base<QuarnEngine::Behaviour>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioDistortionFilter, "QuarnEngine.dll", "QuarnEngine", "AudioDistortionFilter")
{
    c.Base<QuarnEngine::Behaviour>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioEchoFilter, "QuarnEngine.dll", "QuarnEngine", "AudioEchoFilter")
{
    c.Base<QuarnEngine::Behaviour>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioHighPassFilter, "QuarnEngine.dll", "QuarnEngine", "AudioHighPassFilter")
{
    c.Base<QuarnEngine::Behaviour>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioReverbFilter, "QuarnEngine.dll", "QuarnEngine", "AudioReverbFilter")
{
    c.Base<QuarnEngine::Behaviour>();
}
