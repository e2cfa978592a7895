#pragma once
// "Character Setup": the player chooses the class and names the character of an existing
// account. Opened by the first-launch flow (no way back; success launches the game) or from a
// menu (with a back button; success saves the account and returns there).

#include "Game/Menus/VYUIViewController.h"
#include "Host/UIKit/TextField.h"

class CharacterClassificationChoiceView;

class AccountInformationController final : public VYUIViewController, public ui::TextFieldDelegate
{
public:
    explicit AccountInformationController(bool navigationBackwards);
    ~AccountInformationController() override;

    void loadView() override;
    bool canReceiveCallbacksNow() override { return true; }

    void processCreateCharacter();
    void _createCharacterAccount(ui::Control* sender);
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void _onCharacterAccountCreated(ns::Object* message);
    void _onCharacterAccountFailedToCreate(ns::Object*);
    void _startGame();

    ui::TextField* nameField() const { return mNameField.get(); }
    CharacterClassificationChoiceView* choiceView() const { return mChoiceView.get(); }

private:
    ns::Ref<ui::TextField> mNameField;
    ns::Ref<CharacterClassificationChoiceView> mChoiceView;
    bool mIsInMenu;
};
