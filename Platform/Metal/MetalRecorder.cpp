/*
 * Stands in for the Metal API in memory: calls made on its objects are written to one global log,
 * and nothing is sent to a GPU. Each recorded call names its selector and target, with arguments
 * spread over the text, object, ints and reals fields, so a test reads back what a renderer asked
 * for and in which order. Control runs as in Metal, from bundle to device, then queue, command
 * buffer, encoder and layer drawable. Textures also keep the pixels of their base level, so
 * uploads, copies and reads give real results. The log holds plain pointers that keep nothing
 * alive, and it has no lock, so calls must not overlap between threads.
 */
#include "Platform/Metal/MetalRecorder.h"

#include <algorithm>
#include <cstring>

namespace
{
// In call order. Entries move when the vector grows, so a pointer or reference to one lasts only
// until the next call is recorded or the log is cleared.
std::vector<MetalCall> g_MetalCalls;
// Null until SetMetalSystemDefaultDevice gives one. Clearing the log leaves it in place, so a test
// that needs a fresh device has to set it again.
std::shared_ptr<MetalDevice> g_MetalSystemDevice;

// Size of one pixel, from which texture storage and row offsets are worked out. A format not
// listed counts as 4 bytes, so a new format of another size needs its own case here, or its rows
// are copied at the wrong width.
uint64_t MetalRecorderPixelBytes(uint64_t format)
{
    switch (format)
    {
        case kMtlPixelFormatA8Unorm:
        case kMtlPixelFormatR8Unorm:
        case kMtlPixelFormatR8Unorm_sRGB:
        case kMtlPixelFormatStencil8: return 1;
        case kMtlPixelFormatR16Unorm:
        case kMtlPixelFormatR16Float:
        case kMtlPixelFormatB5G6R5Unorm:
        case kMtlPixelFormatA1BGR5Unorm:
        case kMtlPixelFormatABGR4Unorm: return 2;
        case kMtlPixelFormatRGBA16Float:
        case kMtlPixelFormatRG32Float:
        case kMtlPixelFormatRG32Uint: return 8;
        case kMtlPixelFormatRGBA32Float:
        case kMtlPixelFormatRGBA32Uint: return 16;
        default: return 4;
    }
}
} // namespace

// Hands out the live log, not a copy: what the caller removes or changes is changed for later
// searches too.
std::vector<MetalCall>& GetMetalCallLog() { return g_MetalCalls; }
void ClearMetalCallLog() { g_MetalCalls.clear(); }

// Gives the matching calls in the order they were made; a null target matches calls on whatever
// object. The pointers lead into the log itself, so use them before anything more is recorded or
// the log is cleared.
std::vector<const MetalCall*> FindMetalCalls(const std::string& selector, const MetalObject* target)
{
    std::vector<const MetalCall*> found;
    for (const MetalCall& call : g_MetalCalls)
        if (call.selector == selector && (target == nullptr || call.target == target))
            found.push_back(&call);
    return found;
}

// Adds an entry for this object and returns it for the caller to fill in. The reference dies with
// the next recorded call, so arguments must be written before anything else that records.
MetalCall& MetalObject::Record(const char* selector)
{
    MetalCall call;
    call.target = this;
    call.selector = selector;
    g_MetalCalls.push_back(std::move(call));
    return g_MetalCalls.back();
}

void MetalObject::setLabel(const std::string& label)
{
    m_Label = label;
    Record("setLabel:").text = label;
}

MetalTexture::MetalTexture(const MetalTextureDescriptor& descriptor)
    : MetalObject("texture"), m_Descriptor(descriptor), m_PixelBytes(MetalRecorderPixelBytes(descriptor.pixelFormat))
{
    // Storage covers width times height pixels, zeroed; depth, slices and smaller levels have
    // none. A 4 by 2 texture of RGBA16Float takes 4 * 2 * 8 = 64 bytes.
    m_Pixels.assign(descriptor.width * descriptor.height * m_PixelBytes, 0);
}

