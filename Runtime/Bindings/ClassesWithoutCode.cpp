// Registration entries of the native classes the data format knows whose code is not in the build yet.
// Each registers its ClassID, base, name and abstract flag from the ClassID table, with no factory: producing
// one gives null, and the caller reports it. When a class's code arrives, take its line out of here and put
// QUARN_IMPLEMENT_OBJECT_CLASS beside the code (the program does not link while both exist).
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"

// Every class of the list has its code now.
