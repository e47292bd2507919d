#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The Metal objects the Metal back end and the shell use, as plain objects that keep what they are
// told and write every call made on them into one process-wide log. There is no GPU behind them:
// buffers and textures keep their bytes in memory, command buffers complete when a test says so,
// and the framework offers no system device unless a test installs one, so that start-up reports
// Metal as not available and OpenGL ES is chosen. Single-threaded, like the code that drives them.

class MetalObject;
using MetalRef = std::shared_ptr<MetalObject>;

// Metal's published pixel-format values that the engine names.
enum MetalPixelFormat : uint64_t
{
    kMtlPixelFormatInvalid = 0,
    kMtlPixelFormatA8Unorm = 1,
    kMtlPixelFormatR8Unorm = 10,
    kMtlPixelFormatR8Unorm_sRGB = 11,
    kMtlPixelFormatR16Unorm = 20,
    kMtlPixelFormatR16Float = 25,
    kMtlPixelFormatB5G6R5Unorm = 40,
    kMtlPixelFormatA1BGR5Unorm = 41,
    kMtlPixelFormatABGR4Unorm = 42,
    kMtlPixelFormatR32Uint = 53,
    kMtlPixelFormatR32Float = 55,
    kMtlPixelFormatRG16Float = 65,
    kMtlPixelFormatRGBA8Unorm = 70,
    kMtlPixelFormatRGBA8Unorm_sRGB = 71,
    kMtlPixelFormatBGRA8Unorm = 80,
    kMtlPixelFormatBGRA8Unorm_sRGB = 81,
    kMtlPixelFormatRGB10A2Unorm = 90,
    kMtlPixelFormatRG11B10Float = 92,
    kMtlPixelFormatRG32Uint = 103,
    kMtlPixelFormatRG32Float = 105,
    kMtlPixelFormatRGBA16Float = 115,
    kMtlPixelFormatRGBA32Uint = 123,
    kMtlPixelFormatRGBA32Float = 125,
    kMtlPixelFormatDepth32Float = 252,
    kMtlPixelFormatStencil8 = 253,
};

enum MetalTextureType : uint64_t
{
    kMtlTextureType2D = 2,
    kMtlTextureType2DMultisample = 4,
    kMtlTextureTypeCube = 5,
    kMtlTextureType3D = 7,
};

enum MetalLoadAction : uint64_t { kMtlLoadDontCare = 0, kMtlLoadLoad = 1, kMtlLoadClear = 2 };
enum MetalStoreAction : uint64_t { kMtlStoreDontCare = 0, kMtlStoreStore = 1, kMtlStoreMultisampleResolve = 2 };
enum MetalPrimitive : uint64_t { kMtlPrimPoint = 0, kMtlPrimLine = 1, kMtlPrimLineStrip = 2, kMtlPrimTriangle = 3, kMtlPrimTriangleStrip = 4 };
enum MetalCull : uint64_t { kMtlCullNone = 0, kMtlCullFront = 1, kMtlCullBack = 2 };
enum MetalWinding : uint64_t { kMtlWindingClockwise = 0, kMtlWindingCounterClockwise = 1 };
enum MetalFillMode : uint64_t { kMtlFillFill = 0, kMtlFillLines = 1 };
enum MetalIndexType : uint64_t { kMtlIndexUInt16 = 0, kMtlIndexUInt32 = 1 };
enum MetalStepFunction : uint64_t { kMtlStepConstant = 0, kMtlStepPerVertex = 1 };
enum MetalBlendFactor : uint64_t
{
    kMtlBlendZero = 0, kMtlBlendOne, kMtlBlendSourceColor, kMtlBlendOneMinusSourceColor, kMtlBlendSourceAlpha,
    kMtlBlendOneMinusSourceAlpha, kMtlBlendDestinationColor, kMtlBlendOneMinusDestinationColor, kMtlBlendDestinationAlpha,
    kMtlBlendOneMinusDestinationAlpha, kMtlBlendSourceAlphaSaturated
};
enum MetalBlendOperation : uint64_t { kMtlBlendOpAdd = 0, kMtlBlendOpSubtract, kMtlBlendOpReverseSubtract, kMtlBlendOpMin, kMtlBlendOpMax };
enum MetalCompare : uint64_t
{
    kMtlCompareNever = 0, kMtlCompareLess, kMtlCompareEqual, kMtlCompareLessEqual, kMtlCompareGreater, kMtlCompareNotEqual,
    kMtlCompareGreaterEqual, kMtlCompareAlways
};
enum MetalStencilOperation : uint64_t
{
    kMtlStencilKeep = 0, kMtlStencilZero, kMtlStencilReplace, kMtlStencilIncrementClamp, kMtlStencilDecrementClamp,
    kMtlStencilInvert, kMtlStencilIncrementWrap, kMtlStencilDecrementWrap
};
enum MetalVertexFormat : uint64_t
{
    kMtlVertexInvalid = 0, kMtlVertexUChar2 = 1, kMtlVertexUChar3 = 2, kMtlVertexUChar4 = 3, kMtlVertexUChar4Normalized = 9,
    kMtlVertexHalf2 = 25, kMtlVertexHalf3 = 26, kMtlVertexHalf4 = 27, kMtlVertexFloat = 28, kMtlVertexFloat2 = 29,
    kMtlVertexFloat3 = 30, kMtlVertexFloat4 = 31
};
enum MetalSamplerFilter : uint64_t { kMtlFilterNearest = 0, kMtlFilterLinear = 1 };
enum MetalMipFilter : uint64_t { kMtlMipNotMipmapped = 0, kMtlMipNearest = 1, kMtlMipLinear = 2 };
enum MetalAddressMode : uint64_t { kMtlAddressClampToEdge = 0, kMtlAddressRepeat = 2 };

