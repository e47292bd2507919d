// Uploads queued by a real loading thread and drained by the main thread, with the 512 KiB rule that
// keeps the loader waiting while a large batch uploads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "TextureTestSupport.h"

namespace
{
using PendingTextureUploadTest = TextureTest;

// The loading thread's side: queues each texture as a loaded object is handed over.
struct PendingUploadLoader
{
    std::vector<Texture2D*> textures;
    std::atomic<bool> finished{false};

    static void* Run(void* self)
    {
        auto* loader = static_cast<PendingUploadLoader*>(self);
        for (Texture2D* texture : loader->textures)
            texture->PostLoadOnLoadingThread();
        loader->finished.store(true);
        return nullptr;
    }
};

// Whether another thread can take the queue lock while the caller is inside the upload. A loading
// thread may hold the lock for a moment to queue its next texture, so the probe tries again for up to
// a tenth of a second; a lock the uploading thread keeps is never taken.
bool PendingQueueFreeForAnotherThread()
{
    struct Probe
    {
        bool acquired = false;
        static void* Run(void* self)
        {
            auto* probe = static_cast<Probe*>(self);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            do
            {
                probe->acquired = GetPendingTextureUploadMutex().TryLock();
                if (!probe->acquired)
                    std::this_thread::yield();
            } while (!probe->acquired && std::chrono::steady_clock::now() < deadline);
            if (probe->acquired)
                GetPendingTextureUploadMutex().Unlock();
            return nullptr;
        }
    } probe;
    Thread thread;
    thread.StartThread(&Probe::Run, &probe);
    thread.Join(false);
    return probe.acquired;
}

size_t PendingUploadsOf(const RecordingTextureDevice& device, TextureID id)
{
    size_t count = 0;
    for (const RecordedTextureUpload& upload : device.uploads)
        count += upload.texture == id ? 1 : 0;
    return count;
}

TEST_F(PendingTextureUploadTest, TexturesQueuedWhileLoadingAreUploadedOnceEach)
{
    PendingUploadLoader loader;
    for (int i = 0; i < 12; ++i)
        loader.textures.push_back(MakeTexture2D(16, 16, kTexFormatRGBA32, false));
    std::vector<bool> lockFree;
    device->onUpload2D = [&] { lockFree.push_back(PendingQueueFreeForAnotherThread()); };

    Thread thread;
    thread.StartThread(&PendingUploadLoader::Run, &loader);
    while (!loader.finished.load())
        ProcessPendingTextureUploads();
    thread.Join(false);
    ProcessPendingTextureUploads();

    for (Texture2D* texture : loader.textures)
    {
        EXPECT_EQ(PendingUploadsOf(*device, texture->GetTextureID()), 1u);
        EXPECT_TRUE(texture->IsUploaded());
    }
    ASSERT_EQ(lockFree.size(), 12u);
    for (bool free : lockFree)
        EXPECT_TRUE(free) << "small batches release the loader before uploading";
    device->uploads.clear();
    ProcessPendingTextureUploads();
    EXPECT_TRUE(device->uploads.empty());
}

TEST_F(PendingTextureUploadTest, BatchesAboveHalfAMegabyteKeepTheQueueLockedWhileUploading)
{
    struct Case
    {
        int count, side;
        bool lockedDuringUpload;
    };
    // 256 x 256 RGBA32 is 256 KiB: two make exactly 512 KiB, three exceed it.
    const Case cases[] = {{2, 256, false}, {3, 256, true}, {1, 512, true}};
    for (const Case& c : cases)
    {
        PendingUploadLoader loader;
        for (int i = 0; i < c.count; ++i)
            loader.textures.push_back(MakeTexture2D(c.side, c.side, kTexFormatRGBA32, false));
        Thread thread;
        thread.StartThread(&PendingUploadLoader::Run, &loader);
        thread.Join(false);

        std::vector<bool> lockFree;
        device->onUpload2D = [&] { lockFree.push_back(PendingQueueFreeForAnotherThread()); };
        ProcessPendingTextureUploads();
        device->onUpload2D = nullptr;
        ASSERT_EQ(lockFree.size(), size_t(c.count));
        for (bool free : lockFree)
            EXPECT_EQ(free, !c.lockedDuringUpload) << c.count << " of " << c.side;
        EXPECT_TRUE(PendingQueueFreeForAnotherThread());
    }
}

// An upload on the main thread after the texture was queued fulfils the queued one: draining the queue
// then sends nothing, so what was drawn into the device texture since (a font's glyphs) stays. Queued
// again after that, it uploads again.
TEST_F(PendingTextureUploadTest, ATextureUploadedSinceItWasQueuedIsNotUploadedAgain)
{
    PendingUploadLoader loader;
    loader.textures = {MakeTexture2D(8, 8, kTexFormatRGBA32, false), MakeTexture2D(8, 8, kTexFormatRGBA32, false)};
    Thread thread;
    thread.StartThread(&PendingUploadLoader::Run, &loader);
    thread.Join(false);
    loader.textures[0]->Apply(false, false);
    device->uploads.clear();
    ProcessPendingTextureUploads();
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_EQ(device->uploads[0].texture, loader.textures[1]->GetTextureID());

    device->uploads.clear();
    loader.textures = {loader.textures[0]};
    loader.finished.store(false);
    Thread again;
    again.StartThread(&PendingUploadLoader::Run, &loader);
    again.Join(false);
    ProcessPendingTextureUploads();
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_EQ(device->uploads[0].texture, loader.textures[0]->GetTextureID());
}

TEST_F(PendingTextureUploadTest, TextureDestroyedWhileQueuedIsSkipped)
{
    PendingUploadLoader loader;
    loader.textures = {MakeTexture2D(8, 8, kTexFormatRGBA32, false), MakeTexture2D(8, 8, kTexFormatRGBA32, false)};
    Thread thread;
    thread.StartThread(&PendingUploadLoader::Run, &loader);
    thread.Join(false);
    const TextureID survivor = loader.textures[1]->GetTextureID();
    DestroyObjectNow(loader.textures[0]);
    ProcessPendingTextureUploads();
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_EQ(device->uploads[0].texture, survivor);
}

TEST_F(PendingTextureUploadTest, LoadingDrainsTheQueueThroughTheInstalledFunction)
{
    ASSERT_EQ(GetPendingTextureUploadsFunction(), &ProcessPendingTextureUploads);
    PendingUploadLoader loader;
    loader.textures = {MakeTexture2D(8, 8, kTexFormatRGBA32, false)};
    Thread thread;
    thread.StartThread(&PendingUploadLoader::Run, &loader);
    thread.Join(false);
    UploadPendingTextures();
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_EQ(device->uploads[0].texture, loader.textures[0]->GetTextureID());
}
} // namespace
