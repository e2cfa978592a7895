#pragma once
// A table row's view: a content view for the row's own subviews, an optional background
// view and selected-background view (shown while selected or highlighted), and a text label
// for simple rows.

#include "Host/UIKit/Label.h"
#include "Host/UIKit/View.h"

#include <string>

namespace ui {

enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };

class TableViewCell : public View
{
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    // The frame form of the older platform initialiser.
    TableViewCell(const Rect& frame, std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    View* contentView() const { return m_contentView.get(); }
    Label* textLabel();
    View* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(View* view);
    View* selectedBackgroundView() const { return m_selectedBackgroundView.get(); }
    void setSelectedBackgroundView(View* view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);
    virtual void prepareForReuse() {}

    void layoutSubviews() override;

private:
    void init();
    void updateSelectionViews();

    std::string m_reuseIdentifier;
    ns::Ref<View> m_contentView;
    ns::Ref<Label> m_textLabel;
    ns::Ref<View> m_backgroundView;
    ns::Ref<View> m_selectedBackgroundView;
    ns::Ref<View> m_defaultSelectedBackground;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace ui
