/*
 * Fills a list row with a character's portrait, name, level title and level. Setting a character
 * starts a repository load; a usable answer rebuilds the whole content, while a failure drops the
 * content pointers and shows the base's failed state. The content is laid out from top to bottom,
 * each text placed by the measured height of the one above it. A static helper wraps a finished
 * row for placing at a given point.
 */
#include "Game/MainMenuTabbed/Friends/CharacterSummaryView.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterLevel.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Image.h"
#include "Kernel/Resource/onOCResourcePtr.h"

namespace {

using ItemViewParts::whole;

// An empty name means no image, which lets callers pass "" when a classification, level title or
// skin is missing.
ns::Ref<ui::Image> imageOrNone(std::string const& fileName)
{
    return fileName.empty() ? nullptr : ui::Image::imageNamed(fileName);
}

ns::Ref<UILiteImageView> naturalImage(ui::Rect const& frame, std::string const& fileName)
{
    return ns::make<UILiteImageView>(frame, imageOrNone(fileName), UILiteImageView::Natural);
}

ns::Ref<UILiteLabel> whiteText(int maxWidth, float x, int y, std::string const& text, float fontSize)
{
    return ItemViewParts::wrappedLabel(maxWidth, {x, float(y)}, text, fontSize);
}

// False when there is no account repository or no local account, so the row then simply lacks its
// ownership line.
bool isLocalPlayersCharacter(onResourcePtr<CharacterSummary>& character)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !accounts->doesLocalAccountExist())
        return false;
    PlayerAccount* account = accounts->getLocalAccount();
    return account && account->isLocalCharacter(character);
}

} // namespace

CharacterSummaryView::CharacterSummaryView(int maxWidth, onResourcePtr<CharacterSummary> character, bool disclosure)
    : UIResourceBoundLiteView(ui::Rect(), std::string(kLoadFailedText)), mMaxWidth(maxWidth),
      mHasDisclosureIcon(disclosure)
{
    // The frame is set before the load starts, since setCharacter can fail synchronously.
    setFrame(ui::Rect(0, 0, float(maxWidth), sMaxCharacterSummaryHeight));
    setCharacter(std::move(character));
}

void CharacterSummaryView::setCharacter(onResourcePtr<CharacterSummary> character)
{
    // The loading state comes first because the missing-repository branch below replaces it at
    // once. mCharacter keeps its earlier value until onLoaded accepts a delivery.
    onLoadingResources();
    CharacterSummaryRepository* repository = CharacterSummaryRepository::Instance();
    if (!repository) {
        onFailedToLoad(nullptr);
        return;
    }
    // Both delegates retain the row, so it lives until the repository answers.
    repository->loadCharacterSummary(character, onOCDelegate(this, &CharacterSummaryView::onLoaded),
                                     onOCDelegate(this, &CharacterSummaryView::onFailedToLoad));
}

void CharacterSummaryView::onLoaded(ns::Object* boxedCharacter)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(boxedCharacter);
    onResourcePtr<CharacterSummary> delivered =
        box ? box->getAs<CharacterSummary>() : onResourcePtr<CharacterSummary>();
    // buildContent dereferences the held object without a check, so a delivery that holds nothing
    // must be turned away here.
    if (!delivered.getOrLoadFromInMemoryCache()) {
        onFailedToLoad(nullptr);
        return;
    }
    mCharacter = delivered;
    buildContent();
}

void CharacterSummaryView::onFailedToLoad(ns::Object*)
{
    forgetContent();
    onFailedToLoadResource();
}

// Clearing matters most for mOwnership and mDisclosure: buildContent sets them conditionally, so
// they would otherwise still refer to the previous content.
void CharacterSummaryView::forgetContent()
{
    mContent = nullptr;
    mPortrait = nullptr;
    mName = nullptr;
    mOwnership = nullptr;
    mLevelTitleIcon = nullptr;
    mLevelTitle = nullptr;
    mLevel = nullptr;
    mDisclosure = nullptr;
}

