#pragma once
// The Mine location's screen ("The Mine"): a speed slider from 0 to 100 that the player may set
// at most ten above the character's overall level, and "Begin Mining", which starts a Mine game
// at the chosen speed. Starting costs nothing. Opened by the town map's Mine location and by the
// Mine's game-over screen ("Mine More"). Built from platform views; main thread only.

#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"

namespace ui {
class Button;
class Label;
class Slider;
} // namespace ui

class MarathonStartupView : public VYUIViewController, public MapLocationViewExtenstion
{
public:
    MarathonStartupView();
    ~MarathonStartupView() override;

    void loadView() override;
    void onSliderAction(ui::Control* sender);
    void onStartGame(ui::Control* sender);
    void onLearnGame(ui::Control*) {}
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    // MapLocationViewExtenstion.
    void setMapZone(MapZone* zone) override { VYUIViewController::setMapZone(zone); }
    void refreshData() override {}
    void onScreenExiting() override {}
    bool shouldGetUsersAttention() override { return true; }
    void _onNavBarBack(ui::Control* sender) override { VYUIViewController::_onNavBarBack(sender); }

    // The speed a slider value gives for a character of overall level `level`: the value is
    // held to at most level + 10 and cut to a whole number.
    static float cappedSliderValue(float value, unsigned int level);
    // Centre x of the value label over the thumb of a slider (x, width) at value of maximum.
    static float thumbLabelCentreX(float sliderX, float sliderWidth, float value, float maximum);
    static unsigned int overallLevel();

    unsigned int getSliderCurrentValue() const { return mSliderCurrentValue; }
    ui::Slider* levelSlider() const { return mLevelSlider.get(); }
    ui::Label* currentValueLabel() const { return mCurValueLabel.get(); }
    ui::Button* startButton() const { return mStartButton.get(); }

    static constexpr ui::Rect kSliderFrame{30, 167, 260, 20};
    static constexpr ui::Rect kStartButtonFrame{60, 378, 200, 30};

private:
    ns::Ref<ui::Label> mInstructionLabelForMining;
    ns::Ref<ui::Label> mMaxValueLabel;
    ns::Ref<ui::Label> mMinValueLabel;
    ns::Ref<ui::Label> mCenterValueLabel;
    ns::Ref<ui::Slider> mLevelSlider;
    ns::Ref<ui::Label> mCurValueLabel;
    ns::Ref<ui::Button> mStartButton;
    unsigned int mSliderCurrentValue = 0;
};
