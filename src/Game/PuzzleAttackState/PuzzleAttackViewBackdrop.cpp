/*
 * Shows the two teams and reacts to pops. The model is looked up among the siblings when needed,
 * and nothing is drawn without it. A pop with characters first restarts the sprites of the two
 * fighters, then adds a timeline with the vibration and bursts as a further sibling. While a
 * sprite plays queued animations it reports its loops here; each report drops the front of the
 * character's queue and starts what the character then names as current. The queue therefore
 * belongs to the character, and the sprite follows it.
 */
#include "Game/PuzzleAttackState/PuzzleAttackViewBackdrop.h"

#include "Assets/AssetRepository.h"
#include "Game/PuzzleAttackState/FindSibling.h"
#include "Game/PuzzleAttackState/PuzzleAttackModel.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Particles/ParticleInitializerRing.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/Rendering/vygl.h"
#include "Timeline/NonVisual/EventVibrateDevice.h"
#include "Timeline/Timeline.h"
#include "Timeline/Visual/EventParticleSystem.h"

#include <cstdio>
#include <cstdlib>

ON_IMPLEMENT_RTTI(PuzzleAttackViewBackdrop, IPuzzleAttackView);

namespace {

// The pop bursts join the state beside the views, but particles draw in whatever 2D space is in
// force: this timeline draws its events in the board's landscape space.
// A 20-point line of text is taller than 20 points (ascent, descent and leading), and a line that
// does not fit its box is not drawn at all: the box is made tall enough for one line.
constexpr float kMovesLeftTextHeight = 28.0f;

class LandscapeTimeline : public Timeline
{
public:
    LandscapeTimeline() : Timeline(0) {}
    void render() override
    {
        // This local lives until render returns, so the base call below draws its events with the
        // landscape setup in force.
        Setup2DRenderingState landscape(true);
        Timeline::render();
    }
};

} // namespace

onPointer<ITimelineEvent> createPopTimelineAt(onVector2 const& point, Asset<Texture2D> texture)
{
    std::unique_ptr<IParticleInitializer> ring(
        new ParticleInitializerRing(20, onVector2(5, 5), onVector2(300, 300), onVector2(100, 100), 0.125f, 1.0f, 90,
                                    onColor(1, 1, 1, 0.75f), onColor(1, 1, 1, 0), 0.0f));
    // The ring initializer is handed over to the particle system here, so neither ring nor texture
    // may be used after this line.
    onPointer<ParticleSystem> system(new ParticleSystem(std::move(texture), 20, point, 0.0f, 1, 0.0f, std::move(ring),
                                                        false, kVyglBlendingAlpha, true));
    return onPointer<ITimelineEvent>(new EventParticleSystem(system));
}

std::string PuzzleAttackViewBackdrop::movesLeftText(int movesLeft)
{
    char text[32];
    // Exactly 1 takes the singular, so 0 reads "0 Moves Left". The longest possible int gives 22
    // characters plus the terminator, which fits the 32 bytes.
    std::snprintf(text, sizeof text, movesLeft == 1 ? "%d Move Left" : "%d Moves Left", movesLeft);
    return text;
}

// Null when no model is found, so callers must check the result.
PuzzleAttackModel* PuzzleAttackViewBackdrop::model() const { return findSibling<PuzzleAttackModel>(*this); }

// Without a model both lists stay empty, and spriteOf then answers null for any character.
void PuzzleAttackViewBackdrop::initializeWithComponents()
{
    if (PuzzleAttackModel* duel = model()) {
        resetSpritesWithCurrentDescriptors(duel->getTeamOne(), mTeamSprites[0]);
        resetSpritesWithCurrentDescriptors(duel->getTeamTwo(), mTeamSprites[1]);
    }
}

