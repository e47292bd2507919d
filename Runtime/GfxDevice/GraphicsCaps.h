#pragma once
#include <cstdint>
#include <string>

constexpr int kGraphicsCapsTextureFormatCount = 64;
constexpr int kGraphicsCapsRenderTextureFormatCount = 22;

// The OpenGL ES back end's own section of the caps: what only the GLES code reads. Detection
// (DetectGraphicsCapsGLES) fills it; every other back end leaves it cleared.
struct GraphicsCapsGLES
{
    int level = 0; // the effective device level: 1 ES 2.0, 2 ES 3.0, 3 to 5 ES 3.1 and later, 7 to 15 desktop
    int maxVertexAttribs = 0;
    int maxVaryingVectors = 0;
    uint32_t multisampleQueryEnum = 0;
    int maxSamples = 0;
    int maxVertexTextureUnits = 0;
    int maxUniformBufferBindings = 0;
    int maxTransformFeedbackBuffers = 0;
    int maxShaderStorageBindings = 0;
    int maxAtomicCounterBindings = 0;
    int maxUniformBlockSize = 0;
    int maxVertexUniformComponents = 0;
    int glslVersion = 0;
    int esMajorVersion = 0;
    // The shader-compiler targets whose program sections the device accepts, each with a trailing blank.
    std::string shaderTargetNames[3];
    int shaderTargetCount = 0;
    int defaultRenderTextureFormat = 0;
    uint32_t halfFloatType = 0;
    uint32_t srgbAlphaFormat = 0;
    uint32_t srgbFormat = 0;
    uint32_t etcFormat = 0;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isPowerVROrAdreno = false;
    bool adrenoQuirks = false;
    bool isPowerVROrMali = false;
    bool isES2PowerVROrMali = false;
    bool hasSRGB = false;
    bool hasSRGBDecode = false;
    bool hasNVsRGBFormats = false;
    bool hasPVRTCsRGB = false;
    bool programBinaryCacheEnabled = false;
    bool hasGeometryShaders = false;
    bool hasTessellationShaders = false;
    bool hasUniformBuffers = false;
    bool allowUniformBufferSkinning = false;
    bool hasDebugOutput = false; // the KHR debug flavour; off on this platform
    bool enableDebugOutput = false;
    bool hasDebugLabel = false;
    bool hasBlitFramebuffer = false;
    bool hasBlitScaledMultisample = false;
    bool hasInvalidateFramebuffer = false;
    // Contents marked as not needed are dropped rather than loaded: by invalidating the attachments
    // where GL can, else by clearing them when the target is bound.
    bool useLoadActions = false;
    bool invalidateOnLoad = false;
    bool clearOnLoad = false;
    bool hasMultipleRenderTargets = false;
    bool desktopDepthStencilQuirk = false;
    bool hasReadBuffer = false;
    bool hasDepth24 = false;
    bool hasTextureStorage = false;
    bool aboveES2 = false;
    bool isDesktopLevel = false;
    bool hasSizedAlphaLuminance = false;
    bool useSizedInternalFormats = false;
    bool hasMultisampleTextures = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasQueryBufferObject = false;
    bool hasCopyBuffer = false;
    bool hasIndirectParameters = false;
    bool useVertexArrayObjects = false;
    bool hasDrawIndirect = false;
    bool hasMultiDrawIndirect = false;
    bool hasDrawBaseVertex = false;
    bool hasStencilTexturing = false;
    bool useHighpDefault = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasPolygonMode = false;
    bool hasDisjointTimerQuery = false;
    bool hasSeparateReadDrawFramebuffers = false;
    bool hasInternalFormatQuery = false;
    bool hasAlphaTestQCOM = false;
    bool hasDepthNonlinearNV = false;
    bool hasAppleMultisample = false;
    bool hasNVMultisample = false;
    bool hasMultisampledRenderToTexture = false;
    bool hasCoverageSampleNV = false;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool hasMipLevelRenderTargets = false;
    // Desktop GL needs seamless cube-map filtering switched on; ES 3 filters seamlessly always.
    bool hasSeamlessCubemaps = false;
    int glMajorVersion = 0;
    int glMinorVersion = 0;
};

// What the graphics device can do: the one process-wide record, written once when the device is
// created and read without locks afterwards.
struct GraphicsCaps
{
    GraphicsCaps();

    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string fullVersionString;
    std::string driverVersionString;
    unsigned vendorID = 0;
    unsigned rendererID = 0;
    int shaderCaps = 20;
    int shaderFeatureBits = 4;
    float videoMemoryMB = 16.0f;
    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxTextureUnits = 8;
    int maxTextureCoords = 1;
    int maxTextureBindings = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;

