#pragma once
// A help page: without a category the help root ("Academy"), one section per top-level
// category, with a category that category's entries. Choosing an entry opens the category's
// page or the help screen's page. Opened by the main menu and the arena's training location
// (HelpMenu::createAcademy); main thread only.

#include "Game/Help/HelpItem.h"
#include "Game/MainMenuPageController.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/MapLocationViewExtenstion.h"

#include <string>
#include <vector>

class HelpMenu : public MainMenuPageController, public MapLocationViewExtenstion
{
public:
    static constexpr char const* kRootTitle = "Academy";
    static constexpr char const* kShortTitle = "Help";
    static constexpr char const* kBackground = "BlueForestMenuBackground.png";
    static constexpr char const* kAcademyPage = "academy.html";
    // The last section: where more help is found, the Academy's page of the game's web service
    // (the base address the game uses); without a service, that the page comes with one.
    static std::string closingText(std::string const& serviceBase);

    // The back-button flag and text are accepted as every main-menu page's are; the main-menu
    // event is kept and handed on to the pages this one opens.
    HelpMenu(HelpCategory* category, bool hasBackButton, std::string const& backButtonText,
             UITargetAction<> mainMenuEvent = {});
    // The help root, as the main menu and the arena's training location open it.
    static ns::Ref<HelpMenu> createAcademy(UITargetAction<> mainMenuEvent = {});
    ~HelpMenu() override;

    void loadView() override;
    ns::Ref<ui::View> createHeaderWithName(std::string const& name, std::string const& iconFileName, UISkin* skin,
                                           bool first) const;
    void itemSelectedInSection(int section, int row);

    // MapLocationViewExtenstion.
    void setMapZone(MapZone* zone) override { VYUIViewController::setMapZone(zone); }
    void refreshData() override {}
    void onScreenExiting() override {}
    bool shouldGetUsersAttention() override { return true; }
    void _onNavBarBack(ui::Control* sender) override { VYUIViewController::_onNavBarBack(sender); }

    HelpCategory* category() const { return mHelpCategory.get(); }
    std::vector<ns::Ref<HelpItem>> const& helpItemList() const { return mHelpItemList; }
    UILiteTableViewController* tableViewController() const { return mHelpTableViewController.get(); }

private:
    ns::Ref<UILiteTableViewSection> categorySection(HelpCategory* category, bool first, UISkin* skin, float width);
    ns::Ref<UILiteTableViewSection> screenSection(HelpScreen* screen, bool first, UISkin* skin, float width);
    ns::Ref<UILiteTableViewSection> closingSection(UISkin* skin, float width) const;
    void open(HelpItem* item);

    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mHelpTableViewController;
    ns::Ref<HelpCategory> mHelpCategory;
    std::vector<ns::Ref<HelpItem>> mHelpItemList;
};