void PuzzleAttackViewBackdrop::resetSpritesWithCurrentDescriptors(std::vector<CharacterTraits>& team,
                                                                  SpriteList& sprites)
{
    // Sprites already made are kept; new slots start null and are filled below. Slot i must belong
    // to the member whose member index is i, since spriteOf looks it up by that index.
    sprites.resize(team.size());
    for (std::size_t i = 0; i < team.size(); ++i) {
        if (!sprites[i])
            sprites[i] = onPointer<AnimatedSprite>(new AnimatedSprite);
        if (onPointer<AnimationDescriptor const> current = team[i].getCurrentStateDescriptor())
            sprites[i]->changeDescriptor(current, 1.0f, AnimatedSprite::kForward);
    }
}

bool PuzzleAttackViewBackdrop::nviTick(float dt)
{
    tickCharacters(dt, mTeamSprites[0]);
    tickCharacters(dt, mTeamSprites[1]);
    return true;
}

void PuzzleAttackViewBackdrop::tickCharacters(float dt, SpriteList& sprites)
{
    // onAnimationHasLooped changes a sprite's descriptor and observer but never this list, so a
    // loop report during the tick leaves the iteration valid.
    for (onPointer<AnimatedSprite> const& sprite : sprites)
        sprite->tick(dt);
}

AnimatedSprite* PuzzleAttackViewBackdrop::spriteOf(CharacterTraits const& character)
{
    unsigned int const team = character.getTeamIndex();
    unsigned int const position = character.getMemberIndex();
    // Both indices are unsigned, so one upper check each is enough. With four sprites in a list,
    // position 3 is found and position 4 gives null.
    if (team > 1 || position >= mTeamSprites[team].size())
        return nullptr;
    return mTeamSprites[team][position].get();
}

// Reads the character's current descriptor at once, so a new animation must be in its queue before
// this call. If the sprite or the descriptor is missing, nothing is changed.
void PuzzleAttackViewBackdrop::updateCharacterState(CharacterTraits& character)
{
    AnimatedSprite* sprite = spriteOf(character);
    onPointer<AnimationDescriptor const> current = character.getCurrentStateDescriptor();
    if (!sprite || !current)
        return;
    sprite->mObserver = this;
    // A raw pointer into the model's team: the character must not move or be destroyed while its
    // sprite still reports here.
    sprite->mUserData = &character;
    sprite->changeDescriptor(current, 1.0f, AnimatedSprite::kForward);
}

// Moves the character on by one animation per loop. With two queued, the first loop drops one and
// starts the second, still observed; the second loop empties the queue, starts whatever is then
// current and detaches the sprite.
void PuzzleAttackViewBackdrop::onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const&, void* user)
{
    auto* character = static_cast<CharacterTraits*>(user);
    if (!character)
        return;
    // Must be a reference: popping from a copy would leave the character's own queue unchanged,
    // and the same animation would start again.
    auto& queue = character->getAnimationQueue();
    if (!queue.empty())
        queue.pop_front();
    // Asked for after the pop, because the front entry is the animation that has just finished.
    if (onPointer<AnimationDescriptor const> next = character->getCurrentStateDescriptor())
        sprite.changeDescriptor(next, 1.0f, AnimatedSprite::kForward);
    // Detaching here keeps the idle animation's later loops from being reported.
    if (queue.empty()) {
        sprite.mObserver = nullptr;
        sprite.mUserData = nullptr;
    }
}

void PuzzleAttackViewBackdrop::onBlocksPopped(CharacterTraits& acting, CharacterTraits& receiving,
                                              std::vector<BlockDescriptorOld> const& popped)
{
    updateCharacterState(acting);
    updateCharacterState(receiving);
    onBlocksPopped(popped);
}

