/*
 * Registers GraphicsSettings with the class system as a concrete class.
 */
#include "Runtime/Player/GraphicsSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GraphicsSettings, kConcreteClass);
