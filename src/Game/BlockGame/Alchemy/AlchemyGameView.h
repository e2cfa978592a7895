#pragma once
// The Tower's board view: a board that does not scroll, without HUD widgets or orb anchors (a
// Tower game keeps no score), with the moves counter on the HUD's foreground: the moves icon and
// "%d Moves Left" ("%d Move Left" for exactly one) from the turn policy. Game thread.

#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

#include <vector>

class AlchemyGameView : public BlockGameBoardView
{
public:
    ON_DECLARE_RTTI

    static constexpr float kMovesIconX = 105.0f;
    static constexpr float kMovesIconY = 52.0f;
    static constexpr float kMovesTextX = 129.0f;
    static constexpr float kMovesTextY = 55.0f;
    static constexpr std::size_t kMovesTextCapacity = 25;

    AlchemyGameView(onVector2 position, int blockSize, int blockSpacing, onPointer<AnimationDescriptor const> movesIcon,
                    onPointer<AlchemyGameTurnPolicy> turnPolicy, std::vector<char const*> const& popSounds);
    ~AlchemyGameView() override;

    void render() override;
    void renderBackgroundHud(float alpha) override;
    void renderForegroundHud(float alpha) override;

    // The moves text for `movesLeft` into the fixed buffer (no allocation); the buffer.
    static char const* formatMovesText(int movesLeft, char (&buffer)[kMovesTextCapacity]);
    AnimatedSprite const& movesIconSprite() const { return mMovesIconSprite; }

protected:
    void nviInitializeWithComponents() override;

private:
    void renderHudStats();

    onPointer<AlchemyGameTurnPolicy> mAlchemyTurnPolicy;
    int mHudFont = -1;
    AnimatedSprite mMovesIconSprite;
    onPointer<AnimationDescriptor const> mMovesIconAnimation;
};
