/*
 * Builds the screen that settles which of an account's two copies stays, and carries the flow on
 * afterwards. pushAccountCopyChoiceIfAny opens it only while the repository reports copies to
 * choose between; loadView then asks the repository again and lays out either the comparison with
 * two buttons or the notice with a single one. Both choice buttons go through keep, which ends in
 * goOn, in the notice, or in a message that leaves the screen open. goOn is the one place that
 * runs the continuation, and mWentOn lets it run once.
 */
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/DateTexts.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ScrollView.h"

#include <cmath>
#include <vector>

using namespace AccountScreenParts;

namespace {

ns::Ref<ui::Label> cell(ui::Rect const& frame, std::string const& text, ui::Font const& font,
                        ui::TextAlignment alignment)
{
    ns::Ref<ui::Label> label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setTextColor(ui::Color::whiteColor());
    label->setShadowColor(ui::Color::blackColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

// The two copies side by side, a column each: its heading, level, crystals, games played and
// when it was last played (the date above the time).
ns::Ref<ui::View> comparison(AccountCopies::Summary const& local, AccountCopies::Summary const& service, float width)
{
    constexpr float kLine = 18;
    ns::Ref<ui::View> table = ui::View::create(ui::Rect(0, 0, width, 7 * kLine + 8));
    table->setBackgroundColor(ui::Color::clearColor());
    // Rounded down so that the second column starts on a whole unit: a width of 301 gives columns
    // of 150, the second at x 150.
    float const column = std::floor(width / 2);
    ui::Font const font = ui::Font::systemFontOfSize(12);
    ui::Font const bold = ui::Font::boldSystemFontOfSize(13);
    auto addColumn = [&](float x, char const* heading, AccountCopies::Summary const& copy) {
        // A time of zero or below counts as not recorded. The time line is then empty but still
        // takes its row, so both columns have the same six lines.
        DateTexts::DateAndTime const lastPlayed =
            copy.lastPlayedAt > 0 ? DateTexts::localDateAndTime(copy.lastPlayedAt, DateTexts::Clock::TwentyFourHour)
                                  : DateTexts::DateAndTime{"not recorded", ""};
        std::string const lines[] = {"Level " + std::to_string(copy.level),
                                     "Crystals " + std::to_string(copy.crystals),
                                     "Games played " + std::to_string(copy.gamesPlayed),
                                     "Last played",
                                     lastPlayed.date,
                                     lastPlayed.time};
        table->addSubview(cell(ui::Rect(x, 4, column, kLine + 4), heading, bold, ui::TextAlignment::Center).get());
        // The heading spans 4 to 26, so the first line starts at 28 and each further one 18 lower.
        float y = 4 + kLine + 6;
        for (std::string const& line : lines) {
            table->addSubview(cell(ui::Rect(x, y, column, kLine), line, font, ui::TextAlignment::Center).get());
            y += kLine;
        }
    };
    addColumn(0, AccountCopyChoiceController::kLocalHeading, local);
    addColumn(column, AccountCopyChoiceController::kServiceHeading, service);
    return table;
}

} // namespace

AccountCopyChoiceController::AccountCopyChoiceController(std::function<void(VYUIViewController&)> then)
    : VYUIViewController(kTitle, "Progress", "BlueForestMenuBackground.png", true), mThen(std::move(then))
{
    // With no way back, the player leaves by a choice or by "Continue", both of which pass through
    // goOn.
    setForbidBackwardsNavigation(true);
}

void AccountCopyChoiceController::loadView()
{
    setView(ui::View::create(ui::Screen::mainScreen().bounds()).get());
    mScroll = ns::make<ui::ScrollView>(MainMenuPageSettings::fullScreenRect);
    view()->addSubview(mScroll.get());
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* local = accounts ? accounts->getLocalAccount() : nullptr;
    // Asked for again here because the copy that was there when the screen was pushed may be gone
    // by the time the view loads. No repository, no local account and no service copy all lead to
    // the notice.
    onPointer<PlayerAccount> service = accounts ? accounts->serviceCopyToChoose() : onPointer<PlayerAccount>();
    if (!local || !service) {
        showNothingToChoose();
        return;
    }

    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    float const cardWidth = static_cast<float>(skin->getMaxContentWidthForViewOfWidth(320));

    ui::Font const introFont = ui::Font::systemFontOfSize(14);
    float const introHeight = measuredHeight(kIntro, introFont);
    mScroll->addSubview(wrappedLabel(ui::Rect(10, 72, kTextWidth, introHeight), kIntro, introFont).get());
    // y runs down the page as the top of the next element. Measured text can have a fractional
    // height, so each step is cut to a whole unit: a height of 51.5 gives 135.5, then 135.
    float y = std::trunc(72 + introHeight + 12);

    ns::Ref<ui::View> table =
        comparison(AccountCopies::summaryOf(*local), AccountCopies::summaryOf(*service), cardWidth);
    ns::Ref<UIDecoratedView> framed = UIDecoratedView::decorationViewAroundView(table.get(), skin.get(), std::nullopt);
    ui::Rect frame = framed->frame();
    // Centred by the decorated view's own width, not by cardWidth: a frame 300 wide lands at x 10.
    frame.origin = ui::Point{(320 - frame.width()) / 2, y};
    framed->setFrame(frame);
    mScroll->addSubview(framed.get());
    y = std::trunc(y + frame.height() + 10);
    mScroll->addSubview(skin->skinnedButton(ui::Rect(10, y, 300, 30), kKeepLocal, this,
                                            [this](ui::Control* sender) { onKeepLocal(sender); })
                            .get());
    y = std::trunc(y + 30 + 12);
    mScroll->addSubview(skin->skinnedButton(ui::Rect(10, y, 300, 30), kKeepService, this,
                                            [this](ui::Control* sender) { onKeepService(sender); })
                            .get());
    y = std::trunc(y + 30 + 15);
    // Leaves 72 below the last button, as much as above the intro, so the content can scroll clear
    // at both ends.
    mScroll->setContentSize(ui::Size{320, y + 72});
    // The scroll view was added to the view last and would otherwise lie over the navigation
    // elements.
    bringNavigationElementsToFront();
}

// Called from loadView, when the scroll view is still empty, and from keep, when it holds the
// comparison and its buttons; it therefore clears the content first.
void AccountCopyChoiceController::showNothingToChoose()
{
    // Walks a copy of the list, because removing a child changes the scroll view's own list during
    // the loop.
    for (ns::Ref<ui::View> const& child : std::vector<ns::Ref<ui::View>>(mScroll->subviews()))
        child->removeFromSuperview();
    ui::Font const font = ui::Font::systemFontOfSize(14);
    float const height = measuredHeight(kNothingToChoose, font);
    mScroll->addSubview(wrappedLabel(ui::Rect(10, 72, kTextWidth, height), kNothingToChoose, font).get());
    // A text height of 34 puts the button at 121 and makes the content 238 high (121 + 30 + 15 +
    // 72).
    float const y = std::trunc(72 + height + 15);
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    mScroll->addSubview(skin->skinnedButton(ui::Rect(10, y, 300, 30), kContinue, this,
                                            [this](ui::Control* sender) { onContinue(sender); })
                            .get());
    mScroll->setContentSize(ui::Size{320, y + 30 + 15 + 72});
    bringNavigationElementsToFront();
}

void AccountCopyChoiceController::onKeepLocal(ui::Control*) { keep(&AccountRepository::keepLocalCopy); }

void AccountCopyChoiceController::onKeepService(ui::Control*) { keep(&AccountRepository::keepServiceCopy); }

void AccountCopyChoiceController::onContinue(ui::Control*) { goOn(); }

// Takes the repository method to call, so both buttons share the same handling of success and
// failure.
void AccountCopyChoiceController::keep(bool (AccountRepository::*choice)())
{
    // Checked before the repository is touched, so a second click cannot make another choice after
    // the flow has moved on.
    if (mWentOn)
        return;
    AccountRepository* accounts = AccountRepository::Instance();
    if (accounts && (accounts->*choice)()) {
        goOn();
        return;
    }
    // A later download met the copies again after the screen showed: there was no copy to keep.
    if (!accounts || !accounts->hasCopiesToChoose()) {
        showNothingToChoose();
        return;
    }
    // The copies are still there to choose between, so the buttons stay and the player can try
    // again; mWentOn is still false.
    showMessage(kNotKept);
}

void AccountCopyChoiceController::goOn()
{
    if (mWentOn)
        return;
    // Set before the continuation runs, so that a click or call arriving during it finds the flow
    // already gone on. It is not reset, which makes this once per screen.
    mWentOn = true;
    // Calling an empty std::function would throw, so a screen made without a continuation does
    // nothing here.
    if (mThen)
        mThen(*this);
}

// On false, `then` has not been called and will not be, so the caller must go on by itself, as the
// password screen does by calling backToTheGame. That also covers a screen without a navigation
// controller. On true, the caller must leave going on to the pushed screen, or the flow would
// continue twice.
bool pushAccountCopyChoiceIfAny(VYUIViewController& screen, std::function<void(VYUIViewController&)> then)
{
    AccountRepository* accounts = AccountRepository::Instance();
    VYUINavigationController* navigation = screen.getNavigationController();
    if (!accounts || !navigation || !accounts->hasCopiesToChoose())
        return false;
    navigation->pushViewController(ns::make<AccountCopyChoiceController>(std::move(then)).get(), true);
    return true;
}