void MetalTexture::replaceRegion(uint64_t x, uint64_t y, uint64_t z, uint64_t width, uint64_t height, uint64_t level, uint64_t slice,
                                 const void* bytes, uint64_t bytesPerRow, uint64_t bytesPerImage)
{
    // The call is logged before the checks below, so an upload whose pixels are not kept still
    // shows in the log with its arguments.
    MetalCall& call = Record("replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage:");
    // Nine numbers in a fixed order, then the first data byte as a tenth when there is data. Tests
    // read them by position, so a new value belongs at the end.
    call.ints = {int64_t(x), int64_t(y), int64_t(z), int64_t(width), int64_t(height), int64_t(level), int64_t(slice),
                 int64_t(bytesPerRow), int64_t(bytesPerImage)};
    // The first bytes of the data, so that a test can tell which block was sent.
    if (bytes != nullptr)
        call.ints.push_back(*static_cast<const uint8_t*>(bytes));
    // Pixels are stored for level 0, slice 0 and z 0 alone, as there is no room for others.
    // Without data or a row step there is nothing to read.
    if (level != 0 || slice != 0 || z != 0 || bytes == nullptr || bytesPerRow == 0)
        return;
    const uint64_t texWidth = m_Descriptor.width, texHeight = m_Descriptor.height;
    // Rows past the bottom edge are dropped. In a 4 by 4 texture, a region at x 2, y 3 of 4 by 2
    // pixels keeps just its first row.
    for (uint64_t row = 0; row < height && y + row < texHeight; ++row)
    {
        // The row is cut at the right edge, while the source still advances by the full
        // bytesPerRow. In the same example min(4, 4 - 2) = 2 pixels land, starting at pixel 3 * 4
        // + 2 = 14.
        const uint64_t copyPixels = x < texWidth ? std::min(width, texWidth - x) : 0;
        std::memcpy(m_Pixels.data() + ((y + row) * texWidth + x) * m_PixelBytes, static_cast<const uint8_t*>(bytes) + row * bytesPerRow,
                    copyPixels * m_PixelBytes);
    }
}

void MetalTexture::replaceRegion(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t level, const void* bytes,
                                 uint64_t bytesPerRow)
{
    // The two upload forms have different selectors, so a search for one does not find the other.
    // This one logs six numbers and no data byte.
    MetalCall& call = Record("replaceRegion:mipmapLevel:withBytes:bytesPerRow:");
    call.ints = {int64_t(x), int64_t(y), int64_t(width), int64_t(height), int64_t(level), int64_t(bytesPerRow)};
    // Uploads to smaller levels are logged but not stored.
    if (level != 0 || bytes == nullptr)
        return;
    for (uint64_t row = 0; row < height && y + row < m_Descriptor.height; ++row)
    {
        // Clipped as in the longer form: a region starting right of the texture copies zero
        // pixels, and one crossing the edge copies the part inside.
        const uint64_t copyPixels = x < m_Descriptor.width ? std::min(width, m_Descriptor.width - x) : 0;
        std::memcpy(m_Pixels.data() + ((y + row) * m_Descriptor.width + x) * m_PixelBytes,
                    static_cast<const uint8_t*>(bytes) + row * bytesPerRow, copyPixels * m_PixelBytes);
    }
}

// Reads from the one level stored; the level argument is just logged. The buffer must hold height
// rows set bytesPerRow apart, the last at least width pixels long.
void MetalTexture::getBytes(void* bytes, uint64_t bytesPerRow, uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t level)
{
    Record("getBytes:bytesPerRow:fromRegion:mipmapLevel:").ints = {int64_t(bytesPerRow), int64_t(x), int64_t(y), int64_t(width),
                                                                    int64_t(height), int64_t(level)};
    for (uint64_t row = 0; row < height; ++row)
    {
        uint8_t* out = static_cast<uint8_t*>(bytes) + row * bytesPerRow;
        // Clearing the row first makes pixels outside the texture read as zero and leaves no old
        // buffer content among them. With a texture 4 wide, reading 2 pixels from x 3 gives pixel
        // 3 and then a zero pixel. Padding beyond the width is not touched.
        std::memset(out, 0, width * m_PixelBytes);
        if (y + row >= m_Descriptor.height || x >= m_Descriptor.width)
            continue;
        const uint64_t copyPixels = std::min(width, m_Descriptor.width - x);
        std::memcpy(out, m_Pixels.data() + ((y + row) * m_Descriptor.width + x) * m_PixelBytes, copyPixels * m_PixelBytes);
    }
}

MetalDepthStencilState::MetalDepthStencilState(const MetalDepthStencilDescriptor& d) : MetalObject("depthStencilState"), descriptor(d)
{
}

