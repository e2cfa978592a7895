/*
 * Draws a Tower board with an icon and a count of moves left on top of it. The count is read from
 * the turn policy on each draw, so nothing here has to be told when a move is spent. The font is
 * loaded at construction and unloaded at destruction, while the icon's animation reaches its
 * sprite once the components are initialised.
 */
#include "Game/BlockGame/Alchemy/AlchemyGameView.h"

#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Math/onColor.h"

#include <cstdio>

ON_IMPLEMENT_RTTI(AlchemyGameView, BlockGameBoardView);

AlchemyGameView::AlchemyGameView(onVector2 position, int blockSize, int blockSpacing,
                                 onPointer<AnimationDescriptor const> movesIcon,
                                 onPointer<AlchemyGameTurnPolicy> turnPolicy, std::vector<char const*> const& popSounds)
    : BlockGameBoardView(position, blockSize, blockSpacing, true, onVector2::ZERO, popSounds, false),
      mAlchemyTurnPolicy(std::move(turnPolicy)), mMovesIconAnimation(std::move(movesIcon))
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        mHudFont = fonts->LoadFont("hud_font_small_bright.png", "hud_font_small", 2);
}

AlchemyGameView::~AlchemyGameView()
{
    // A negative handle means no font was taken, so there is nothing to give back.
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance(); fonts && mHudFont >= 0)
        fonts->UnloadFont(mHudFont);
}

void AlchemyGameView::nviInitializeWithComponents()
{
    if (mMovesIconAnimation)
        mMovesIconSprite.changeDescriptor(mMovesIconAnimation, 1.0f, AnimatedSprite::kForward);
}

char const* AlchemyGameView::formatMovesText(int movesLeft, char (&buffer)[kMovesTextCapacity])
{
    // 1 gives "1 Move Left", 0 gives "0 Moves Left". Even the lowest int needs 22 characters and
    // the terminator, which fits the 25.
    std::snprintf(buffer, kMovesTextCapacity, movesLeft == 1 ? "%d Move Left" : "%d Moves Left", movesLeft);
    return buffer;
}

void AlchemyGameView::render()
{
    Setup2DRenderingState portrait(false);
    if (mHud)
        mHud->renderBackgroundHud();
    renderBoard();
    if (mHud)
        mHud->renderForegroundHud();
    // The effects pass ends with the screen-relative effects, the full-screen queue and the overlay.
    renderEffects();
}

void AlchemyGameView::renderBackgroundHud(float) {}

void AlchemyGameView::renderForegroundHud(float alpha)
{
    renderHudStats();
    renderHudHelpers(alpha, true);
}

void AlchemyGameView::renderHudStats()
{
    mMovesIconSprite.render(onVector2(kMovesIconX, kMovesIconY), 1.0f, 0);
    onBitmappedFonts* fonts = onBitmappedFonts::Instance();
    // The icon is already drawn by now, so a missing font or policy costs only the text.
    if (!fonts || mHudFont < 0 || !mAlchemyTurnPolicy)
        return;
    char text[kMovesTextCapacity];
    formatMovesText(mAlchemyTurnPolicy->getTurnsLeft(), text);
    fonts->Print(mHudFont, 1.0f, onVector2(kMovesTextX, kMovesTextY), onColor::WHITE, "%s", text);
}
