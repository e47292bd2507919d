#pragma once

// Joins the object model and the persistent manager, which are built against narrow interfaces of
// each other: the serialization layer reaches classes and live objects through the object model it
// is given (PersistentObjectModel), and the object model reaches the files through PersistenceHooks.
// Both are installed by the object model's start-up entry and removed by its clean-up entry.
//
// The hooks forward to the persistent manager while one exists and answer "nothing on disk" while
// none does. LoadObject loads through the manager; ReadObjectForLoadingThread gives the live object or
// the manager's produced, not yet read one; objects loaded together are awoken through an
// awake-from-load queue.
void InstallPersistenceBridge();
void RemovePersistenceBridge();
