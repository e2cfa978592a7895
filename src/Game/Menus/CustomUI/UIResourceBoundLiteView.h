#pragma once
// Base of the lite views that show server data: "Downloading..." while the data loads, then
// the content the subclass builds, or a load-failed text in place of the content.

#include "Game/Menus/CustomUI/UILiteLabel.h"

#include <optional>
#include <string>

class UIResourceBoundLiteView : public UILiteView
{
public:
    explicit UIResourceBoundLiteView(ui::Rect const& frame, std::optional<std::string> loadFailedText = std::nullopt);

    template <typename T> void setupLoadFailureCallback(T* target, void (T::*action)())
    {
        mLoadFailedCallback.set(target, action);
    }
    template <typename T> void setupLoadSuccessCallback(T* target, void (T::*action)())
    {
        mLoadSucceededCallback.set(target, action);
    }
    // The owner went away: no more callbacks.
    void onCallbackTargetInvalidated();

    // Progress hooks the subclasses call.
    void onLoadingResources();
    void onAllResourcesLoaded();
    void onFailedToLoadResource();

    void showLoadingSymbol();
    void hideLoadingSymbol();
    UILiteLabel* loadingLabel() const { return mLoadingLabel.get(); }
    UILiteLabel* loadFailedLabel() const { return mLoadFailedLabel.get(); }

    bool canReceiveCallbacksNow() override { return true; }

private:
    std::optional<std::string> mLoadFailedText;
    ns::Ref<UILiteLabel> mLoadFailedLabel;
    ns::Ref<UILiteLabel> mLoadingLabel;
    UITargetAction<> mLoadFailedCallback;
    UITargetAction<> mLoadSucceededCallback;
};
