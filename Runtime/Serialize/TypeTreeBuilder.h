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
#include "Runtime/Serialize/TypeTree.h"

// The type-tree pass: records every visited field as a node of a TypeTree, with its name, type name,
// size, version, meta flags and byte offset inside the object.
class TypeTreeBuilder : public TransferBase
{
public:
    // The managed-object range starts empty (SetManagedObjectRange gives one).
    TypeTreeBuilder(TypeTree& tree, uint32_t flags, const void* objectBase, size_t objectSize);
    // A field inside this range, and not inside the object's own, is recorded at its distance from
    // base with bit 31 set; a size of 0 matches nothing.
    void SetManagedObjectRange(const void* base, size_t size)
    {
        m_ScriptBase = static_cast<const uint8_t*>(base);
        m_ScriptSize = size;
    }

    bool IsBuildingTypeTree() const { return true; }
    TypeTree& GetTypeTree() { return m_Tree; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        if constexpr (std::is_enum_v<T>)
            TransferPrimitiveField<std::underlying_type_t<T>>(name, &data, metaFlags);
        else if constexpr (SerializePrimitive<T>)
            TransferPrimitiveField<T>(name, &data, metaFlags);
        else
        {
            static_assert(HasSerializeTypeString<T>, "a structure field needs a static GetTypeString()");
            BeginField(name, T::GetTypeString(), &data, metaFlags | TypeTreeNodeMetaFlagsOf<T>());
            data.Transfer(*this);
            EndField();
        }
    }
    void Transfer(std::string& data, const char* name, uint32_t metaFlags = 0);
    template<class T, class A>
    void Transfer(std::vector<T, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        static_assert(!std::is_same_v<T, bool>, "store booleans in a vector of UInt8");
        BeginField(name, "vector", &data, metaFlags);
        BeginArrayField("Array", "Array", nullptr, 0);
        T element{};
        Transfer(element, "data");
        EndArrayField();
        EndField();
    }
    template<class A, class B>
    void Transfer(std::pair<A, B>& data, const char* name, uint32_t metaFlags = 0)
    {
        BeginField(name, "pair", &data, metaFlags);
        Transfer(data.first, "first");
        Transfer(data.second, "second");
        EndField();
    }
    template<class K, class V, class C, class A>
    void Transfer(std::map<K, V, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        BeginField(name, "map", &data, metaFlags);
        BeginArrayField("Array", "Array", nullptr, 0);
        std::pair<K, V> element{};
        Transfer(element, "data");
        EndArrayField();
        EndField();
    }
    template<class T, class C, class A>
    void Transfer(std::set<T, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        BeginField(name, "set", &data, metaFlags);
        BeginArrayField("Array", "Array", nullptr, 0);
        T element{};
        Transfer(element, "data");
        EndArrayField();
        EndField();
    }
    template<class T>
    void Transfer(PPtr<T>& data, const char* name, uint32_t metaFlags = 0)
    {
        TransferPPtr(data, name, PPtr<T>::GetTypeString(), metaFlags);
    }
    void TransferPPtr(PPtrBase& data, const char* name, const char* typeName, uint32_t metaFlags);
    // The members of a "string" node and of a reference node, below the open node: an "Array" of
    // "char" (meta flag 0x1, inherited by its "size" and "data"); "m_FileID" "int" and "m_PathID"
    // "SInt64" (meta flag 0x1 each), the first recorded at address.
    void AddStringMembers();
    void AddReferenceMembers(const void* address);

    // Marks the last closed child of the open node as followed by padding to 4 bytes (a string's mark
    // goes on its "Array" member) and the open node as holding a padded field.
    void Align();
    void SetFieldVersion(int version);

    // Typeless data: an array node of type "TypelessData" whose elements are "UInt8".
    void TransferTypeless(std::vector<uint8_t>& data, const char* name, uint32_t metaFlags = 0);
    void AddTypelessData(const char* name, uint32_t metaFlags);
    void TransferTypelessData() { m_TypelessData = false; }

    // The field protocol the typed transfers above are made of.
    void BeginField(const char* name, const char* typeName, const void* fieldAddress, uint32_t metaFlags);
    void EndField();
    void BeginArrayField(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags);
    void EndArrayField();
    void SetByteSize(int32_t size);

    TypeTreeIterator GetCurrentNode() const { return m_Current; }

private:
    template<class T>
    void TransferPrimitiveField(const char* name, const void* address, uint32_t metaFlags)
    {
        BeginField(name, PrimitiveTypeString<T>(), address, metaFlags);
        SetByteSize(int32_t(sizeof(T)));
        EndField();
    }

    TypeTree& m_Tree;
    TypeTreeIterator m_Current;
    const uint8_t* m_ObjectBase;
    size_t m_ObjectSize;
    const uint8_t* m_ScriptBase;
    size_t m_ScriptSize;
    int32_t m_FieldIndex = 0;
    int32_t m_BytePosition = 0;
    bool m_TypelessData = false;
};
