/*
 * Shows a character's profile, loaded in steps that answer through delegates. loadView starts a
 * load: first the wall comment if the page was opened from one, then the summary, then, for
 * another player's character, the relationship status; setupViewWithInfo then builds the table.
 * The ghost is requested alongside and just lights up its row. Load answers carry the number of
 * their load, and answers to an earlier load are dropped. The remaining methods serve the buttons;
 * sync, reset and friendship requests show the loading screen while they wait.
 */
#include "Game/MainMenu/Profile/ProfileMenu.h"

#include "Game/Accounts/AccountNotices.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/MainMenu/Inventory/InventoryMenu.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/MainMenu/Profile/CharacterExtendedSummaryLiteView.h"
#include "Game/MainMenu/Profile/CharacterLevelSummaryView.h"
#include "Game/MainMenu/Profile/CharacterSetupLink.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/TableView.h"
#include "Kernel/Resource/onOCResourcePtr.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/Controls/UIDialogBoxController.h"
#include "Platform/FrontController.h"

#include <iterator>
#include <utility>

namespace {

// The page's rows: label and the page each opens (null when it cannot open one yet).
using SubmenuCreator = ns::Ref<VYUIViewController> (*)(ProfileMenu& page, UITargetAction<> const& mainMenuEvent);

// Wraps the plain pointer from getCharacter() in the handle that the opened pages take. A null
// character gives an empty handle instead of a handle around null.
onResourcePtr<CharacterSummary> handleOf(CharacterSummary* character)
{
    onResourcePtr<CharacterSummary> handle;
    if (character)
        handle = onResourcePtr<CharacterSummary>(onPointer<CharacterSummary>(character));
    return handle;
}

ns::Ref<VYUIViewController> createLevelDetailsView(ProfileMenu& page, UITargetAction<> const& event)
{
    return ns::make<CharacterLevelSummaryView>(handleOf(page.getCharacter()), true, "Profile", event);
}

ns::Ref<VYUIViewController> createWallDetailsView(ProfileMenu& page, UITargetAction<> const& event)
{
    return CommunityPageLinks::wallOf(handleOf(page.getCharacter()), true, "Profile", event);
}

ns::Ref<VYUIViewController> createGhostDetailsView(ProfileMenu& page, UITargetAction<> const&)
{
    // The null result makes push() do nothing, so a tap on the gray ghost row has no effect until
    // the ghost has arrived.
    if (!page.getCharacter() || !page.getCharactersActiveGhost())
        return {};
    return CommunityPageLinks::ghostProfile(
        onResourcePtr<ArenaGhost>(onPointer<ArenaGhost>(page.getCharactersActiveGhost())));
}

ns::Ref<VYUIViewController> createInventoryDetailsView(ProfileMenu&, UITargetAction<> const& event)
{
    return ns::make<InventoryMenu>(true, "Profile", event);
}

struct Submenu
{
    char const* label;
    SubmenuCreator creator;
};

// The position in this table is the row number in the second section, used for the labels and for
// the taps. kGhostRow must stay the index of "Current Ghost", and the rows meant just for the
// local player must stay at the end, since other characters get the first kOtherPlayersRows
// entries. Moving or inserting a row means adjusting both constants.
constexpr Submenu sSubmenus[] = {
    {"Level Details", &createLevelDetailsView},
    {"Wall", &createWallDetailsView},
    {"Current Ghost", &createGhostDetailsView},
    {"Inventory", &createInventoryDetailsView},
};
constexpr int kGhostRow = 2;
constexpr int kOtherPlayersRows = 3;

// Null both without a repository and without a local account, so callers need a single test.
PlayerAccount* localAccount()
{
    AccountRepository* accounts = AccountRepository::Instance();
    return accounts && accounts->doesLocalAccountExist() ? accounts->getLocalAccount() : nullptr;
}

// A null object fails the cast as well, so an answer without a number gives -1 instead of a crash.
int generationOf(ns::Object* box)
{
    auto* number = dynamic_cast<AccountReplyNumber*>(box);
    return number ? number->intValue() : -1;
}

} // namespace

// 0 is a friend, 1 no friendship, 2 a request waiting for the local player's answer. Any other
// value, also an unexpected one, gives a disabled button.
ProfileMenu::FriendshipButton ProfileMenu::friendshipButtonFor(int relationshipStatus)
{
    switch (relationshipStatus) {
    case 0:
        return {"Delete Friend", FriendshipAction::Delete, true};
    case 1:
        return {"Add Friend", FriendshipAction::Add, true};
    case 2:
        return {"Accept Friendship", FriendshipAction::Accept, true};
    default:
        return {"Friendship Pending", FriendshipAction::Accept, false};
    }
}

