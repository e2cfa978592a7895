/*
 * Builds one page of the help tree as a table and opens the next page when a row is selected.
 * loadView fills mHelpItemList with the page's own category, or with the top-level entries on the
 * root page, then makes one section per entry and appends a closing section about the web service.
 * A selection arrives as section and row numbers, which itemSelectedInSection maps back through
 * mHelpItemList, so the list and the sections must keep the same order. open then pushes another
 * HelpMenu or a HelpScreenController.
 */
#include "Game/Help/HelpMenu.h"

#include "Config/Config.h"
#include "Game/Help/HelpRepository.h"
#include "Game/Help/HelpScreenController.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"

namespace {

ns::Ref<UILiteLabel> rowLabel(std::string const& text, float maxWidth, float x)
{
    return UILiteLabel::createWithMaxWidth(int(maxWidth), ui::Point{x, 0}, text, ui::Font::systemFontOfSize(14),
                                           ui::Color::whiteColor());
}

ns::Ref<ui::View> emptyView() { return ui::View::create(ui::Rect(0, 0, 0, 0)); }

// A null category asks for the top of the tree. Without a repository the result is empty, and the
// page still gets its closing section.
std::vector<ns::Ref<HelpItem>> childrenOf(HelpCategory const* category)
{
    HelpRepository* repository = HelpRepository::Instance();
    return repository ? repository->getHelpItems(category) : std::vector<ns::Ref<HelpItem>>{};
}

} // namespace

// A null category makes the root page, titled kRootTitle. The main menu event is kept so that open
// can pass it on to each page it pushes.
HelpMenu::HelpMenu(HelpCategory* category, bool, std::string const&, UITargetAction<> mainMenuEvent)
    : MainMenuPageController(category ? category->name() : std::string(kRootTitle), kShortTitle, kBackground, true),
      mTableRect(ui::Screen::mainScreen().bounds()), mHelpCategory(category)
{
    setMainMenuEvent(std::move(mainMenuEvent));
}

ns::Ref<HelpMenu> HelpMenu::createAcademy(UITargetAction<> mainMenuEvent)
{
    return ns::make<HelpMenu>(nullptr, true, "Back", std::move(mainMenuEvent));
}

HelpMenu::~HelpMenu() = default;

void HelpMenu::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(mTableRect);
    setView(view.get());
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    float const width = float(skin->getMaxContentWidthForViewOfWidth(int(mTableRect.width())));

    // Entries left from an earlier load would shift the section numbers, so the list starts empty.
    mHelpItemList.clear();
    // A category page has a single entry, the category itself, and its children become the rows of
    // section 0. The root page gets a section for each top-level entry.
    if (mHelpCategory)
        mHelpItemList.push_back(mHelpCategory);
    else
        mHelpItemList = childrenOf(nullptr);

    UILiteTableViewController::Sections sections;
    // Each entry has to be a category or a screen. One that is neither would add no section, and
    // the sections after it would no longer match their places in mHelpItemList.
    for (size_t i = 0; i < mHelpItemList.size(); ++i) {
        HelpItem* item = mHelpItemList[i].get();
        if (auto* category = dynamic_cast<HelpCategory*>(item))
            sections.push_back(categorySection(category, i == 0, skin.get(), width));
        else if (auto* screen = dynamic_cast<HelpScreen*>(item))
            sections.push_back(screenSection(screen, i == 0, skin.get(), width));
    }
    // Added last so that its number lies just past the list: with three entries the sections 0 to
    // 2 are theirs and this one is 3, which itemSelectedInSection ignores.
    sections.push_back(closingSection(skin.get(), width));

    mHelpTableViewController = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    mHelpTableViewController->loadView();
    setTableDrivingBackground(mHelpTableViewController.get());
    view->addSubview(mHelpTableViewController->view());
    // The table fills the screen and would otherwise cover both bars.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

// Rows follow the order of childrenOf, because a selected row number is looked up in that same
// order later.
ns::Ref<UILiteTableViewSection> HelpMenu::categorySection(HelpCategory* category, bool first, UISkin* skin, float width)
{
    UILiteTableViewSection::Rows rows;
    for (ns::Ref<HelpItem> const& entry : childrenOf(category)) {
        ns::Ref<UILiteView> row = UILiteView::emptyView();
        float x = 0;
        if (!entry->iconFileName().empty()) {
            ns::Ref<ui::Image> image = ui::Image::imageNamed(entry->iconFileName());
            // An image that cannot be loaded counts as 0 wide, so the text still moves right by
            // the 15 point gap. With a 32 point icon the text starts at 47 and gets the width that
            // remains.
            ui::Size const size = image ? image->size() : ui::Size{0, 0};
            row->addChild(ns::make<UILiteImageView>(ui::Rect(0, 0, size.width, size.height), image).get());
            x = size.width + 15;
        }
        row->addChild(rowLabel(entry->name(), float(int(width - x)), x).get());
        rows.push_back(row);
    }
    ns::Ref<ui::View> header = createHeaderWithName(category->name(), category->iconFileName(), skin, first);
    ns::Ref<UILiteTableViewSection> section =
        ns::make<UILiteTableViewSection>(rows, header.get(), emptyView().get(), skin);
    section->setupOnSelectionCallback(this, &HelpMenu::itemSelectedInSection);
    return section;
}

