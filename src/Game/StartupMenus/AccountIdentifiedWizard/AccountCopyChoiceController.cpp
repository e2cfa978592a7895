#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ScrollView.h"

#include <cmath>

using namespace AccountScreenParts;

namespace {

ns::Ref<ui::Label> line(ui::Rect const& frame, std::string const& text, ui::Font const& font)
{
    ns::Ref<ui::Label> label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    label->setShadowColor(ui::Color::blackColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

// One copy's figures, framed with its heading.
ns::Ref<UIDecoratedView> copyCard(AccountCopies::Summary const& copy, char const* heading, UISkin* skin, float width)
{
    ns::Ref<ui::View> card = ui::View::create(ui::Rect(0, 0, width, 70));
    card->setBackgroundColor(ui::Color::clearColor());
    ui::Font const font = ui::Font::systemFontOfSize(13);
    float const half = std::floor(width / 2);
    card->addSubview(line(ui::Rect(8, 4, half - 8, 18), "Level " + std::to_string(copy.level), font).get());
    card->addSubview(line(ui::Rect(half, 4, half - 4, 18), "Crystals " + std::to_string(copy.crystals), font).get());
    card->addSubview(
        line(ui::Rect(8, 24, width - 12, 18), "Games played " + std::to_string(copy.gamesPlayed), font).get());
    card->addSubview(
        line(ui::Rect(8, 44, width - 12, 18), "Last played " + AccountCopies::lastPlayedText(copy.lastPlayedAt), font)
            .get());
    return UIDecoratedView::decorationViewAroundView(card.get(), skin, std::string(heading));
}

} // namespace

AccountCopyChoiceController::AccountCopyChoiceController(std::function<void(VYUIViewController&)> then)
    : VYUIViewController(kTitle, "Progress", "BlueForestMenuBackground.png", true), mThen(std::move(then))
{
    setForbidBackwardsNavigation(true);
}

void AccountCopyChoiceController::loadView()
{
    setView(ui::View::create(ui::Screen::mainScreen().bounds()).get());
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* local = accounts ? accounts->getLocalAccount() : nullptr;
    onPointer<PlayerAccount> service = accounts ? accounts->serviceCopyToChoose() : onPointer<PlayerAccount>();
    if (!local || !service)
        return;

    ns::Ref<ui::ScrollView> scroll = ns::make<ui::ScrollView>(MainMenuPageSettings::fullScreenRect);
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    float const cardWidth = static_cast<float>(skin->getMaxContentWidthForViewOfWidth(320));

    ui::Font const introFont = ui::Font::systemFontOfSize(14);
    float const introHeight = measuredHeight(kIntro, introFont);
    scroll->addSubview(wrappedLabel(ui::Rect(10, 72, kTextWidth, introHeight), kIntro, introFont).get());
    float y = std::trunc(72 + introHeight + 12);

    struct Copy
    {
        AccountCopies::Summary summary;
        char const* heading;
        char const* button;
        void (AccountCopyChoiceController::*action)(ui::Control*);
    };
    Copy const copies[] = {
        {AccountCopies::summaryOf(*local), kLocalHeading, kKeepLocal, &AccountCopyChoiceController::onKeepLocal},
        {AccountCopies::summaryOf(*service), kServiceHeading, kKeepService,
         &AccountCopyChoiceController::onKeepService},
    };
    for (Copy const& copy : copies) {
        ns::Ref<UIDecoratedView> card = copyCard(copy.summary, copy.heading, skin.get(), cardWidth);
        ui::Rect frame = card->frame();
        frame.origin = ui::Point{(320 - frame.width()) / 2, y};
        card->setFrame(frame);
        scroll->addSubview(card.get());
        y = std::trunc(y + frame.height() + 8);
        auto const action = copy.action;
        scroll->addSubview(skin->skinnedButton(ui::Rect(10, y, 300, 30), copy.button, this,
                                               [this, action](ui::Control* sender) { (this->*action)(sender); })
                               .get());
        y = std::trunc(y + 30 + 15);
    }
    scroll->setContentSize(ui::Size{320, y + 72});
    view()->addSubview(scroll.get());
    bringNavigationElementsToFront();
}

void AccountCopyChoiceController::onKeepLocal(ui::Control*)
{
    AccountRepository* accounts = AccountRepository::Instance();
    chosen(accounts && accounts->keepLocalCopy());
}

void AccountCopyChoiceController::onKeepService(ui::Control*)
{
    AccountRepository* accounts = AccountRepository::Instance();
    chosen(accounts && accounts->keepServiceCopy());
}

void AccountCopyChoiceController::chosen(bool kept)
{
    if (!kept) {
        showMessage(kNotKept);
        return;
    }
    if (mThen)
        mThen(*this);
}

bool pushAccountCopyChoiceIfAny(VYUIViewController& screen, std::function<void(VYUIViewController&)> then)
{
    AccountRepository* accounts = AccountRepository::Instance();
    VYUINavigationController* navigation = screen.getNavigationController();
    if (!accounts || !navigation || !accounts->hasCopiesToChoose())
        return false;
    navigation->pushViewController(ns::make<AccountCopyChoiceController>(std::move(then)).get(), true);
    return true;
}
