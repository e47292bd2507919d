#pragma once

// Writes the built-in time and colour-space vectors every program can read ("_Time", "_SinTime",
// "_CosTime", "_PiTime", "quarn_DeltaTime" and the colour-space constants) into the current device's
// built-in values. A negative time means the time since the level was loaded. Graphics start-up and
// every camera before it renders call it; without a device it does nothing.
void SetBuiltinTimeValues(float time);