    bool isAboveES2 = false;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultisample = false;
    bool hasMultisampleRenderToTexture = false;
    bool hasFullBlendFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasTimerQuery = false;
    bool hasRenderTextureMips = false;
    bool isES = false;
    bool has3DTextures = false;
    int npotSupport = 0; // 0 none, 1 restricted, 2 full
    // Compressed textures need power-of-two sides even where npotSupport allows others.
    bool compressedNeedsPowerOfTwo = false;
    int npotRenderTextureSupport = 0;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasRenderTextures = false;
    // How many image effects the device can run (0: none; render textures are needed as well).
    int imageEffectCount = 0;
    bool hasRenderToCubemap = false;
    bool hasRenderTo3DTexture = false;
    // Two fields of one value: the first read by framebuffer and format code, the second by stencil state.
    bool hasPackedDepthStencil = false;
    bool hasPackedDepthStencil2 = false;
    bool hasDepthStencilTextures = false;
    bool hasDepthStencilTextures2 = false;
    bool hasShadows = true;
    bool hasDepthTextures = false;
    // Render-texture format 3 is a depth texture sampled with hardware depth comparison: shadow maps
    // compare in the sampler.
    bool hasNativeShadowMap = false;
    // Lights can render shadow maps: depth textures exist (always at ES 3, from an extension at ES 2).
    bool shadowMapsSupported = false;
    // The device cannot filter soft shadows (OpenGL ES 2).
    bool softShadowsUnsupported = false;
    // Shadow maps of format 3 are always, or never, filtered bilinearly; with neither set, screen-space
    // collection and soft shadows decide. No device of this platform sets them.
    bool forceShadowMapBilinear = false;
    bool noShadowMapBilinear = false;
    // What shader passes may ask of the device: passes without programs (drawn by the generated
    // fixed-function programs), screen grabs into a texture, deferred passes, 3D textures in texture
    // combiner stages, and the constant buffers one program may use.
    bool hasFixedFunction = true;
    bool hasGrabPass = true;
    bool hasDeferredPasses = false;
    // Which deferred rendering paths the cameras may choose; decided once after the device exists.
    bool hasDeferredLighting = false;
    bool hasDeferredShading = false;
    bool has3DTexturesInCombiners = false;
    int maxConstantBuffersPerProgram = 16;
    bool isDesktopGLDepth = true;
    bool hasS3TC = false;
    bool isTileBasedGpu = false;
    bool isPowerVRGpu = false;
    bool hasGPUSkinning = false;
    bool hasHalfFloatVertices = false;
    // Vertex input of 8-bit signed normalised components; meshes convert such channels to floats without it.
    bool hasSNorm8Vertices = false;
    // The API draws quad lists itself; otherwise they are drawn as triangles.
    bool hasNativeQuads = false;
    // Immediate-mode drawing writes into the shared dynamic VBO rather than a vertex buffer of its own.
    bool immediateUsesSharedDynamicVBO = false;
    // Channels (bit n = channel n) a draw may feed from the device's default streams when a mesh lacks them.
    uint32_t defaultVertexChannels = 0;
    bool srgbBlitFlags[2] = {false, false};
    bool usesDesktopGL = true;
    bool isGLES20 = false;

    // Read by the render loops; fixed on this engine's devices.
    bool screenSpaceShadowCollection = false;
    // Multisampled render textures resolve on their own when rendering to them ends; no device of
    // this platform does it.
    bool multisampleAutoResolve = false;
    bool hiddenSurfaceRemovalGPU = false;
    bool linearGBufferColors = false;
    bool leftoverDepthBias = false;
    // Vertex-lit passes may decode RGBM-encoded lightmaps. Set by default; the OpenGL ES device keeps it
    // only for its desktop API levels (7 to 15).
    bool vertexLitRGBMCapable = true;
    // The depth buffer can be sampled as a texture.
    bool nativeDepthTextures = false;
    // Colour targets of different bit depths can be bound at once, which deferred shading with HDR
    // needs; no device of this platform can.
    bool mixedBitDepthRenderTargets = false;

    // One byte per format: whether the device can sample, render into or write it from compute.
    bool supportsTextureFormat[kGraphicsCapsTextureFormatCount];
    bool supportsRenderTextureFormat[kGraphicsCapsRenderTextureFormatCount];
    bool supportsRandomWriteFormat[kGraphicsCapsRenderTextureFormatCount];

    // Render textures. The sample counts each colour format renders with (bit n: n samples), for
    // linear ([0]) and sRGB ([1]) writes, and each depth-buffer format (none, 16-bit, with stencil).
    uint32_t renderTextureSampleMasks[2][kGraphicsCapsRenderTextureFormatCount] = {};
    uint32_t depthBufferSampleMasks[3] = {};
    // Mipmapped cube or volume render textures misbehave on the driver: they are made without mips.
    bool buggyMipmappedCubemapRenderTextures = false;
    bool buggyMipmappedVolumeRenderTextures = false;
    // Shaders read multisampled colour surfaces directly; otherwise a resolved copy is kept.
    bool hasSampleMultisampledTargets = false;
    // A render texture's depth buffer can be sampled as a texture of its own.
    bool hasSampleableDepthBuffer = false;
    // Half-float and depth render textures can be filtered; otherwise they are point-sampled.
    bool hasHalfFloatFilter = false;

    GraphicsCapsGLES gles;

    // Back to the constructor's defaults.
    void Reset() { *this = GraphicsCaps(); }
    // Deferred lighting needs shader level 3.0, render textures with a depth format, both depth-stencil
    // flags and at least 450 MB of physical memory (or a size that could not be read); deferred shading
    // is never offered. Device start-up calls it once the device exists.
    void UpdateDeferredSupport();
};

GraphicsCaps& GetGraphicsCaps();
