#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Stands for the cloud web-services manager (global manager slot 18). Its record is empty in this build, so
// that the main data can hold the manager and start-up can preload it; the settings it carries arrive with
// the code that acts on them.
class CloudWebServicesManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager)
    explicit CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : GlobalGameManager(label, mode) {}
};
