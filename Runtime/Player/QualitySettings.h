#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// Stands for the quality levels (global manager slot 11): which level is current and what each one sets.
// Its record is empty in this build, so that the main data can hold the manager and start-up can preload
// it; the settings it carries arrive with the code that acts on them.
class QualitySettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
    explicit QualitySettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : GlobalGameManager(label, mode) {}
};