// Returns a leading part of sSubmenus, four labels for the local character and three for others,
// so that a label's index is also the index of its creator.
std::vector<std::string> ProfileMenu::submenuLabels(bool localCharacter)
{
    std::vector<std::string> labels;
    int const count = localCharacter ? int(std::size(sSubmenus)) : kOtherPlayersRows;
    for (int i = 0; i < count; ++i)
        labels.emplace_back(sSubmenus[i].label);
    return labels;
}

ProfileMenu::ProfileMenu(onResourcePtr<CharacterSummary> character, bool, std::string const& backButtonText,
                         UITargetAction<> mainMenuEvent)
    : MainMenuPageController("Profile", "Profile")
{
    mIsMainMenu = true;
    setupCharacter(std::move(character), backButtonText);
    // Kept because itemSelectedInSection passes the same event on to the pages it opens.
    setMainMenuEvent(std::move(mainMenuEvent));
}

ProfileMenu::ProfileMenu(onResourcePtr<CharacterSummary> character, bool, std::string const& backButtonText)
    : MainMenuPageController("Profile", "Profile")
{
    setupCharacter(std::move(character), backButtonText);
}

// The character is not known yet: mCharacter stays empty until onCommentLoaded takes the poster
// from the comment. The comment's valid id is what sends loadView down that route.
ProfileMenu::ProfileMenu(onResourcePtr<WallComment> comment, bool, std::string const& backButtonText)
    : MainMenuPageController("Profile", "Profile"), mCommentByOwner(std::move(comment))
{
    mBackButtonText = backButtonText;
    mTableRect = ui::Screen::mainScreen().bounds();
}

ProfileMenu::~ProfileMenu()
{
    // The observer and the timer both call lambdas that capture this page, so both must be ended
    // before it is gone. The timer exists just on a page that has shown the local character.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
    if (mSyncStateWatch)
        mSyncStateWatch->invalidate();
}

void ProfileMenu::setupCharacter(onResourcePtr<CharacterSummary> character, std::string const& backButtonText)
{
    mCharacter = std::move(character);
    mBackButtonText = backButtonText;
    mTableRect = ui::Screen::mainScreen().bounds();
}

// Null when the summary is not in the memory cache, so the result has to be tested before use.
CharacterSummary* ProfileMenu::getCharacter() const { return mCharacter.getOrLoadFromInMemoryCache(); }

ArenaGhost* ProfileMenu::getCharactersActiveGhost() const
{
    return mCharactersActiveGhost.getOrLoadFromInMemoryCache();
}

// Decides most of the page's shape: the header button, the footer, the number of rows and whether
// a relationship status is requested. It reads mCharacter, so it gives false until a character
// with a valid id is set there, and also when there is no local account.
bool ProfileMenu::isShowingLocalCharacter() const
{
    PlayerAccount* account = localAccount();
    onResourcePtr<CharacterSummary> shown = mCharacter;
    return account && mCharacter.getCurrentId().isValid() && account->isLocalCharacter(shown);
}

// --- Loading ---

template <typename Method> onOCDelegate ProfileMenu::delegateOfThisLoad(Method method)
{
    // The number of the current load travels as the delegate's second argument and comes back as
    // the handler's `generation`. It is fixed when the delegate is made, not when the answer
    // arrives.
    onOCDelegate delegate(this, method);
    delegate.setSecondArgument(ns::make<AccountReplyNumber>(mLoadGeneration).get());
    return delegate;
}

// If the page goes from load 4 to load 5 while a request is open, its answer still carries 4 and
// is ignored. An answer without a readable number gives -1.
bool ProfileMenu::isCurrentLoad(ns::Object* generation) const { return generationOf(generation) == mLoadGeneration; }

void ProfileMenu::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    setView(view.get());
    // These lists and button pointers refer to the previous table. Clearing them first means that
    // a ghost answer or a tick of the sync timer finds nothing to change until setupViewWithInfo
    // has built the new table.
    mSubmenuLabels.clear();
    mSubmenuLabelRefs.clear();
    mSyncButton = nullptr;
    mHeaderButton = nullptr;
    // Must come before the requests below, because their delegates copy the number as they are
    // made.
    ++mLoadGeneration;
    showLoadingScreen();

    // A page opened with a character has no comment id and goes straight to the summary.
    if (mCommentByOwner.getCurrentId().isEqualTo(ResourceId<WallComment>::InvalidId)) {
        loadCharacter(mCharacter, &ProfileMenu::onCharacterLoaded);
        return;
    }
    WallCommentRepository* comments = WallCommentRepository::Instance();
    if (!comments) {
        // Passed the current number by hand, since onLoadFailed would otherwise take this for an
        // answer to an older load and leave the loading screen up.
        onLoadFailed(nullptr, ns::make<AccountReplyNumber>(mLoadGeneration).get());
        return;
    }
    comments->loadWallComment(mCommentByOwner, delegateOfThisLoad(&ProfileMenu::onCommentLoaded),
                              delegateOfThisLoad(&ProfileMenu::onLoadFailed));
}

