#pragma once

// The engine services the player starts before its first scene and ends at shutdown, in the order
// the loading code needs them:
//   start: the persistent manager (before any file is read), the asynchronous file reader, the job
//          worker pool (ProcessorCount() - 1 workers);
//   stop:  the job worker pool, then the persistent manager, whose clean-up also stops the reader.
// Test programs do not start them: jobs then run on the calling thread, and the reader is started on
// first use. Both calls are main-thread calls; a second start or stop does nothing.
void StartEngineServices();
void StopEngineServices();
bool AreEngineServicesStarted();
