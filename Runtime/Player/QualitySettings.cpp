/*
 * Registers QualitySettings as a concrete class and adds no further behaviour.
 */
#include "Runtime/Player/QualitySettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(QualitySettings, kConcreteClass);
