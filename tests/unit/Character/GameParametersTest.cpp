// The class powers' tuning records, their built-in values and the container's saved form.
#include "Game/Block/GameParameterKeys.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/Xml/XmlReader.h"
#include "Kernel/Xml/XmlWriter.h"
#include "Math/onMath.h"

#include <gtest/gtest.h>

namespace {

// Sets up a new parameter repository for each test and takes it down afterwards, so values changed
// by one test do not reach the next. The pointer from repo() is for use between those two calls
// only.
class GameParametersTest : public ::testing::Test
{
protected:
    void SetUp() override { GameParametersRepository::Initialize(); }
    void TearDown() override { GameParametersRepository::Shutdown(); }
    static GameParametersRepository* repo() { return GameParametersRepository::Instance(); }
};

} // namespace

TEST_F(GameParametersTest, LevelBoundRecordsAtGivenLevels)
{
    struct Case
    {
        onSdbmHashedString const* key;
        int level;
        float value;
    };
    // The damage increases carry a small epsilon per level, which has grown to seven of them at
    // level 7. That is more than the tolerance used below, so leaving it out would be noticed.
    float const eps = onMath::EPSILON;
    Case const cases[] = {
        {&GameParameterKeys::sSorcererDurationParams, 0, 3.0f},
        {&GameParameterKeys::sSorcererDurationParams, 4, 4.0f},
        {&GameParameterKeys::sIllusionistDurationParams, 0, 8.0f},
        {&GameParameterKeys::sIllusionistDurationParams, 7, 8.0f},
        {&GameParameterKeys::sSorcererDamageParams, 7, 2.0f + 7.0f * eps},
        {&GameParameterKeys::sDreamEaterDamageParams, 7, 1.0f + 7.0f * eps},
        {&GameParameterKeys::sIllusionistDamageParams, 0, 0.5f},
        {&GameParameterKeys::sAlchemistDamageParams, 7, 1.0f + 7.0f * eps},
    };
    for (Case const& c : cases) {
        onPointer<LevelBoundFloatParam const> param = repo()->getParameters<LevelBoundFloatParam>(*c.key);
        ASSERT_TRUE(param);
        EXPECT_NEAR(param->getValueForLevel(c.level), c.value, 1e-5f) << c.level;
    }
    // 0.0714386 is 0.5 / 7, about 0.0714286, plus the epsilon of 0.00001. The tolerance is a tenth
    // of that epsilon, so it is checked too.
    EXPECT_NEAR(
        repo()->getParameters<LevelBoundFloatParam>(GameParameterKeys::sDreamEaterDamageParams)->mIncreasePerLevel,
        0.0714386f, 1e-6f);
}

// Chain adjustments grow by level in the same way as the damage values, from a base taken as it is
// at level 0.
TEST_F(GameParametersTest, ChainRecordsAtGivenLevels)
{
    float const eps = onMath::EPSILON;
    auto dream = repo()->getParameters<ChainLengthAdjustmentParams>(GameParameterKeys::sDreamEaterChainParams);
    ASSERT_TRUE(dream);
    float const atSeven = dream->getAmountToAdjustByAtLevel(7);
    // The base 1.5 grows by another 1.5 over seven levels, giving 3.0 plus seven epsilons. The
    // epsilon puts the result strictly above 3.0, so rounding in the division by seven cannot
    // leave it just short.
    EXPECT_FLOAT_EQ(atSeven, 1.5f + 7.0f * (1.5f / 7.0f + eps));
    EXPECT_GT(atSeven, 3.0f);
    EXPECT_FLOAT_EQ(dream->mDuration, 10000.0f);
    EXPECT_TRUE(dream->mOnlyApplyOncePerMatch);
    auto strategist = repo()->getParameters<ChainLengthAdjustmentParams>(GameParameterKeys::sStrategistChainParams);
    EXPECT_FLOAT_EQ(strategist->mBaseAmountToSubtractFromOpponent, 1.0f);
    EXPECT_FLOAT_EQ(strategist->getAmountToAdjustByAtLevel(0), 1.0f);
    auto alchemist = repo()->getParameters<ChainLengthAdjustmentParams>(GameParameterKeys::sAlchemistChainParams);
    EXPECT_FALSE(alchemist->mOnlyApplyOncePerMatch);
    // At level 3 the alchemist's amount is 0.5 + 3 * 0.0714386, about 0.714.
    EXPECT_FLOAT_EQ(alchemist->getAmountToAdjustByAtLevel(3), 0.5f + 3.0f * (0.5f / 7.0f + eps));
    auto illusionist = repo()->getParameters<ChainLengthAdjustmentParams>(GameParameterKeys::sIllusionistChainParams);
    EXPECT_FLOAT_EQ(illusionist->mDuration, 30.0f);
    auto clock = repo()->getParameters<TimeStopperParams>(GameParameterKeys::sTimeStopperParams);
    ASSERT_TRUE(clock);
    EXPECT_FLOAT_EQ(clock->mBaseDuration, 10.0f);
    EXPECT_FLOAT_EQ(clock->mDurationIncreasePerLevel, 1.0f);
    EXPECT_FLOAT_EQ(clock->mGameTimeScale, 0.2f);
    EXPECT_FLOAT_EQ(clock->mViewTimeScale, 0.5f);
    EXPECT_FLOAT_EQ(clock->mAdditionalPopDelay, 1.0f);
}