// Copies the vertex layout by value, so later edits to the caller's vertex descriptor do not reach
// this copy. Without one, a default layout is held, and readers need no null check.
MetalRenderPipelineState::MetalRenderPipelineState(const MetalRenderPipelineDescriptor& d)
    : MetalObject("pipeline"), descriptor(d),
      vertexDescriptor(d.vertexDescriptor != nullptr ? *d.vertexDescriptor : MetalVertexDescriptor())
{
}

std::shared_ptr<MetalFunction> MetalLibrary::newFunctionWithName(const std::string& name)
{
    Record("newFunctionWithName:").text = name;
    // The source is searched as text, not compiled: the name must be followed directly by an
    // opening bracket. "vs" is found in "vs(" but not in "vs (", and also matches the end of a
    // longer name such as "myvs(".
    if (m_Source.find(name + "(") == std::string::npos)
        return nullptr;
    return std::make_shared<MetalFunction>(name);
}

// Marks the encoder ended. The state and draw calls below do not look at that mark, so a call made
// too late is still logged, and a test finds it by its place after endEncoding.
void MetalCommandEncoder::endEncoding()
{
    Record("endEncoding");
    m_Ended = true;
}

void MetalRenderCommandEncoder::setViewport(double x, double y, double width, double height, double znear, double zfar)
{
    Record("setViewport:").reals = {x, y, width, height, znear, zfar};
}

void MetalRenderCommandEncoder::setScissorRect(uint64_t x, uint64_t y, uint64_t width, uint64_t height)
{
    // Unsigned arguments are cast because a braced list refuses a narrowing conversion. A value
    // above the signed range shows up negative, the largest 64-bit one as -1.
    Record("setScissorRect:").ints = {int64_t(x), int64_t(y), int64_t(width), int64_t(height)};
}

void MetalRenderCommandEncoder::setRenderPipelineState(const std::shared_ptr<MetalRenderPipelineState>& state)
{
    Record("setRenderPipelineState:").object = state.get();
}

void MetalRenderCommandEncoder::setDepthStencilState(const std::shared_ptr<MetalDepthStencilState>& state)
{
    Record("setDepthStencilState:").object = state.get();
}

// A 32-bit value widens without loss, so it needs no cast here.
void MetalRenderCommandEncoder::setStencilReferenceValue(uint32_t value) { Record("setStencilReferenceValue:").ints = {value}; }
void MetalRenderCommandEncoder::setCullMode(uint64_t mode) { Record("setCullMode:").ints = {int64_t(mode)}; }
void MetalRenderCommandEncoder::setFrontFacingWinding(uint64_t winding) { Record("setFrontFacingWinding:").ints = {int64_t(winding)}; }

void MetalRenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    Record("setDepthBias:slopeScale:clamp:").reals = {bias, slopeScale, clamp};
}

void MetalRenderCommandEncoder::setTriangleFillMode(uint64_t mode) { Record("setTriangleFillMode:").ints = {int64_t(mode)}; }

// The buffer goes to object and the numbers to ints as offset, then index. A null buffer is logged
// as a null object, which is how an unbinding looks in the log.
void MetalRenderCommandEncoder::setVertexBuffer(const std::shared_ptr<MetalBuffer>& buffer, uint64_t offset, uint64_t index)
{
    MetalCall& call = Record("setVertexBuffer:offset:atIndex:");
    call.object = buffer.get();
    call.ints = {int64_t(offset), int64_t(index)};
}

void MetalRenderCommandEncoder::setFragmentBuffer(const std::shared_ptr<MetalBuffer>& buffer, uint64_t offset, uint64_t index)
{
    MetalCall& call = Record("setFragmentBuffer:offset:atIndex:");
    call.object = buffer.get();
    call.ints = {int64_t(offset), int64_t(index)};
}

// With no offset, the slot index is ints[0] here and for samplers, whereas the buffer calls have
// it in ints[1].
void MetalRenderCommandEncoder::setVertexTexture(const std::shared_ptr<MetalTexture>& texture, uint64_t index)
{
    MetalCall& call = Record("setVertexTexture:atIndex:");
    call.object = texture.get();
    call.ints = {int64_t(index)};
}