void PuzzleAttackViewBackdrop::onBlocksPopped(std::vector<BlockDescriptorOld> const& popped)
{
    PuzzleAttackModel* duel = model();
    AssetRepository* assets = AssetRepository::Instance();
    if (!duel || !assets)
        return;
    // Queued under the same name that the next line fetches, so the two names must stay equal.
    assets->_queueLoad<Texture2D>(kAssetPriorityLow, "particle", "particle.png");
    Asset<Texture2D> texture = AssetRepository::get<Texture2D>("particle");
    onPointer<LandscapeTimeline> timeline(new LandscapeTimeline);
    // One vibration for the whole pop, however many cells it holds.
    timeline->addEventAt(0.0f, onPointer<ITimelineEvent>(new EventVibrateDevice));
    for (BlockDescriptorOld const& cell : popped) {
        // A cell's location is its corner, so half a cell is added on both axes. A cell at home in
        // column 2, row 3 is at (168, 144), and its burst starts at (192, 168). The current
        // location is used, so a displaced block bursts where it is drawn.
        onVector2 const centre = duel->getGridCellLocation(cell.column, cell.row) +
                                 onVector2(PuzzleAttackModel::kCellSize / 2, PuzzleAttackModel::kCellSize / 2);
        timeline->addEventAt(0.0f, createPopTimelineAt(centre, texture));
    }
    timeline->playOrResume();
    // The state takes the timeline as its own component; this view keeps no pointer to it.
    addSiblingComponent(onPointer<IGameComponent>(timeline));
}

// Texts are made on first request and then reused. The list owns the texture and the caller gets a
// plain pointer, which may be null if creation failed.
Texture2D* PuzzleAttackViewBackdrop::movesLeftTexture(int movesLeft)
{
    // A count past the made texts (several bonus turns in a row) gets its own text.
    int const index = movesLeft < 0 ? 0 : movesLeft;
    if (mMovesLeftTextures.size() < std::size_t(kNumMovesLeftTextures))
        mMovesLeftTextures.resize(kNumMovesLeftTextures);
    // Seven moves left, for example, grows the list to 8 entries; entry 6 stays null until it is
    // asked for.
    if (std::size_t(index) >= mMovesLeftTextures.size())
        mMovesLeftTextures.resize(std::size_t(index) + 1);
    if (!mMovesLeftTextures[index])
        mMovesLeftTextures[index] =
            Texture2D::createWithString(movesLeftText(index), cg::Size{200, kMovesLeftTextHeight}, 1, "Arial", 20);
    return mMovesLeftTextures[index].get();
}

void PuzzleAttackViewBackdrop::render()
{
    PuzzleAttackModel* duel = model();
    if (!duel)
        return;
    Setup2DRenderingState landscape(true);
    // Kept as a reference, because renderCharacters recognises the acting member by its address; a
    // copy would match nobody.
    CharacterTraits const& acting = duel->getActingCharacter();
    renderCharacters(duel->getTeamOne(), acting, 0, 0, 60, 70, false);
    renderCharacters(duel->getTeamTwo(), acting, 420, 0, 480, 70, true);

    // Centred below the board. Text textures are drawn upright in this y-down space already, so
    // the text is not turned about its line as on the phone.
    if (Texture2D* text = movesLeftTexture(duel->getRemainingMovesThisTurn()))
        text->drawAtPoint(cg::Point{240, 300});
}

void PuzzleAttackViewBackdrop::renderCharacters(std::vector<CharacterTraits>& team, CharacterTraits const& acting,
                                                int left, int top, int right, int bottom, bool mirrored)
{
    onVector2 position{float(left), float(top)};
    // Mirrored sprites are given the column's width: 480 - 420 = 60 for team two. Zero means not
    // mirrored.
    int const mirror = mirrored ? std::abs(right - left) : 0;
    for (CharacterTraits& member : team) {
        // A character hit out of turn is also drawn in full colour until its animations are over.
        if (&member == &acting || !member.isIdle())
            vyglColor4f(1, 1, 1, 1);
        else
            vyglColor4f(0.3f, 0.3f, 0.3f, 1);
        if (AnimatedSprite* sprite = spriteOf(member))
            sprite->render(position, 1.0f, mirror);
        // Advances even when a member has no sprite, so the others keep their places: 0, 70, 140
        // and 210 for a team of four.
        position.y += float(std::abs(bottom - top));
    }
    // The colour is GL state that outlives this call. Without the reset, a grey last member would
    // also tint the moves-left text.
    vyglColor4f(1, 1, 1, 1);
}
