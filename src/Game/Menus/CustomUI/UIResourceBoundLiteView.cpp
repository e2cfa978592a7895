/*
 * Switches a lite view between a loading text, its content and a failure text as progress is
 * reported. When loading ends, the loading label goes first, then the owner is called back, and
 * last the change is reported or a redraw requested. A non-null loading label means that its text
 * is showing.
 */
#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"

namespace {

ns::Ref<UILiteLabel> centredLabel(std::string const& text)
{
    ns::Ref<UILiteLabel> label = ns::make<UILiteLabel>(ui::Rect{}, text);
    label->setHorizontalAlignment(UILiteView::AlignCentre);
    label->setVerticalAlignment(UILiteView::AlignCentre);
    label->setTextAlignment(1);
    return label;
}

} // namespace

UIResourceBoundLiteView::UIResourceBoundLiteView(ui::Rect const& frame, std::optional<std::string> loadFailedText)
    : UILiteView(frame), mLoadFailedText(std::move(loadFailedText))
{}

void UIResourceBoundLiteView::onCallbackTargetInvalidated()
{
    mLoadFailedCallback.clear();
    mLoadSucceededCallback.clear();
}

void UIResourceBoundLiteView::onLoadingResources() { showLoadingSymbol(); }

void UIResourceBoundLiteView::onAllResourcesLoaded()
{
    // The callback may release the last outside reference, and members are still used after it.
    ns::Ref<UIResourceBoundLiteView> keep(this);
    hideLoadingSymbol();
    mLoadSucceededCallback.perform();
    onViewChanged();
}

void UIResourceBoundLiteView::onFailedToLoadResource()
{
    ns::Ref<UIResourceBoundLiteView> keep(this);
    hideLoadingSymbol();
    mLoadFailedLabel = nullptr;
    // Content goes too, and so does the label of an earlier failure, so repeated failures show one
    // text.
    removeAllChildren();
    mLoadFailedLabel = centredLabel(mLoadFailedText ? *mLoadFailedText : std::string("Download failed"));
    addChild(mLoadFailedLabel.get());
    mLoadFailedCallback.perform();
    requestDraw();
}

void UIResourceBoundLiteView::showLoadingSymbol()
{
    if (mLoadingLabel)
        return;
    mLoadingLabel = centredLabel("Downloading...");
    addChild(mLoadingLabel.get());
}

void UIResourceBoundLiteView::hideLoadingSymbol()
{
    if (!mLoadingLabel)
        return;
    mLoadingLabel->removeFromParent();
    mLoadingLabel = nullptr;
}
