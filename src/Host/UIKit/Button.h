/*
 * Declares a control that paints itself from per-state values. The maps are keyed by ControlState
 * bits, and lookup resolves a state to the nearest stored entry, so the getters report what would
 * be drawn, not just what was set for that exact state.
 */
#pragma once
// A button: per-state titles, title colours, images and background images (a state without
// its own value shows the normal one), edge insets, custom or rounded-rect look.

#include "Host/UIKit/Control.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/Label.h"

#include <map>

namespace ui {

enum class ButtonType { Custom = 0, RoundedRect = 1 };

class Button : public Control
{
public:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    static ns::Ref<Button> buttonWithType(ButtonType type) { return ns::make<Button>(type); }
    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, unsigned state);
    void setTitleColor(const Color& color, unsigned state);
    void setTitleShadowColor(const Color& color, unsigned state);
    void setImage(const ns::Ref<Image>& image, unsigned state);
    void setBackgroundImage(const ns::Ref<Image>& image, unsigned state);
    std::string titleForState(unsigned state) const;
    Color titleColorForState(unsigned state) const;
    // Borrowed pointer, null when there is no image; the button's map keeps the reference, so
    // replacing the entry may end its life.
    Image* imageForState(unsigned state) const;
    Image* backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }

    // The label whose font, alignment and shadow offset the title uses.
    Label& titleLabel() { return *m_titleLabel; }
    // The title has one font for all states, kept in the label.
    Font font() const { return m_titleLabel->font(); }
    void setFont(const Font& font);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImage; }
    void setAdjustsImageWhenHighlighted(bool on) { m_adjustsImage = on; }

    void drawRect(cg::Context& context, const Rect& rect) override;

private:
    // Shared by the getters and drawRect so that they agree on the fallback order.
    template <typename T> static const T* lookup(const std::map<unsigned, T>& map, unsigned state);

    ButtonType m_type;
    // Keys are state masks, such as 0 for normal or 5 for highlighted and selected.
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, Color> m_shadowColors;
    std::map<unsigned, ns::Ref<Image>> m_images;
    std::map<unsigned, ns::Ref<Image>> m_backgrounds;
    // Created in the constructor and not replaced afterwards, so it can be dereferenced without a
    // check.
    ns::Ref<Label> m_titleLabel;
    EdgeInsets m_titleInsets;
    // Applied inside the content insets, as the title's are: a content inset of 10 and an image
    // inset of 5 move that edge by 15.
    EdgeInsets m_imageInsets;
    EdgeInsets m_contentInsets;
    bool m_adjustsImage = true;
};

} // namespace ui
