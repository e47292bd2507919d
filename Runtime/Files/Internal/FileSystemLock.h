#pragma once

class Mutex;

// The lock of the mounted list, the current directory and path resolution.
Mutex& FileSystemLock();
