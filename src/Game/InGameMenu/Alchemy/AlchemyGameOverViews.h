#pragma once
// The Tower's two game-over screens, over the Tower's background. Both headers open with the
// Tower's advertisement banner (its pulsing button opens the sales page) and offer "Return to
// Map" and another attempt from the Tower's location screen; the table ends with a 60-point
// spacer. Learned: "Level Up!", "Attempt Another Magicbook" (faded and off when every owned
// magicbook is completed) and the new skill's details. Not learned: "Attempt Magicbook Again"
// and the magicbook with the number of tries so far.

#include "Game/BlockGame/Alchemy/SpecialGameStateForAlchemyMenu.h"
#include "Game/InGameMenu/Shared/InGameStatsScreen.h"
#include "Game/InGameMenu/Shared/ModeGameOverScreen.h"

#include <string>

class AlchemyGameOverView : public InGameStatsScreen<ModeGameOverScreen, SpecialGameStateForAlchemyMenu>
{
public:
    static constexpr char const* kBackground = "alchemy_details_view_background.png";
    static constexpr char const* kBannerImage = "ad_tower.png";
    static constexpr char const* kBannerButtonImage = "ad_tower_button.png";
    static constexpr ui::Rect kBannerFrame{0, 72, 320, 80};
    static constexpr float kFooterHeight = 60;

    AlchemyGameOverView(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState, std::string const& title);

    // Pushes a new Tower location screen onto this screen's navigation controller.
    void onPlayAgain(ui::Control* sender) override;
    // The banner: the Tower's sales page in the browser; the screen stays as it is.
    void _onBuyTowerClicked(ui::Control* sender);

protected:
    int sectionCount() const override { return 1; }
    ns::Ref<ui::View> createFooterForSection(int section, UISkin const& skin) override;
    // A header of the size with the banner at its top.
    ns::Ref<ui::View> headerWithBanner(float width, float height);
};

class AlchemyGameOverViewPositive : public AlchemyGameOverView
{
public:
    static constexpr char const* kTitle = "Magicbook Learned";
    static constexpr char const* kLevelUpText = "Level Up!";
    static constexpr char const* kPlayAgainTitle = "Attempt Another Magicbook";
    static constexpr char const* kCaption = "New Ability Details";
    static constexpr ui::Rect kHeaderSize{0, 0, 300, 367};
    static constexpr ui::Rect kLevelUpFrame{0, 167, 320, 75};
    static constexpr ui::Rect kReturnFrame{10, 242, 300, 30};
    static constexpr ui::Rect kPlayAgainFrame{10, 287, 300, 30};
    static constexpr ui::Rect kCaptionFrame{20, 332, 280, 20};

    explicit AlchemyGameOverViewPositive(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState);

    // Whether the local character owns a magicbook not completed yet.
    static bool hasMagicbookLeftToAttempt();
    ui::Button* playAgainButton() const { return mPlayAgainButton; }

protected:
    UILiteTableViewSection::Rows createRowsForSection(int section, UISkin const& skin, int widthLimit) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin) override;

private:
    ui::Button* mPlayAgainButton = nullptr;
};

class AlchemyGameOverViewNegative : public AlchemyGameOverView
{
public:
    static constexpr char const* kTitle = "Magicbook Not Learned";
    static constexpr char const* kPlayAgainTitle = "Attempt Magicbook Again";
    static constexpr char const* kCaption = "Magicbook Progress";
    static constexpr char const* kNotLearnedText = "Magicbook not learned";
    static constexpr ui::Rect kHeaderSize{0, 0, 300, 277};
    static constexpr ui::Rect kReturnFrame{10, 167, 300, 30};
    static constexpr ui::Rect kPlayAgainFrame{10, 212, 300, 30};
    static constexpr ui::Rect kCaptionFrame{20, 257, 280, 20};

    explicit AlchemyGameOverViewNegative(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState);

    // "%d tries so far".
    static std::string triesText(int tries);

protected:
    UILiteTableViewSection::Rows createRowsForSection(int section, UISkin const& skin, int widthLimit) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin) override;
};
