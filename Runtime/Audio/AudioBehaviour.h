#pragma once
#include "Runtime/BaseClasses/Behaviour.h"

// The common base of the audio source and the audio listener: a behaviour with nothing of its own.
class AudioBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)
    explicit AudioBehaviour(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Behaviour(label, mode) {}
    ~AudioBehaviour() override = default;
};
