/*
 * Keeps a stored table of script methods and runs them by name on request. An entry of an order
 * list picks a method record, which picks a class record, which in turn picks an assembly name and
 * a namespace name; a hop that leads nowhere drops the entry. Transfer carries these lists, and
 * ExecuteMethods walks them through ExecuteOrderList. No resolved class or method is kept between
 * calls, so each run looks the names up again.
 */
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"

#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(RuntimeInitializeOnLoadManager, kConcreteClass);

namespace
{
// The element at a stored index, or null when the index lies outside the list.
template<class T>
const T* ElementAt(const std::vector<T>& list, int32_t index)
{
    // Indices come from stored data and may be anything. With three elements, 0 to 2 pass, while
    // -1 and 3 give null.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    // Points into the vector itself, so it holds only until the list next grows, shrinks or is
    // replaced.
    return &list[static_cast<size_t>(index)];
}
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    // The cast is unchecked: the slot must hold this manager type. A null slot passes through as
    // null.
    return static_cast<RuntimeInitializeOnLoadManager*>(GetGlobalManager(kRuntimeInitializeOnLoadManagerSlot));
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so the fields cannot be reordered without
    // making existing data unreadable.
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Transfer(m_ClassName, "m_ClassName");
    // The name has a variable length; aligning after it puts the integers that follow back on a
    // boundary.
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Transfer(m_IsQuarnClass, "m_IsQuarnClass");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Names and indices only: the reference pass has nothing to visit.
    if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
        return;
    else
    {
        // Element order matters in these lists, since the records refer to each other by position.
        TransferAlignedStringArray(transfer, m_AssemblyNames, "m_AssemblyNames");
        TransferAlignedStringArray(transfer, m_NamespaceNames, "m_NamespaceNames");
        transfer.Transfer(m_ClassInfos, "m_ClassInfos");
        transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
        transfer.Transfer(m_QuarnMethodExecutionOrders, "m_QuarnMethodExecutionOrders");
        transfer.Transfer(m_MethodExecutionOrders, "m_MethodExecutionOrders");
    }
}
IMPLEMENT_TRANSFER_PASSES(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::ExecuteMethods()
{
    const std::vector<int32_t> engineOrder = m_QuarnMethodExecutionOrders;
    ExecuteOrderList(engineOrder);
    // Copied after the engine methods have run, so a change they make to the game's list takes
    // effect in this same call.
    const std::vector<int32_t> gameOrder = m_MethodExecutionOrders;
    ExecuteOrderList(gameOrder);
}

// Follows each index through the tables: entry 2 reads m_ClassMethodInfos[2], whose m_ClassIndex
// of 0 leads to m_ClassInfos[0] and from there to the two names. The vector passed in must not
// change during the loop, which holds iterators into it; that is why ExecuteMethods passes local
// copies and not the members.
void RuntimeInitializeOnLoadManager::ExecuteOrderList(const std::vector<int32_t>& order)
{
    for (int32_t index : order)
    {
        // Read the names afresh for every entry: an earlier method may have changed the lists.
        const ClassMethodInfo* method = ElementAt(m_ClassMethodInfos, index);
        if (method == nullptr)
            continue;
        const ClassInfo* owner = ElementAt(m_ClassInfos, method->m_ClassIndex);
        if (owner == nullptr)
            continue;
        const std::string* assembly = ElementAt(m_AssemblyNames, owner->m_AssemblyNameIndex);
        const std::string* nameSpace = ElementAt(m_NamespaceNames, owner->m_NamespaceIndex);
        // A class outside any namespace still needs a valid namespace index; -1 there skips its
        // method.
        if (assembly == nullptr || nameSpace == nullptr)
            continue;

        const scripting::ScriptClass* scriptClass =
            FindClassInAssemblies(assembly->c_str(), nameSpace->c_str(), owner->m_ClassName.c_str());
        if (scriptClass == nullptr)
            continue;
        // Looks the method up in the class by name; a null method afterwards means the class has
        // none that fits.
        ScriptingInvocation invocation(scriptClass, method->m_MethodName.c_str());
        if (invocation.method == nullptr)
            continue;
        // Static, without arguments; an exception is logged by the invocation. Nothing read from the
        // lists is used after the call.
        invocation.InvokeChecked();
    }
}
