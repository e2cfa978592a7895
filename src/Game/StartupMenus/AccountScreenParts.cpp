/*
 * Gives the account screens their common labels, fields and pop-ups, and one way to handle a
 * failed request. `reportRequestFailure` sorts the failure: refusals and requests to wait end in a
 * pop-up, and what is left goes to the connection page. Nothing is stored here; the action that
 * repeats a request travels as a closure into the pushed page.
 */
#include "Game/StartupMenus/AccountScreenParts.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Menus/VYUIViewController.h"
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/Controls/UIDialogBoxController.h"
#include "Platform/FrontController.h"

namespace AccountScreenParts {

bool isMailNotSetUp(ns::Object* refusal)
{
    // The cast gives null for a null object or another type, so a failure without a status number
    // is not taken for this answer.
    auto* status = dynamic_cast<AccountReplyNumber*>(refusal);
    return status && status->intValue() == AccountRepository::kMailNotSetUpStatus;
}

float measuredHeight(std::string const& text, ui::Font const& font)
{
    // The height of 100000 leaves room for long texts, so the width alone decides where lines
    // break and the result is the full wrapped height.
    return ui::sizeWithFont(text, font, ui::Size{kTextWidth, 100000}, ui::LineBreakMode::WordWrap).height;
}

ns::Ref<ui::Label> wrappedLabel(ui::Rect const& frame, std::string const& text, ui::Font const& font)
{
    ns::Ref<ui::Label> label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::whiteColor());
    label->setShadowColor(ui::Color::blackColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

void setupTextField(ui::TextField& field, bool isEmail, ui::TextFieldDelegate* delegate)
{
    field.setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field.setKeyboardType(isEmail ? 7 : 1);
    field.setKeyboardAppearance(1);
    field.setAutocorrectionType(1);
    field.setAutocapitalizationType(0);
    field.setFont(ui::Font::systemFontOfSize(14));
    field.setDelegate(delegate);
}

void showMessage(std::string const& message)
{
    ns::Ref<UIDialogBoxController> dialog = DialogTypeSimplePopUp::uiDialogBoxWithText(message, "OK", "");
    FrontController::pauseGameAndOverlay(dialog.get());
}

void pushConnectionPage(VYUIViewController& screen, bool backButton, std::function<void()> retry)
{
    // Without a navigation controller no page is pushed and `retry` is dropped without being run.
    if (VYUINavigationController* navigation = screen.getNavigationController())
        navigation->pushViewController(ns::make<AccountBrokenConnectionController>(backButton, std::move(retry)).get(),
                                       true);
}

bool isRefusal(ns::Object* failure)
{
    auto* status = dynamic_cast<AccountReplyNumber*>(failure);
    // 401 and 404 are refusals; 429 and 503 are not, nor is an object that carries no status
    // number.
    return status && status->intValue() >= 400 && status->intValue() < 500 && status->intValue() != 429;
}

void reportRequestFailure(VYUIViewController& screen, ns::Object* refusal, std::string const& refusalNotice,
                          std::function<void()> again)
{
    // The two pop-up cases return without using `again`: only the connection page offers to repeat
    // the request.
    if (isRefusal(refusal)) {
        showMessage(refusalNotice);
        return;
    }
    if (isBusy(refusal)) {
        showMessage(waitNotice(refusal));
        return;
    }
    pushConnectionPageBackTo(screen, std::move(again));
}

void pushConnectionPageBackTo(VYUIViewController& screen, std::function<void()> again)
{
    // The page lives in the navigation: a plain pointer to it makes no cycle. The request is
    // sent again from the screen it came from, once that is back on top.
    pushConnectionPage(screen, true, [navigation = screen.getNavigationController(), again = std::move(again)] {
        // The pop must come before `again`: if `again` pushes a screen at once, a later pop would
        // take off that new screen and leave the connection page.
        if (navigation)
            navigation->popViewControllerAnimated(true);
        if (again)
            again();
    });
}

void launchGame() { FrontController::launchGame(); }

} // namespace AccountScreenParts
