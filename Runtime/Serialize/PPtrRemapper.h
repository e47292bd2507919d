#pragma once
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// Decides the new instance ID of each reference a remap pass visits.
class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor();
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t metaFlags) = 0;
};

// The remap pass: visits every object reference and lets the functor replace it; nothing else changes.
class PPtrRemapper : public TransferBase
{
public:
    PPtrRemapper(GenerateIDFunctor& functor, uint32_t flags = kTransferNone, bool resolve = false);

    bool IsRemapping() const { return true; }
    bool GetResolve() const { return m_Resolve; }
    uint32_t GetMetaFlagsInForce() const { return m_MetaFlags.back(); }

    // Meta flags given to a structure or container are in force for every reference inside it, as
    // the type tree's nodes inherit them.
    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        if constexpr (!SerializePrimitive<T> && !std::is_enum_v<T>)
        {
            MetaFlagScope scope(*this, metaFlags);
            data.Transfer(*this);
        }
    }
    void Transfer(std::string&, const char*, uint32_t = 0) {}
    template<class T, class A>
    void Transfer(std::vector<T, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        if constexpr (!SerializePrimitive<T> && !std::is_enum_v<T>)
        {
            MetaFlagScope scope(*this, metaFlags);
            for (T& element : data)
                Transfer(element, "data");
        }
    }
    template<class A, class B>
    void Transfer(std::pair<A, B>& data, const char* name, uint32_t metaFlags = 0)
    {
        MetaFlagScope scope(*this, metaFlags);
        Transfer(data.first, "first");
        Transfer(data.second, "second");
    }
    template<class K, class V, class C, class A>
    void Transfer(std::map<K, V, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        // Keys may hold references too; a changed key moves its entry.
        MetaFlagScope scope(*this, metaFlags);
        std::vector<std::pair<K, V>> entries(data.begin(), data.end());
        for (auto& entry : entries)
            Transfer(entry, "data");
        data.clear();
        for (auto& entry : entries)
            data.insert_or_assign(std::move(entry.first), std::move(entry.second));
    }
    template<class T, class C, class A>
    void Transfer(std::set<T, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        // Elements are keys: remapped copies are inserted anew.
        MetaFlagScope scope(*this, metaFlags);
        std::vector<T> elements(data.begin(), data.end());
        for (T& element : elements)
            Transfer(element, "data");
        data.clear();
        for (T& element : elements)
            data.insert(std::move(element));
    }
    template<class T>
    void Transfer(PPtr<T>& data, const char* name, uint32_t metaFlags = 0)
    {
        TransferPPtr(data, metaFlags);
    }
    void TransferPPtr(PPtrBase& data, uint32_t metaFlags);

    void Align() {}
    void TransferTypeless(std::vector<uint8_t>&, const char*, uint32_t = 0) {}

    void PushMetaFlags(uint32_t flags) { m_MetaFlags.push_back(m_MetaFlags.back() | flags); }
    void PopMetaFlags() { m_MetaFlags.pop_back(); }

private:
    struct MetaFlagScope
    {
        MetaFlagScope(PPtrRemapper& remapper, uint32_t flags) : m_Remapper(flags != 0 ? &remapper : nullptr)
        {
            if (m_Remapper != nullptr)
                m_Remapper->PushMetaFlags(flags);
        }
        ~MetaFlagScope()
        {
            if (m_Remapper != nullptr)
                m_Remapper->PopMetaFlags();
        }
        PPtrRemapper* m_Remapper;
    };

    GenerateIDFunctor& m_Functor;
    std::vector<uint32_t> m_MetaFlags;
    bool m_Resolve;
};

// Follows strong references (meta flag kStrongReferenceFlag) depth-first and collects every object
// reached; each object is walked once, so cycles end.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& ids) : m_IDs(ids) {}
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t metaFlags) override;

private:
    std::set<int32_t>& m_IDs;
};

// Collects the object and everything it reaches through strong references.
void CollectStrongReferences(int32_t instanceID, std::set<int32_t>& ids);
