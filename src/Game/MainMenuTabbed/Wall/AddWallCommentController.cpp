/*
 * Gathers what a wall comment needs, shows the form and posts the result. The loads run one after
 * another: the wall owner's summary, then the duel result if one was given, then the poster's
 * active ghost, and after that setUpView builds the form. Without the summary or the duel result
 * the page shows a sheet and closes, whereas a missing ghost just leaves out the challenge box.
 * Submitting builds a WallComment from the form and the loaded references and saves it remotely. A
 * saved comment is handed to the wall being displayed and OK pops the page; a failed save keeps
 * the form for another try.
 */
#include "Game/MainMenuTabbed/Wall/AddWallCommentController.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/MainMenuTabbed/Friends/SocialPageTexts.h"
#include "Game/MainMenuTabbed/Wall/WallCommentViewController.h"
#include "Game/Menus/CustomUI/CheckBoxView.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <limits>

using namespace SocialPageTexts;

// The two unnamed flags have no effect. wallDisplayingComments may be null, in which case a posted
// comment is not added to a wall on screen.
AddWallCommentController::AddWallCommentController(onResourcePtr<CharacterSummary> wallOwner,
                                                   onResourcePtr<ArenaDuelResult> duelResult, bool,
                                                   std::string const& backButtonText, bool,
                                                   UITargetAction<> mainMenuEvent,
                                                   WallCommentViewController* wallDisplayingComments)
    : MainMenuPageController("Add Comment", "Comment"), mCharacter(std::move(wallOwner)),
      mDuelResult(std::move(duelResult)), mWallDisplayingComments(wallDisplayingComments)
{
    mBackButtonText = backButtonText;
    setMainMenuEvent(std::move(mainMenuEvent));
}

AddWallCommentController::~AddWallCommentController() = default;

void AddWallCommentController::loadView()
{
    auto page = ns::make<ui::View>(ui::Screen::mainScreen().bounds());
    page->setBackgroundColor(ui::Color::clearColor());
    page->setOpaque(false);
    // The view must be set before loading starts, since setUpView later adds the form's parts to
    // view().
    setView(page.get());
    showLoadingScreen();
    CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance();
    if (!summaries)
        return onLoadFailed(nullptr);
    summaries->loadCharacterSummary(mCharacter,
                                    onOCDelegate(this, &AddWallCommentController::onWallOwnerCharacterLoaded),
                                    onOCDelegate(this, &AddWallCommentController::onLoadFailed));
}

void AddWallCommentController::onWallOwnerCharacterLoaded(ns::Object* box)
{
    // Replaces the reference passed in with the loaded one, which the message text and the posted
    // comment then use.
    mCharacter = unboxed<CharacterSummary>(box);
    // An invalid id means a plain wall comment with no duel behind it, so that load is skipped.
    if (!mDuelResult.getCurrentId().isValid())
        return loadPostingCharacterGhost();
    ArenaDuelResultRepository* duels = ArenaDuelResultRepository::Instance();
    if (!duels)
        return onLoadFailed(nullptr);
    duels->loadDuelResult(mDuelResult, onOCDelegate(this, &AddWallCommentController::onDuelResultLoaded),
                          onOCDelegate(this, &AddWallCommentController::onLoadFailed));
}

void AddWallCommentController::onDuelResultLoaded(ns::Object* box)
{
    mDuelResult = unboxed<ArenaDuelResult>(box);
    loadPostingCharacterGhost();
}

// Every way on from here reaches setUpView, because the ghost is optional: no repository, a failed
// load or a loaded ghost all show the form.
void AddWallCommentController::loadPostingCharacterGhost()
{
    ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance();
    if (!ghosts)
        return setUpView();
    // No active ghost, or a failed load: the page without the challenge box.
    ghosts->loadActiveGhostSummaryForLocalCharacter(
        onOCDelegate(this, &AddWallCommentController::onPostingCharacterGhostLoaded),
        onOCDelegate(this, &AddWallCommentController::onGhostFailed));
}

void AddWallCommentController::onPostingCharacterGhostLoaded(ns::Object* box)
{
    // A valid id in this member is what makes setUpView add the challenge box. After a failed load
    // it is not set.
    mPostingCharacterActiveGhost = unboxed<ArenaGhost>(box);
    setUpView();
}

void AddWallCommentController::onGhostFailed(ns::Object*) { setUpView(); }

// A duel result takes precedence over the wall's owner. For a plain comment to an owner named Rook
// the text is "Posting on Rook's wall".
std::string AddWallCommentController::getMessageForThisTypeOfComment() const
{
    if (mDuelResult.getCurrentId().isValid())
        return "Let your opponent know about your duel.";
    CharacterSummary* owner = mCharacter.getOrLoadFromInMemoryCache();
    return "Posting on " + (owner ? owner->getName() : std::string()) + "'s wall";
}