void MetalRenderCommandEncoder::setFragmentTexture(const std::shared_ptr<MetalTexture>& texture, uint64_t index)
{
    MetalCall& call = Record("setFragmentTexture:atIndex:");
    call.object = texture.get();
    call.ints = {int64_t(index)};
}

void MetalRenderCommandEncoder::setVertexSamplerState(const std::shared_ptr<MetalSamplerState>& sampler, uint64_t index)
{
    MetalCall& call = Record("setVertexSamplerState:atIndex:");
    call.object = sampler.get();
    call.ints = {int64_t(index)};
}

void MetalRenderCommandEncoder::setFragmentSamplerState(const std::shared_ptr<MetalSamplerState>& sampler, uint64_t index)
{
    MetalCall& call = Record("setFragmentSamplerState:atIndex:");
    call.object = sampler.get();
    call.ints = {int64_t(index)};
}

// object is the index buffer; ints holds primitive, index count, index type and buffer offset in
// that order. Vertex buffers are not repeated here, so they are found in the setVertexBuffer
// entries before the draw.
void MetalRenderCommandEncoder::drawIndexedPrimitives(uint64_t primitive, uint64_t indexCount, uint64_t indexType,
                                                      const std::shared_ptr<MetalBuffer>& indexBuffer, uint64_t indexBufferOffset)
{
    MetalCall& call = Record("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:");
    call.object = indexBuffer.get();
    call.ints = {int64_t(primitive), int64_t(indexCount), int64_t(indexType), int64_t(indexBufferOffset)};
}

void MetalRenderCommandEncoder::drawPrimitives(uint64_t primitive, uint64_t vertexStart, uint64_t vertexCount)
{
    Record("drawPrimitives:vertexStart:vertexCount:").ints = {int64_t(primitive), int64_t(vertexStart), int64_t(vertexCount)};
}

void MetalBlitCommandEncoder::generateMipmapsForTexture(const std::shared_ptr<MetalTexture>& texture)
{
    Record("generateMipmapsForTexture:").object = texture.get();
}

// Logs the call, then copies pixels between the base levels. The slice numbers are logged but do
// not choose any storage.
void MetalBlitCommandEncoder::copyFromTexture(const std::shared_ptr<MetalTexture>& source, uint64_t sourceSlice, uint64_t sourceLevel,
                                              uint64_t originX, uint64_t originY, uint64_t width, uint64_t height,
                                              const std::shared_ptr<MetalTexture>& destination, uint64_t destinationSlice,
                                              uint64_t destinationLevel, uint64_t destinationX, uint64_t destinationY)
{
    MetalCall& call = Record("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:"
                             "destinationLevel:destinationOrigin:");
    // object is the destination texture; the source is not put in the entry.
    call.object = destination.get();
    call.ints = {int64_t(sourceSlice), int64_t(sourceLevel), int64_t(originX), int64_t(originY), int64_t(width), int64_t(height),
                 int64_t(destinationSlice), int64_t(destinationLevel), int64_t(destinationX), int64_t(destinationY)};
    // Pixels are copied byte for byte with no format conversion, so both textures need the same
    // pixel size, and levels other than 0 have no storage.
    if (source == nullptr || destination == nullptr || sourceLevel != 0 || destinationLevel != 0 ||
        source->pixelBytes() != destination->pixelBytes())
        return;
    std::vector<uint8_t> rows(width * height * source->pixelBytes());
    // The recorded copy goes through the two textures' own pixel accessors; it records no further calls.
    const uint64_t bpp = source->pixelBytes();
    for (uint64_t row = 0; row < height; ++row)
        for (uint64_t column = 0; column < width; ++column)
        {
            const uint64_t sx = originX + column, sy = originY + row, dx = destinationX + column, dy = destinationY + row;
            // Each pixel is checked against both textures, so a region crossing an edge is clipped
            // instead of refused. Copying 4 columns to x 1 of a texture 2 wide keeps the first and
            // skips the other three.
            if (sx >= source->width() || sy >= source->height() || dx >= destination->width() || dy >= destination->height())
                continue;
            std::memcpy(destination->pixels().data() + (dy * destination->width() + dx) * bpp,
                        source->pixels().data() + (sy * source->width() + sx) * bpp, bpp);
        }
}