// Shared by both routes, which differ in the handler for success; failures of either go to
// onLoadFailed.
void ProfileMenu::loadCharacter(onResourcePtr<CharacterSummary>& character,
                                void (ProfileMenu::*success)(ns::Object*, ns::Object*))
{
    CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance();
    if (!summaries) {
        onLoadFailed(nullptr, ns::make<AccountReplyNumber>(mLoadGeneration).get());
        return;
    }
    summaries->loadCharacterSummary(character, delegateOfThisLoad(success),
                                    delegateOfThisLoad(&ProfileMenu::onLoadFailed));
}

// The comment serves to find whose profile this is. Its poster becomes mCharacter, and a second
// request under the same load number fetches that summary.
void ProfileMenu::onCommentLoaded(ns::Object* result, ns::Object* generation)
{
    if (!isCurrentLoad(generation))
        return;
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    onResourcePtr<WallComment> comment = box ? box->getAs<WallComment>() : onResourcePtr<WallComment>();
    WallComment* loaded = comment.getOrLoadFromInMemoryCache();
    // An answer of another type, an empty one and a comment no longer in the cache all end here.
    // The received number is passed on, so the failure counts for this load.
    if (!loaded) {
        onLoadFailed(nullptr, generation);
        return;
    }
    mCommentByOwner = comment;
    mCharacter = loaded->getPosterCharacter();
    loadCharacter(mCharacter, &ProfileMenu::onWallOwnerLoadedForName);
}

// The route through the comment joins the direct one here; the load number is checked in
// onCharacterLoaded.
void ProfileMenu::onWallOwnerLoadedForName(ns::Object* character, ns::Object* generation)
{
    onCharacterLoaded(character, generation);
}

void ProfileMenu::onCharacterLoaded(ns::Object* result, ns::Object* generation)
{
    if (!isCurrentLoad(generation))
        return;
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    onResourcePtr<CharacterSummary> character =
        box ? box->getAs<CharacterSummary>() : onResourcePtr<CharacterSummary>();
    if (!character.getOrLoadFromInMemoryCache()) {
        onLoadFailed(nullptr, generation);
        return;
    }
    // Stored before the test below, because isShowingLocalCharacter looks at mCharacter.
    mCharacter = character;
    if (isShowingLocalCharacter()) {
        setupViewWithInfo();
    } else if (AccountRepository* accounts = AccountRepository::Instance()) {
        // Only a server id names the character there; any other id answers "not retrieved".
        accounts->getRelationshipStatusForCharacter(delegateOfThisLoad(&ProfileMenu::onRelationshipStatusRetrieved),
                                                    delegateOfThisLoad(&ProfileMenu::onRelationshipStatusNotRetrieved),
                                                    mCharacter);
    } else {
        // Without an account repository nobody can answer, so the table is built at once with the
        // status the page already has.
        setupViewWithInfo();
    }
    // Sent without waiting for the relationship status. The ghost may therefore arrive before or
    // after the table is built, and onGhostLoaded copes with both.
    if (ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance())
        ghosts->loadActiveGhostSummaryForCharacter(mCharacter, delegateOfThisLoad(&ProfileMenu::onGhostLoaded),
                                                   delegateOfThisLoad(&ProfileMenu::onGhostFailedLoading));
}

void ProfileMenu::onRelationshipStatusRetrieved(ns::Object* status, ns::Object* generation)
{
    if (!isCurrentLoad(generation))
        return;
    // An answer that is not a number leaves the earlier status in place; the page is shown either
    // way.
    if (auto* number = dynamic_cast<AccountReplyNumber*>(status))
        mRelationshipStatus = number->intValue();
    setupViewWithInfo();
}

// Not fatal, unlike a missing summary: the page appears with the status it already had.
void ProfileMenu::onRelationshipStatusNotRetrieved(ns::Object*, ns::Object* generation)
{
    if (!isCurrentLoad(generation))
        return;
    setupViewWithInfo();
}

