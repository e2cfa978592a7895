#pragma once
// A controller of one view: made lazily by loadView on first access, then viewDidLoad.
// Appearance calls (viewWillAppear and friends) come from whoever puts the view on screen:
// navigation controllers, modal presentation, and windows for their root controller.

#include "Host/UIKit/Responder.h"
#include "Host/UIKit/View.h"

#include <string>

namespace ui {

class NavigationController;

class ViewController : public Responder
{
public:
    ViewController();
    ~ViewController() override;

    // The view, loaded on first use.
    View* view();
    View* viewIfLoaded() const { return m_view.get(); }
    bool isViewLoaded() const { return m_view != nullptr; }
    // Null unloads the view; the next access loads it again.
    void setView(View* view);

    // Makes the view (default: a plain screen-sized view). Overrides call setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void didReceiveMemoryWarning() {}
    // Portrait (1) only unless overridden.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }

    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title) { m_title = title; }

    ViewController* parentViewController() const { return m_parent; }
    NavigationController* navigationController() const;
    ViewController* modalViewController() const { return m_modal.get(); }
    // Tab bars are not offered; always null.
    ViewController* tabBarController() const { return nullptr; }

    // Slides `controller`'s view up over this controller's view (in the same superview,
    // full screen) and back down on dismissal.
    void presentModalViewController(ViewController* controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);

    Responder* nextResponder() const override;

    // Host use: the containing controller (navigation, modal presenter).
    void setParentViewController(ViewController* parent) { m_parent = parent; }

    static constexpr double kModalDuration = 0.3;

private:
    ns::Ref<View> m_view;
    std::string m_title;
    ViewController* m_parent = nullptr;
    ns::Ref<ViewController> m_modal;
    bool m_loading = false;
};

} // namespace ui
