/*
 * Draws the Smith's board with a row of goal counters and a build timer above it. Once the model
 * can be found, initialisation reduces its block set to the slots that have a goal and gives each
 * an orb anchor and an icon widget at the same centre. After that, each frame only has to draw the
 * timer and let the base class draw the rest. Counters and timer share one font, loaded in the
 * constructor and unloaded in the destructor.
 */
#include "Game/BlockGame/Smithing/SmithingGameView.h"

#include "Game/Block/BlockData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/IScorePolicy.h"
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Rendering/vygl.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

#include <cstdio>

namespace {

constexpr float kScreenWidth = 320.0f;
// Width given to each counter; the maximum of five takes 310 of the 320 units of screen width.
constexpr unsigned int kCounterPitch = 62;
constexpr float kCounterY = 60.0f;
constexpr unsigned int kResourceSlots = 5;

} // namespace

SmithingGameView::SmithingGameView(onVector2 position, int blockSize, int blockSpacing,
                                   onPointer<AnimationDescriptor> timerAnimation,
                                   onPointer<SmithingGameTurnPolicy> turnPolicy,
                                   onPointer<TimeAndTopOptionsGameOver> gameOverPolicy,
                                   onPointer<IScorePolicy> scorePolicy, bool showPauseButton,
                                   std::vector<char const*> const& popSounds)
    : BlockGameBoardView(position, blockSize, blockSpacing, showPauseButton, onVector2::ZERO, popSounds, true),
      mSmithingTurnPolicy(std::move(turnPolicy)), mGameOverPolicy(std::move(gameOverPolicy)),
      mTimerAnimation(std::move(timerAnimation)), mScorePolicy(std::move(scorePolicy))
{
    // Without a font manager mHudFont stays -1, which the destructor and renderHudStats both take
    // to mean that there is no font.
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        mHudFont = fonts->LoadFont("hud_font_small_bright.png", "hud_font_small", 2);
}

SmithingGameView::~SmithingGameView()
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance(); fonts && mHudFont >= 0)
        fonts->UnloadFont(mHudFont);
}

// The row is centred as a whole, with each centre in the middle of its own cell. For three
// counters on a width of 320, total is 186, half is 31 and left is 67, which gives x = 98, 160 and
// 222. Zero counters must return early, as n is a divisor below.
std::vector<onVector2> SmithingGameView::counterCentres(unsigned int n, float screenWidth)
{
    std::vector<onVector2> centres;
    if (n == 0)
        return centres;
    unsigned int const total = n * kCounterPitch;
    unsigned int const half = total / (2 * n);
    float const left = (screenWidth - float(total)) * 0.5f;
    for (unsigned int k = 0; k < n; ++k)
        centres.emplace_back(left + float(half * (2 * k + 1)), kCounterY);
    return centres;
}

// Returns positions in the block set, not block type identifiers. Skipped entries still take up a
// position, and a goal below one, such as 0.5, is cut to 0 and gets no counter.
std::vector<unsigned int> SmithingGameView::goalSlotsFor(std::vector<onPointer<BlockData const>> const& blockSet,
                                                         ResourceInventory const& goal)
{
    std::vector<unsigned int> slots;
    for (unsigned int i = 0; i < kResourceSlots && i < blockSet.size(); ++i) {
        if (!blockSet[i])
            continue;
        int const id = blockSet[i]->getUniqueBlockTypeIdentifier();
        if (id >= 0 && unsigned(id) < goal.size() && int(goal.getByIndex(id)) != 0)
            slots.push_back(i);
    }
    return slots;
}

std::string SmithingGameView::goalSuffix(float goal)
{
    char text[32];
    std::snprintf(text, sizeof text, "/%d", int(goal));
    return text;
}

// The format rounds to the nearest second, so 59.6 shows as 60 and 0.4 as 0. Taking the array by
// reference keeps its size known, so sizeof gives 25 and longer text is cut off.
void SmithingGameView::formatTimer(float secondsLeft, char (&buffer)[25])
{
    std::snprintf(buffer, sizeof buffer, "%.0f", double(secondsLeft));
}

void SmithingGameView::nviInitializeWithComponents()
{
    BlockGameModel* model = findModel();
    // Leaving here means no goal slots, no counters and no descriptor for the timer icon.
    if (!model || !model->getBlockGameData() || !mSmithingTurnPolicy)
        return;
    std::vector<onPointer<BlockData const>> const& blockSet = model->getBlockGameData()->getBlockSet();
    // Has to be filled before generateHudPositions, which reads it.
    mGoalSlots = goalSlotsFor(blockSet, mSmithingTurnPolicy->getGoalResourceInventory());
    mTimerIcon.changeDescriptor(onPointer<AnimationDescriptor const>(mTimerAnimation.get()), 1.0f,
                                AnimatedSprite::kForward);
    generateHudPositions(blockSet);
}

// Centres and goal slots run in parallel, so k indexes both. goalSlotsFor has already dropped null
// types and identifiers outside the goal inventory, which is why neither is checked again here.
void SmithingGameView::generateHudPositions(std::vector<onPointer<BlockData const>> const& blockSet)
{
    std::vector<onVector2> const centres = counterCentres(unsigned(mGoalSlots.size()), kScreenWidth);
    ResourceInventory const& goal = mSmithingTurnPolicy->getGoalResourceInventory();
    for (std::size_t k = 0; k < centres.size(); ++k) {
        onPointer<BlockData const> const& type = blockSet[mGoalSlots[k]];
        addOrbAnchorPoint(type->getUniqueName(), centres[k]);
        onPointer<AnimationDescriptor const> icon = type->getResourceIconDescriptor();
        std::string const suffix = goalSuffix(goal.getByIndex(type->getUniqueBlockTypeIdentifier()));
        addHudWidget(type->getUniqueName(),
                     new UiWidgetIconWithText("", icon ? icon->loadImage() : Asset<Texture2D>(), mResourceIconPulse, {},
                                              centres[k], UiWidgetIconWithText::kTextAnchorBelow, onVector2(0, -1),
                                              mHudFont, suffix.c_str()));
    }
}

void SmithingGameView::render()
{
    // Must be a named object: it lasts until the end of the function and so covers the base
    // class's drawing, whereas a temporary would be gone before it.
    Setup2DRenderingState portrait(false);
    BlockGameBoardView::render();
}

void SmithingGameView::renderBackgroundHud(float) {}

void SmithingGameView::renderForegroundHud(float alpha)
{
    renderHudStats();
    renderHudHelpers(alpha, true);
}

// The icon is drawn even when the font or game-over policy is missing; only the text is left out.
void SmithingGameView::renderHudStats()
{
    onVector2 const icon = timerIconTopLeft(kScreenWidth);
    mTimerIcon.render(icon, 1.0f, 0);
    onBitmappedFonts* fonts = onBitmappedFonts::Instance();
    if (!fonts || mHudFont < 0 || !mGameOverPolicy)
        return;
    char text[25];
    formatTimer(mGameOverPolicy->getTimeLeftForGame(), text);
    onVector2 const size = fonts->GetDimensions(mHudFont, 1.0f, "%s", text);
    // The text is centred on a height of 20 and then lowered by 2. On a 320 wide screen the icon
    // sits at (150, 20), so text 12 high is printed at (175, 26).
    fonts->Print(mHudFont, 1.0f, onVector2(icon.x + 25.0f, icon.y + (20.0f - size.y) * 0.5f + 2.0f), "%s", text);
}
