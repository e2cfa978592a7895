#pragma once
// The Credits page: a skinned list of named groups of people, and the Finale page: a picture
// fading in over black. Main-menu pages that the hub can push; no button opens them yet.

#include "Game/MainMenuPageController.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"

#include <string>
#include <vector>

namespace ui {
class ImageView;
}

class CreditGroup : public ns::Object
{
public:
    CreditGroup(std::string name, unsigned int capacity) : mName(std::move(name)) { mCredits.reserve(capacity); }
    std::string const& name() const { return mName; }
    std::vector<std::string>& credits() { return mCredits; }
    std::vector<std::string> const& credits() const { return mCredits; }

private:
    std::string mName;
    std::vector<std::string> mCredits;
};

class CreditsViewController : public MainMenuPageController
{
public:
    CreditsViewController();
    void loadView() override;
    ns::Ref<ui::View> createHeaderWithName(std::string const& name, UISkin* skin, bool first) const;
    // The groups the page lists, in order.
    static std::vector<ns::Ref<CreditGroup>> creditGroups();
    UILiteTableViewController* tableViewController() const { return mCreditsTableViewController.get(); }

private:
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mCreditsTableViewController;
};

class FinaleViewController : public MainMenuPageController
{
public:
    static constexpr double kFadeSeconds = 2.0;
    FinaleViewController();
    void loadView() override;
    ui::ImageView* screenView() const { return mScreenView.get(); }
    std::vector<std::string>& screenImageFileNames() { return mScreenImageFileNames; }

private:
    ns::Ref<ui::ImageView> mScreenView;
    std::vector<std::string> mScreenImageFileNames;
};
