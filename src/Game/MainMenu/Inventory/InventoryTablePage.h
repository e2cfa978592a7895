#pragma once
// Base of the inventory pages: a main-menu page whose view is one grouped lite table as large
// as the screen, built from its sections when the view loads and driving the menu background.
// A page keeps the back-button text and the main-menu event it was given, and hands the event
// on to the pages it opens.

#include "Game/MainMenuPageController.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"

#include <string>

class UISkin;

class InventoryTablePage : public MainMenuPageController
{
public:
    InventoryTablePage(std::string const& title, std::string const& shortTitle, std::string const& backButtonText,
                       UITargetAction<> mainMenuEvent);

    void loadView() override;

    virtual int numberOfSections() const = 0;
    virtual ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) = 0;

    UILiteTableViewController* tableController() const { return mTableController.get(); }
    std::string const& backButtonText() const { return mBackButtonText; }
    ui::Rect const& tableRect() const { return mTableRect; }

protected:
    // The section of rows with the header and footer given, framed by the skin.
    ns::Ref<UILiteTableViewSection> makeSection(UILiteTableViewSection::Rows const& rows, ui::View* header,
                                                ui::View* footer, UISkin* skin) const;
    // Pushes a page opened from this one, animated.
    void open(ui::ViewController* page);
    int contentWidth(UISkin const& skin) const;

    ui::Rect mTableRect;

private:
    ns::Ref<UILiteTableViewController> mTableController;
};
