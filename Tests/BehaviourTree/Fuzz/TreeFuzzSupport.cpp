#include "TreeFuzzSupport.h"

#include <cstdarg>
#include <cstdio>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/Log.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Tests/BehaviourTree/TreeLoadingTestSupport.h"
#include "Tests/Support/ScriptingEnvironment.h"
#include "Tools/TreeWriter/TreeWriter.h"

using namespace Quarn::BehaviourTree;
using BehaviourTreeTests::LoadProbeAction;
using BehaviourTreeTests::LoadProbeComposite;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
void TreeFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
// Damaged input is reported on nearly every run: the console stays quiet so that libFuzzer's own
// lines and a sanitizer's report are what the output shows.
int TreeFuzzQuiet(int, const char*, va_list)
{
    return 0;
}
} // namespace

void TreeFuzzInitialize()
{
    SetLogMessageHook(&TreeFuzzSilent);
    SetPrintHook(&TreeFuzzQuiet);
    EnsureScriptingEnvironment();
}

Ref<SerializedTreeData> TreeFuzzSeedTree(bool json)
{
    TreeWriter::Tree tree;
    Ref<SharedFloat> speed = MakeRef<SharedFloat>();
    speed->SetName("speed");
    speed->WriteValue(2.0f);
    tree.variables = {speed};
    tree.entry = MakeRef<LoadProbeAction>();
    Ref<LoadProbeComposite> root = MakeRef<LoadProbeComposite>();
    Ref<LoadProbeAction> probe = MakeRef<LoadProbeAction>();
    Ref<LoadProbeAction> other = MakeRef<LoadProbeAction>();
    root->InsertChild(probe, 0);
    root->InsertChild(other, 1);
    tree.root = root;
    tree.detached = {MakeRef<LoadProbeAction>()};
    probe->label = "seed";
    probe->weights = scripting::Array<float>::New(2);
    probe->steps = scripting::List<int32_t>::New();
    probe->steps->Add(1);
    Ref<SharedFloat> pace = MakeRef<SharedFloat>();
    pace->SetName("speed");
    pace->SetIsShared(true);
    probe->pace = pace;
    probe->partner = other;
    probe->links = scripting::Array<Ref<TreeAction>>::New(1);
    (*probe->links)[0] = other;
    probe->helper = MakeRef<LoadProbeAction>();
    probe->settings = MakeRef<BehaviourTreeTests::LoadProbeSettings>();
    probe->target = MakeStandInGameObject(3);
    probe->GetRunInfo()->WatchedFieldNames = scripting::List<std::string>::New();
    probe->GetRunInfo()->WatchedFieldNames->Add("speed");
    return TreeWriter::WriteTree(tree, json ? TreeWriter::Form::Json : TreeWriter::Form::Binary);
}

void TreeFuzzLoad(const Ref<SerializedTreeData>& tree, const Ref<SerializedVariableData>& globals)
{
    Ref<LoadTestOwner> owner = MakeRef<LoadTestOwner>();
    owner->source->SetSerializedData(tree);
    owner->source->LoadStoredForm();
    owner->source->LoadStoredForm(true);
    Ref<GlobalVariableAsset> asset = MakeRef<GlobalVariableAsset>();
    asset->nativePtr = MakeStandInGameObject(4)->nativePtr;
    asset->SetSerializedData(globals);
    // The loaders raise a damaged stored form to whoever asked for the variables: a reported failure,
    // which is what damaged input should give. Anything else still ends the run.
    try
    {
        asset->FindVariable("speed");
    }
    catch (const System::Exception&)
    {
    }
    // Whatever the data held, the owner and its tasks go away with it.
    owner->source->UnloadTasks();
}

void TreeFuzzWriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
