#pragma once

// Renderers queue their render-scene registration changes and apply them in one pass before culling.
// The renderer classes live above this area, so they install that pass here when they initialise; the
// scene preparation runs it through FlushPendingRendererUpdates. Main thread only.
using PendingRendererFlushFunction = void (*)();

void SetPendingRendererFlush(PendingRendererFlushFunction flush);
PendingRendererFlushFunction GetPendingRendererFlush();
// Runs the installed pass. Without one no renderer class is in the build, so nothing can be pending.
void FlushPendingRendererUpdates();
