#pragma once
#include <cstddef>
#include <cstdint>

#include "Classes/Quarn/TextureCache.h"

struct MediaFrame;

// One decoded or captured picture with its presentation time, holding its pixel buffer.
class SampleBuffer final : public TextureCacheObject
{
public:
    // Takes the frame's pixels; null when the frame has no accepted size.
    static SampleBuffer* FromFrame(MediaFrame& frame);
    PixelBuffer* imageBuffer() const { return m_ImageBuffer; }
    double presentationTime() const { return m_PresentationTime; }

private:
    SampleBuffer(PixelBuffer* buffer, double time) : m_ImageBuffer(buffer), m_PresentationTime(time) {}
    ~SampleBuffer() override { CFRelease(m_ImageBuffer); }
    PixelBuffer* m_ImageBuffer;
    double m_PresentationTime;
};

// What turns sample buffers into textures, for the video player and camera capture alike. The three
// references are owned.
struct CMVideoSampling
{
    TextureCache* cvTextureCache = nullptr;
    CacheTexture* cvTextureCacheTexture = nullptr;
    PixelBuffer* cvImageBuffer = nullptr;
};

void VideoSamplingInit(CMVideoSampling* sampling);
// Releases the pixel buffer, the cache texture and the cache, in that order.
void VideoSamplingRelease(CMVideoSampling* sampling);
// Uploads the sample's picture and answers its texture (0 when the upload failed); the size goes to
// the out values.
uintptr_t VideoSamplingSample(CMVideoSampling* sampling, SampleBuffer* buffer, size_t* width, size_t* height);
// The last upload's texture; 0 when there is none.
uintptr_t VideoSamplingLastTexture(CMVideoSampling* sampling);
