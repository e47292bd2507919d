/*
 * Registers the shared audio base class as abstract.
 */
#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AudioBehaviour, kAbstractClass);