void ProfileMenu::onGhostLoaded(ns::Object* result, ns::Object* generation)
{
    if (!isCurrentLoad(generation))
        return;
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    onResourcePtr<ArenaGhost> ghost = box ? box->getAs<ArenaGhost>() : onResourcePtr<ArenaGhost>();
    if (!ghost.getOrLoadFromInMemoryCache())
        return;
    // Stored first, so that a table built later finds the ghost and gives the row its normal
    // colour by itself.
    mCharactersActiveGhost = ghost;
    // Before the table exists the list is empty, so its size is tested. With at least three labels
    // the ghost row is there and is recoloured in place, without building the table again.
    if (mSubmenuLabels.size() > std::size_t(kGhostRow)) {
        UILiteLabel* label = mSubmenuLabels[kGhostRow];
        label->setColor(ui::Color::whiteColor());
        label->requestDraw();
        label->requestLayout();
    }
}

// A profile is complete without a ghost: the row is left as it is and no message is shown.
void ProfileMenu::onGhostFailedLoading(ns::Object*, ns::Object*) {}

void ProfileMenu::onLoadFailed(ns::Object*, ns::Object* generation)
{
    if (!isCurrentLoad(generation))
        return;
    // The loading screen goes first, then the message; accepting it leaves the page through
    // onAcceptedInvalidConnection.
    hideLoadingScreen();
    showConfirmationActionSheet(kLoadFailedText, "", "OK", &ProfileMenu::onAcceptedInvalidConnection);
}

void ProfileMenu::onAcceptedInvalidConnection()
{
    VYUINavigationController* navigation = getNavigationController();
    // The player may have moved on before accepting. Popping without this test would then close
    // whichever page is on top instead of this one.
    if (navigation && navigation->topViewController() == this)
        navigation->popViewControllerAnimated(true);
}

// --- The table ---

void ProfileMenu::setupViewWithInfo()
{
    // Also runs for a page that already has a table, when the local character's card has changed,
    // so the old table is taken apart here too.
    hideLoadingScreen();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    // createTableSection appends to these lists. Labels left from an earlier table would shift the
    // indexes, and kGhostRow would then name a label that is no longer shown.
    mSubmenuLabels.clear();
    mSubmenuLabelRefs.clear();
    UILiteTableViewController::Sections sections;
    sections.push_back(createTableSection(0, skin.get()));
    sections.push_back(createTableSection(1, skin.get()));
    // The old view has to leave the root before its controller is replaced; otherwise it would
    // stay there beside the new one.
    if (mProfileTableController && mProfileTableController->view())
        mProfileTableController->view()->removeFromSuperview();
    mProfileTableController = ns::make<UILiteTableViewController>(mTableRect, std::move(sections), 1);
    mProfileTableController->loadView();
    setTableDrivingBackground(mProfileTableController.get());
    if (ui::View* root = viewIfLoaded())
        root->addSubview(mProfileTableController->view());
    // The table was just added on top of its siblings, so the bars have to be raised after it, not
    // before.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

ns::Ref<UILiteTableViewSection> ProfileMenu::createTableSection(int section, UISkin* skin)
{
    int const width = skin->getMaxContentWidthForViewOfWidth(int(mTableRect.width()));
    UILiteTableViewSection::Rows rows;
    if (section == 0) {
        // Without a cached summary the section keeps its header and button but has no card.
        if (CharacterSummary* character = getCharacter())
            rows.push_back(ns::make<CharacterExtendedSummaryLiteView>(*character, isShowingLocalCharacter(), width));
    } else {
        std::vector<std::string> const labels = submenuLabels(isShowingLocalCharacter());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            ns::Ref<UILiteView> row = UILiteView::emptyView();
            // The label leaves 43 free for the gap and the icon. With a width of 300 it may take
            // up to 257; the icon then starts at 267 and ends at 290.
            ns::Ref<UILiteLabel> label = ItemViewParts::wrappedLabel(width - 43, {0, 0}, labels[i], 16);
            // Gray marks a row that opens nothing yet; onGhostLoaded turns it white once the ghost
            // is there.
            if (int(i) == kGhostRow && !getCharactersActiveGhost())
                label->setColor(ui::Color::grayColor());
            // The plain pointer is for recolouring the label later; the reference stored next to
            // it keeps the label alive for as long as the pointer is listed.
            mSubmenuLabels.push_back(label.get());
            mSubmenuLabelRefs.push_back(label);
            // Placed 10 after the label's actual width and cut to a whole number: a label 120.6
            // wide puts the icon at 130.
            auto icon = ns::make<UILiteImageView>(ui::Rect(float(int(label->frame().width() + 10)), 0, 23, 23),
                                                  ui::Image::imageNamed(skin->getDisclosureIconName()),
                                                  UILiteImageView::Natural);
            row->addChild(label.get());
            row->addChild(icon.get());
            rows.push_back(row);
        }
    }
    ns::Ref<ui::View> header = createHeaderForSection(section, skin);
    ns::Ref<ui::View> footer = createFooterForSection(section, skin);
    auto result = ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin);
    result->setupOnSelectionCallback(this, &ProfileMenu::itemSelectedInSection);
    return result;
}

