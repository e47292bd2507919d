/*
 * Gives the built-in memory labels fixed consecutive numbers, which the name lookup declared at
 * the end uses as table positions.
 */
#pragma once
#include <cstdint>

// A memory label says what an allocation is for; the allocation router maps it to an allocator.
// Values 0..109 are built in; values from 110 up name custom allocators.
using MemoryLabel = int32_t;

enum : MemoryLabel
{
    kMemDefault = 0, kMemPermanent, kMemNewDelete, kMemMallocFree, kMemThread, kMemPVS, kMemManager,
    kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry,
    // The explicit values at multiples of ten equal what plain counting gives:
    // kMemImmediateGeometry is 9, so 10 follows. A name inserted into the run before would also
    // reach 10, and the compiler accepts two constants with one value.
    kMemGeometry = 10, kMemBatchedGeometry, kMemParticles, kMemTexture, kMemShader, kMemTextureCache,
    kMemGfxDevice, kMemGfxThread, kMemAnimation, kMemAudio,
    kMemAudioData = 20, kMemAudioProcessing, kMemAudioTemp, kMemFMOD, kMemFMODStream, kMemFMODSample,
    kMemFMODExtraDSP, kMemFont, kMemPhysics, kMemPhysics2D,
    kMemSerialization = 30, kMemInput, kMemIO, kMemIO2, kMemThreadStack, kMemJobScheduler, kMemTextAsset,
    kMemGarbageCollector, kMemGLib, kMemGLibImage,
    kMemManaged = 40, kMemManagedCode, kMemScriptingNativeRuntime, kMemBaseObject, kMemResource, kMemRenderer,
    kMemTransform, kMemFile, kMemNetwork, kMemWebCam,
    kMemProfiler = 50, kMemMemoryProfiler, kMemMemoryProfilerString, kMemCulling, kMemSkinning, kMemTerrain,
    kMemTerrainPhysics, kMemShadow, kMemSTL, kMemString,
    kMemStaticString = 60, kMemDynamicArray, kMemUTF16String, kMemUtility, kMemCurl, kMemPoolAlloc, kMemAI,
    kMemAssetServerCache, kMemTypeTree, kMemScriptManager,
    kMemSubstance = 70, kMemSprites, kMemGI, kMemQnet, kMemClusterRenderer, kMemClusterInput, kMemGPUMemory,
    kMemCloudService, kMemVR, kMemEditorGui,
    kMemEditorUtility = 80, kMemVersionControl, kMemUndoBuffer, kMemUndo, kMemAssetDatabase,
    kMemStreamingManager, kMemPreviewImage, kMemAssetImporter, kMemFBXImporter, kMemEditorGi,
    // kMemLabel91 holds position 91, so kMemCADImporter stays 92 and keeps matching its entry in
    // the name table.
    kMemYaml = 90, kMemLabel91, kMemCADImporter, kMemQuarnConnect, kMemTempAlloc, kMemWebViewCallback,
    kMemTempJobAlloc, kMemTempOverflow, kMemPS3VideoMemory, kMemPS3RingBuffers,
    kMemPS3RSXBuffers = 100, kMemPS3DelayedRelease, kMemPSP2GXMBuffers, kMemPSP2GXMVertexData,
    kMemPS4ShaderUcode, kMemWinRTTLS, kMemXboxOneGpuMemory, kMemGIS, kMemInvalidAlloc, kMemSketchUp,

    // One past kMemSketchUp (109), and so also the first custom value. It is written by hand and
    // does not follow the list: a label added after 109 needs this number raised and a name
    // appended, since it both sizes the name table and bounds the lookup.
    kMemLabelCount = 110
};

// The label's name as the out-of-memory report prints it; "Custom" for labels above 109.
const char* GetMemoryLabelName(MemoryLabel label);
