/*
 * Installs an in-memory object model as the global one for its own lifetime, and writes raw bytes
 * to disk for tests. A class must be added before its objects can be produced. ProduceObject parks
 * the new object in an unregistered list, and RegisterInstanceID moves it into the ID map, where
 * FindObject can see it. The model owns objects in both places, so callers hold plain pointers.
 */
#include "PersistentTestSupport.h"

#include <cstdio>

FakeObjectModel::FakeObjectModel() : m_Previous(GetPersistentObjectModel()) { SetPersistentObjectModel(this); }

FakeObjectModel::~FakeObjectModel()
{
    // A model installed later and still current is left in place.
    if (GetPersistentObjectModel() == this)
        SetPersistentObjectModel(m_Previous);
}

void FakeObjectModel::AddClass(int32_t classID, const std::string& name,
                               std::function<std::unique_ptr<TestPersistentObject>()> factory)
{
    m_Classes[classID] = ClassEntry{name, std::move(factory)};
}

bool FakeObjectModel::CanProduceClass(int32_t classID)
{
    auto found = m_Classes.find(classID);
    // An abstract class has an entry with an empty factory, so it has a name but can't be
    // produced.
    return found != m_Classes.end() && found->second.factory != nullptr;
}

bool FakeObjectModel::IsConcreteClass(int32_t classID) { return CanProduceClass(classID); }

std::string FakeObjectModel::ClassIDToName(int32_t classID)
{
    auto found = m_Classes.find(classID);
    return found != m_Classes.end() ? found->second.name : "Unknown";
}

PersistentObject* FakeObjectModel::ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel)
{
    if (!CanProduceClass(classID))
        return nullptr;
    ++m_Produced;
    m_Unregistered.push_back(m_Classes[classID].factory());
    if (m_Unregistered.back() != nullptr)
        m_Unregistered.back()->m_ProducedInstanceID = instanceID;
    return m_Unregistered.back().get();
}

void FakeObjectModel::RegisterInstanceID(PersistentObject* object, int32_t instanceID)
{
    for (auto it = m_Unregistered.begin(); it != m_Unregistered.end(); ++it)
    {
        if (it->get() == object)
        {
            (*it)->m_InstanceID = instanceID;
            // Only ownership moves, so the caller's pointer stays valid; an object already held
            // under this ID is destroyed.
            m_Objects[instanceID] = std::move(*it);
            // Erasing invalidates the iterator, hence the immediate return.
            m_Unregistered.erase(it);
            return;
        }
    }
}

PersistentObject* FakeObjectModel::FindObject(int32_t instanceID)
{
    auto found = m_Objects.find(instanceID);
    return found != m_Objects.end() ? found->second.get() : nullptr;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    // Empty input still leaves an empty file, since opening with "wb" creates or truncates it.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
