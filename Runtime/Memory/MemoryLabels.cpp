/*
 * Turns a memory label into printable text by using its value as the index into a constant table
 * of names, with one fallback text for values outside the table.
 */
#include "Runtime/Memory/MemoryLabels.h"

namespace
{
// Order matters: entry n names label n, ten to a row, so the fourth entry of the third row,
// "FMOD", has index 23, the value of kMemFMOD. With too few entries the array still compiles and
// ends in null pointers.
const char* const kLabelNames[kMemLabelCount] = {
    "Default", "Permanent", "NewDelete", "MallocFree", "Thread", "PVS", "Manager", "DynamicGeometry", "VertexData", "ImmediateGeometry",
    "Geometry", "BatchedGeometry", "Particles", "Texture", "Shader", "TextureCache", "GfxDevice", "GfxThread", "Animation", "Audio",
    "AudioData", "AudioProcessing", "AudioTemp", "FMOD", "FMODStream", "FMODSample", "FMODExtraDSP", "Font", "Physics", "Physics2D",
    "Serialization", "Input", "IO", "IO2", "ThreadStack", "JobScheduler", "TextAsset", "GarbageCollector", "GLib", "GLibImage",
    "Managed", "ManagedCode", "ScriptingNativeRuntime", "BaseObject", "Resource", "Renderer", "Transform", "File", "Network", "WebCam",
    "Profiler", "MemoryProfiler", "MemoryProfilerString", "Culling", "Skinning", "Terrain", "TerrainPhysics", "Shadow", "STL", "String",
    "StaticString", "DynamicArray", "UTF16String", "Utility", "Curl", "PoolAlloc", "AI", "AssetServerCache", "TypeTree", "ScriptManager",
    "Substance", "Sprites", "GI", "Qnet", "ClusterRenderer", "ClusterInput", "GPUMemory", "CloudService", "VR", "EditorGui",
    "EditorUtility", "VersionControl", "UndoBuffer", "Undo", "AssetDatabase", "StreamingManager", "PreviewImage", "AssetImporter", "FBXImporter", "EditorGi",
    "Yaml", "Unused91", "CADImporter", "QuarnConnect", "TempAlloc", "WebViewCallback", "TempJobAlloc", "TempOverflow", "PS3VideoMemory", "PS3RingBuffers",
    "PS3RSXBuffers", "PS3DelayedRelease", "PSP2GXMBuffers", "PSP2GXMVertexData", "PS4ShaderUcode", "WinRTTLS", "XboxOneGpuMemory", "GIS", "InvalidAlloc", "SketchUp",
};
}

const char* GetMemoryLabelName(MemoryLabel label)
{
    // Labels are signed, so both ends are checked before indexing: -1 and 110 give "Custom", while
    // 109 reads the last entry, "SketchUp".
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    return kLabelNames[label];
}
