#pragma once
// The class choice of the account screens: the male and the female crafting class side by side
// as portraits; a tap well inside a portrait's frame selects it and shows its frame, and the
// portrait not chosen is dimmed, so the choice is plain at a glance.

#include "Common/onPointer.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/View.h"

#include <vector>

class CharacterClassification;

class CharacterClassificationChoiceView final : public ui::View
{
public:
    static constexpr unsigned int kNothingSelected = static_cast<unsigned int>(-1);

    explicit CharacterClassificationChoiceView(ui::Rect const& frame);

    void touchesBegan(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesMoved(ui::TouchSet const&, ui::Event const&) override {}
    void touchesEnded(ui::TouchSet const&, ui::Event const&) override {}

    // kNothingSelected while nothing is selected, else the selected class's unique id.
    unsigned int getSelectedCharacterClassificationID() const;
    unsigned int selectedCharacterIndex() const { return selectedCharacterIndex_; }

    // The alpha of a portrait that is not the chosen one while another is.
    static constexpr float kUnchosenAlpha = 0.4f;

private:
    std::vector<onPointer<CharacterClassification>> mCharacterClassifications;
    std::vector<ns::Ref<ui::ImageView>> mCharacterClassificationChoosenViews;
    std::vector<ns::Ref<ui::ImageView>> mPortraitViews;
    unsigned int selectedCharacterIndex_ = kNothingSelected;
};
