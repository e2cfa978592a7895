/*
 * Saves and loads the tuning records, keeps them in a container under hashed keys, and fills that
 * container with built-in values. Each serialize method names its keys once and serves both
 * reading and writing, and the constructors that take a serializer go through the same calls.
 * Initialize creates the single repository, whose constructor builds the default container; until
 * then, and after Shutdown, Instance() returns null.
 */
#include "Game/Block/GameParameterKeys.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "Math/onMath.h"

ON_IMPLEMENT_RTTI(IGameParameters, onSmartObject);
// The deserializable form goes to the types that have a constructor taking an ISerializer. The
// abstract base cannot be created from a stream, so it gets the plain form.
ON_IMPLEMENT_RTTI_DESERIALIZABLE(LevelBoundFloatParam, IGameParameters);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(ChainLengthAdjustmentParams, IGameParameters);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(TimeStopperParams, IGameParameters);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(GameParametersContainer, IResource);

// The in-class defaults are in place before serialize runs, so it starts from zeros.
LevelBoundFloatParam::LevelBoundFloatParam(ISerializer* serializer) { serialize(serializer); }

void LevelBoundFloatParam::serialize(ISerializer* serializer)
{
    serializer->io("base_value", mBaseValue);
    serializer->io("increase_per_level", mIncreasePerLevel);
}

ChainLengthAdjustmentParams::ChainLengthAdjustmentParams(ISerializer* serializer) { serialize(serializer); }

void ChainLengthAdjustmentParams::serialize(ISerializer* serializer)
{
    serializer->io("base_amount_to_adjust_by", mBaseAmountToAdjustBy);
    serializer->io("additional_amount_per_level", mAdditionalAmountPerLevel);
    serializer->io("base_amount_to_subtract_from_opponent", mBaseAmountToSubtractFromOpponent);
    serializer->io("additional_amount_to_subtract_per_level", mAdditionalAmountToSubtractPerLevel);
    serializer->io("duration", mDuration);
    serializer->io("only_apply_once_per_match", mOnlyApplyOncePerMatch);
}

TimeStopperParams::TimeStopperParams(ISerializer* serializer) { serialize(serializer); }

void TimeStopperParams::serialize(ISerializer* serializer)
{
    serializer->io("base_duration", mBaseDuration);
    serializer->io("duration_increase_per_level", mDurationIncreasePerLevel);
    serializer->io("game_time_scale", mGameTimeScale);
    serializer->io("view_time_scale", mViewTimeScale);
    serializer->io("additional_pop_delay", mAdditionalPopDelay);
}

namespace {
ResourceId<GameParametersContainer> newContainerId()
{
    // Without the id issuer (tools, some tests) the container keeps the invalid id.
    if (!ResourceIdRepository::Instance())
        return ResourceId<GameParametersContainer>::InvalidId;
    return ResourceIdRepository::createLocalId<GameParametersContainer>();
}
} // namespace

GameParametersContainer::GameParametersContainer() : IResourceBase(newContainerId()) {}

// The base gets the serializer first, then the records follow. During construction the virtual
// call resolves to this class's own nviSerialize, so an override in a derived class would not run
// here.
GameParametersContainer::GameParametersContainer(ISerializer* serializer) : IResourceBase(serializer)
{
    nviSerialize(serializer);
}

// A second record under the same key replaces the first. An empty pointer can be stored, and
// getParameters then answers as if the key were absent.
void GameParametersContainer::addParameters(onSdbmHashedString const& key, onPointer<IGameParameters> parameters)
{
    mParameters[key] = std::move(parameters);
}

void GameParametersContainer::nviSerialize(ISerializer* serializer)
{
    serializer->serialize("game_parameters_map", "parameter_set", mParameters);
    serializer->io("version_number", mVersionNumber);
}

GameParametersRepository* GameParametersRepository::s_UniqueInstance = nullptr;

// The new repository is complete before the old one is deleted. A repeated call therefore replaces
// the instance, and pointers obtained earlier from Instance() become invalid.
void GameParametersRepository::Initialize()
{
    GameParametersRepository* fresh = new GameParametersRepository();
    if (s_UniqueInstance != fresh)
        delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

// Deleting null does nothing, so a second call, or one without Initialize, has no effect.
void GameParametersRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

GameParametersRepository::GameParametersRepository() : IResourceRepository("game_parameters") { initWithDefaults(); }

GameParametersRepository::~GameParametersRepository() = default;

void GameParametersRepository::initWithDefaults()
{
    onPointer<GameParametersContainer> container(new GameParametersContainer());
    // The container is handed over while still empty; the records are added below through the
    // local pointer.
    mParameters.reset(container.get());
    float const eps = onMath::EPSILON;
    // Arguments in order: base amount, amount per level, the same pair for the opponent, duration,
    // once per match.
    auto chain = [](float base, float perLevel, float opponent, float opponentPerLevel, float duration, bool once) {
        return onPointer<IGameParameters>(
            new ChainLengthAdjustmentParams(base, perLevel, opponent, opponentPerLevel, duration, once));
    };
    auto levelBound = [](float base, float perLevel) {
        return onPointer<IGameParameters>(new LevelBoundFloatParam(base, perLevel));
    };
    // The step is a seventh of the base plus eps, so the base doubles at level 7: 1.5 + 7 × (1.5 /
    // 7 + eps) = 3 + 7 × eps. The other steps written as sevenths work the same way.
    container->addParameters(GameParameterKeys::sDreamEaterChainParams,
                             chain(1.5f, 1.5f / 7.0f + eps, 0.0f, 0.0f, 10000.0f, true));
    container->addParameters(GameParameterKeys::sDreamEaterDamageParams, levelBound(0.5f, 0.5f / 7.0f + eps));
    container->addParameters(GameParameterKeys::sSorcererDamageParams, levelBound(1.0f, 1.0f / 7.0f + eps));
    // A plain step without eps: level 4 gives 3 + 4 × 0.25 = 4.
    container->addParameters(GameParameterKeys::sSorcererDurationParams, levelBound(3.0f, 0.25f));
    // The one chain record with opponent amounts; at level 7 both pairs come to about 2.
    container->addParameters(GameParameterKeys::sStrategistChainParams,
                             chain(1.0f, 1.0f / 7.0f + eps, 1.0f, 1.0f / 7.0f + eps, 1000.0f, true));
    container->addParameters(GameParameterKeys::sIllusionistDamageParams, levelBound(0.5f, 0.5f / 7.0f + eps));
    container->addParameters(GameParameterKeys::sIllusionistChainParams,
                             chain(1.0f, 1.0f / 7.0f + eps, 0.0f, 0.0f, 30.0f, true));
    // A zero step keeps the value at 8 for every level.
    container->addParameters(GameParameterKeys::sIllusionistDurationParams, levelBound(8.0f, 0.0f));
    // In order: base duration 10, 1 more per level, game time scale 0.2, view time scale 0.5,
    // additional pop delay 1.
    container->addParameters(GameParameterKeys::sTimeStopperParams,
                             onPointer<IGameParameters>(new TimeStopperParams(10.0f, 1.0f, 0.2f, 0.5f, 1.0f)));
    container->addParameters(GameParameterKeys::sAlchemistDamageParams, levelBound(0.5f, 0.5f / 7.0f + eps));
    // The one chain record that is not limited to once per match.
    container->addParameters(GameParameterKeys::sAlchemistChainParams,
                             chain(0.5f, 0.5f / 7.0f + eps, 0.0f, 0.0f, 1000.0f, false));
}