// The second lookup repeats the first because a miss must not create a record under the key.
TEST_F(GameParametersTest, UnknownKeysGiveNothing)
{
    EXPECT_FALSE(repo()->getParameters<LevelBoundFloatParam>(onSdbmHashedString("no_such_parameters")));
    EXPECT_FALSE(repo()->getParameters<LevelBoundFloatParam>(onSdbmHashedString("no_such_parameters")));
}

// Gathers the built-in records, saves them once as XML and once as keyed binary, and builds a new
// container from the binary form. The XML is checked for its structure only; the values are
// compared after the binary round trip.
TEST_F(GameParametersTest, TheContainerReadsBackItsElevenRecords)
{
    onPointer<GameParametersContainer> container(new GameParametersContainer());
    repo()->initWithDefaults();
    onPointer<XmlWriter> writer(new XmlWriter("container"));
    // The built-in records, gathered into a container of our own.
    for (onSdbmHashedString const* key :
         {&GameParameterKeys::sDreamEaterChainParams, &GameParameterKeys::sDreamEaterDamageParams,
          &GameParameterKeys::sTimeStopperParams, &GameParameterKeys::sSorcererDamageParams,
          &GameParameterKeys::sSorcererDurationParams, &GameParameterKeys::sIllusionistDamageParams,
          &GameParameterKeys::sIllusionistChainParams, &GameParameterKeys::sIllusionistDurationParams,
          &GameParameterKeys::sAlchemistDamageParams, &GameParameterKeys::sAlchemistChainParams,
          &GameParameterKeys::sStrategistChainParams}) {
        onPointer<IGameParameters const> record = repo()->getParameters<IGameParameters>(*key);
        ASSERT_TRUE(record);
        // The repository hands out const records and the container wants them non-const. The new
        // pointer shares the very same object, so a change made through the container would change
        // the repository's record as well.
        container->addParameters(*key, onPointer<IGameParameters>(const_cast<IGameParameters*>(record.get())));
    }
    ASSERT_EQ(container->getNumParameters(), 11u);
    container->serialize(writer.get());
    std::string const xml = writer->buildAndGetDocument();
    EXPECT_NE(xml.find("<game_parameters_map>"), std::string::npos);
    EXPECT_NE(xml.find("<version_number>1</version_number>"), std::string::npos);
    // The keyed-binary form keeps every bit of the floats.
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> keyed(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
        container->serialize(keyed.get());
    }
    onPointer<BinarySource> source(new BinaryMemorySource(sink->getDataBuffer(), sink->getDataSize()));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    // The cast picks the constructor that loads from a serializer.
    onPointer<GameParametersContainer> back(new GameParametersContainer(static_cast<ISerializer*>(reader.get())));
    EXPECT_EQ(back->getNumParameters(), 11u);
    EXPECT_EQ(back->getVersionNumber(), 1);
    // One record of each of the three classes is looked up by type, so the class has to survive
    // the saving along with the numbers.
    auto sorcerer = back->getParameters<LevelBoundFloatParam>(GameParameterKeys::sSorcererDurationParams);
    ASSERT_TRUE(sorcerer);
    EXPECT_FLOAT_EQ(sorcerer->getValueForLevel(4), 4.0f);
    auto dream = back->getParameters<ChainLengthAdjustmentParams>(GameParameterKeys::sDreamEaterChainParams);
    ASSERT_TRUE(dream);
    // The epsilon is a tiny part of this increase and must still be there after loading.
    EXPECT_FLOAT_EQ(dream->mAdditionalAmountPerLevel, 1.5f / 7.0f + onMath::EPSILON);
    EXPECT_TRUE(dream->mOnlyApplyOncePerMatch);
    auto clock = back->getParameters<TimeStopperParams>(GameParameterKeys::sTimeStopperParams);
    ASSERT_TRUE(clock);
    EXPECT_FLOAT_EQ(clock->mViewTimeScale, 0.5f);
}
