#pragma once
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PPtr.h"

// A Texture2D whose pixel data holds six square faces (images 0-5 of one block), uploaded as one
// cube device texture, with the source textures the faces were made from.
class Cubemap : public Texture2D
{
    QUARN_DECLARE_OBJECT_CLASS(Cubemap, Texture2D)
    DECLARE_TRANSFER_PASSES(override)
    explicit Cubemap(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Cubemap() override;

    int GetDimension() const override { return 4; }
    void SendPixelsToDevice(bool force) override;
    // The image count given is replaced by 6.
    bool ResetSizeAndFormat(int width, int height, TextureFormat format, uint32_t flags, int imageCount,
                            uintptr_t outsideTexture = 0) override;
    void RebuildMips() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