// The screen's name is the section's single row rather than its header, so the header is only
// padding or empty.
ns::Ref<UILiteTableViewSection> HelpMenu::screenSection(HelpScreen* screen, bool first, UISkin* skin, float width)
{
    ns::Ref<UILiteView> row = UILiteView::emptyView();
    row->addChild(rowLabel(screen->name(), width, 0).get());
    ns::Ref<ui::View> header = first ? UILiteTableViewSection::defaultPaddingHeader() : emptyView();
    ns::Ref<UILiteTableViewSection> section =
        ns::make<UILiteTableViewSection>(UILiteTableViewSection::Rows{row}, header.get(), emptyView().get(), skin);
    section->setupOnSelectionCallback(this, &HelpMenu::itemSelectedInSection);
    return section;
}

// The base and kAcademyPage are joined with nothing between them, so any slash needed must be part
// of one of them.
std::string HelpMenu::closingText(std::string const& serviceBase)
{
    std::string const lead = "More help, tips and tricks are waiting for you on the Academy pages of ";
    if (serviceBase.empty())
        return lead + "the game's web service, once the game has one.";
    return lead + "the game's web service, " + serviceBase + kAcademyPage + ".";
}

// No selection callback is set on this section, as its text leads to no page.
ns::Ref<UILiteTableViewSection> HelpMenu::closingSection(UISkin* skin, float width) const
{
    ns::Ref<UILiteView> row = UILiteView::emptyView();
    Config* config = Config::Instance();
    // A missing config and a missing service address both give an empty base, which selects the
    // sentence without an address.
    std::string const base = config && config->getServiceUrl() ? config->getServiceUrl().str() : std::string();
    row->addChild(rowLabel(closingText(base), width, 0).get());
    // A clear footer that leaves room below the end of the list.
    ns::Ref<ui::View> footer = ui::View::create(ui::Rect(0, 0, width, 72));
    footer->setBackgroundColor(ui::Color::clearColor());
    return ns::make<UILiteTableViewSection>(UILiteTableViewSection::Rows{row}, emptyView().get(), footer.get(), skin);
}

// Icon and text share the same top, which is lower in the first header. Without an icon the label
// starts at 20; with one 32 points wide it starts at 20 + 32 + 15 = 67 and is 233 wide, ending at
// the header's right edge.
ns::Ref<ui::View> HelpMenu::createHeaderWithName(std::string const& name, std::string const& iconFileName, UISkin*,
                                                 bool first) const
{
    float const height = first ? 117 : 45;
    float const top = first ? 92 : 20;
    ns::Ref<ui::View> header = ui::View::create(ui::Rect(0, 0, 300, height));
    header->setBackgroundColor(ui::Color::clearColor());
    float x = 20;
    if (!iconFileName.empty()) {
        // Unlike in the rows, an image that fails to load leaves no gap here: the label stays at
        // 20.
        if (ns::Ref<ui::Image> image = ui::Image::imageNamed(iconFileName)) {
            ui::Size const size = image->size();
            ns::Ref<ui::ImageView> icon = ui::ImageView::create(image);
            icon->setFrame(ui::Rect(20, top, size.width, size.height));
            header->addSubview(icon.get());
            x = 20 + size.width + 15;
        }
    }
    ns::Ref<ui::Label> label = ui::Label::create(ui::Rect(x, top, 300 - x, 20));
    label->setText(name);
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    header->addSubview(label.get());
    return header;
}

void HelpMenu::itemSelectedInSection(int section, int row)
{
    if (section < 0 || size_t(section) >= mHelpItemList.size())
        return;
    HelpItem* item = mHelpItemList[size_t(section)].get();
    if (auto* category = dynamic_cast<HelpCategory*>(item)) {
        // The children are fetched again rather than kept from loadView, so the row is checked
        // against the list as it is now.
        std::vector<ns::Ref<HelpItem>> const entries = childrenOf(category);
        if (row >= 0 && size_t(row) < entries.size())
            open(entries[size_t(row)].get());
    } else {
        // A screen's section has one row, so the row number is not needed.
        open(item);
    }
}

void HelpMenu::open(HelpItem* item)
{
    ns::Ref<VYUIViewController> page;
    if (auto* category = dynamic_cast<HelpCategory*>(item))
        page = ns::make<HelpMenu>(category, true, "Back", mainMenuEvent());
    else if (auto* screen = dynamic_cast<HelpScreen*>(item))
        page = ns::make<HelpScreenController>(screen, true, "Back", mainMenuEvent());
    // The page stays empty when the item is null or of neither type, and then nothing is pushed.
    // Without a navigation controller the new page is simply released.
    if (page)
        if (VYUINavigationController* navigation = getNavigationController())
            navigation->pushViewController(page.get(), true);
}
