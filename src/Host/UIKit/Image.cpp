/*
 * Loads PNG pictures from the application bundle or a path, wraps them with an orientation, and
 * draws them into the current graphics context. Lookups by name go through one process-wide map
 * guarded by a mutex; pictures loaded by path or wrapped directly bypass it. The map holds a
 * reference of its own, so an entry outlives its users until the cache is cleared or unused
 * entries are released.
 */
#include "Host/UIKit/Image.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/Foundation/Bundle.h"

#include <map>
#include <mutex>
#include <numbers>

namespace ui {

namespace {

std::mutex g_cacheMutex;
// Built on first use, so a lookup made during static initialisation still finds a constructed map.
// Callers hold g_cacheMutex for as long as they use the reference.
std::map<std::string, ns::Ref<Image>>& cache()
{
    static std::map<std::string, ns::Ref<Image>> images;
    return images;
}

} // namespace

ns::Ref<Image> Image::imageNamed(const std::string& name)
{
    {
        std::lock_guard lock(g_cacheMutex);
        auto it = cache().find(name);
        if (it != cache().end())
            return it->second;
    }
    std::string base = name;
    // The length test leaves a bare ".png" as it is; "ball.png" becomes "ball", since
    // pathForResource gets the extension separately.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
        base.resize(base.size() - 4);
    std::string path = ns::Bundle::main().pathForResource(base, "png");
    if (path.empty())
        return nullptr;
    // The lock is not held while the file is decoded, so lookups of other names need not wait for
    // it.
    ns::Ref<Image> image = imageWithContentsOfFile(path);
    // Failures are not stored: releaseUnusedCachedImages dereferences every entry, and a missing
    // name is simply looked up again next time. The key is the name as given, so "ball" and
    // "ball.png" are separate entries.
    if (image) {
        std::lock_guard lock(g_cacheMutex);
        cache()[name] = image;
    }
    return image;
}

ns::Ref<Image> Image::imageWithContentsOfFile(const std::string& path)
{
    ns::Ref<cg::Image> cgImage = cg::Image::createWithPNGFile(path);
    if (!cgImage)
        return nullptr;
    return imageWithCGImage(cgImage);
}

ns::Ref<Image> Image::imageWithCGImage(const ns::Ref<cg::Image>& image, ImageOrientation orientation)
{
    if (!image)
        return nullptr;
    return ns::make<Image>(image, orientation);
}

void Image::clearCache()
{
    std::lock_guard lock(g_cacheMutex);
    cache().clear();
}

void Image::releaseUnusedCachedImages()
{
    // A count of one is the cache's own reference; it can only grow through the cache, under
    // this lock.
    std::lock_guard lock(g_cacheMutex);
    std::erase_if(cache(), [](const auto& entry) { return entry.second->retainCount() == 1; });
}

Size Image::size() const
{
    float w = static_cast<float>(m_image->width()), h = static_cast<float>(m_image->height());
    switch (m_orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return {h, w};
    default:
        return {w, h};
    }
}

void Image::drawAtPoint(Point point, cg::BlendMode mode, float alpha) const
{
    drawInRect({point, size()}, mode, alpha);
}

void Image::drawInRect(const Rect& rect, cg::BlendMode mode, float alpha) const
{
    cg::Context* ctx = cg::currentContext();
    if (!ctx)
        return;
    // The blend mode, alpha and transforms below last only until the matching restore, so later
    // drawing in this context is unaffected.
    ctx->saveGState();
    ctx->setBlendMode(mode);
    ctx->setAlpha(alpha);
    // drawImage draws upright in y-up space; views are y down, so flip about the rect.
    ctx->translateCTM(rect.x(), rect.y() + rect.height());
    ctx->scaleCTM(1, -1);
    float w = rect.width(), h = rect.height();
    switch (m_orientation) {
    case ImageOrientation::Down:
        ctx->translateCTM(w, h);
        ctx->rotateCTM(std::numbers::pi_v<float>);
        break;
    // The quarter turn maps (x, y) to (w - y, x). For a 200 by 100 rect the picture is drawn as
    // 100 by 200, and its far corner (100, 200) lands on (0, 100), inside the rect. The shift
    // needs the rect's own width, so the swap comes last.
    case ImageOrientation::Left:
        ctx->translateCTM(w, 0);
        ctx->rotateCTM(std::numbers::pi_v<float> / 2);
        std::swap(w, h);
        break;
    case ImageOrientation::Right:
        ctx->translateCTM(0, h);
        ctx->rotateCTM(-std::numbers::pi_v<float> / 2);
        std::swap(w, h);
        break;
    case ImageOrientation::UpMirrored:
        ctx->translateCTM(w, 0);
        ctx->scaleCTM(-1, 1);
        break;
    case ImageOrientation::DownMirrored:
        ctx->translateCTM(0, h);
        ctx->scaleCTM(1, -1);
        break;
    default:
        break;
    }
    ctx->drawImage(cg::makeRect(0, 0, w, h), m_image.get());
    ctx->restoreGState();
}

} // namespace ui
