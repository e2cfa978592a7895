/*
 * Lays out a column of buttons in a panel, slides it in over another view and reports the choice
 * to a delegate. The constructor only collects titles and indexes; showInView builds the views
 * afresh, so titles and style must be set before it. A tap goes through clicked to
 * dismissWithClickedButtonIndex, which also serves callers directly. m_visible spans the time from
 * showing to the end of the slide out, and m_dismissing marks that last slide, so repeated calls
 * fall through.
 */
#include "Host/UIKit/ActionSheet.h"

#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/ViewAnimation.h"

namespace ui {

namespace {

constexpr float kButtonHeight = 44;
constexpr float kGap = 8;
// Both sides together: a 320 wide sheet has buttons 300 wide, starting at x = 10.
constexpr float kMargin = 20;

} // namespace

// The order of the additions fixes the indexes: a destructive title, two others and a cancel title
// get 0, 1, 2 and 3, with 1 as the first other. A missing kind keeps the index -1.
ActionSheet::ActionSheet(const std::string& title, ActionSheetDelegate* delegate, const std::string& cancelButtonTitle,
                         const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : View({0, 0, 320, 480}), m_title(title), m_delegate(delegate)
{
    if (!destructiveButtonTitle.empty())
        m_destructiveIndex = addButtonWithTitle(destructiveButtonTitle);
    for (const std::string& t : otherButtonTitles) {
        int i = addButtonWithTitle(t);
        if (m_firstOtherIndex < 0)
            m_firstOtherIndex = i;
    }
    if (!cancelButtonTitle.empty())
        m_cancelIndex = addButtonWithTitle(cancelButtonTitle);
    setBackgroundColor(Color::rgba(0, 0, 0, 0.4f));
    setOpaque(false);
}

ActionSheet::~ActionSheet() = default;

// A button added after construction comes behind the cancel button, whose index does not move.
int ActionSheet::addButtonWithTitle(const std::string& title)
{
    m_titles.push_back(title);
    return static_cast<int>(m_titles.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    // Indexes out of range, such as the -1 of a missing button, give an empty string.
    return index >= 0 && index < numberOfButtons() ? m_titles[static_cast<size_t>(index)] : std::string();
}

void ActionSheet::build()
{
    // Walks a copy, because removing a view changes the list of subviews.
    for (auto& sub : std::vector<ns::Ref<View>>(subviews()))
        sub->removeFromSuperview();
    m_buttons.clear();
    Rect b = bounds();
    float width = b.width() - kMargin;
    Font titleFont = Font::systemFontOfSize(13);
    float titleHeight = 0;
    if (!m_title.empty())
        titleHeight = sizeWithFont(m_title, titleFont, {width - 20, 0}, LineBreakMode::WordWrap).height + 2 * kGap;
    // Must match the steps of y below. Three buttons, one of them cancel, and no title make 8 + 3
    // * 52 + 8 + 8 = 180, so in a 480 high view the panel starts at 300.
    float height = kGap + titleHeight + static_cast<float>(m_titles.size()) * (kButtonHeight + kGap) +
                   (m_cancelIndex >= 0 ? kGap : 0) + kGap;
    m_panel = View::create({0, b.height() - height, b.width(), height});
    bool black = m_style == ActionSheetStyle::BlackOpaque || m_style == ActionSheetStyle::BlackTranslucent;
    m_panel->setBackgroundColor(black
                                    ? Color::rgba(0.1f, 0.1f, 0.1f, m_style == ActionSheetStyle::BlackOpaque ? 1 : 0.8f)
                                    : Color::rgba(0.36f, 0.4f, 0.47f, 0.95f));
    addSubview(m_panel.get());
    float y = kGap;
    if (titleHeight > 0) {
        auto label = ns::make<Label>(Rect{kMargin / 2 + 10, y, width - 20, titleHeight - kGap});
        label->setText(m_title);
        label->setFont(titleFont);
        label->setTextColor(Color::whiteColor());
        label->setBackgroundColor(Color::clearColor());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        m_panel->addSubview(label.get());
        y += titleHeight;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        // Sets the cancel button apart, using the extra gap counted in the height.
        if (i == m_cancelIndex)
            y += kGap;
        auto button = ns::make<Button>(ButtonType::Custom, Rect{kMargin / 2, y, width, kButtonHeight});
        button->setTitle(m_titles[static_cast<size_t>(i)], ControlStateNormal);
        button->setFont(Font::boldSystemFontOfSize(19));
        Color face = i == m_destructiveIndex ? Color::rgba(0.8f, 0.1f, 0.1f)
                     : i == m_cancelIndex    ? Color::rgba(0.25f, 0.25f, 0.28f)
                                             : Color::rgba(0.9f, 0.9f, 0.92f);
        button->setBackgroundColor(face);
        button->setTitleColor(i == m_destructiveIndex || i == m_cancelIndex ? Color::whiteColor() : Color::blackColor(),
                              ControlStateNormal);
        // Holds a plain pointer: the sheet keeps its buttons, so a counted reference here would
        // form a cycle and the sheet would never be freed.
        button->addTarget(
            this, [this, i](Control*) { clicked(i); }, ControlEventTouchUpInside);
        m_panel->addSubview(button.get());
        m_buttons.push_back(button);
        y += kButtonHeight + kGap;
    }
}

void ActionSheet::showInView(View* view)
{
    if (!view || m_visible)
        return;
    // Keeps the sheet alive through the delegate's calls and, captured below, until the slide's
    // stop handler is released.
    ns::Ref<ActionSheet> self(this);
    // Comes before build, which lays the panel out from the sheet's bounds.
    setFrame(view->bounds());
    build();
    m_visible = true;
    m_dismissing = false;
    if (m_delegate)
        m_delegate->willPresentActionSheet(*this);
    view->addSubview(this);
    // build has put the panel at its final place. It is moved down by its own height and animated
    // back: a 180 high panel in a 480 high view goes from centre 570 to 390.
    Point end = m_panel->center();
    m_panel->setCenter({end.x, end.y + m_panel->bounds().height()});
    setAlpha(0);
    ViewAnimation::begin("UIActionSheetShow");
    ViewAnimation::setDuration(kSlideDuration);
    m_panel->setCenter(end);
    setAlpha(1);
    ViewAnimation::setDidStop([self](const std::string&, bool, void*) {
        // A sheet that has already left when the slide stops is not reported as presented.
        if (self->m_delegate && self->m_visible)
            self->m_delegate->didPresentActionSheet(*self);
    });
    ViewAnimation::commit();
}

void ActionSheet::clicked(int index)
{
    if (m_dismissing)
        return;
    ns::Ref<ActionSheet> self(this);
    // The delegate may dismiss the sheet inside this call; the dismissal below then finds it
    // leaving or gone and does nothing.
    if (m_delegate)
        m_delegate->actionSheet(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_visible || m_dismissing)
        return;
    ns::Ref<ActionSheet> self(this);
    // Set before the delegate hears of it, so that a dismissal from within that call is ignored.
    m_dismissing = true;
    setUserInteractionEnabled(false);
    if (m_delegate)
        m_delegate->actionSheetWillDismiss(*this, index);
    auto finish = [self, index](bool) {
        self->removeFromSuperview();
        // The state is reset before the last delegate call, so the delegate can show the same
        // sheet again from there.
        self->m_visible = false;
        self->m_dismissing = false;
        self->setUserInteractionEnabled(true);
        if (self->m_delegate)
            self->m_delegate->actionSheetDidDismiss(*self, index);
    };
    if (!animated) {
        finish(true);
        return;
    }
    Point c = m_panel->center();
    ViewAnimation::animate(
        kSlideDuration,
        [&] {
            m_panel->setCenter({c.x, c.y + m_panel->bounds().height()});
            setAlpha(0);
        },
        finish);
}

} // namespace ui