std::shared_ptr<MetalRenderCommandEncoder> MetalCommandBuffer::renderCommandEncoderWithDescriptor(const MetalRenderPassDescriptor& pass)
{
    auto encoder = std::make_shared<MetalRenderCommandEncoder>(pass);
    // The entry's target is the command buffer and its object the new encoder. Searching with that
    // encoder as target then gives the calls made in this pass.
    Record("renderCommandEncoderWithDescriptor:").object = encoder.get();
    m_Encoders.push_back(encoder);
    return encoder;
}

std::shared_ptr<MetalBlitCommandEncoder> MetalCommandBuffer::blitCommandEncoder()
{
    auto encoder = std::make_shared<MetalBlitCommandEncoder>();
    Record("blitCommandEncoder").object = encoder.get();
    m_Encoders.push_back(encoder);
    return encoder;
}

void MetalCommandBuffer::presentDrawable(const std::shared_ptr<MetalDrawable>& drawable) { Record("presentDrawable:").object = drawable.get(); }

// Handlers are held until Complete runs, and then called in the order they were added.
void MetalCommandBuffer::addCompletedHandler(std::function<void()> handler)
{
    Record("addCompletedHandler:");
    m_Handlers.push_back(std::move(handler));
}

// Committing does not complete the buffer: no handler runs here. That lets a test hold work in
// flight and finish it later through Complete or waitUntilCompleted.
void MetalCommandBuffer::commit()
{
    Record("commit");
    m_Committed = true;
}

// Nothing runs in the background, so the wait finishes the buffer itself, and the handlers run on
// the calling thread before it returns.
void MetalCommandBuffer::waitUntilCompleted()
{
    Record("waitUntilCompleted");
    Complete();
}

void MetalCommandBuffer::Complete()
{
    if (m_Completed)
        return;
    // Set before the handlers run, so that one which waits on this same buffer returns at once
    // instead of running them all again. A second Complete likewise does nothing.
    m_Completed = true;
    for (auto& handler : m_Handlers)
        handler();
}

std::shared_ptr<MetalCommandBuffer> MetalCommandQueue::commandBuffer()
{
    auto buffer = std::make_shared<MetalCommandBuffer>();
    Record("commandBuffer").object = buffer.get();
    m_Buffers.push_back(buffer);
    return buffer;
}

std::shared_ptr<MetalCommandQueue> MetalDevice::newCommandQueue()
{
    auto queue = std::make_shared<MetalCommandQueue>();
    Record("newCommandQueue").object = queue.get();
    return queue;
}

std::shared_ptr<MetalBuffer> MetalDevice::newBufferWithBytes(const void* bytes, uint64_t length, uint64_t options)
{
    auto buffer = std::make_shared<MetalBuffer>(length);
    // The data is copied, so the caller may free its own right after. The entry keeps the length
    // and options but not the content, which is read from the buffer.
    if (bytes != nullptr && length > 0)
        std::memcpy(buffer->contents(), bytes, length);
    MetalCall& call = Record("newBufferWithBytes:length:options:");
    call.object = buffer.get();
    call.ints = {int64_t(length), int64_t(options)};
    return buffer;
}

std::shared_ptr<MetalBuffer> MetalDevice::newBufferWithLength(uint64_t length, uint64_t options)
{
    auto buffer = std::make_shared<MetalBuffer>(length);
    MetalCall& call = Record("newBufferWithLength:options:");
    call.object = buffer.get();
    call.ints = {int64_t(length), int64_t(options)};
    return buffer;
}

std::shared_ptr<MetalTexture> MetalDevice::newTextureWithDescriptor(const MetalTextureDescriptor& descriptor)
{
    // When the device is set to fail textures, this stays null; the attempt is still logged, with
    // a null object, and the caller gets null.
    std::shared_ptr<MetalTexture> texture;
    if (!m_FailTextures)
        texture = std::make_shared<MetalTexture>(descriptor);
    MetalCall& call = Record("newTextureWithDescriptor:");
    call.object = texture.get();
    call.ints = {int64_t(descriptor.textureType), int64_t(descriptor.pixelFormat), int64_t(descriptor.width),
                 int64_t(descriptor.height), int64_t(descriptor.depth), int64_t(descriptor.mipmapLevelCount),
                 int64_t(descriptor.sampleCount)};
    return texture;
}

