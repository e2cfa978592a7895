/*
 * Lets the player pick a starting speed and starts a Mine game with it. loadView builds the
 * controls and then calls onSliderAction once by hand, so the first display goes through the same
 * path as a later drag. That handler holds the slider to the character's limit and stores the
 * whole-number speed in mSliderCurrentValue, which is what onStartGame passes on.
 */
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/Marathon/MarathonGameParameters.h"
#include "Game/BlockGame/Marathon/MarathonGameState.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/Slider.h"
#include "Platform/FrontController.h"

#include <cstdio>

namespace {

ns::Ref<ui::Label> whiteLabel(ui::Rect const& frame, std::string const& text, ui::Font const& font)
{
    ns::Ref<ui::Label> label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

} // namespace

MarathonStartupView::MarathonStartupView()
    : VYUIViewController("The Mine", "Mine", "mining_details_view_background.png", true)
{}

MarathonStartupView::~MarathonStartupView() = default;

// A missing repository, account or character gives level 0, which still leaves speeds up to 10
// open.
unsigned int MarathonStartupView::overallLevel()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    onPointer<CharacterDescriptor> character = account ? account->getCharacter() : nullptr;
    return character ? character->numericLevelBasedOnUnlockableGroupLevels() : 0u;
}

float MarathonStartupView::cappedSliderValue(float value, unsigned int level)
{
    float const cap = float(level) + 10.0f;
    return value > cap ? cap : value;
}

// Leaves 10 points free at either end of the track. For the slider here (x 30, width 260, maximum
// 100) value 0 gives 40, 50 gives 160 and 100 gives 280. The maximum must not be zero.
float MarathonStartupView::thumbLabelCentreX(float sliderX, float sliderWidth, float value, float maximum)
{
    return sliderX + 10.0f + (value / maximum) * (sliderWidth - 20.0f);
}

void MarathonStartupView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    AccountRepository* accounts = AccountRepository::Instance();
    // Counts each load of this view, whether or not a game is then started.
    if (PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr)
        ++account->stats().mMiningDetailsLaunches;
    ns::Ref<ui::View> root = ui::View::create(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::clearColor());
    root->setOpaque(false);
    unsigned int const level = overallLevel();

    mInstructionLabelForMining =
        whiteLabel(ui::Rect(20, 72, 280, 60), "Adjust the game difficulty.", ui::Font::boldSystemFontOfSize(16));
    mInstructionLabelForMining->setLineBreakMode(ui::LineBreakMode::WordWrap);
    mInstructionLabelForMining->setNumberOfLines(0);
    root->addSubview(mInstructionLabelForMining.get());
    // This frame overlaps the instruction's from y 92 to 132, so both labels need their clear
    // backgrounds.
    ns::Ref<ui::Label> hint = whiteLabel(ui::Rect(20, 92, 280, 60), "Level up your character to access faster speeds.",
                                         ui::Font::boldSystemFontOfSize(10));
    hint->setLineBreakMode(ui::LineBreakMode::WordWrap);
    hint->setNumberOfLines(0);
    root->addSubview(hint.get());

    mLevelSlider = ns::make<ui::Slider>(kSliderFrame);
    mLevelSlider->addTarget(this, &MarathonStartupView::onSliderAction, ui::ControlEventValueChanged);
    mLevelSlider->setEnabled(true);
    mLevelSlider->setBackgroundColor(ui::Color::clearColor());
    mLevelSlider->setMinimumValue(0);
    // The range has to be set before the value below, because a slider holds its value within its
    // current range.
    mLevelSlider->setMaximumValue(100);
    mLevelSlider->setContinuous(true);
    mLevelSlider->setValue(float(level));
    mSliderCurrentValue = level;
    root->addSubview(mLevelSlider.get());

    mMaxValueLabel = whiteLabel(ui::Rect(240, 147, 80, 20), "Faster (100)", ui::Font::systemFontOfSize(12));
    root->addSubview(mMaxValueLabel.get());
    // The x of 120 is provisional; the onSliderAction call below moves the label over the thumb,
    // so the label must exist by then.
    mCurValueLabel =
        whiteLabel(ui::Rect(120, 187, 45, 20), std::to_string(int(level)), ui::Font::boldSystemFontOfSize(12));
    root->addSubview(mCurValueLabel.get());
    onSliderAction(mLevelSlider.get());
    mMinValueLabel = whiteLabel(ui::Rect(0, 147, 80, 20), "Slower (0)", ui::Font::systemFontOfSize(12));
    root->addSubview(mMinValueLabel.get());

    mStartButton = skin->skinnedButton(kStartButtonFrame, "Begin Mining", this,
                                       [this](ui::Control* sender) { onStartGame(sender); });
    mStartButton->setEnabled(true);
    root->addSubview(mStartButton.get());
    setView(root.get());
}

void MarathonStartupView::onSliderAction(ui::Control*)
{
    if (!mLevelSlider)
        return;
    float const capped = cappedSliderValue(mLevelSlider->value(), overallLevel());
    // Writing the capped value back makes the thumb stop at the limit; the value is then read
    // again so that speed and label match the slider.
    if (capped != mLevelSlider->value())
        mLevelSlider->setValue(capped);
    float const value = mLevelSlider->value();
    // The test for a positive value comes first because casting a negative float to unsigned is
    // undefined. 12.9 becomes 12.
    mSliderCurrentValue = value > 0.0f ? static_cast<unsigned int>(value) : 0u;
    if (mCurValueLabel) {
        mCurValueLabel->setText(std::to_string(int(mSliderCurrentValue)));
        ui::Rect const slider = mLevelSlider->frame();
        ui::Point centre = mCurValueLabel->center();
        // The uncut value is used so that the label glides with the thumb: 12.9 reads "12" but
        // sits at about x 71, not 68.8. The label's y is left alone.
        centre.x = thumbLabelCentreX(slider.x(), slider.width(), value, mLevelSlider->maximumValue());
        mCurValueLabel->setCenter(centre);
    }
}

void MarathonStartupView::onStartGame(ui::Control*)
{
    onPointer<ObjectFactory::IParameters> pack(new MarathonGameParameters(mSliderCurrentValue, true, true));
    FrontController::startFullScreenGameWithState(ObjectFactoryRegistrarcreateMarathonGameState::sAutoRegistrar, pack,
                                                  kMarathonGameMode);
}