ns::Ref<ui::View> ProfileMenu::createHeaderForSection(int section, UISkin* skin)
{
    // The rows have no caption, so their header is an empty view without size.
    if (section != 0) {
        ns::Ref<ui::View> empty = ui::View::create(ui::Rect());
        empty->setBackgroundColor(ui::Color::clearColor());
        return empty;
    }
    ns::Ref<ui::View> header = ui::View::create(ui::Rect(0, 0, 300, 115));
    header->setBackgroundColor(ui::Color::clearColor());
    header->setOpaque(false);
    UILayoutHelper column(0, 0, 320);
    ui::Rect const frame = column.nextRectCentered(70, 300, 30, true);
    ns::Ref<ui::Button> button;
    if (isShowingLocalCharacter()) {
        button = skin->skinnedButton(frame, "Sync With Remote", this, [this](ui::Control* sender) { onSync(sender); });
        // Set just on the local character's page, so other methods use a non-null mSyncButton as
        // the sign that there is a sync state to show.
        mSyncButton = button.get();
        mHeaderButton = button.get();
        header->addSubview(button.get());
        // Sets the right title and enabled state now instead of at the next tick of the timer.
        updateSyncButtonState();
        // Whether the service holds this installation's copy is the service's to tell (the account
        // may have moved away, or its password changed elsewhere, with nothing refused here yet).
        if (!std::exchange(mServiceCopyAsked, true))
            checkServiceCopy();
        // The timer and the observer are made together under this one test, so building the header
        // again adds no second pair. The timer lets the button follow changes of the sync state
        // made outside this page, within half a second.
        if (!mSyncStateWatch) {
            mSyncStateWatch = ns::Timer::repeating(0.5, [this](ns::Timer&) { updateSyncButtonState(); });
            // Asked again when the player comes back from elsewhere, where that may have happened.
            ui::NotificationCenter::defaultCenter().addObserver(this, ui::kApplicationDidBecomeActiveNotification,
                                                                [this](ui::Notification const&) { onFocusRegained(); });
        }
        return header;
    }
    FriendshipButton const choice = friendshipButtonFor(mRelationshipStatus);
    // The action is copied into the button when it is built. A changed relationship status
    // therefore takes effect with a new header, not on the existing button.
    button = skin->skinnedButton(frame, choice.title, this, [this, action = choice.action](ui::Control* sender) {
        switch (action) {
        case FriendshipAction::Delete:
            onDelete(sender);
            break;
        case FriendshipAction::Add:
            onAdd(sender);
            break;
        case FriendshipAction::Accept:
            onAccept(sender);
            break;
        }
    });
    button->setEnabled(choice.enabled);
    mHeaderButton = button.get();
    header->addSubview(button.get());
    return header;
}

ns::Ref<ui::View> ProfileMenu::createFooterForSection(int section, UISkin* skin)
{
    if (section == 0) {
        ns::Ref<ui::View> empty = ui::View::create(ui::Rect());
        empty->setBackgroundColor(ui::Color::clearColor());
        return empty;
    }
    // Someone else's character has no actions down here, so the footer is just blank space.
    if (!isShowingLocalCharacter()) {
        ns::Ref<ui::View> spacer = ui::View::create(ui::Rect(0, 0, 300, 72));
        spacer->setBackgroundColor(ui::Color::clearColor());
        spacer->setOpaque(false);
        return spacer;
    }
    ns::Ref<ui::View> footer = ui::View::create(ui::Rect(0, 0, 300, 145));
    footer->setBackgroundColor(ui::Color::clearColor());
    footer->setOpaque(false);
    UILayoutHelper column(5, 10, 320);
    footer->addSubview(skin->skinnedButton(column.nextRectCentered(10, 300, 30, true), "Reset Character Levels", this,
                                           [this](ui::Control* sender) { onReset(sender); })
                           .get());
    footer->addSubview(skin->skinnedButton(column.nextRectCentered(10, 300, 30, true), "Change Character Name/Type",
                                           this, [this](ui::Control* sender) { onChangeCharacter(sender); })
                           .get());
    return footer;
}

