#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
template<class T>
class dynamic_array;

// Every live object whose class is classID or derives from it (ClassID 0: every object), in bucket order
// of the instance-ID map, or sorted by instance ID when `sort` is set. Appends to the output when one is
// given and returns the number found. Main thread; a caller that may race with another thread's
// registration holds the object lock.
size_t FindObjectsOfClass(int32_t classID, std::vector<Object*>* result, bool sort);
size_t FindObjectIDsOfClass(int32_t classID, std::vector<int32_t>* result, bool sort);
// The same search filling a growable array of the engine's own.
size_t FindObjectsOfClassInArray(int32_t classID, dynamic_array<Object*>* result, bool sort);