std::shared_ptr<MetalSamplerState> MetalDevice::newSamplerStateWithDescriptor(const MetalSamplerDescriptor& descriptor)
{
    auto sampler = std::make_shared<MetalSamplerState>(descriptor);
    Record("newSamplerStateWithDescriptor:").object = sampler.get();
    m_Samplers.push_back(sampler);
    return sampler;
}

std::shared_ptr<MetalDepthStencilState> MetalDevice::newDepthStencilStateWithDescriptor(const MetalDepthStencilDescriptor& descriptor)
{
    // Copying the descriptor alone would still share its two stencil descriptors through their
    // pointers. Each one present is cloned, so a caller may reuse and change its own for the next
    // state without altering this one.
    MetalDepthStencilDescriptor copy = descriptor;
    if (copy.frontFaceStencil != nullptr)
        copy.frontFaceStencil = std::make_shared<MetalStencilDescriptor>(*copy.frontFaceStencil);
    if (copy.backFaceStencil != nullptr)
        copy.backFaceStencil = std::make_shared<MetalStencilDescriptor>(*copy.backFaceStencil);
    auto state = std::make_shared<MetalDepthStencilState>(copy);
    Record("newDepthStencilStateWithDescriptor:").object = state.get();
    m_DepthStencilStates.push_back(state);
    return state;
}

std::shared_ptr<MetalRenderPipelineState> MetalDevice::newRenderPipelineStateWithDescriptor(const MetalRenderPipelineDescriptor& descriptor,
                                                                                            MetalError* error)
{
    // Logged before the outcome is known, so refused pipelines appear too. Nothing may be recorded
    // between here and the write to call.object, or the reference would no longer hold.
    MetalCall& call = Record("newRenderPipelineStateWithDescriptor:error:");
    // A missing vertex function is refused even when no failure was asked for; a missing fragment
    // function is accepted.
    if (m_FailPipelines || descriptor.vertexFunction == nullptr)
    {
        // The error argument is optional. It is written to on failure and otherwise left as the
        // caller passed it.
        if (error != nullptr)
        {
            error->set = true;
            error->localizedDescription = m_FailPipelines ? "Pipeline creation refused" : "No vertex function";
            error->localizedFailureReason = "The recorder was asked to fail";
        }
        return nullptr;
    }
    auto state = std::make_shared<MetalRenderPipelineState>(descriptor);
    call.object = state.get();
    m_Pipelines.push_back(state);
    return state;
}

std::shared_ptr<MetalLibrary> MetalDevice::newLibraryWithSource(const std::string& source, MetalError* error)
{
    Record("newLibraryWithSource:options:error:").text = source;
    // Empty source is the one text refused; other text gives a library, whatever it contains.
    if (source.empty())
    {
        if (error != nullptr)
        {
            error->set = true;
            error->localizedDescription = "Empty source";
        }
        return nullptr;
    }
    // A warning fills in the error and still returns a library, as Metal does. Callers must
    // therefore judge success by the returned pointer and not by error->set.
    if (!m_WarningDescription.empty() && error != nullptr)
    {
        error->set = true;
        error->localizedDescription = m_WarningDescription;
        error->localizedFailureReason = m_WarningReason;
    }
    auto library = std::make_shared<MetalLibrary>(source);
    m_Libraries.push_back(library);
    return library;
}

void MetalLayer::setDevice(const std::shared_ptr<MetalDevice>& device)
{
    m_Device = device;
    Record("setDevice:").object = device.get();
}

void MetalLayer::setPixelFormat(uint64_t format)
{
    m_PixelFormat = format;
    Record("setPixelFormat:").ints = {int64_t(format)};
}

void MetalLayer::setFramebufferOnly(bool value)
{
    m_FramebufferOnly = value;
    // A flag is logged as 1 or 0.
    Record("setFramebufferOnly:").ints = {value};
}

void MetalLayer::setPresentsWithTransaction(bool value)
{
    m_PresentsWithTransaction = value;
    Record("setPresentsWithTransaction:").ints = {value};
}

void MetalLayer::setDrawsAsynchronously(bool value)
{
    m_DrawsAsynchronously = value;
    Record("setDrawsAsynchronously:").ints = {value};
}

void MetalLayer::setBackgroundColor(double r, double g, double b, double a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
    Record("setBackgroundColor:").reals = {r, g, b, a};
}

