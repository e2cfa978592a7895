/*
 * Builds two main-menu pages in code. The credits page turns each named group into one table
 * section, a header view plus one label row per person, and gives the sections to a table
 * controller whose view covers the screen. The finale page takes the first image of its list and
 * fades it in over black. Both pages create their root view and pass it to setView before adding
 * anything to it.
 */
#include "Game/Credits/CreditsViewController.h"

#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"

CreditsViewController::CreditsViewController()
    : MainMenuPageController("Credits", "Credits", "BlueForestMenuBackground.png", true),
      mTableRect(ui::Screen::mainScreen().bounds())
{}

std::vector<ns::Ref<CreditGroup>> CreditsViewController::creditGroups()
{
    // The number reserves space and sets no limit; the list assigned next decides how many people
    // are shown.
    ns::Ref<CreditGroup> designers = ns::make<CreditGroup>("Game Designers", 2);
    designers->credits() = {"Maren Ostrowe", "Tobin Vael"};
    ns::Ref<CreditGroup> programmers = ns::make<CreditGroup>("Programmers", 3);
    programmers->credits() = {"Ilsa Kendrick", "Joran Pell", "Wenna Thorsby"};
    return {designers, programmers};
}

void CreditsViewController::loadView()
{
    std::vector<ns::Ref<CreditGroup>> const groups = creditGroups();
    ns::Ref<ui::View> view = ui::View::create(mTableRect);
    setView(view.get());
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    // The skin's content width, not the screen width, limits the name labels and the footer of the
    // last section.
    int const width = skin->getMaxContentWidthForViewOfWidth(int(mTableRect.width()));

    UILiteTableViewController::Sections sections;
    for (size_t i = 0; i < groups.size(); ++i) {
        UILiteTableViewSection::Rows rows;
        for (std::string const& line : groups[i]->credits()) {
            ns::Ref<UILiteView> row = UILiteView::emptyView();
            row->addChild(UILiteLabel::createWithMaxWidth(width, ui::Point{0, 0}, line, ui::Font::systemFontOfSize(14),
                                                          ui::Color::whiteColor())
                              .get());
            rows.push_back(row);
        }
        ns::Ref<ui::View> header = createHeaderWithName(groups[i]->name(), skin.get(), i == 0);
        bool const last = i + 1 == groups.size();
        // Room below the list.
        ns::Ref<ui::View> footer = ui::View::create(last ? ui::Rect(0, 0, float(width), 72) : ui::Rect(0, 0, 0, 0));
        sections.push_back(ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin.get()));
    }
    // Held in a member so that the table controller outlives this call.
    mCreditsTableViewController = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    mCreditsTableViewController->loadView();
    setTableDrivingBackground(mCreditsTableViewController.get());
    view->addSubview(mCreditsTableViewController->view());
    // The table covers the whole screen and was added last, so the bars have to be raised above it
    // again.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

ns::Ref<ui::View> CreditsViewController::createHeaderWithName(std::string const& name, UISkin*, bool first) const
{
    // The first header leaves room under the navigation bar.
    ns::Ref<ui::View> header = ui::View::create(ui::Rect(0, 0, 300, first ? 117 : 45));
    header->setBackgroundColor(ui::Color::clearColor());
    // Both variants leave 5 points under the text: 92 + 20 of 117, and 20 + 20 of 45.
    ns::Ref<ui::Label> label = ui::Label::create(ui::Rect(20, first ? 92 : 20, 280, 20));
    label->setText(name);
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    header->addSubview(label.get());
    return header;
}

FinaleViewController::FinaleViewController()
    : MainMenuPageController("Finale", "Finale"), mScreenImageFileNames{"tavern_background_image.png"}
{}

void FinaleViewController::loadView()
{
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    ns::Ref<ui::View> view = ui::View::create(bounds);
    view->setBackgroundColor(ui::Color::blackColor());
    setView(view.get());
    // The list can be emptied through screenImageFileNames(); the page then stays plain black.
    if (mScreenImageFileNames.empty())
        return;
    mScreenView = ui::ImageView::create(ui::Image::imageNamed(mScreenImageFileNames.front()));
    mScreenView->setFrame(bounds);
    // Starts transparent so that the change to 1 below has something to fade from.
    mScreenView->setAlpha(0.0f);
    view->addSubview(mScreenView.get());
    ns::Ref<ui::ImageView> picture = mScreenView;
    // Changes made between begin and commit are animated, so the alpha reaches 1 over kFadeSeconds
    // instead of at once.
    ui::ViewAnimation::begin();
    ui::ViewAnimation::setDuration(kFadeSeconds);
    ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseInOut);
    picture->setAlpha(1.0f);
    ui::ViewAnimation::commit();
}
