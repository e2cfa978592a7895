#pragma once
// A lite view that draws a string in a font and colour, aligned inside its frame, with an
// optional shadow. Its content size is the measured text (see calcSmallestIndividualFrame).

#include "Game/Menus/CustomUI/UILiteView.h"
#include "Host/UIKit/Color.h"
#include "Host/UIKit/Font.h"

#include <optional>
#include <string>

class UILiteLabel : public UILiteView
{
public:
    // Text alignment codes (the platform's): 0 left, 1 centre, 2 right.
    explicit UILiteLabel(ui::Rect const& frame);
    // The system font of 13 points, white, left aligned.
    UILiteLabel(ui::Rect const& frame, std::string text);
    UILiteLabel(ui::Rect const& frame, std::string text, ui::Font const& font, ui::Color const& color, int alignment);
    // Rect = (origin, max width, height of the text wrapped at that width); left aligned.
    static ns::Ref<UILiteLabel> createWithMaxWidth(int maxWidth, ui::Point origin, std::string const& text,
                                                   ui::Font const& font, ui::Color const& color);

    std::string const& text() const { return mText; }
    void setText(std::string text) { mText = std::move(text); }
    ui::Font const& font() const { return mFont; }
    void setFont(ui::Font const& font) { mFont = font; }
    ui::Color const& color() const { return mColor; }
    void setColor(ui::Color const& color) { mColor = color; }
    int textAlignment() const { return mTextAlignment; }
    void setTextAlignment(int alignment) { mTextAlignment = alignment; }

    void setShadow(ui::Color const& color, float blur, ui::Point offset);
    void disableShadow();
    std::optional<ui::Color> const& shadowColor() const { return mShadowColor; }
    float shadowBlur() const { return mShadowBlur; }
    ui::Point shadowOffset() const { return mShadowOffset; }

    ui::Rect calcAlignedFrame(ui::Rect const& rect) const;
    ui::Rect calcSmallestIndividualFrame(float maxWidth) const override;
    using UILiteView::calcSmallestIndividualFrame;

    // The size of the text wrapped at `width` (no limit for 0 or less) and cut at `height`
    // (no limit for 0 or less); drawing lays the text out the same way.
    static ui::Size measure(std::string const& text, ui::Font const& font, float width, float height);

protected:
    void drawContent(ui::Rect const& frame) override;

private:
    std::string mText;
    ui::Font mFont;
    ui::Color mColor;
    int mTextAlignment = 0;
    std::optional<ui::Color> mShadowColor;
    float mShadowBlur = 0;
    ui::Point mShadowOffset;
};
