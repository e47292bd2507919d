/*
 * Writes the built-in resources into a temporary folder, makes that the current directory and sets
 * up a persistent manager, the persistence bridge and the default resource table over it. The
 * destructor takes this down again, objects first and the manager after them. LoadNameMap can be
 * called in between and reads "mainData" by its relative name, so it depends on the current
 * directory set here.
 */
#include "Tests/Shaders/BuiltinResourceTestSupport.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

ToolsWrittenDataFolder::ToolsWrittenDataFolder()
{
    GetDefaultResourceTable().UnloadAll();
    {
        DataFolderWriter data;
        // Returning here leaves m_Installed false, so the destructor does not undo a setup that
        // never took place.
        if (!AddBuiltinResources(data, m_Error))
            return;
        if (!data.Write(m_Folder.Path()))
            m_Error = data.GetError();
    }
    m_PreviousDirectory = GetCurrentDirectory();
    m_Installed = true;
    SetCurrentDirectory(m_Folder.Path());
    CreatePersistentManager();
    InstallPersistenceBridge();
    GetPersistentManager().SetPathRemap("library/quarn default resources", m_Folder.Path() + "/quarn default resources");
    GetDefaultResourceTable().RegisterBuiltins();
}

ToolsWrittenDataFolder::~ToolsWrittenDataFolder()
{
    // The slot is cleared before the objects go, so it never points to a destroyed mapper.
    SetGlobalManager(kScriptMapperSlot, nullptr);
    DestroyAllLiveObjects();
    Shader::ReleaseDefaultShader();
    InitializeShaderLangGlobals();
    // The other shader tests register the table over their own stand-in file.
    GetDefaultResourceTable().UnloadAll();
    if (!m_Installed)
        return;
    RemovePersistenceBridge();
    if (GetPersistentManagerPtr() != nullptr)
        CleanupPersistentManager();
    // Members are destroyed after this body, so the process has left the folder before m_Folder
    // goes.
    SetCurrentDirectory(m_PreviousDirectory);
}

ScriptMapper* ToolsWrittenDataFolder::LoadNameMap()
{
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> classIDs;
    GetPersistenceHooks()->GetObjectPathIDsAndClassIDs("mainData", pathIDs, classIDs);
    const auto found = std::find(classIDs.begin(), classIDs.end(), ClassIDs::ScriptMapper);
    if (found == classIDs.end())
        return nullptr;
    // The two lists run in parallel, so the position of the class gives the path ID.
    const int64_t pathID = pathIDs[static_cast<size_t>(found - classIDs.begin())];
    auto* mapper = dynamic_cast<ScriptMapper*>(LoadObjectForInstanceID(GetPersistenceHooks()->PathAndPathIDToInstanceID("mainData", pathID)));
    SetGlobalManager(kScriptMapperSlot, mapper);
    return mapper;
}