// One recorded call: the object it was made on, the selector, and what passed with it.
struct MetalCall
{
    const MetalObject* target = nullptr;
    std::string selector;
    std::vector<int64_t> ints;
    std::vector<double> reals;
    const MetalObject* object = nullptr; // an object argument, when the call has one
    std::string text;                    // a text argument (labels, names)
};

// Every call on every recorder object, oldest first.
std::vector<MetalCall>& GetMetalCallLog();
void ClearMetalCallLog();
// The recorded calls of one selector, optionally only those made on one object.
std::vector<const MetalCall*> FindMetalCalls(const std::string& selector, const MetalObject* target = nullptr);

class MetalObject : public std::enable_shared_from_this<MetalObject>
{
public:
    explicit MetalObject(const char* kind) : m_Kind(kind) {}
    virtual ~MetalObject() = default;
    MetalObject(const MetalObject&) = delete;
    MetalObject& operator=(const MetalObject&) = delete;

    const char* GetKind() const { return m_Kind; }
    void setLabel(const std::string& label);
    const std::string& label() const { return m_Label; }

protected:
    MetalCall& Record(const char* selector);

private:
    const char* m_Kind;
    std::string m_Label;
};

// Descriptors: plain records, copied into the objects made from them.
struct MetalTextureDescriptor
{
    uint64_t textureType = kMtlTextureType2D;
    uint64_t pixelFormat = kMtlPixelFormatRGBA8Unorm;
    uint64_t width = 1, height = 1, depth = 1;
    uint64_t mipmapLevelCount = 1;
    uint64_t sampleCount = 1;
    uint64_t arrayLength = 1;
};

struct MetalSamplerDescriptor
{
    uint64_t minFilter = kMtlFilterNearest, magFilter = kMtlFilterNearest, mipFilter = kMtlMipNotMipmapped;
    uint64_t maxAnisotropy = 1;
    uint64_t sAddressMode = kMtlAddressClampToEdge, tAddressMode = kMtlAddressClampToEdge, rAddressMode = kMtlAddressClampToEdge;
    std::string label;
};

struct MetalStencilDescriptor
{
    uint64_t stencilCompareFunction = kMtlCompareAlways;
    uint64_t stencilFailureOperation = kMtlStencilKeep;
    uint64_t depthFailureOperation = kMtlStencilKeep;
    uint64_t depthStencilPassOperation = kMtlStencilKeep;
    uint32_t readMask = 0xFFFFFFFFu, writeMask = 0xFFFFFFFFu;
};

struct MetalDepthStencilDescriptor
{
    uint64_t depthCompareFunction = kMtlCompareAlways;
    bool depthWriteEnabled = false;
    std::shared_ptr<MetalStencilDescriptor> frontFaceStencil, backFaceStencil;
    std::string label;
};

