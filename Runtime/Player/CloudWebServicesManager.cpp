#include "Runtime/Player/CloudWebServicesManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(CloudWebServicesManager, kConcreteClass);
