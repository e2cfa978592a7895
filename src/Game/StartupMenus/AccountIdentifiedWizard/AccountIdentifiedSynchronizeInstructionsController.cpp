/*
 * Shows a fixed text in one wrapping label on a view the size of the screen; it has no controls of
 * its own and keeps no state.
 */
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedSynchronizeInstructionsController.h"

#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"

AccountIdentifiedSynchronizeInstructionsController::AccountIdentifiedSynchronizeInstructionsController()
    : VYUIViewController("How To Update", "How To", "BlueForestMenuBackground.png", true)
{}

void AccountIdentifiedSynchronizeInstructionsController::loadView()
{
    UILayoutHelper layout(72, 10, 320);
    ui::Rect const rect = layout.nextRectCentered(0, 280, 320, true);
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    ns::Ref<ui::Label> label = ui::Label::create(rect);
    UISkin::formatLabelAsStandard(label.get());
    // Zero lifts the limit on the number of lines; the text has blank lines and a lettered list,
    // so a single line would cut it off.
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(kText);
    view->addSubview(label.get());
    setView(view.get());
}
