#include "Runtime/Serialize/PersistentObjectModel.h"

#include <atomic>

namespace
{
std::atomic<PersistentObjectModel*> g_Model{nullptr};
}

void SetPersistentObjectModel(PersistentObjectModel* model) { g_Model.store(model); }

PersistentObjectModel* GetPersistentObjectModel() { return g_Model.load(); }
