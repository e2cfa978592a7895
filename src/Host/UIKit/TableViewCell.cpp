/*
 * Stacks a table row's layers: an optional background at the bottom, a selection view above it and
 * the content view on top. Both constructors go through init(), which builds the content view and
 * a blue fallback selection view that stays detached at first. The setters for the backgrounds and
 * for the selected and highlighted flags end in updateSelectionViews(), which picks the selection
 * view and puts it in or takes it out.
 */
#include "Host/UIKit/TableViewCell.h"

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle, std::string reuseIdentifier)
    : View({0, 0, 320, 44}), m_reuseIdentifier(std::move(reuseIdentifier))
{
    init();
}

TableViewCell::TableViewCell(const Rect& frame, std::string reuseIdentifier)
    : View(frame), m_reuseIdentifier(std::move(reuseIdentifier))
{
    init();
}

void TableViewCell::init()
{
    setBackgroundColor(Color::clearColor());
    m_contentView = View::create(bounds());
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(m_contentView.get());
    m_defaultSelectedBackground = View::create(bounds());
    m_defaultSelectedBackground->setBackgroundColor(Color::rgba(0.02f, 0.55f, 0.96f));
}

Label* TableViewCell::textLabel()
{
    // Built on first use, so a row that never asks for it has no label. In a 320 by 44 cell it
    // starts at x 10 and is 300 wide, leaving 10 points on each side.
    if (!m_textLabel) {
        m_textLabel = ns::make<Label>(Rect{10, 0, bounds().width() - 20, bounds().height()});
        m_textLabel->setBackgroundColor(Color::clearColor());
        m_textLabel->setFont(Font::boldSystemFontOfSize(20));
        m_textLabel->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        m_contentView->addSubview(m_textLabel.get());
    }
    return m_textLabel.get();
}

void TableViewCell::setBackgroundView(View* view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = ns::Ref<View>(view);
    if (view) {
        view->setFrame(bounds());
        insertSubview(view, 0);
    }
    updateSelectionViews();
}

void TableViewCell::setSelectedBackgroundView(View* view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = ns::Ref<View>(view);
    updateSelectionViews();
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    updateSelectionViews();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    updateSelectionViews();
}

void TableViewCell::updateSelectionViews()
{
    // A custom view wins even when the style is None; the style only decides whether the fallback
    // may stand in.
    View* selectedView = m_selectedBackgroundView                                ? m_selectedBackgroundView.get()
                         : m_selectionStyle != TableViewCellSelectionStyle::None ? m_defaultSelectedBackground.get()
                                                                                 : nullptr;
    // Without this, a fallback already showing would stay in the hierarchy beside a newly set
    // custom view.
    if (m_defaultSelectedBackground.get() != selectedView)
        m_defaultSelectedBackground->removeFromSuperview();
    bool show = (m_selected || m_highlighted) && selectedView;
    if (!show) {
        if (selectedView)
            selectedView->removeFromSuperview();
        return;
    }
    selectedView->setFrame(bounds());
    // Above the background, below the content.
    insertSubviewBelow(selectedView, m_contentView.get());
}

void TableViewCell::layoutSubviews()
{
    m_contentView->setFrame(bounds());
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(bounds());
    m_defaultSelectedBackground->setFrame(bounds());
}

} // namespace ui
