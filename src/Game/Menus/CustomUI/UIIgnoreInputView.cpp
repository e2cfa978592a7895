/*
 * Runs the normal hit test, then discards any result that is not a button.
 */
#include "Game/Menus/CustomUI/UIIgnoreInputView.h"

#include "Host/UIKit/Button.h"

ui::View* UIIgnoreInputView::hitTest(ui::Point point, ui::Event const* event)
{
    ui::View* hit = ui::View::hitTest(point, event);
    return dynamic_cast<ui::Button*>(hit) ? hit : nullptr;
}
