#pragma once

// The platform's monotonic clock: seconds since the first call, in 64-bit. The first call sets the
// origin and must happen on the main thread (the time manager's construction at the latest); later
// calls from any thread only read what it set.
double ElapsedTimeSeconds();
