/*
 * Supplies the two screens shown after a magicbook game, one for a learned book and one for a
 * failed try. The shared base gives both the banner, the footer and the play-again action; each
 * screen then builds its own header and rows. The learned screen shows the skill the book
 * describes, the other the book's name and the number of tries. Both read the finished game
 * through the menu state, which may be empty.
 */
#include "Game/InGameMenu/Alchemy/AlchemyGameOverViews.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/InGameMenu/Alchemy/AlchemyScreenTexts.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Alchemy/TowerSalesPage.h"
#include "Game/InGameMenu/Shared/DisclosureButton.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Skill.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/ImageView.h"

#include <cstdio>

// ---- Both screens ----

AlchemyGameOverView::AlchemyGameOverView(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState,
                                         std::string const& title)
    : InGameStatsScreen(menuState, title, "Magicbook", kBackground)
{}

// Opens a new start page on top of this one; without a navigation controller the click does
// nothing. The temporary Ref ends with the statement, so the page lives on only through what the
// push keeps.
void AlchemyGameOverView::onPlayAgain(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<AlchemyStartupView>().get(), true);
}

void AlchemyGameOverView::_onBuyTowerClicked(ui::Control*) { TowerSalesPage::open(); }

ns::Ref<ui::View> AlchemyGameOverView::createFooterForSection(int, UISkin const&)
{
    return InGameMenuParts::plainView(mTableRect.width(), kFooterHeight);
}

// Both headers start from this view and add their own parts to it.
ns::Ref<ui::View> AlchemyGameOverView::headerWithBanner(float width, float height)
{
    ns::Ref<ui::View> header = InGameMenuParts::plainView(width, height);
    ns::Ref<ui::ImageView> banner = ns::make<ui::ImageView>(kBannerFrame);
    banner->setImage(ui::Image::imageNamed(kBannerImage));
    header->addSubview(banner.get());
    // The button gets the banner's own frame and is added after it, so it lies on top and the
    // whole banner area reacts to a click.
    ns::Ref<ui::Button> button = createDisclosureButton(
        kBannerFrame, this, [this](ui::Control* sender) { _onBuyTowerClicked(sender); }, kBannerButtonImage,
        kBannerButtonImage);
    header->addSubview(button.get());
    return header;
}

// ---- Learned ----

AlchemyGameOverViewPositive::AlchemyGameOverViewPositive(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState)
    : AlchemyGameOverView(menuState, kTitle)
{}

// Answers true at the first book in the character's inventory that is not completed. A missing
// repository, account or character counts as nothing left, as does an empty inventory.
bool AlchemyGameOverViewPositive::hasMagicbookLeftToAttempt()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    onPointer<CharacterDescriptor> character = account ? account->getCharacter() : nullptr;
    if (!character)
        return false;
    // The lock must stay in a named variable: it is held through the whole loop and released on
    // either return. A temporary would let go before the inventory is read.
    auto hold = character->lockRecord();
    for (onPointer<MagicbookWithHistory> const& book : character->getMagicbookInventory().getItems())
        if (book && !book->hasBeenCompleted())
            return true;
    return false;
}

// The section number is ignored, so each section asked for gets the full header.
ns::Ref<ui::View> AlchemyGameOverViewPositive::createHeaderForSection(int, UISkin const& skin)
{
    ns::Ref<ui::View> header = headerWithBanner(kHeaderSize.width(), kHeaderSize.height());
    header->addSubview(skin.getHugePrettyFontViewWithText(kLevelUpText, kLevelUpFrame).get());
    // The cast makes the target's class the same as that of the member pointer beside it.
    InGameMenuParts::addButton(*header, skin, kReturnFrame, "Return to Map", static_cast<ModeGameOverScreen*>(this),
                               &ModeGameOverScreen::onQuit);
    // Kept in a member, unlike the button to the map, because its state depends on the check
    // below.
    mPlayAgainButton =
        InGameMenuParts::addButton(*header, skin, kPlayAgainFrame, kPlayAgainTitle,
                                   static_cast<ModeGameOverScreen*>(this), &ModeGameOverScreen::onPlayAgain);
    // Checked once, while the header is built. With no unfinished book the button stays visible
    // but faded and cannot be clicked.
    if (!hasMagicbookLeftToAttempt()) {
        mPlayAgainButton->setEnabled(false);
        mPlayAgainButton->setAlpha(0.4f);
    }
    InGameMenuParts::addCaption(*header, kCaptionFrame, kCaption);
    return header;
}

