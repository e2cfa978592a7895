// Menu kit: a list row's lite tree measured (as the table does for every row height) and a
// screen of rows drawn through one hosting view into a 320 x 480 bitmap.

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Host/CoreGraphics/Context.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A row like a ghost card: a picture, a name, a two-line description and a number on the right.
ns::Ref<UILiteView> makeRow(int index)
{
    std::vector<uint8_t> pixels(32 * 32 * 4, 200);
    auto picture = ui::Image::imageWithCGImage(cg::Image::createWithPremultipliedRGBA(
        pixels.data(), 32, 32, cg::ColorSpace::DeviceRGB, cg::kImageAlphaPremultipliedLast));
    auto row = ns::make<UILiteView>(ui::Rect{0, 0, 0, 0});
    row->addChild(ns::make<UILiteImageView>(ui::Rect{0, 0, 0, 0}, picture).get());
    row->addChild(ns::make<UILiteLabel>(ui::Rect{40, 0, 0, 0}, "Character " + std::to_string(index)).get());
    auto description = UILiteLabel::createWithMaxWidth(
        200, {40, 18}, "Forged a blade of fire and earth in the Smith, then won a duel in the arena.",
        ui::Font::systemFontOfSize(10), ui::Color::whiteColor());
    row->addChild(description.get());
    auto score = ns::make<UILiteLabel>(ui::Rect{5, 0, 0, 0}, std::to_string(1000 * index));
    score->setHorizontalAlignment(UILiteView::AlignRightOrBottom);
    row->addChild(score.get());
    return row;
}

void BM_RowHeight(benchmark::State& state)
{
    ns::Ref<UILiteView> row = makeRow(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(row->calcSmallestEncompassingFrameWithMaxWidth(242).height());
}
BENCHMARK(BM_RowHeight);

void BM_DrawScreenOfRows(benchmark::State& state)
{
    auto root = ns::make<UILiteView>(ui::Rect{0, 0, 0, 0});
    for (int i = 0; i < 8; ++i) {
        ns::Ref<UILiteView> row = makeRow(i);
        row->setFrame({10, static_cast<float>(i * 58), 0, 56});
        root->addChild(row.get());
    }
    auto wrapper = ns::make<UILiteWrapperView>(ui::Rect{0, 0, 320, 480}, root.get());
    ns::Ref<cg::Context> context =
        cg::Context::createBitmap(nullptr, 320, 480, 8, 0, cg::ColorSpace::DeviceRGB,
                                  cg::kImageAlphaPremultipliedFirst | cg::kBitmapByteOrder32Little);
    context->translateCTM(0, 480);
    context->scaleCTM(1, -1);
    cg::pushContext(context.get());
    for (auto _ : state)
        wrapper->drawRect(*context, {0, 0, 320, 480});
    cg::popContext();
}
BENCHMARK(BM_DrawScreenOfRows)->Unit(benchmark::kMicrosecond);

} // namespace
