/*
 * Builds, fills and draws the heads-up display that lies over the Mine's board. The first render
 * calls buildHud, which loads the font, has generateHudPositions create the counters, adds the
 * experience bar and then tells the widgets their present values. hudPositions does the layout
 * arithmetic alone, and addCounter registers a spot under one key both as an orb anchor and as a
 * widget. Resource counters need the board data at that first frame, because the build is not
 * repeated.
 */
#include "Game/BlockGame/Marathon/MarathonGameView.h"

#include "Assets/AssetRepository.h"
#include "Game/Block/BlockData.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/IBlockRefreshPolicy.h"
#include "Game/BlockGame/Policies/IOrientationPolicy.h"
#include "Game/BlockGame/Policies/IScorePolicy.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

#include <algorithm>

namespace {

// The size of one display icon in points.
constexpr float kIconWidth = 20.0f;
constexpr float kIconHeight = 20.0f;
// Fixes the width of the row as well as its limit, so a set with fewer blocks keeps its icons in
// the same places instead of being centred anew.
constexpr std::size_t kResourceCounters = 5;

Asset<Texture2D> textureNamed(char const* name)
{
    // Without a repository the caller gets an empty asset, the same type as a loaded one, and
    // needs no branch of its own.
    AssetRepository* assets = AssetRepository::Instance();
    return assets ? assets->_get<Texture2D>(name) : Asset<Texture2D>();
}

} // namespace

MarathonGameView::MarathonGameView(onVector2 position, int blockSize, int blockSpacing,
                                   onPointer<AnimationDescriptor const> crystalIcon,
                                   onPointer<IScorePolicy> scorePolicy, onPointer<IBlockRefreshPolicy> refreshPolicy,
                                   onPointer<IOrientationPolicy> orientationPolicy, bool isPauseButtonEnabled,
                                   std::vector<char const*> const& popSounds)
    : BlockGameBoardView(position, blockSize, blockSpacing, isPauseButtonEnabled, onVector2(0.0f, 0.0f), popSounds,
                         true),
      mScorePolicy(std::move(scorePolicy)), mRefreshPolicy(std::move(refreshPolicy)),
      mOrientationPolicy(std::move(orientationPolicy)), mCrystalIconDescriptor(std::move(crystalIcon))
{}

MarathonGameView::~MarathonGameView()
{
    // The id stays negative until buildHud loads the font, so a view destroyed before its first
    // frame has nothing to unload. The font manager may also be absent by then.
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance(); fonts && mHudFontId >= 0)
        fonts->UnloadFont(mHudFontId);
    mCrystalIconDescriptor = nullptr;
    mScorePolicy = nullptr;
}

std::vector<MarathonGameView::HudSpot>
MarathonGameView::hudPositions(std::vector<onPointer<BlockData const>> const& blocks, float screenWidth)
{
    // On a 320 point screen the pitch is 40 and the row is 5 * 40 - 20 = 180 wide, since no gap
    // follows the last icon. left is then 160 - 90 = 70, and the icon centres fall at 80, 120,
    // 160, 200 and 240.
    float const pitch = kIconWidth + 20.0f;
    float const rowWidth = float(kResourceCounters) * pitch - 20.0f;
    float const left = screenWidth * 0.5f - rowWidth * 0.5f;
    std::vector<HudSpot> spots;
    // The score has to stay the first entry, because generateHudPositions takes index 0 for the
    // crystal counter. It shares the x of the third slot: 70 + 10 + 2 * 40 = 160.
    spots.push_back({"score", {left + kIconWidth * 0.5f + 2.0f * pitch, kIconHeight * 0.5f + 10.0f}});
    std::size_t const count = std::min(blocks.size(), kResourceCounters);
    for (std::size_t i = 0; i < count; ++i) {
        // A null block leaves a gap: x is worked out from i, so the blocks after it keep their own
        // slots.
        if (!blocks[i])
            continue;
        spots.push_back(
            {blocks[i]->getUniqueName(), {left + kIconWidth * 0.5f + float(i) * pitch, kIconHeight * 0.5f + 40.0f}});
    }
    return spots;
}

void MarathonGameView::addCounter(std::string const& key, onVector2 const& position, Asset<Texture2D> icon,
                                  UiWidgetIconWithText::TextAnchorSide side)
{
    // Anchor and widget get the same key and position, so orbs sent to a key land on the counter
    // that shows its value. The widget takes the font id as it is now, so the font must be loaded
    // first.
    addOrbAnchorPoint(key, position);
    addHudWidget(key.c_str(), new UiWidgetIconWithText("", std::move(icon), mResourceIconPulse, {}, position, side,
                                                       onVector2(0.0f, -1.0f), mHudFontId, ""));
    mHudKeys.push_back(key);
}