void CharacterSummaryView::buildContent()
{
    // Holds a reference to the row until the rebuild ends, in case a step releases the last other
    // one.
    ns::Ref<CharacterSummaryView> keep(this);
    forgetContent();
    removeAllChildren();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    CharacterSummary const& summary = *mCharacter.getHeldObject();

    // The arrow's width and the gap before it, both 0 without an arrow. With w = 300 the level
    // text is 300 - 150 - 23 - 5 = 122 wide and ends at 272, 5 short of the arrow at 277.
    int const d = mHasDisclosureIcon ? 23 : 0;
    int const p = mHasDisclosureIcon ? 5 : 0;
    int const w = mMaxWidth;

    ns::Ref<UILiteView> container = ns::make<UILiteView>(ui::Rect());
    container->setVerticalAlignment(UILiteView::AlignCentre);

    onPointer<CharacterClassification> classification = summary.getCharacterClassification();
    ns::Ref<UILiteImageView> portrait =
        naturalImage(ui::Rect(0, 0, 100, 75), classification ? classification->getPortraitFilename().str() : "");

    // The name keeps clear of the arrow only by the arrow's width, not its padding.
    ns::Ref<UILiteLabel> name = whiteText(w - 110 - d - p + 5 + d, 110, 0, summary.getName(), 20);
    int const y1 = whole(name->frame().height() + 2);

    int y2 = y1 + 2;
    if (isLocalPlayersCharacter(mCharacter)) {
        ns::Ref<UILiteLabel> owned = whiteText(w - 110 - d - p, 110, y1, "Owned by You", 10);
        container->addChild(owned.get());
        mOwnership = owned.get();
        y2 = whole(y1 + owned->frame().height() + 4);
    }

    // The same displayed level picks the title and is printed below it, so the two agree. Without
    // a level repository the icon and title are empty, but the number still appears.
    unsigned int const displayedLevel = summary.getLevelToDisplayToPlayer();
    CharacterLevelRepository* levels = CharacterLevelRepository::Instance();
    onPointer<CharacterLevel const> title = levels ? levels->getLevelCategoryBasedOnLevel(displayedLevel) : nullptr;
    ns::Ref<UILiteImageView> titleIcon =
        naturalImage(ui::Rect(110, float(y2 + 2), 30, 30), title ? title->getLevelIconFilename_30x30().str() : "");
    ns::Ref<UILiteLabel> titleText =
        whiteText(w - 150 - d - p, 150, y2, title ? title->getLevelCategoryName().str() : "", 12);
    int const y3 = whole(y2 + titleText->frame().height() + 1);
    ns::Ref<UILiteLabel> levelText = whiteText(w - 150 - d - p, 150, y3, "Level " + std::to_string(displayedLevel), 12);
    int h = whole(y3 + levelText->frame().height() + 2);
    // The portrait is 75 high, so short texts do not reduce the height used to centre the arrow.
    // At 75 the arrow's top is (75 - 23) * 0.5 = 26.
    if (h < 75)
        h = 75;

    if (mHasDisclosureIcon) {
        ns::Ref<UILiteImageView> arrow =
            naturalImage(ui::Rect(float(w - 23), (h - 23) * 0.5f, 23, 23), skin ? skin->getDisclosureIconName() : "");
        container->addChild(arrow.get());
        mDisclosure = arrow.get();
    }
    for (UILiteView* child : std::initializer_list<UILiteView*>{portrait.get(), name.get(), titleIcon.get(),
                                                                titleText.get(), levelText.get()})
        container->addChild(child);
    container->setFrame(ui::Rect(0, 0, float(w), 0));
    addChild(container.get());

    mContent = container.get();
    mPortrait = portrait.get();
    mName = name.get();
    mLevelTitleIcon = titleIcon.get();
    mLevelTitle = titleText.get();
    mLevel = levelText.get();
    // Reported last, once the container is attached and the content members are set; it closes the
    // loading begun in setCharacter.
    onAllResourcesLoaded();
}

// Moves the row's position into the wrapper. For a 300 by 75 row and origin (10, 40), the wrapper
// gets (10, 40, 300, 75) and the row (0, 0, 300, 75); leaving an offset in the row's own frame
// would shift it twice. A null view gives a null wrapper.
ns::Ref<UILiteWrapperView> CharacterSummaryView::wrappedCharacterSummaryView(CharacterSummaryView* view,
                                                                             ui::Point origin)
{
    if (!view)
        return nullptr;
    ui::Rect const size = view->frame();
    auto wrapper = ns::make<UILiteWrapperView>(ui::Rect(origin.x, origin.y, size.width(), size.height()),
                                               static_cast<UILiteView*>(view));
    wrapper->setBackgroundColor(ui::Color::clearColor());
    wrapper->setOpaque(false);
    view->setFrame(ui::Rect(0, 0, size.width(), size.height()));
    return wrapper;
}
