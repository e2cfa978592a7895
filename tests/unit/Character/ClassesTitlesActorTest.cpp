// Character classes, level titles and the in-game actor.
#include "CharacterTestSupport.h"

#include "Game/Character/CharacterLevel.h"
#include "Game/Character/CharacterTraits.h"

using namespace chartest;

// Titles come in bands of five levels: the level divided by five picks the band, and anything past
// the last band stays in it. Level 19 gives 19 / 5 = 3, the fourth title, Apprentice; 34 gives 6,
// Master; 35 gives 7, Enlightened, where every higher level stays.
TEST(CharacterLevels, TitlesGoByFivesUpToTheLast)
{
    CharacterLevelRepository::Initialize();
    CharacterLevelRepository* titles = CharacterLevelRepository::Instance();
    struct Case
    {
        unsigned int level;
        char const* title;
    };
    // The cases sit on both sides of a band's edge, such as 4 and 5, 19 and 20, 34 and 35. The
    // last level is above the signed 32-bit range, so a conversion to int on the way to the band
    // would turn it negative.
    for (Case c : {Case{0, "Neophyte"}, Case{4, "Neophyte"}, Case{5, "Underling"}, Case{10, "Novice"},
                   Case{19, "Apprentice"}, Case{20, "Journeyman"}, Case{29, "Craftsman"}, Case{34, "Master"},
                   Case{35, "Enlightened"}, Case{100, "Enlightened"}, Case{4000000000u, "Enlightened"}})
        EXPECT_EQ(*titles->getLevelCategoryBasedOnLevel(c.level)->getLevelCategoryName(), c.title) << c.level;
    // Icon numbers start at one while bands start at zero, so level 30, in band 6, shows icon 07.
    EXPECT_EQ(*titles->getLevelCategoryBasedOnLevel(30)->getLevelIconFilename_30x30(), "level_icon07_big.png");
    EXPECT_EQ(*titles->getLevelCategoryBasedOnLevel(0)->getLevelIconFilename_30x30(), "level_icon01_big.png");
    CharacterLevelRepository::Shutdown();
}

TEST(CharacterClasses, LookedUpById)
{
    CharacterClassificationRepository::Initialize();
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    // Id -1 is a real entry with its own name and portrait, unlike an unknown id, which gives a
    // null pointer.
    onPointer<CharacterClassification> invalid = classes->getClassificationWithID(-1);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(*invalid->getName(), "Invalid");
    EXPECT_EQ(*invalid->getPortraitFilename(), "character_portrait_undisclosed.png");
    // The same unknown id is asked for twice because a miss must not leave an entry behind for the
    // next lookup to find. The -2 case shows that the "Invalid" entry does not stand in for other
    // negative ids.
    EXPECT_FALSE(classes->getClassificationWithID(2));
    EXPECT_FALSE(classes->getClassificationWithID(2));
    EXPECT_FALSE(classes->getClassificationWithID(-2));
    EXPECT_EQ(classes->getCraftingMaleCharacterClassification()->getUniqueID(), 0);
    EXPECT_EQ(*classes->getCraftingMaleCharacterClassification()->getName(), "Id");
    EXPECT_EQ(*classes->getCraftingMaleCharacterClassification()->getFullBodyFilename(), "character_male_portrait.png");
    EXPECT_EQ(classes->getCraftingFemaleCharacterClassification()->getUniqueID(), 1);
    EXPECT_EQ(*classes->getClassificationWithID(1)->getPortraitFilename(), "character_female_cropped_head.png");
    CharacterClassificationRepository::Shutdown();
}

// The front of the queue is the current animation, and idle is the fallback when the queue is
// empty. The second half checks that the actor passes inventory changes on to the character record
// it was given.
TEST_F(CharacterTest, TheActorQueuesAnimationsAndWrapsTheRecord)
{
    using Animation = onPointer<AnimationDescriptor const>;
    Animation idle(new AnimationDescriptor("idle", 1, 1.0f, false));
    Animation attack(new AnimationDescriptor("attack", 1, 1.0f, false));
    Animation heavy(new AnimationDescriptor("heavy", 1, 1.0f, false));
    Animation hit(new AnimationDescriptor("hit", 1, 1.0f, false));
    onPointer<CharacterAnimationSet const> set(new CharacterAnimationSet(idle, attack, heavy, hit));
    onPointer<CharacterDescriptor> hero = newCharacter();
    CharacterTraits actor(hero, "Player", 0, 0, set, 100, 100, 50, 50, {}, {}, {});
    EXPECT_TRUE(actor.isIdle());
    EXPECT_EQ(actor.getCurrentStateDescriptor().get(), idle.get());
    actor.queueAttack();
    EXPECT_FALSE(actor.isIdle());
    // A hit queues up behind the attack and does not interrupt it, so the attack is still current.
    actor.queueBeenHit();
    EXPECT_EQ(actor.getCurrentStateDescriptor().get(), attack.get());
    // The queue is handed out by reference, so popping it here moves the actor itself on to the
    // hit.
    actor.getAnimationQueue().pop_front();
    EXPECT_EQ(actor.getCurrentStateDescriptor().get(), hit.get());
    actor.queueHeavyAttack();
    EXPECT_EQ(actor.getAnimationQueue().back().get(), heavy.get());

    EXPECT_FLOAT_EQ(actor.getRemainingHealthPercentage(), 1.0f);
    // 25 left of 100 gives 0.25; energy is a separate pair and stays full.
    actor.setRemainingHealth(25);
    EXPECT_FLOAT_EQ(actor.getRemainingHealthPercentage(), 0.25f);
    EXPECT_FLOAT_EQ(actor.getRemainingEnergyPercentage(), 1.0f);
    EXPECT_EQ(actor.getMaxHealth(), 100);

    // Through the actor exactly as on the record.
    ResourceInventory gains;
    gains.adjustResource(2, 4.0f);
    actor.updateInventory(gains, 30);
    // A second new character takes the same change directly and serves as the yardstick, so no
    // expected totals have to be written down here.
    onPointer<CharacterDescriptor> direct = newCharacter();
    direct->updateInventory(gains, 30);
    EXPECT_EQ(actor.getCharacterDescriptor().get(), hero.get());
    EXPECT_EQ(hero->getNumCrystals(), direct->getNumCrystals());
    EXPECT_FLOAT_EQ(hero->getResourceInventory()[2], direct->getResourceInventory()[2]);
    CharacterTraits copy = actor; // the duel prototype keeps copies
    EXPECT_EQ(copy.getAnimationQueue().size(), actor.getAnimationQueue().size());
}
