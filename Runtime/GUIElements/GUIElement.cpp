#include "Runtime/GUIElements/GUIElement.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GUIElement, kAbstractClass);
