// Native implementations of QuarnEngine.Mesh, QuarnEngine.MeshFilter, QuarnEngine.MeshRenderer and
// QuarnEngine.StaticBatchingUtility: the readable-flag rule, the conversions between script arrays and
// the mesh's channels and indices, and the static-batching combine records.
#include "Runtime/Bindings/MeshBindings.h"

#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/StaticBatching.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace mesh_bindings;

namespace
{
Mesh& UnwrapMesh(Wrapper self) { return static_cast<Mesh&>(UnwrapNativeOfClass(self, ClassIDs::Mesh, "Mesh")); }
Mesh* MeshArgument(Wrapper wrapper) { return static_cast<Mesh*>(NativeArgumentOfClass(wrapper, ClassIDs::Mesh)); }

// Logs the refusal, naming the mesh, when its data may not be touched from scripts.
bool MeshAccessAllowed(const Mesh& mesh, const char* format)
{
    if (mesh.IsReadable())
        return true;
    const char* name = mesh.GetName();
    ErrorStringObject(FormatToString(format, name != nullptr ? name : ""), mesh.GetInstanceID());
    return false;
}

const CommonScriptingClasses* MeshCommonClasses()
{
    const ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

ArrayRef NewVector3Array(int32_t count, const void* data = nullptr)
{
    const CommonScriptingClasses* common = MeshCommonClasses();
    return NewScriptValueArray(common != nullptr ? common->vector3 : nullptr, sizeof(Vector3f), data, count);
}
ArrayRef NewVector2Array(int32_t count)
{
    const CommonScriptingClasses* common = MeshCommonClasses();
    return NewScriptValueArray(common != nullptr ? common->vector2 : nullptr, sizeof(Vector2f), nullptr, count);
}
ArrayRef NewColorArray(int32_t count)
{
    const CommonScriptingClasses* common = MeshCommonClasses();
    return NewScriptValueArray(common != nullptr ? common->color : nullptr, sizeof(ColorRGBAf), nullptr, count);
}

bool MeshHasChannel(const Mesh& mesh, int channel) { return (mesh.GetAvailableChannels() & (1u << channel)) != 0; }
int32_t MeshStoredVertexCount(const Mesh& mesh) { return mesh.HasVertexData() ? static_cast<int32_t>(mesh.GetVertexCount()) : 0; }

// ---- QuarnEngine.Mesh ----

void Mesh_InternalCreate(Wrapper self) { CreateNativeObjectForScript(self, ClassIDs::Mesh, kMemBaseObject); }

void Mesh_Clear(Wrapper self, bool keepVertexLayout) { UnwrapMesh(self).Clear(keepVertexLayout); }

bool Mesh_GetCanAccess(Wrapper self) { return UnwrapMesh(self).IsReadable(); }

ArrayRef Mesh_GetVertices(Wrapper self)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access vertices on mesh '%s'") || !MeshHasChannel(mesh, kShaderChannelVertex))
        return NewVector3Array(0);
    ArrayRef array = NewVector3Array(MeshStoredVertexCount(mesh));
    if (array && GetScriptingArrayLength(array.Get()) > 0)
        mesh.GetVertices(static_cast<Vector3f*>(ManagedArrayElementAddress(array.Get(), 0, sizeof(Vector3f))));
    return array;
}

void Mesh_SetVertices(Wrapper self, Wrapper array)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access vertices on mesh '%s'"))
        return;
    int32_t length = 0;
    auto* data = static_cast<const Vector3f*>(ScriptValueArrayData(array, sizeof(Vector3f), "QuarnEngine.Vector3", length));
    mesh.SetVertices(data, static_cast<uint32_t>(length));
}

ArrayRef Mesh_GetUV(Wrapper self)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access uv on mesh '%s'") || !MeshHasChannel(mesh, kShaderChannelTexCoord0))
        return NewVector2Array(0);
    ArrayRef array = NewVector2Array(MeshStoredVertexCount(mesh));
    if (array && GetScriptingArrayLength(array.Get()) > 0)
        mesh.GetUV(0, static_cast<float*>(ManagedArrayElementAddress(array.Get(), 0, sizeof(Vector2f))), 2);
    return array;
}

