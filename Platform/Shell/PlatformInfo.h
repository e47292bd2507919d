#pragma once

// The number of processors this process may run on (the calling thread's affinity mask, as it is when
// asked), or the number online when the mask cannot be read; 1 or more. Everything the engine sizes by
// processors, and every count it reports, comes from here.
int ProcessorCount();
// Tests and benchmarks choose the count; 0 or less goes back to the system's answer.
void SetProcessorCountOverride(int count);