void MarathonGameView::generateHudPositions(std::vector<onPointer<BlockData const>> const& blocks)
{
    std::vector<HudSpot> const spots = hudPositions(blocks, 320.0f);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (i == 0) {
            Asset<Texture2D> crystal = mCrystalIconDescriptor ? mCrystalIconDescriptor->loadImage()
                                                              : textureNamed("tex_icon_resource_crystals");
            addCounter(spots[i].key, spots[i].position, crystal, UiWidgetIconWithText::kTextAnchorRight);
            continue;
        }
        Asset<Texture2D> icon;
        // Null blocks are left out of the spots, so spot and block indices can differ and the
        // block is found again by name. The search runs to the end: if two blocks shared a name,
        // the later one with a descriptor would supply the icon. Without a descriptor the icon
        // stays empty.
        for (onPointer<BlockData const> const& block : blocks)
            if (block && spots[i].key == block->getUniqueName())
                if (onPointer<AnimationDescriptor const> descriptor = block->getResourceIconDescriptor())
                    icon = descriptor->loadImage();
        addCounter(spots[i].key, spots[i].position, icon, UiWidgetIconWithText::kTextAnchorBelow);
    }
}

void MarathonGameView::nviInitializeWithComponents()
{
    // The display is built at the first frame (buildHud): its font's glyph sheet is a texture,
    // and the first tick may run where no GL context is current (the main thread builds and
    // first ticks a state).
}

void MarathonGameView::buildHud()
{
    // Set before the work starts, so a build that finds no board data still counts as done and
    // later frames do not add the widgets twice.
    mHudBuilt = true;
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance(); fonts && mHudFontId < 0)
        mHudFontId = fonts->LoadFont("hud_font_small.png", "hud_font_small", 2);
    BlockGameData* data = findData();
    if (data)
        generateHudPositions(data->getBlockSet());
    onPointer<ProgressBarUIWidget> bar(
        new ProgressBarUIWidget(experienceBarPosition(320.0f), ProgressBarUIWidget::kRevealHorizontallyFromLeft,
                                textureNamed("tex_progress_bar_fill"), textureNamed("tex_progress_bar_frame"),
                                textureNamed("tex_progress_bar_endcap"), mResourceIconPulse, 0.0f, 1.0f));
    addHudWidget("experience", bar);
    mHudKeys.push_back("experience");
    // The values so far, told without a change (nothing pulses): the score, each resource and
    // the progress to the next level.
    auto tell = [this](char const* key, float value) {
        // Widgets are stored under the hash of their key. Blocks beyond the row have no counter of
        // their own, so a key that is not found is passed over.
        auto found = mHudWidgets.find(onSdbmHashedString(key));
        if (found != mHudWidgets.end() && found->second)
            found->second->onValueChanged(onSdbmHashedString(key), value, value);
    };
    if (mScorePolicy) {
        tell("score", mScorePolicy->getCurrentScore());
        // Amounts are indexed by block type id, not by place in the block set. A negative id
        // becomes a huge std::size_t and fails the same bounds check as an id past the end.
        std::vector<float> const& collected = mScorePolicy->getCollectedResources();
        if (data)
            for (onPointer<BlockData const> const& block : data->getBlockSet())
                if (block && std::size_t(block->getUniqueBlockTypeIdentifier()) < collected.size())
                    tell(block->getUniqueName(), collected[std::size_t(block->getUniqueBlockTypeIdentifier())]);
    }
    // Model and character may both be missing; the bar then keeps the value it was built with.
    BlockGameModel* model = findModel();
    if (onPointer<CharacterDescriptor> character = model ? model->getCharacter() : nullptr)
        tell("experience", character->getNextUnlockablePercentageComplete());
}

bool MarathonGameView::hasHudWidget(std::string const& key) const
{
    return mHudWidgets.count(onSdbmHashedString(key.c_str())) != 0;
}

bool MarathonGameView::hasOrbAnchor(std::string const& key) const
{
    return mOrbAnchors.count(onSdbmHashedString(key.c_str())) != 0;
}

void MarathonGameView::render()
{
    if (!mHudBuilt)
        buildHud();
    // A local object, so it lives until the base has finished drawing and the function returns.
    Setup2DRenderingState portrait(false);
    BlockGameBoardView::render();
}