// Stacks the form from the top down, with y as the running position. With a message 40 high, y is
// 77 + 40 + 20 = 137. A challenge box 30 high sits there and moves y to 177; the text field
// follows, and with its height of 80 the button lands at 267. Without the box the field is at 137
// and the button at 227.
void AddWallCommentController::setUpView()
{
    hideLoadingScreen();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ui::Font const font = ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 4);
    std::string const message = getMessageForThisTypeOfComment();
    // Measured at the label's own width of 300 with no height limit, so the wrapped text fits the
    // label. An empty message takes no height.
    float const height = message.empty() ? 0
                                         : ui::sizeWithFont(message, font, {300, std::numeric_limits<float>::max()},
                                                            ui::LineBreakMode::WordWrap)
                                               .height;
    // Here and below, a part from an earlier call is removed before its replacement is made, so
    // calling this again does not stack two forms.
    if (mMessage)
        mMessage->removeFromSuperview();
    mMessage = ns::make<ui::Label>(ui::Rect(10, 77, 300, height));
    mMessage->setFont(font);
    mMessage->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // Zero means no limit on lines; the default of one would cut off a wrapped message.
    mMessage->setNumberOfLines(0);
    mMessage->setTextAlignment(ui::TextAlignment::Center);
    mMessage->setTextColor(ui::Color::whiteColor());
    mMessage->setBackgroundColor(ui::Color::clearColor());
    mMessage->setShadowColor(ui::Color::blackColor());
    mMessage->setText(message);
    view()->addSubview(mMessage.get());
    int y = static_cast<int>(77 + mMessage->frame().height() + 20);

    if (mCheckBox)
        mCheckBox->removeFromSuperview();
    // Cleared even when no new box follows, so that submitting cannot read the state of a box that
    // has left the page.
    mCheckBox = nullptr;
    if (mPostingCharacterActiveGhost.getCurrentId().isValid()) {
        mCheckBox = ns::make<CheckBoxView>(ui::Point{10, float(y)}, "Challenge This Person", false);
        view()->addSubview(mCheckBox.get());
        y = static_cast<int>(y + mCheckBox->frame().height() + 10);
    }

    if (mTextBodyField)
        mTextBodyField->removeFromSuperview();
    mTextBodyField = ns::make<PrettyTextArea>(ui::Rect(10, float(y), 300, 80), "", 1, 2, 2, 0);
    view()->addSubview(mTextBodyField.get());

    if (mSubmitButton)
        mSubmitButton->removeFromSuperview();
    mSubmitButton =
        skin->skinnedButton(ui::Rect(10, float(static_cast<int>(y + mTextBodyField->frame().height() + 10)), 300, 30),
                            "Submit Comment", this, [this](ui::Control* sender) { submitCommentPressed(sender); });
    view()->addSubview(mSubmitButton.get());
}

void AddWallCommentController::submitCommentPressed(ui::Control*) { processClickedFinished(); }

// Checks everything it needs, then builds the comment and sends it. The loading screen goes up
// only after the checks, and both answers take it down again.
void AddWallCommentController::processClickedFinished()
{
    // The field exists only once setUpView has run, so there is nothing to post before that.
    if (!mTextBodyField)
        return;
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts && accounts->doesLocalAccountExist() ? accounts->getLocalAccount() : nullptr;
    WallCommentRepository* comments = WallCommentRepository::Instance();
    // Without a local account or a repository this ends like a failed save, and the form stays
    // open.
    if (!account || !comments)
        return onSaveFailed(nullptr);
    // The text goes as typed; the repository's form writer escapes it as a form field.
    std::string const text = mTextBodyField->getTextValue();
    // The ghost goes along only if the box is on the page and ticked; otherwise the comment
    // carries an empty reference and is no challenge.
    onResourcePtr<ArenaGhost> challenge =
        mCheckBox && mCheckBox->getCheckedValue() ? mPostingCharacterActiveGhost : onResourcePtr<ArenaGhost>();
    // After the text come the wall's owner, the poster, the challenge and the duel result. For a
    // plain comment the duel result is the reference with the invalid id.
    onResourcePtr<WallComment> comment(new WallComment(onRetainedPtr<NSString>(text), mCharacter,
                                                       account->getCharacterSummary(), challenge, mDuelResult));
    showLoadingScreen();
    comments->saveWallCommentRemotely(comment, onOCDelegate(this, &AddWallCommentController::onCommentSaved),
                                      onOCDelegate(this, &AddWallCommentController::onSaveFailed));
}

void AddWallCommentController::onCommentSaved(ns::Object* box)
{
    hideLoadingScreen();
    showConfirmationActionSheet(kPostedText, "", kOK, &AddWallCommentController::onCommentSavedAccepted);
    onResourcePtr<WallComment> saved = unboxed<WallComment>(box);
    // The wall gets the comment now, without waiting for OK, so it is already there when this page
    // is popped. An answer without a valid id still counts as posted but adds nothing to the wall.
    if (mWallDisplayingComments && saved.getCurrentId().isValid())
        mWallDisplayingComments->appendWallComments({saved}, false);
}

void AddWallCommentController::onSaveFailed(ns::Object*)
{
    hideLoadingScreen();
    // No action: the page stays, the typed text too.
    showConfirmationSheet(kPostFailedText, "", kOK, nullptr);
}

// Leaves the page in the same way as the OK after a failed load.
void AddWallCommentController::onCommentSavedAccepted() { onAcceptedInvalidConnection(); }

// Reached when the wall's owner or the duel result cannot be loaded. No form has been built at
// that point, so OK closes the page.
void AddWallCommentController::onLoadFailed(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(kDownloadFailed, "", kOK, &AddWallCommentController::onAcceptedInvalidConnection);
}

void AddWallCommentController::onAcceptedInvalidConnection()
{
    // If the page is no longer in a navigation controller there is nothing to pop, and the call
    // does nothing.
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}
