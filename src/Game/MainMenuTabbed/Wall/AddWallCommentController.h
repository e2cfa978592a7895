#pragma once
// The "Add Comment" page: the player writes a comment on another character's wall, optionally
// challenging them with the player's active ghost. It loads the wall owner, the duel result the
// comment is about (if any) and the player's active ghost, then shows the message, the
// "Challenge This Person" box (only with an active ghost), the text area and "Submit Comment".
// A posted comment goes to the top of the wall that opened the page.

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/MainMenuPageController.h"
#include "Host/UIKit/Label.h"
#include "Kernel/Resource/onResourcePtr.h"

class CharacterSummary;
class CheckBoxView;
class PrettyTextArea;
class WallCommentViewController;

class AddWallCommentController final : public MainMenuPageController
{
public:
    static constexpr char const* kPostedText = "Your comment was posted.";
    static constexpr char const* kPostFailedText =
        "Failed to submit your comment. Please verify your internet connection and try again.";

    // The back and forward flags are accepted and not used. The wall's table, if given, is kept
    // until the page goes, so a late answer never reaches a table that is gone.
    AddWallCommentController(onResourcePtr<CharacterSummary> wallOwner, onResourcePtr<ArenaDuelResult> duelResult,
                             bool hasBackButton, std::string const& backButtonText, bool hasForwardButton,
                             UITargetAction<> mainMenuEvent, WallCommentViewController* wallDisplayingComments);
    ~AddWallCommentController() override;

    void loadView() override;
    void onWallOwnerCharacterLoaded(ns::Object* box);
    void onDuelResultLoaded(ns::Object* box);
    void loadPostingCharacterGhost();
    void onPostingCharacterGhostLoaded(ns::Object* box);
    void onGhostFailed(ns::Object*);
    void onLoadFailed(ns::Object*);
    void setUpView();
    std::string getMessageForThisTypeOfComment() const;
    void submitCommentPressed(ui::Control* sender);
    void processClickedFinished();
    void onCommentSaved(ns::Object* box);
    void onSaveFailed(ns::Object*);
    void onCommentSavedAccepted();
    void onAcceptedInvalidConnection();

    PrettyTextArea* textArea() const { return mTextBodyField.get(); }
    CheckBoxView* checkBox() const { return mCheckBox.get(); }
    ui::Label* messageLabel() const { return mMessage.get(); }
    ui::View* submitButton() const { return mSubmitButton.get(); }

private:
    onResourcePtr<CharacterSummary> mCharacter;
    onResourcePtr<ArenaGhost> mPostingCharacterActiveGhost;
    onResourcePtr<ArenaDuelResult> mDuelResult;
    ns::Ref<PrettyTextArea> mTextBodyField;
    ns::Ref<CheckBoxView> mCheckBox;
    ns::Ref<WallCommentViewController> mWallDisplayingComments;
    ns::Ref<ui::Label> mMessage;
    ns::Ref<ui::View> mSubmitButton;
};