struct MetalVertexAttributeDescriptor
{
    uint64_t format = kMtlVertexInvalid, offset = 0, bufferIndex = 0;
};
struct MetalVertexBufferLayoutDescriptor
{
    uint64_t stride = 0, stepFunction = kMtlStepPerVertex, stepRate = 1;
};
struct MetalVertexDescriptor
{
    static constexpr int kMaxAttributes = 31;
    MetalVertexAttributeDescriptor attributes[kMaxAttributes];
    MetalVertexBufferLayoutDescriptor layouts[kMaxAttributes];
};

struct MetalRenderPipelineColorAttachmentDescriptor
{
    uint64_t pixelFormat = kMtlPixelFormatInvalid;
    bool blendingEnabled = false;
    uint64_t rgbBlendOperation = kMtlBlendOpAdd, alphaBlendOperation = kMtlBlendOpAdd;
    uint64_t sourceRGBBlendFactor = kMtlBlendOne, sourceAlphaBlendFactor = kMtlBlendOne;
    uint64_t destinationRGBBlendFactor = kMtlBlendZero, destinationAlphaBlendFactor = kMtlBlendZero;
    uint64_t writeMask = 15;
};

class MetalFunction;
struct MetalRenderPipelineDescriptor
{
    static constexpr int kMaxColorAttachments = 8;
    MetalRenderPipelineColorAttachmentDescriptor colorAttachments[kMaxColorAttachments];
    bool hasColorAttachment[kMaxColorAttachments] = {};
    uint64_t depthAttachmentPixelFormat = kMtlPixelFormatInvalid;
    uint64_t stencilAttachmentPixelFormat = kMtlPixelFormatInvalid;
    uint64_t sampleCount = 1;
    std::shared_ptr<MetalFunction> vertexFunction, fragmentFunction;
    std::shared_ptr<MetalVertexDescriptor> vertexDescriptor;
    std::string label;
};

class MetalTexture;
struct MetalRenderPassAttachmentDescriptor
{
    std::shared_ptr<MetalTexture> texture;
    std::shared_ptr<MetalTexture> resolveTexture;
    uint64_t level = 0, slice = 0;
    uint64_t loadAction = kMtlLoadDontCare, storeAction = kMtlStoreDontCare;
    double clearColor[4] = {0.0, 0.0, 0.0, 1.0};
    double clearDepth = 1.0;
    uint32_t clearStencil = 0;
};
struct MetalRenderPassDescriptor
{
    static constexpr int kMaxColorAttachments = 8;
    std::shared_ptr<MetalRenderPassAttachmentDescriptor> colorAttachments[kMaxColorAttachments];
    std::shared_ptr<MetalRenderPassAttachmentDescriptor> depthAttachment, stencilAttachment;
};

