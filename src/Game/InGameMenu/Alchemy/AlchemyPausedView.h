#pragma once
// The Tower's paused page ("Current Game" in the main menu hub): "Return to Map" over the
// caption "Magicbook Progress" and one row naming the magicbook with the moves left
// ("7 of 10 turns left"). Leaving ("Leave Tower", after "Really end your current game?") starts
// the town map without counting the game through the turn policy.

#include "Game/BlockGame/Alchemy/SpecialGameStateForAlchemyMenu.h"
#include "Game/InGameMenu/Shared/InGameStatsScreen.h"
#include "Game/InGameMenu/Shared/ModePausedPage.h"

#include <string>

class AlchemyPausedView : public InGameStatsScreen<ModePausedPage, SpecialGameStateForAlchemyMenu>
{
public:
    static constexpr char const* kCancelText = "Cancel";
    static constexpr char const* kLeaveText = "Leave Tower";
    static constexpr char const* kLeaveButtonTitle = "Return to Map";
    static constexpr char const* kCaption = "Magicbook Progress";
    static constexpr ui::Rect kHeaderSize{0, 0, 300, 160};
    static constexpr ui::Rect kLeaveButtonFrame{10, 70, 300, 30};
    static constexpr ui::Rect kCaptionFrame{20, 130, 280, 20};

    explicit AlchemyPausedView(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState);

    // "%d of %d %s left" with "turn" for exactly one turn left, else "turns".
    static std::string turnsLeftText(int turnsLeft, int totalTurns);

protected:
    int sectionCount() const override { return 1; }
    UILiteTableViewSection::Rows createRowsForSection(int section, UISkin const& skin, int widthLimit) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin) override;
};
