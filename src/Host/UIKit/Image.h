#pragma once
// A platform image: a Core Graphics image with a size in points (one pixel per point) and
// an orientation. Named images come from the application bundle and are cached by name.

#include "Host/CoreGraphics/Image.h"
#include "Host/UIKit/Geometry.h"

#include <string>

namespace ui {

enum class ImageOrientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7
};

class Image : public ns::Object
{
public:
    // "<name>" or "<name>.png" from the bundle; null when missing. Cached: the same name
    // gives the same image while anything holds it (see releaseUnusedCachedImages).
    static ns::Ref<Image> imageNamed(const std::string& name);
    static ns::Ref<Image> imageWithContentsOfFile(const std::string& path);
    static ns::Ref<Image> imageWithCGImage(const ns::Ref<cg::Image>& image,
                                           ImageOrientation orientation = ImageOrientation::Up);
    static void clearCache();
    // Lets go of the cached images nothing outside the cache holds: a decoded full-screen
    // picture is 600 KB, and a screen that was left may never be shown again (a later
    // imageNamed decodes it anew).
    static void releaseUnusedCachedImages();

    cg::Image* CGImage() const { return m_image.get(); }
    Size size() const;
    ImageOrientation imageOrientation() const { return m_orientation; }

    // Into the current context (y down, as in views).
    void drawAtPoint(Point point, cg::BlendMode mode = cg::kBlendModeNormal, float alpha = 1) const;
    void drawInRect(const Rect& rect, cg::BlendMode mode = cg::kBlendModeNormal, float alpha = 1) const;

    Image(ns::Ref<cg::Image> image, ImageOrientation orientation)
        : m_image(std::move(image)), m_orientation(orientation)
    {}

private:
    ns::Ref<cg::Image> m_image;
    ImageOrientation m_orientation = ImageOrientation::Up;
};

} // namespace ui