void Mesh_SetUV(Wrapper self, Wrapper array)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access uv on mesh '%s'"))
        return;
    int32_t length = 0;
    auto* data = static_cast<const float*>(ScriptValueArrayData(array, sizeof(Vector2f), "QuarnEngine.Vector2", length));
    mesh.SetUV(0, data, 2, static_cast<uint32_t>(length));
}

void Mesh_GetBounds(Wrapper self, AABB* out) { *out = UnwrapMesh(self).GetBounds(); }
void Mesh_SetBounds(Wrapper self, const AABB* value) { UnwrapMesh(self).SetBounds(*value); }

ArrayRef Mesh_GetColors(Wrapper self)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access colors on mesh '%s'") || !MeshHasChannel(mesh, kShaderChannelColor))
        return NewColorArray(0);
    ArrayRef array = NewColorArray(MeshStoredVertexCount(mesh));
    if (array && GetScriptingArrayLength(array.Get()) > 0)
        mesh.GetColors(static_cast<ColorRGBAf*>(ManagedArrayElementAddress(array.Get(), 0, sizeof(ColorRGBAf))));
    return array;
}

void Mesh_SetColors(Wrapper self, Wrapper array)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access colors on mesh '%s'"))
        return;
    int32_t length = 0;
    auto* data = static_cast<const ColorRGBAf*>(ScriptValueArrayData(array, sizeof(ColorRGBAf), "QuarnEngine.Color", length));
    mesh.SetColors(data, static_cast<uint32_t>(length));
}

void Mesh_SetColors32(Wrapper self, Wrapper array)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access colors on mesh '%s'"))
        return;
    int32_t length = 0;
    auto* data = static_cast<const ColorRGBA32*>(ScriptValueArrayData(array, sizeof(ColorRGBA32), "QuarnEngine.Color32", length));
    mesh.SetColors32(data, static_cast<uint32_t>(length));
}

