#pragma once
// The small loading panel that menu screens lay over themselves while they wait for the
// network: a spinner and a message over the dimmed screen. It adds no navigation elements.

#include "Game/Menus/VYUIViewController.h"
#include "Host/UIKit/Label.h"

#include <string>

class LoadingViewController : public VYUIViewController
{
public:
    explicit LoadingViewController(std::string const& message);

    // Replaces the message; the label shows it only when the view is built again.
    void setMessage(std::string const& message) { mMessageText = message; }
    std::string const& message() const { return mMessageText; }

    void loadView() override;

private:
    std::string mMessageText;
    ns::Ref<ui::Label> mMessage;
};
