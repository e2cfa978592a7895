#pragma once
// An off-screen Quartz bitmap of power-of-two pixel size (grey or RGB, with or without alpha)
// that is drawn into with the Quartz calls while bound, and copied into a texture.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Host/Foundation/Object.h"

#include <cstdint>
#include <vector>

namespace cg {
class Context;
}
class Texture2D;

class QuartzOffscreenBuffer : public onSmartObject
{
public:
    static onPointer<QuartzOffscreenBuffer> Create(int width, int height, bool grey, bool alpha);
    ~QuartzOffscreenBuffer() override;

    // Pushes the buffer's context on the calling thread's context stack; Unbind pops it.
    void Bind();
    void Unbind();

    // A texture of the whole pixel memory: format 8 grey with alpha, 6 grey, 1 RGB with alpha,
    // 5 RGB; content size (width, height). The buffer stays usable.
    ns::Ref<Texture2D> GenerateTexture2DFromData() const;

    int getPixelWidth() const { return mPixelWidth; }
    int getPixelHeight() const { return mPixelHeight; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    cg::Context* getContext() const { return mContext.get(); }
    const uint8_t* getPixels() const { return mPixels.data(); }

private:
    QuartzOffscreenBuffer(int width, int height, bool grey, bool alpha);

    bool mGrey;
    bool mAlpha;
    int mPixelWidth;
    int mPixelHeight;
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
    ns::Ref<cg::Context> mContext;
};
