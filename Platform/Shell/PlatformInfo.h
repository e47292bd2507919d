#pragma once

// The number of processors the system reports, asked once and kept; 1 or more.
int ProcessorCount();
// Tests and benchmarks choose the count; 0 or less goes back to the system's answer.
void SetProcessorCountOverride(int count);
