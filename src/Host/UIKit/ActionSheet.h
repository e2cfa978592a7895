#pragma once
// An action sheet: a title and a column of buttons sliding up from the bottom of the view it
// is shown in, over a dimmed background. Button indexes follow the platform: the destructive
// button first (0) when there is one, then the other buttons in order, then the cancel
// button last; addButtonWithTitle appends. Choosing a button tells the delegate, then the
// sheet leaves.

#include "Host/UIKit/View.h"

#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class Button;

class ActionSheetDelegate
{
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet(ActionSheet& actionSheet, int buttonIndex) {}
    virtual void willPresentActionSheet(ActionSheet& actionSheet) {}
    virtual void didPresentActionSheet(ActionSheet& actionSheet) {}
    virtual void actionSheetWillDismiss(ActionSheet& actionSheet, int buttonIndex) {}
    virtual void actionSheetDidDismiss(ActionSheet& actionSheet, int buttonIndex) {}
};

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 2, BlackOpaque = 1 };

class ActionSheet : public View
{
public:
    // Empty titles mean no such button. The delegate is not owned.
    ActionSheet(const std::string& title, ActionSheetDelegate* delegate, const std::string& cancelButtonTitle,
                const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles);
    ~ActionSheet() override;

    const std::string& title() const { return m_title; }
    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style) { m_style = style; }

    // Appends a button; its index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(m_titles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const { return m_firstOtherIndex; }
    bool isVisible() const { return m_visible; }

    // Covers `view` and slides the buttons up from its bottom.
    void showInView(View* view);
    // Makes the sheet leave as after that button (the delegate hears will/did dismiss only).
    void dismissWithClickedButtonIndex(int index, bool animated);

    static constexpr double kSlideDuration = 0.3;
    // The button views, for tests and scripted runs: in index order.
    const std::vector<ns::Ref<Button>>& buttons() const { return m_buttons; }

private:
    void build();
    void clicked(int index);

    std::string m_title;
    ActionSheetDelegate* m_delegate;
    std::vector<std::string> m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_firstOtherIndex = -1;
    ActionSheetStyle m_style = ActionSheetStyle::Automatic;
    bool m_visible = false;
    bool m_dismissing = false;
    ns::Ref<View> m_panel;
    std::vector<ns::Ref<Button>> m_buttons;
};

} // namespace ui
