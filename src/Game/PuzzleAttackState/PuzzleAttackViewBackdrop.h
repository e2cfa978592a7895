#pragma once
// Draws the two puzzle-attack teams in columns at the screen's left and right edges (team two
// mirrored, facing left), the acting and animating characters in full colour and the others
// greyed; the moves left this turn below the board; and, for every pop, a vibration and one
// particle burst per popped cell. A character's sprite plays its queued animations (attack,
// heavy attack, been hit) one after the other, then idles again.

#include "Assets/Asset.h"
#include "Game/PuzzleAttackState/IPuzzleAttackView.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/Sprite/IAnimationObserver.h"
#include "Math/onVector2.h"
#include "Timeline/ITimelineEvent.h"

#include <string>
#include <vector>

class PuzzleAttackModel;

class PuzzleAttackViewBackdrop : public IPuzzleAttackView, public IAnimationObserver
{
public:
    ON_DECLARE_RTTI

    using SpriteList = std::vector<onPointer<AnimatedSprite>>;

    // The texts shown for 0 to 5 moves left (later counts are made when first needed).
    static constexpr int kNumMovesLeftTextures = 6;
    static std::string movesLeftText(int movesLeft);

    void render() override;
    void onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const& descriptor, void* user) override;
    void onBlocksPopped(CharacterTraits& acting, CharacterTraits& receiving,
                        std::vector<BlockDescriptorOld> const& popped) override;
    void onBlocksPopped(std::vector<BlockDescriptorOld> const& popped) override;

    // Gives each member's sprite the member's current animation; the list follows the team.
    void resetSpritesWithCurrentDescriptors(std::vector<CharacterTraits>& team, SpriteList& sprites);
    // The character's sprite starts its current animation and reports its loops here.
    void updateCharacterState(CharacterTraits& character);
    // The sprite of a character: its team's list, the entry at its position; null when none.
    AnimatedSprite* spriteOf(CharacterTraits const& character);
    SpriteList const& getTeamSprites(int teamIndex) const { return mTeamSprites[teamIndex]; }
    // The texture of that many moves left: the index never leaves the texts that exist.
    Texture2D* movesLeftTexture(int movesLeft);

protected:
    void initializeWithComponents() override;
    bool nviTick(float dt) override;

private:
    PuzzleAttackModel* model() const;
    void tickCharacters(float dt, SpriteList& sprites);
    void renderCharacters(std::vector<CharacterTraits>& team, CharacterTraits const& acting, int left, int top,
                          int right, int bottom, bool mirrored);

    SpriteList mTeamSprites[2];
    // Made on the game thread at the first frame (texture creation needs the GL context).
    std::vector<ns::Ref<Texture2D>> mMovesLeftTextures;
};

// One pop burst at a point: 20 particles flying out of a small ring for an eighth of a second.
onPointer<ITimelineEvent> createPopTimelineAt(onVector2 const& point, Asset<Texture2D> texture);
