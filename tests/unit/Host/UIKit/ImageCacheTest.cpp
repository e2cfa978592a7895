#include "Host/UIKit/Image.h"

#include <cairo.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The bundle is found once per process, so its folder is set before any test runs: two small
// pictures stand for a screen's art.
class ImageBundle : public ::testing::Environment
{
public:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("quelm_ui_images_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (const char* name : {"kept.png", "left.png"}) {
            cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
            cairo_surface_write_to_png(picture, (dir / name).c_str());
            cairo_surface_destroy(picture);
        }
        ::setenv("QUELM_RESOURCES", dir.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};
const auto* const gBundle = ::testing::AddGlobalTestEnvironment(new ImageBundle);

TEST(ImageCache, ReleasesOnlyTheImagesNothingElseHolds)
{
    ui::Image::clearCache();
    ns::Ref<ui::Image> kept = ui::Image::imageNamed("kept");
    ASSERT_TRUE(kept);
    // Only the decoded pixels of "left" are held here, not its image: the cache alone holds that.
    ns::Ref<cg::Image> leftPixels(ui::Image::imageNamed("left")->CGImage());
    ASSERT_TRUE(leftPixels);
    EXPECT_EQ(ui::Image::imageNamed("left")->CGImage(), leftPixels.get()) << "cached until released";
    EXPECT_EQ(leftPixels->retainCount(), 2);

    ui::Image::releaseUnusedCachedImages();

    EXPECT_EQ(ui::Image::imageNamed("kept").get(), kept.get()) << "an image still held stays the one of its name";
    EXPECT_EQ(leftPixels->retainCount(), 1) << "the image nothing held is let go, with its pixels";
    ns::Ref<ui::Image> reloaded = ui::Image::imageNamed("left");
    ASSERT_TRUE(reloaded) << "a released name decodes anew";
    EXPECT_NE(reloaded->CGImage(), leftPixels.get());
    EXPECT_EQ(reloaded->size().width, 4);
    EXPECT_EQ(reloaded->size().height, 3);
    ui::Image::clearCache();
}

} // namespace
