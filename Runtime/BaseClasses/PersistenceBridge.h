#pragma once

// Joins the object model and the persistent manager, which are built against narrow interfaces of
// each other: the serialization layer reaches classes and live objects through the object model it
// is given (PersistentObjectModel), and the object model reaches the files through PersistenceHooks.
// Both are installed by the object model's start-up entry and removed by its clean-up entry.
//
// The hooks forward to the persistent manager while one exists and answer "nothing on disk" while
// none does. Loading an object that is not in memory is not available yet: LoadObject answers null,
// ReadObjectForLoadingThread answers only objects already live, and the awake-from-load buckets are
// left as they are.
void InstallPersistenceBridge();
void RemovePersistenceBridge();
