/*
 * Builds the screen-sized table shared by the inventory pages and pushes the pages opened from
 * them. The constructor fixes the table's rectangle; loadView later asks the derived class for its
 * number of sections and for each section in turn, then hands them all to a new table controller.
 * Derived classes wrap their rows with makeSection and take the row width from contentWidth, which
 * depends on the rectangle set at construction.
 */
#include "Game/MainMenu/Inventory/InventoryTablePage.h"

#include "Game/MainMenu/Shared/InventoryPageParts.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Screen.h"

InventoryTablePage::InventoryTablePage(std::string const& title, std::string const& shortTitle,
                                       std::string const& backButtonText, UITargetAction<> event)
    : MainMenuPageController(title, shortTitle)
{
    setMainMenuEvent(std::move(event));
    mBackButtonText = backButtonText;
    mTableRect = ui::Screen::mainScreen().bounds();
}

void InventoryTablePage::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ns::Ref<ui::View> root = ui::View::create(mTableRect);
    root->setBackgroundColor(ui::Color::clearColor());
    root->setOpaque(false);
    setView(root.get());
    // The sections are complete before the table controller is made, so createTableSection cannot
    // reach the new table through tableController().
    UILiteTableViewController::Sections sections;
    for (int s = 0; s < numberOfSections(); ++s)
        sections.push_back(createTableSection(s, skin.get()));
    mTableController = ns::make<UILiteTableViewController>(mTableRect, std::move(sections), 1);
    mTableController->loadView();
    setTableDrivingBackground(mTableController.get());
    root->addSubview(mTableController->view());
}

ns::Ref<UILiteTableViewSection> InventoryTablePage::makeSection(UILiteTableViewSection::Rows const& rows,
                                                                ui::View* header, ui::View* footer, UISkin* skin) const
{
    return ns::make<UILiteTableViewSection>(rows, header, footer, skin);
}

void InventoryTablePage::open(ui::ViewController* page)
{
    // Without a navigation controller, or with a page that is null or not a VYUIViewController,
    // nothing is pushed.
    if (VYUINavigationController* navigation = getNavigationController())
        if (auto* menuPage = dynamic_cast<VYUIViewController*>(page))
            navigation->pushViewController(menuPage, true);
}

int InventoryTablePage::contentWidth(UISkin const& skin) const
{
    return InventoryPageParts::contentWidth(skin, mTableRect.width());
}
