#pragma once
// Shared pieces of the menu kit tests: the fixed-step animation clock, a resource folder of
// small generated images (so skins and image views load by name without the art build), and
// rendering of a view tree to check pixels at known places.

#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Color.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/View.h"

#include <gtest/gtest.h>

#include <string>

namespace menukit_test {

// The generated resource folder (QUELM_RESOURCES points at it for the whole run).
std::string const& resourceFolder();
// Writes a solid image "<name>.png" of the size into the resource folder.
void writeSolidImage(std::string const& name, int width, int height, ui::Color const& color);
// A solid image in memory.
ns::Ref<ui::Image> solidImage(int width, int height, ui::Color const& color);

// Composites `root` (laid out first) into a 320 x 480 image and answers one pixel.
class Snapshot
{
public:
    explicit Snapshot(ui::View& root);
    ~Snapshot();
    ui::Color at(int x, int y) const;

private:
    struct Impl;
    Impl* mImpl;
};

bool near(ui::Color const& a, ui::Color const& b, float tolerance = 0.02f);

class MenuKitTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Advances the clocks (animation engine and run loop, both fixed-step in these tests) by
    // `seconds` in 1/60 s frames, ticking the engine and running the run loop's due calls.
    static void run(double seconds);
};

} // namespace menukit_test
