#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferUtility.h"

// The static script methods the game runs once at start-up, after the first scene has loaded (global
// manager slot 17). Only names and indices are stored; the methods are found by name when they run,
// the engine assemblies' methods first, then the game's, each list in stored order. Main thread.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)

    // A class that owns run-on-load methods.
    struct ClassInfo
    {
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        std::string m_ClassName;
        // Stored and loaded, not consulted: the order lists carry the order.
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsQuarnClass = false;

        static const char* GetTypeString() { return "ClassInfo"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct ClassMethodInfo
    {
        int32_t m_ClassIndex = 0;
        std::string m_MethodName;
        // Stored and loaded, not consulted.
        int32_t m_OrderNumber = 0;

        static const char* GetTypeString() { return "ClassMethodInfo"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    explicit RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~RuntimeInitializeOnLoadManager() override;

    // Runs every listed method once: the engine list, then the game's. Each list is copied first, so a
    // method that changes the manager cannot disturb the walk.
    void ExecuteMethods();
    // Runs the methods of one order list. An entry whose index, class or method cannot be found is
    // skipped silently; a method that throws is logged and the walk goes on.
    void ExecuteOrderList(const std::vector<int32_t>& order);

    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_NamespaceNames;
    std::vector<ClassInfo> m_ClassInfos;
    std::vector<ClassMethodInfo> m_ClassMethodInfos;
    // Indices into m_ClassMethodInfos, in call order.
    std::vector<int32_t> m_QuarnMethodExecutionOrders;
    std::vector<int32_t> m_MethodExecutionOrders;
};

// The manager of global manager slot 17, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