void ProfileMenu::itemSelectedInSection(int, int row)
{
    // The summary card (section 0, row 0) opens the level details like the first row.
    if (row < 0 || row >= int(std::size(sSubmenus)))
        return;
    // The table has an entry for "Inventory", but for another character that row was never listed;
    // row 3 is refused here so that it cannot open the local player's inventory.
    if (!isShowingLocalCharacter() && row >= kOtherPlayersRows)
        return;
    // The creator may return null, for instance for a ghost that has not arrived; push() then
    // leaves the page where it is.
    ns::Ref<VYUIViewController> page = sSubmenus[row].creator(*this, mainMenuEvent());
    push(page.get());
}

void ProfileMenu::push(VYUIViewController* page)
{
    // Does nothing without a page or a navigation controller, so callers can pass on what a
    // creator returned without testing it.
    if (VYUINavigationController* navigation = getNavigationController(); navigation && page)
        navigation->pushViewController(page, true);
}

void ProfileMenu::viewWillAppear(bool animated)
{
    // Returns at once while there is no table or another player's character is shown. Otherwise
    // the answer may build the table anew through onLocalCharacterRefreshed.
    refreshLocalCharacterCard();
    // Back to the front (the page's own loading asks when it builds the button).
    if (mSyncButton)
        checkServiceCopy();
    // The table lays its rows out again (a page coming back may have changed them) in the view
    // it already has.
    if (mProfileTableController && mProfileTableController->tableView()) {
        mProfileTableController->tableView()->reloadData();
        mProfileTableController->tableView()->setNeedsDisplay();
    }
    if (ui::View* root = viewIfLoaded())
        root->setNeedsDisplay();
    MainMenuPageController::viewWillAppear(animated);
}

// The card of the player's own page is built from the account when the page loads; coming back
// from the character set-up screen (a new name or class), or after any other change to the
// character, the page shows the account as it is now.
void ProfileMenu::refreshLocalCharacterCard()
{
    if (!mProfileTableController || !isShowingLocalCharacter())
        return;
    CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance();
    if (!summaries)
        return;
    // A handle of its own: the repository replaces the summary it holds, and the card's is
    // compared with the new one.
    onResourcePtr<CharacterSummary> handle = mCharacter;
    // Uses the number of the current load without starting a new one: the shown table stays up
    // without a loading screen, and a reload in the meantime makes this answer void.
    summaries->loadCharacterSummary(handle, delegateOfThisLoad(&ProfileMenu::onLocalCharacterRefreshed),
                                    delegateOfThisLoad(&ProfileMenu::onLocalCharacterNotRefreshed));
}

void ProfileMenu::onLocalCharacterRefreshed(ns::Object* result, ns::Object* generation)
{
    if (!isCurrentLoad(generation) || !mProfileTableController)
        return;
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    onResourcePtr<CharacterSummary> character =
        box ? box->getAs<CharacterSummary>() : onResourcePtr<CharacterSummary>();
    // Both summaries are fetched before mCharacter changes. After the assignment below,
    // getCharacter() would return the new one and the comparison would find no difference.
    CharacterSummary const* now = character.getOrLoadFromInMemoryCache();
    CharacterSummary const* shown = getCharacter();
    if (!now)
        return;
    // Compares the name, class, level, combo and chain. A missing old summary counts as a change,
    // and that test comes first so that the others never use a null pointer.
    bool const cardChanged =
        !shown || now->getName() != shown->getName() || now->getClassificationId() != shown->getClassificationId() ||
        now->getLevelToDisplayToPlayer() != shown->getLevelToDisplayToPlayer() ||
        now->getLargestCombo() != shown->getLargestCombo() || now->getLongestChain() != shown->getLongestChain();
    // Taken over even when the card looks the same, so that "Level Details", opened later, starts
    // from the new summary.
    mCharacter = character;
    // The table is built again as a load builds it (with its sections' framing); an unchanged
    // card keeps the table and where it was scrolled to.
    if (cardChanged)
        setupViewWithInfo();
}

// The card already shown stays.
void ProfileMenu::onLocalCharacterNotRefreshed(ns::Object*, ns::Object*) {}

// --- Actions ---

void ProfileMenu::switchCharacterViewToLoadingView()
{
    showLoadingScreen();
    if (ui::View* root = viewIfLoaded())
        root->setNeedsDisplay();
}