void Mesh_RecalculateBounds(Wrapper self)
{
    Mesh& mesh = UnwrapMesh(self);
    if (MeshAccessAllowed(mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh.RecalculateBoundsAndNotify();
}

void Mesh_RecalculateNormals(Wrapper self)
{
    Mesh& mesh = UnwrapMesh(self);
    if (MeshAccessAllowed(mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
        mesh.RecalculateNormals();
}

ArrayRef Mesh_GetTriangles(Wrapper self)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access triangles on mesh '%s'"))
        return scripting::Array<int32_t>::New(0);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles);
    auto array = scripting::Array<int32_t>::New(static_cast<int32_t>(triangles.size()));
    for (size_t i = 0; i < triangles.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = triangles[i];
    return array;
}

// The indices of a script System.Int32[] as the unsigned values the mesh takes; a negative index
// becomes an out-of-range one, which the mesh refuses.
const uint32_t* MeshIndexData(Wrapper array, int32_t& length)
{
    return static_cast<const uint32_t*>(ScriptValueArrayData(array, sizeof(int32_t), "System.Int32", length));
}

void Mesh_SetTrianglesProperty(Wrapper self, Wrapper triangles)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to access triangles on mesh '%s'"))
        return;
    int32_t length = 0;
    const uint32_t* indices = MeshIndexData(triangles, length);
    mesh.SetSubMeshCount(1, true);
    mesh.SetIndices32(indices, static_cast<uint32_t>(length), 0, kPrimitiveTriangles);
}

void Mesh_SetTriangles(Wrapper self, Wrapper triangles, int32_t submesh)
{
    Mesh& mesh = UnwrapMesh(self);
    if (!MeshAccessAllowed(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
        return;
    int32_t length = 0;
    const uint32_t* indices = MeshIndexData(triangles, length);
    // A negative submesh is out of bounds like one past the end; the mesh reports both.
    mesh.SetIndices32(indices, static_cast<uint32_t>(length), submesh < 0 ? mesh.GetSubMeshCount() : static_cast<uint32_t>(submesh),
                      kPrimitiveTriangles);
}

int32_t Mesh_GetVertexCount(Wrapper self) { return static_cast<int32_t>(UnwrapMesh(self).GetVertexCount()); }
int32_t Mesh_GetSubMeshCount(Wrapper self) { return static_cast<int32_t>(UnwrapMesh(self).GetSubMeshCount()); }

void Mesh_SetSubMeshCount(Wrapper self, int32_t count)
{
    Mesh& mesh = UnwrapMesh(self);
    if (count < 0)
    {
        ErrorStringObject("subMeshCount can't be set to negative value", mesh.GetInstanceID());
        return;
    }
    mesh.SetSubMeshCount(static_cast<uint32_t>(count), true);
}

void Mesh_MarkDynamic(Wrapper self)
{
    Mesh& mesh = UnwrapMesh(self);
    if (mesh.IsReadable())
        mesh.MarkDynamic();
}

// ---- QuarnEngine.MeshFilter and QuarnEngine.MeshRenderer ----

MeshFilter& UnwrapMeshFilter(Wrapper self) { return static_cast<MeshFilter&>(UnwrapNativeOfClass(self, ClassIDs::MeshFilter, "MeshFilter")); }
MeshRenderer& UnwrapMeshRenderer(Wrapper self)
{
    return static_cast<MeshRenderer&>(UnwrapNativeOfClass(self, ClassIDs::MeshRenderer, "MeshRenderer"));
}

Wrapper MeshFilter_GetMesh(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapMeshFilter(self).GetInstantiatedMesh()); }

void MeshFilter_SetMesh(Wrapper self, Wrapper mesh)
{
    MeshFilter& filter = UnwrapMeshFilter(self);
    Mesh* native = MeshArgument(mesh);
    filter.SetSharedMesh(native != nullptr ? native->GetInstanceID() : 0);
}

Wrapper MeshFilter_GetSharedMesh(Wrapper self)
{
    return GetOrCreateScriptingWrapper(ResolvePPtr(UnwrapMeshFilter(self).GetSharedMesh()));
}

void MeshFilter_SetSharedMesh(Wrapper self, Wrapper mesh) { UnwrapMeshFilter(self).SetSharedMesh(GetWrapperInstanceID(mesh)); }

Wrapper MeshRenderer_GetAdditionalVertexStreams(Wrapper self)
{
    return GetOrCreateScriptingWrapper(UnwrapMeshRenderer(self).GetAdditionalVertexStreams());
}

void MeshRenderer_SetAdditionalVertexStreams(Wrapper self, Wrapper mesh)
{
    UnwrapMeshRenderer(self).SetAdditionalVertexStreams(MeshArgument(mesh));
}

// ---- QuarnEngine.StaticBatchingUtility ----

Wrapper StaticBatchingUtility_CombineVertices(Wrapper instances, const char* name)
{
    int32_t length = 0;
    auto* records = static_cast<const CombineVertexRecord*>(
        ScriptValueArrayData(instances, sizeof(CombineVertexRecord), "QuarnEngine.MeshSubsetCombineUtility/MeshInstance", length));
    Mesh* combined = InternalCombineVertices(records, static_cast<size_t>(length), name != nullptr ? name : "");
    return GetOrCreateScriptingWrapper(combined);
}

void StaticBatchingUtility_CombineIndices(Wrapper instances, Wrapper combinedMesh)
{
    Mesh& mesh = UnwrapMesh(combinedMesh);
    int32_t length = 0;
    auto* records = static_cast<const CombineIndexRecord*>(
        ScriptValueArrayData(instances, sizeof(CombineIndexRecord), "QuarnEngine.MeshSubsetCombineUtility/SubMeshInstance", length));
    InternalCombineIndices(records, static_cast<size_t>(length), mesh);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Mesh)
{
    RegisterBinding<MeshCreate>("QuarnEngine.Mesh::Internal_Create", &Mesh_InternalCreate);
    RegisterBinding<MeshClear>("QuarnEngine.Mesh::Clear", &Mesh_Clear);
    RegisterBinding<MeshGetBool>("QuarnEngine.Mesh::get_canAccess", &Mesh_GetCanAccess);
    RegisterBinding<MeshGetArray>("QuarnEngine.Mesh::get_vertices", &Mesh_GetVertices);
    RegisterBinding<MeshSetArray>("QuarnEngine.Mesh::set_vertices", &Mesh_SetVertices);
    RegisterBinding<MeshGetArray>("QuarnEngine.Mesh::get_uv", &Mesh_GetUV);
    RegisterBinding<MeshSetArray>("QuarnEngine.Mesh::set_uv", &Mesh_SetUV);
    RegisterBinding<MeshGetBounds>("QuarnEngine.Mesh::INTERNAL_get_bounds", &Mesh_GetBounds);
    RegisterBinding<MeshSetBounds>("QuarnEngine.Mesh::INTERNAL_set_bounds", &Mesh_SetBounds);
    RegisterBinding<MeshGetArray>("QuarnEngine.Mesh::get_colors", &Mesh_GetColors);
    RegisterBinding<MeshSetArray>("QuarnEngine.Mesh::set_colors", &Mesh_SetColors);
    RegisterBinding<MeshSetArray>("QuarnEngine.Mesh::set_colors32", &Mesh_SetColors32);
    RegisterBinding<MeshAction>("QuarnEngine.Mesh::RecalculateBounds", &Mesh_RecalculateBounds);
    RegisterBinding<MeshAction>("QuarnEngine.Mesh::RecalculateNormals", &Mesh_RecalculateNormals);
    RegisterBinding<MeshGetArray>("QuarnEngine.Mesh::get_triangles", &Mesh_GetTriangles);
    RegisterBinding<MeshSetArray>("QuarnEngine.Mesh::set_triangles", &Mesh_SetTrianglesProperty);
    RegisterBinding<MeshSetTriangles>("QuarnEngine.Mesh::SetTriangles", &Mesh_SetTriangles);
    RegisterBinding<MeshGetInt>("QuarnEngine.Mesh::get_vertexCount", &Mesh_GetVertexCount);
    RegisterBinding<MeshGetInt>("QuarnEngine.Mesh::get_subMeshCount", &Mesh_GetSubMeshCount);
    RegisterBinding<MeshSetInt>("QuarnEngine.Mesh::set_subMeshCount", &Mesh_SetSubMeshCount);
    RegisterBinding<MeshAction>("QuarnEngine.Mesh::MarkDynamic", &Mesh_MarkDynamic);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_MeshFilter)
{
    RegisterBinding<GetMeshFn>("QuarnEngine.MeshFilter::get_mesh", &MeshFilter_GetMesh);
    RegisterBinding<SetMeshFn>("QuarnEngine.MeshFilter::set_mesh", &MeshFilter_SetMesh);
    RegisterBinding<GetMeshFn>("QuarnEngine.MeshFilter::get_sharedMesh", &MeshFilter_GetSharedMesh);
    RegisterBinding<SetMeshFn>("QuarnEngine.MeshFilter::set_sharedMesh", &MeshFilter_SetSharedMesh);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_MeshRenderer)
{
    RegisterBinding<GetMeshFn>("QuarnEngine.MeshRenderer::get_additionalVertexStreams", &MeshRenderer_GetAdditionalVertexStreams);
    RegisterBinding<SetMeshFn>("QuarnEngine.MeshRenderer::set_additionalVertexStreams", &MeshRenderer_SetAdditionalVertexStreams);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_StaticBatchingUtility)
{
    RegisterBinding<CombineVerticesFn>("QuarnEngine.StaticBatchingUtility::InternalCombineVertices", &StaticBatchingUtility_CombineVertices);
    RegisterBinding<CombineIndicesFn>("QuarnEngine.StaticBatchingUtility::InternalCombineIndices", &StaticBatchingUtility_CombineIndices);
}