// Takes effect at the next nextDrawable, which sizes its texture from these values; drawables
// already handed out keep their size.
void MetalLayer::setDrawableSize(double width, double height)
{
    m_DrawableWidth = width;
    m_DrawableHeight = height;
    Record("setDrawableSize:").reals = {width, height};
}

std::shared_ptr<MetalDrawable> MetalLayer::nextDrawable()
{
    MetalCall& call = Record("nextDrawable");
    // A layer without a device gives no drawable, nor does one told to withhold them. The request
    // is logged first, so a test can count failed tries as well.
    if (m_Withhold || m_Device == nullptr)
        return nullptr;
    std::shared_ptr<MetalTexture> texture;
    // A textureless layer still gives a drawable, but with a null texture, a separate case for the
    // caller to handle.
    if (!m_Textureless)
    {
        MetalTextureDescriptor descriptor;
        descriptor.pixelFormat = m_PixelFormat;
        // Fractions are cut off, so 640.9 gives 640 pixels. A size of zero or below becomes 1, so
        // that a layer not yet sized still gets a texture.
        descriptor.width = m_DrawableWidth > 0.0 ? uint64_t(m_DrawableWidth) : 1;
        descriptor.height = m_DrawableHeight > 0.0 ? uint64_t(m_DrawableHeight) : 1;
        texture = std::make_shared<MetalTexture>(descriptor);
    }
    auto drawable = std::make_shared<MetalDrawable>(texture);
    call.object = drawable.get();
    return drawable;
}

bool MetalBundle::load()
{
    Record("load");
    m_Loaded = true;
    return true;
}

void MetalBundle::unload()
{
    Record("unload");
    m_Loaded = false;
}

// Looks the name up by exact match. A found class is a new object each time, so two lookups of one
// name are told alike by name and not by pointer; an unknown name is logged and gives null.
std::shared_ptr<MetalClass> MetalBundle::classNamed(const std::string& name)
{
    static const char* const kKnown[] = {"MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor",
                                         "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor",
                                         "MTLRenderPassAttachmentDescriptor", "MTLRenderPassColorAttachmentDescriptor",
                                         "MTLRenderPassDepthAttachmentDescriptor", "MTLRenderPassStencilAttachmentDescriptor",
                                         "MTLSamplerDescriptor", "MTLVertexDescriptor", "MTLVertexAttributeDescriptor",
                                         "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor", "CAMetalLayer"};
    MetalCall& call = Record("classNamed:");
    call.text = name;
    for (const char* known : kKnown)
        if (name == known)
        {
            auto cls = std::make_shared<MetalClass>(name);
            call.object = cls.get();
            return cls;
        }
    return nullptr;
}

MetalBundle::DeviceCreator MetalBundle::lookupFunction(const std::string& name)
{
    Record("lookupFunction:").text = name;
    // The function is found only in a bundle whose path names Metal.framework, so looking for it
    // in another framework's bundle gives null as a missing symbol would.
    if (name == "MTLCreateSystemDefaultDevice" && m_Path.find("Metal.framework") != std::string::npos)
        return &MetalCreateSystemDefaultDevice;
    return nullptr;
}

std::shared_ptr<MetalBundle> MetalBundleWithPath(const std::string& path)
{
    // The path must begin with the system frameworks folder; having it further along does not
    // count. A refused path returns here, before anything is logged.
    if (path.rfind("/System/Library/Frameworks/", 0) != 0)
        return nullptr;
    auto bundle = std::make_shared<MetalBundle>(path);
    // Built by hand because this is a free function with no object to record on; the new bundle
    // serves as the target.
    MetalCall call;
    call.target = bundle.get();
    call.selector = "bundleWithPath:";
    call.text = path;
    g_MetalCalls.push_back(std::move(call));
    return bundle;
}

// Hands out the same shared device each time, or null when none was set, which lets a test play a
// machine without Metal. The call is logged either way.
std::shared_ptr<MetalDevice> MetalCreateSystemDefaultDevice()
{
    MetalCall call;
    call.selector = "MTLCreateSystemDefaultDevice";
    call.object = g_MetalSystemDevice.get();
    g_MetalCalls.push_back(std::move(call));
    return g_MetalSystemDevice;
}

// Not logged. The recorder shares ownership until another device or null is set.
void SetMetalSystemDefaultDevice(std::shared_ptr<MetalDevice> device) { g_MetalSystemDevice = std::move(device); }