void ProfileMenu::switchLoadingViewToCharacterView()
{
    hideLoadingScreen();
    // With the loading screen gone the table goes behind its siblings, so that it does not cover
    // them.
    if (mProfileTableController && mProfileTableController->view())
        if (ui::View* root = viewIfLoaded())
            root->sendSubviewToBack(mProfileTableController->view());
}

void ProfileMenu::onSync(ui::Control*)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !localAccount())
        return;
    // These delegates carry no load number, so the answer counts even if the page has been loaded
    // again since. Success and failure both pass through _onFinishedTryingToSync, which takes the
    // loading screen away.
    accounts->saveAccountData(onOCDelegate(this, &ProfileMenu::_onFinishedTryingToSync),
                              onOCDelegate(this, &ProfileMenu::_onFailedTryingToSync));
    switchCharacterViewToLoadingView();
}

void ProfileMenu::_onFinishedTryingToSync(ns::Object*)
{
    // The button follows what the repository says about the copy, not whether this request
    // succeeded, so the same call fits both outcomes.
    updateSyncButtonState();
    switchLoadingViewToCharacterView();
}

void ProfileMenu::checkServiceCopy()
{
    // A refusal it meets asks for the password over the game, as every request's does.
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->checkServiceCopy(onOCDelegate(this, &ProfileMenu::_onServiceCopyChecked),
                                   onOCDelegate(this, &ProfileMenu::_onServiceCopyChecked));
}

void ProfileMenu::onFocusRegained()
{
    ui::View* const root = viewIfLoaded();
    // A view without a window is not on screen, for instance while another page covers it; no
    // request is sent then, and viewWillAppear asks when the page returns.
    if (root && root->window())
        checkServiceCopy();
}

void ProfileMenu::_onServiceCopyChecked(ns::Object*) { updateSyncButtonState(); }

void ProfileMenu::_onServiceCopyMet(ns::Object*)
{
    // The loading screen is removed and the button updated before the question about the copies
    // appears.
    _onFinishedTryingToSync(nullptr);
    // Both copies went on since they were last in step: the player chooses, over the game.
    if (AccountRepository* accounts = AccountRepository::Instance(); accounts && accounts->hasCopiesToChoose())
        accounts->askToChooseCopies();
}

void ProfileMenu::_onFailedTryingToSync(ns::Object* refusal)
{
    // Comes first for every refusal; the branch for 409 puts the loading screen up again for its
    // own request.
    _onFinishedTryingToSync(refusal);
    auto* status = dynamic_cast<AccountReplyNumber*>(refusal);
    // A refusal that carries no number becomes 0, which matches none of the ranges below and ends
    // in the text for no answer.
    int const code = status ? status->intValue() : 0;
    // 409: the service holds a copy that went on elsewhere. The copies meet now (the service's is
    // downloaded), as at the next launch.
    if (code == 409) {
        if (AccountRepository* accounts = AccountRepository::Instance()) {
            switchCharacterViewToLoadingView();
            // If the download fails as well, its refusal comes back to this method and is judged
            // by its own code.
            accounts->getAccountFromServerForDevice(onOCDelegate(this, &ProfileMenu::_onServiceCopyMet),
                                                    onOCDelegate(this, &ProfileMenu::_onFailedTryingToSync));
            return;
        }
    }
    std::string text;
    // 401: the credentials are no longer taken; 403: the account is now another computer's.
    if (code == 401 || code == 403) {
        // The password prompt says why itself; without one the pop-up does.
        AccountRepository* accounts = AccountRepository::Instance();
        if (accounts && accounts->askForPassword())
            return;
        text = std::string(kSyncFailedText) +
               (code == 403 ? AccountNotices::kUsedElsewhereText : AccountNotices::passwordNeededText());
    } else if (AccountNotices::isBusy(refusal)) {
        // Tested before the general range from 400 to 499, so a busy answer with a code in that
        // range still gets the notice to wait.
        text = kSyncFailedText + AccountNotices::waitNotice(refusal);
    } else if (code >= 400 && code < 500) {
        // The remaining codes of that range, such as 404: the service answered but did not take
        // the data.
        text = kSyncRefusedText;
    } else {
        // Everything else, such as 0 for a refusal without a number, or 500.
        text = kSyncNoAnswerText;
    }
    ns::Ref<UIDialogBoxController> dialog = DialogTypeSimplePopUp::uiDialogBoxWithText(text, "OK", "");
    FrontController::pauseGameAndOverlay(dialog.get());
}