// Gives at most one row, the learned skill, and only in section 0. The path runs from the turn
// policy to its magicbook, then by the book's skill id to the catalogue entry.
UILiteTableViewSection::Rows AlchemyGameOverViewPositive::createRowsForSection(int section, UISkin const&,
                                                                               int widthLimit)
{
    UILiteTableViewSection::Rows rows;
    onPointer<Magicbook const> book =
        mMenuState ? AlchemyScreenTexts::magicbookOf(mMenuState->mAlchemyTurnPolicy) : onPointer<Magicbook const>();
    if (section != 0 || !book)
        return rows;
    InventoryItemRepository* items = InventoryItemRepository::Instance();
    onPointer<Skill const> skill = items ? items->findItem<Skill>(book->getDescribedSkillID()) : nullptr;
    // A missing catalogue ends here too. The screen still works without the row, so this is logged
    // and not treated as fatal.
    if (!skill) {
        ns::logWarning("The learned magicbook's skill %d is not in the catalogue; its row is left out",
                       book->getDescribedSkillID());
        return rows;
    }
    // Turns a null string into an empty one, so a skill lacking an icon, name or description still
    // gets its row.
    auto text = [](onRetainedPtr<NSString> const& s) { return s ? s.str() : std::string(); };
    rows.push_back(ns::make<WideDescriptionView>(text(skill->getIconFilenameSmall()), std::nullopt,
                                                 text(skill->getName()), text(skill->getDescription()), std::string(),
                                                 static_cast<float>(widthLimit)));
    return rows;
}

// ---- Not learned ----

AlchemyGameOverViewNegative::AlchemyGameOverViewNegative(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState)
    : AlchemyGameOverView(menuState, kTitle)
{}

// The longest int takes 11 characters, so with the fixed words and the closing zero at most 25 of
// the 48 bytes are used.
std::string AlchemyGameOverViewNegative::triesText(int tries)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d tries so far", tries);
    return text;
}

// Unlike the learned screen, only section 0 gets the banner and buttons. Play again is never
// disabled here, so its button is not kept.
ns::Ref<ui::View> AlchemyGameOverViewNegative::createHeaderForSection(int section, UISkin const& skin)
{
    if (section != 0)
        return InGameMenuParts::emptyView();
    ns::Ref<ui::View> header = headerWithBanner(kHeaderSize.width(), kHeaderSize.height());
    InGameMenuParts::addButton(*header, skin, kReturnFrame, "Return to Map", static_cast<ModeGameOverScreen*>(this),
                               &ModeGameOverScreen::onQuit);
    InGameMenuParts::addButton(*header, skin, kPlayAgainFrame, kPlayAgainTitle, static_cast<ModeGameOverScreen*>(this),
                               &ModeGameOverScreen::onPlayAgain);
    InGameMenuParts::addCaption(*header, kCaptionFrame, kCaption);
    return header;
}

UILiteTableViewSection::Rows AlchemyGameOverViewNegative::createRowsForSection(int section, UISkin const&,
                                                                               int widthLimit)
{
    UILiteTableViewSection::Rows rows;
    if (section != 0 || !mMenuState)
        return rows;
    // May be null, when there is no turn policy or it has no history to give. The row is still
    // made then.
    onPointer<MagicbookWithHistory const> history =
        mMenuState->mAlchemyTurnPolicy ? mMenuState->mAlchemyTurnPolicy->getMagicbookInformation() : nullptr;
    // The number of tries comes from the history entry: 3 attempts read "3 tries so far", and a
    // missing history counts as 0.
    rows.push_back(ns::make<WideDescriptionView>(
        AlchemyScreenTexts::defaultSkillPicture(), std::nullopt,
        AlchemyScreenTexts::magicbookName(mMenuState->mAlchemyTurnPolicy), kNotLearnedText,
        triesText(history ? history->getNumTimesAttempted() : 0), static_cast<float>(widthLimit)));
    return rows;
}
