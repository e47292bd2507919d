#pragma once

// The script-visible target frame rate (-1 until set): the engine sets it, and the running application
// moves its display link to it. Main thread.
void SetTargetFrameRate(int rate);
int GetTargetFrameRate();
// The one listener told of every change (the shell application installs itself while it lives); null
// removes it.
using TargetFrameRateListener = void (*)(int rate, void* context);
void SetTargetFrameRateListener(TargetFrameRateListener listener, void* context);