void ProfileMenu::updateSyncButtonState()
{
    // The timer keeps running while the page loads again, when loadView has cleared the button;
    // the tick then ends here.
    if (!mSyncButton)
        return;
    AccountRepository* accounts = AccountRepository::Instance();
    // Without a repository the copy counts as not synced, which leaves the button enabled.
    bool const synced = accounts && accounts->isServiceHoldingThisCopy();
    mSyncButton->setTitle(synced ? "Account Is Synced" : "Sync With Remote", ui::ControlStateNormal);
    mSyncButton->setEnabled(!synced);
}

void ProfileMenu::onReset(ui::Control*)
{
    showConfirmationActionSheet(kResetQuestion, "Cancel", "OK", &ProfileMenu::onResetCharacterConfirmed);
}

void ProfileMenu::onResetCharacterConfirmed()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = localAccount();
    if (!accounts || !account)
        return;
    // Tells the account before the request goes out. The matching onResetCompleted follows just
    // when the request succeeds.
    account->onResetRequested();
    // The repository always answers, after this call returns (also when it has nothing to send
    // the reset with), so the overlay shown below always goes again.
    accounts->resetRemoteAccountInventories(onOCDelegate(this, &ProfileMenu::_onFinishedReseting),
                                            onOCDelegate(this, &ProfileMenu::_onFailedReseting));
    switchCharacterViewToLoadingView();
}

void ProfileMenu::_onFinishedReseting(ns::Object*)
{
    // The account is looked up again instead of being kept from the request, since it may no
    // longer exist when the answer arrives.
    if (PlayerAccount* account = localAccount())
        account->onResetCompleted();
    switchLoadingViewToCharacterView();
    // The card shows the progress that was just reset: build the page again from the account.
    reloadView();
}

// onResetCompleted is not called here. The page is still built again, so that it shows the account
// as the failed request left it.
void ProfileMenu::_onFailedReseting(ns::Object*)
{
    switchLoadingViewToCharacterView();
    reloadView();
}

// Without a registered opener the result is null and push() ignores it.
void ProfileMenu::onChangeCharacter(ui::Control*) { push(CharacterSetupLink::accountInformation(true).get()); }

void ProfileMenu::askFriendshipChange(bool add)
{
    CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance();
    // Leaves before the loading screen goes up, because without a repository no answer would come
    // to remove it.
    if (!summaries)
        return;
    showLoadingScreen();
    onOCDelegate const success(this, &ProfileMenu::statusChangeSuccessful);
    onOCDelegate const failure(this, &ProfileMenu::statusChangeUnsuccessful);
    // Adding and accepting are the same request, so onAdd and onAccept both pass true.
    if (add)
        summaries->addFriend(mCharacter, success, failure);
    else
        summaries->removeFriend(mCharacter, success, failure);
}

void ProfileMenu::onAdd(ui::Control*) { askFriendshipChange(true); }

void ProfileMenu::onAccept(ui::Control*)
{
    // "Friendship Pending" shares this action but is disabled: it never sends anything.
    if (friendshipButtonFor(mRelationshipStatus).enabled)
        askFriendshipChange(true);
}

void ProfileMenu::onDelete(ui::Control*) { askFriendshipChange(false); }

// The page is built again instead of changing the button's title here, so the title is not guessed
// from what was asked for.
void ProfileMenu::statusChangeSuccessful(ns::Object*) { reloadView(); }

// Handled like a success: building the page again also ends the wait that askFriendshipChange
// began.
void ProfileMenu::statusChangeUnsuccessful(ns::Object*) { reloadView(); }

// --- The openers other pages use ---

namespace CommunityPageLinks {

ns::Ref<VYUIViewController> profileOf(onResourcePtr<CharacterSummary> character, bool hasBackButton,
                                      std::string const& backButtonText, UITargetAction<> mainMenuEvent)
{
    // An event with a target selects the constructor that marks the page as a main menu page and
    // stores the event; otherwise the page is made without one.
    if (mainMenuEvent.target())
        return ns::make<ProfileMenu>(std::move(character), hasBackButton, backButtonText, std::move(mainMenuEvent));
    return ns::make<ProfileMenu>(std::move(character), hasBackButton, backButtonText);
}

ns::Ref<VYUIViewController> profileOfCommentOwner(onResourcePtr<WallComment> comment, bool hasBackButton,
                                                  std::string const& backButtonText)
{
    // Whose profile it will be is still open at this point; the page finds out from the comment
    // while loading.
    return ns::make<ProfileMenu>(std::move(comment), hasBackButton, backButtonText);
}

} // namespace CommunityPageLinks
