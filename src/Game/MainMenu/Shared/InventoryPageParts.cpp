/*
 * Builds the pieces that item pages have in common as free functions without state: clear header
 * and footer views, and table rows made of lite views. The headers and the footer all go through
 * plainView, so they let the page behind them show. The row functions need the usable width in
 * whole points, so a page first passes its table width through contentWidth and hands the result
 * on.
 */
#include "Game/MainMenu/Shared/InventoryPageParts.h"

#include "Game/Block/BlockData.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/Label.h"
#include "Math/onMath.h"

namespace InventoryPageParts {

namespace {

// Only the size of `view` is used, its origin is dropped; `label` is placed in the header's own
// coordinates.
ns::Ref<ui::View> captionHeader(ui::Rect const& view, ui::Rect const& label, std::string const& text)
{
    ns::Ref<ui::View> header = plainView(view.width(), view.height());
    ns::Ref<ui::Label> caption = ui::Label::create(label);
    caption->setText(text);
    caption->setFont(ui::Font::boldSystemFontOfSize(14));
    caption->setTextColor(ui::Color::whiteColor());
    caption->setBackgroundColor(ui::Color::clearColor());
    header->addSubview(caption.get());
    return header;
}

} // namespace

int contentWidth(UISkin const& skin, float tableWidth)
{
    // The skin takes whole points, so a table 320.5 wide is asked about as 320.
    return skin.getMaxContentWidthForViewOfWidth(static_cast<int>(tableWidth));
}

ns::Ref<ui::View> plainView(float width, float height)
{
    ns::Ref<ui::View> view = ui::View::create(ui::Rect(0, 0, width, height));
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    return view;
}

ns::Ref<ui::View> tallCaptionHeader(std::string const& text)
{
    return captionHeader({0, 0, 300, 105}, {20, 80, 280, 20}, text);
}

ns::Ref<ui::View> shortCaptionHeader(std::string const& text)
{
    return captionHeader({0, 0, 300, 45}, {20, 20, 280, 20}, text);
}

ns::Ref<ui::View> spacerFooter(bool lastSection, float tableWidth)
{
    return lastSection ? plainView(tableWidth, 60) : plainView(0, 0);
}

ns::Ref<UILiteView> linkRow(std::string const& iconFile, std::string const& text, int contentWidth, UISkin const& skin)
{
    // The 63 points kept from the text are its offset of 30, a gap of 10 and the mark's 23. With a
    // content width of 280 the text may take 217, and the mark then covers 257 to 280, just inside
    // the row.
    ns::Ref<UILiteView> row = UILiteView::emptyView();
    row->addChild(ItemViewParts::icon({0, 0, 20, 20}, iconFile).get());
    ns::Ref<UILiteLabel> label =
        ItemViewParts::wrappedLabel(ItemViewParts::whole(double(contentWidth) - 63.0), {30, 0}, text, 12);
    row->addChild(label.get());
    // The mark follows the label's real width rather than the right edge: a label 100 wide puts it
    // at 140.
    float const x = float(ItemViewParts::whole(double(label->frame().width()) + 10.0 + 30.0));
    row->addChild(ns::make<UILiteImageView>(ui::Rect(x, 0, 23, 23), ui::Image::imageNamed(skin.getDisclosureIconName()),
                                            UILiteImageView::Natural)
                      .get());
    return row;
}

std::vector<ns::Ref<UILiteView>> resourceRows(ResourceInventory const& amounts, int contentWidth)
{
    // Without a repository the list stays empty, and the two rows are still returned, both without
    // statistics.
    std::vector<IconWithStatsTripletView::Stat> stats;
    if (BlockSetRepository* blocks = BlockSetRepository::Instance())
        for (onPointer<BlockData const> const& type : blocks->getResourceBlocks()) {
            int const id = type->getUniqueBlockTypeIdentifier();
            // A type the inventory has no slot for holds nothing.
            float const amount = id >= 0 && unsigned(id) < amounts.size() ? amounts[id] : 0.0f;
            stats.push_back({type->getStaticIconFilename(), std::to_string(onMath::SATURATED<int>(amount))});
        }
    std::vector<ns::Ref<UILiteView>> rows;
    // Five types split into three and two. The minimum keeps the iterators inside the list when
    // there are fewer: two types give a full first row and an empty second one.
    std::size_t const first = std::min<std::size_t>(3, stats.size());
    rows.push_back(ns::make<IconWithStatsTripletView>(
        std::vector<IconWithStatsTripletView::Stat>(stats.begin(), stats.begin() + long(first)), contentWidth));
    rows.push_back(ns::make<IconWithStatsTripletView>(
        std::vector<IconWithStatsTripletView::Stat>(stats.begin() + long(first), stats.end()), contentWidth));
    return rows;
}

} // namespace InventoryPageParts
