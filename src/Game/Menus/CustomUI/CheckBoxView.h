#pragma once
// A drawn check box with a label: any touch toggles it. Checked shows blue with a white rim
// and white text, unchecked white with a blue rim and black text.

#include "Host/UIKit/Label.h"
#include "Host/UIKit/View.h"

#include <string>

class CheckBoxView : public ui::View
{
public:
    CheckBoxView(ui::Point origin, std::string const& text, bool initialState);

    bool getCheckedValue() const { return mIsChecked; }
    ui::Label* label() const { return mLabel.get(); }

    void touchesBegan(ui::TouchSet const& touches, ui::Event const& event) override;
    void drawRect(cg::Context& context, ui::Rect const& rect) override;

private:
    ns::Ref<ui::Label> mLabel;
    bool mIsChecked;
};