// The error object a creation hands back: set means one came back (a failure, or warnings beside a
// library that was made). An empty description or reason stands for one the error does not have.
struct MetalError
{
    bool set = false;
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class MetalBuffer : public MetalObject
{
public:
    explicit MetalBuffer(size_t length) : MetalObject("buffer"), m_Bytes(length) {}
    void* contents() { return m_Bytes.data(); }
    uint64_t length() const { return m_Bytes.size(); }
    const std::vector<uint8_t>& bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

class MetalTexture : public MetalObject
{
public:
    explicit MetalTexture(const MetalTextureDescriptor& descriptor);
    const MetalTextureDescriptor& descriptor() const { return m_Descriptor; }
    uint64_t pixelFormat() const { return m_Descriptor.pixelFormat; }
    uint64_t width() const { return m_Descriptor.width; }
    uint64_t height() const { return m_Descriptor.height; }
    // Writes rows into the stored pixels of level 0 and slice 0 (other levels and slices are only
    // recorded). Bytes per row 0 stands for compressed data and stores nothing.
    void replaceRegion(uint64_t x, uint64_t y, uint64_t z, uint64_t width, uint64_t height, uint64_t level, uint64_t slice,
                       const void* bytes, uint64_t bytesPerRow, uint64_t bytesPerImage);
    void replaceRegion(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t level, const void* bytes, uint64_t bytesPerRow);
    void getBytes(void* bytes, uint64_t bytesPerRow, uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t level);
    // Level 0, slice 0, rows top first, as getBytes reads them.
    std::vector<uint8_t>& pixels() { return m_Pixels; }
    uint64_t pixelBytes() const { return m_PixelBytes; }

private:
    MetalTextureDescriptor m_Descriptor;
    uint64_t m_PixelBytes;
    std::vector<uint8_t> m_Pixels;
};

class MetalSamplerState : public MetalObject
{
public:
    explicit MetalSamplerState(const MetalSamplerDescriptor& d) : MetalObject("sampler"), descriptor(d) {}
    const MetalSamplerDescriptor descriptor;
};

class MetalDepthStencilState : public MetalObject
{
public:
    explicit MetalDepthStencilState(const MetalDepthStencilDescriptor& d);
    const MetalDepthStencilDescriptor descriptor; // stencil faces copied, not shared
};

class MetalRenderPipelineState : public MetalObject
{
public:
    explicit MetalRenderPipelineState(const MetalRenderPipelineDescriptor& d);
    const MetalRenderPipelineDescriptor descriptor;
    const MetalVertexDescriptor vertexDescriptor; // a copy of the descriptor's, empty without one
};

class MetalFunction : public MetalObject
{
public:
    explicit MetalFunction(const std::string& n) : MetalObject("function"), name(n) {}
    const std::string name;
};

class MetalLibrary : public MetalObject
{
public:
    explicit MetalLibrary(const std::string& source) : MetalObject("library"), m_Source(source) {}
    const std::string& source() const { return m_Source; }
    // The function of that name when the source declares one (the name followed by "("), else null.
    std::shared_ptr<MetalFunction> newFunctionWithName(const std::string& name);

private:
    std::string m_Source;
};

class MetalDrawable;
class MetalCommandEncoder : public MetalObject
{
public:
    using MetalObject::MetalObject;
    void endEncoding();
    bool isEnded() const { return m_Ended; }

private:
    bool m_Ended = false;
};

class MetalRenderCommandEncoder : public MetalCommandEncoder
{
public:
    explicit MetalRenderCommandEncoder(const MetalRenderPassDescriptor& pass) : MetalCommandEncoder("renderEncoder"), descriptor(pass) {}
    const MetalRenderPassDescriptor descriptor;

    void setViewport(double x, double y, double width, double height, double znear, double zfar);
    void setScissorRect(uint64_t x, uint64_t y, uint64_t width, uint64_t height);
    void setRenderPipelineState(const std::shared_ptr<MetalRenderPipelineState>& state);
    void setDepthStencilState(const std::shared_ptr<MetalDepthStencilState>& state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(uint64_t mode);
    void setFrontFacingWinding(uint64_t winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(uint64_t mode);
    void setVertexBuffer(const std::shared_ptr<MetalBuffer>& buffer, uint64_t offset, uint64_t index);
    void setFragmentBuffer(const std::shared_ptr<MetalBuffer>& buffer, uint64_t offset, uint64_t index);
    void setVertexTexture(const std::shared_ptr<MetalTexture>& texture, uint64_t index);
    void setFragmentTexture(const std::shared_ptr<MetalTexture>& texture, uint64_t index);
    void setVertexSamplerState(const std::shared_ptr<MetalSamplerState>& sampler, uint64_t index);
    void setFragmentSamplerState(const std::shared_ptr<MetalSamplerState>& sampler, uint64_t index);
    void drawIndexedPrimitives(uint64_t primitive, uint64_t indexCount, uint64_t indexType, const std::shared_ptr<MetalBuffer>& indexBuffer,
                               uint64_t indexBufferOffset);
    void drawPrimitives(uint64_t primitive, uint64_t vertexStart, uint64_t vertexCount);
};

class MetalBlitCommandEncoder : public MetalCommandEncoder
{
public:
    MetalBlitCommandEncoder() : MetalCommandEncoder("blitEncoder") {}
    void generateMipmapsForTexture(const std::shared_ptr<MetalTexture>& texture);
    // Copies the pixels of level 0, slice 0 (the stored ones) as well as recording the call.
    void copyFromTexture(const std::shared_ptr<MetalTexture>& source, uint64_t sourceSlice, uint64_t sourceLevel, uint64_t originX,
                         uint64_t originY, uint64_t width, uint64_t height, const std::shared_ptr<MetalTexture>& destination,
                         uint64_t destinationSlice, uint64_t destinationLevel, uint64_t destinationX, uint64_t destinationY);
};

class MetalCommandBuffer : public MetalObject
{
public:
    MetalCommandBuffer() : MetalObject("commandBuffer") {}
    std::shared_ptr<MetalRenderCommandEncoder> renderCommandEncoderWithDescriptor(const MetalRenderPassDescriptor& pass);
    std::shared_ptr<MetalBlitCommandEncoder> blitCommandEncoder();
    void presentDrawable(const std::shared_ptr<MetalDrawable>& drawable);
    void addCompletedHandler(std::function<void()> handler);
    void commit();
    // Waiting finishes the buffer at once: the recorder has no GPU to wait for.
    void waitUntilCompleted();
    bool isCommitted() const { return m_Committed; }
    bool isCompleted() const { return m_Completed; }
    // What Metal's completion thread does: runs the completed handlers (once).
    void Complete();
    const std::vector<std::shared_ptr<MetalCommandEncoder>>& encoders() const { return m_Encoders; }

private:
    std::vector<std::function<void()>> m_Handlers;
    std::vector<std::shared_ptr<MetalCommandEncoder>> m_Encoders;
    bool m_Committed = false;
    bool m_Completed = false;
};

class MetalCommandQueue : public MetalObject
{
public:
    MetalCommandQueue() : MetalObject("commandQueue") {}
    std::shared_ptr<MetalCommandBuffer> commandBuffer();
    // Every command buffer made from this queue, oldest first.
    const std::vector<std::shared_ptr<MetalCommandBuffer>>& buffers() const { return m_Buffers; }

private:
    std::vector<std::shared_ptr<MetalCommandBuffer>> m_Buffers;
};

class MetalDevice : public MetalObject
{
public:
    explicit MetalDevice(const std::string& name = "Recorded GPU") : MetalObject("device"), m_Name(name) {}
    const std::string& name() const { return m_Name; }
    std::shared_ptr<MetalCommandQueue> newCommandQueue();
    std::shared_ptr<MetalBuffer> newBufferWithBytes(const void* bytes, uint64_t length, uint64_t options);
    std::shared_ptr<MetalBuffer> newBufferWithLength(uint64_t length, uint64_t options);
    // Null when the test asked textures to fail.
    std::shared_ptr<MetalTexture> newTextureWithDescriptor(const MetalTextureDescriptor& descriptor);
    std::shared_ptr<MetalSamplerState> newSamplerStateWithDescriptor(const MetalSamplerDescriptor& descriptor);
    std::shared_ptr<MetalDepthStencilState> newDepthStencilStateWithDescriptor(const MetalDepthStencilDescriptor& descriptor);
    // Fails (null, with the error filled) while a pipeline failure is asked for, or without a vertex function.
    std::shared_ptr<MetalRenderPipelineState> newRenderPipelineStateWithDescriptor(const MetalRenderPipelineDescriptor& descriptor,
                                                                                   MetalError* error);
    // Compiles nothing: a library over the source. An empty source fails; while a warning is asked
    // for, the library comes back together with an error object that carries it.
    std::shared_ptr<MetalLibrary> newLibraryWithSource(const std::string& source, MetalError* error);

    // Test controls.
    void SetFailTextures(bool fail) { m_FailTextures = fail; }
    void SetFailPipelines(bool fail) { m_FailPipelines = fail; }
    // Libraries compile with this warning (description and reason); an empty description stops it.
    void SetLibraryWarning(const std::string& description, const std::string& reason)
    {
        m_WarningDescription = description;
        m_WarningReason = reason;
    }
    const std::vector<std::shared_ptr<MetalRenderPipelineState>>& pipelines() const { return m_Pipelines; }
    const std::vector<std::shared_ptr<MetalSamplerState>>& samplers() const { return m_Samplers; }
    const std::vector<std::shared_ptr<MetalDepthStencilState>>& depthStencilStates() const { return m_DepthStencilStates; }
    const std::vector<std::shared_ptr<MetalLibrary>>& libraries() const { return m_Libraries; }

private:
    std::string m_Name;
    bool m_FailTextures = false;
    bool m_FailPipelines = false;
    std::string m_WarningDescription;
    std::string m_WarningReason;
    std::vector<std::shared_ptr<MetalRenderPipelineState>> m_Pipelines;
    std::vector<std::shared_ptr<MetalSamplerState>> m_Samplers;
    std::vector<std::shared_ptr<MetalDepthStencilState>> m_DepthStencilStates;
    std::vector<std::shared_ptr<MetalLibrary>> m_Libraries;
};

class MetalDrawable : public MetalObject
{
public:
    explicit MetalDrawable(std::shared_ptr<MetalTexture> texture) : MetalObject("drawable"), m_Texture(std::move(texture)) {}
    const std::shared_ptr<MetalTexture>& texture() const { return m_Texture; }

private:
    std::shared_ptr<MetalTexture> m_Texture;
};

// A view's Metal layer: hands out drawables of its drawable size and pixel format.
class MetalLayer : public MetalObject
{
public:
    MetalLayer() : MetalObject("layer") {}
    void setDevice(const std::shared_ptr<MetalDevice>& device);
    void setPixelFormat(uint64_t format);
    void setFramebufferOnly(bool value);
    void setPresentsWithTransaction(bool value);
    void setDrawsAsynchronously(bool value);
    void setBackgroundColor(double r, double g, double b, double a);
    void setDrawableSize(double width, double height);
    // A drawable with a fresh texture; null while drawables are withheld or without a device.
    std::shared_ptr<MetalDrawable> nextDrawable();

    uint64_t pixelFormat() const { return m_PixelFormat; }
    const std::shared_ptr<MetalDevice>& device() const { return m_Device; }
    bool framebufferOnly() const { return m_FramebufferOnly; }
    bool presentsWithTransaction() const { return m_PresentsWithTransaction; }
    bool drawsAsynchronously() const { return m_DrawsAsynchronously; }
    const double* backgroundColor() const { return m_Background; }
    double drawableWidth() const { return m_DrawableWidth; }
    double drawableHeight() const { return m_DrawableHeight; }
    // Test controls: no drawable at all, or drawables without a texture.
    void SetWithholdDrawables(bool withhold) { m_Withhold = withhold; }
    void SetTexturelessDrawables(bool textureless) { m_Textureless = textureless; }

private:
    std::shared_ptr<MetalDevice> m_Device;
    uint64_t m_PixelFormat = kMtlPixelFormatBGRA8Unorm;
    bool m_FramebufferOnly = true;
    bool m_PresentsWithTransaction = false;
    bool m_DrawsAsynchronously = false;
    double m_Background[4] = {0.0, 0.0, 0.0, 0.0};
    double m_DrawableWidth = 0.0, m_DrawableHeight = 0.0;
    bool m_Withhold = false;
    bool m_Textureless = false;
};

// A class found by name in a framework bundle; descriptors are made from the classes the device
// looked up.
class MetalClass : public MetalObject
{
public:
    explicit MetalClass(const std::string& n) : MetalObject("class"), name(n) {}
    const std::string name;
};

// A framework bundle: loaded by path, classes and functions looked up in it by name.
class MetalBundle : public MetalObject
{
public:
    explicit MetalBundle(const std::string& path) : MetalObject("bundle"), m_Path(path) {}
    const std::string& path() const { return m_Path; }
    bool load();
    void unload();
    bool isLoaded() const { return m_Loaded; }
    // The classes the Metal and QuartzCore frameworks define that this system uses; null for others.
    std::shared_ptr<MetalClass> classNamed(const std::string& name);
    // "MTLCreateSystemDefaultDevice" in the Metal framework, null for anything else.
    using DeviceCreator = std::shared_ptr<MetalDevice> (*)();
    DeviceCreator lookupFunction(const std::string& name);

private:
    std::string m_Path;
    bool m_Loaded = false;
};

// A bundle object for a framework path; null for paths outside the system frameworks.
std::shared_ptr<MetalBundle> MetalBundleWithPath(const std::string& path);
// The framework's default device: none on this machine unless a test installed one.
std::shared_ptr<MetalDevice> MetalCreateSystemDefaultDevice();
void SetMetalSystemDefaultDevice(std::shared_ptr<MetalDevice> device);
