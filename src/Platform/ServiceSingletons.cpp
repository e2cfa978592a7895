/*
 * Holds one table of start and stop callbacks and runs it forwards to launch the application, then
 * runs a second table to tear it down. The second table is put together by looking names up in the
 * first, so a service's callbacks are written only once while the two orders stay independent.
 * Both tables are built on first use and then kept unchanged. A clock time source has to be stored
 * before the launch run, because the first entry reads it.
 */
#include "Platform/ServiceSingletons.h"

#include "Assets/AssetRepository.h"
#include "Audio/AQWrapper.h"
#include "Config/Config.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/Accounts/AuthenticationRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterLevel.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "Game/Help/HelpRepository.h"
#include "Game/InventoryItemRepository.h"
#include "Game/InventorySerializer.h"
#include "Game/ItemCatalogues.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "Game/UnlockablesRepository.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/Rendering/vygl.h"
#include "Kernel/Clock/Clock.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "Network/Reachability/Reachability.h"

#include <string_view>

namespace {

// Builds the entry of a class that has static Initialize(), Shutdown() and Instance() callable
// without arguments. The lambdas capture nothing, since T is fixed at compile time, and so convert
// to the plain function pointers of ServiceSingleton. Only the pointer `name` is kept, so pass a
// string literal.
template <typename T> ServiceSingleton entry(char const* name)
{
    return {name, [] { T::Initialize(); }, [] { T::Shutdown(); }, [] { return T::Instance() != nullptr; }};
}

// A function-local static, so the source exists from the first call, whichever function makes it.
// It stays an empty std::function until setClockTimeSource assigns one.
std::function<double()>& clockTimeSource()
{
    static std::function<double()> source;
    return source;
}

// A named function without captures, because the table holds plain function pointers, which cannot
// carry the time source themselves.
void initializeClock() { Clock::Initialize(clockTimeSource()); }

} // namespace

// Call this before initializeAll(), whose first entry hands the stored source to
// Clock::Initialize.
void ServiceSingletons::setClockTimeSource(std::function<double()> now) { clockTimeSource() = std::move(now); }

std::vector<ServiceSingleton> const& ServiceSingletons::initializationOrder()
{
    // The position in this list is the launch order. Clock is written out because its Initialize
    // takes an argument, EGLWrapper and vygl because they have no instance to test; their null
    // `exists` makes shutdownAll() call their shutdown every time.
    static std::vector<ServiceSingleton> const order = {
        {"Clock", initializeClock, [] { Clock::Shutdown(); }, [] { return Clock::Instance() != nullptr; }},
        entry<Config>("Config"),
        entry<AQWrapper>("AQWrapper"),
        {"EGLWrapper", [] { EGLWrapper::initialize(); }, [] { EGLWrapper::shutdown(); }, nullptr},
        entry<AssetRepository>("AssetRepository"),
        entry<onBitmappedFonts>("onBitmappedFonts"),
        {"vygl", [] { vyglInitialize(); }, [] { vyglShutdown(); }, nullptr},
        entry<EffectFactory>("EffectFactory"),
        entry<Reachability>("Reachability"),
        entry<ResourceCache>("ResourceCache"),
        entry<ResourceIdRepository>("ResourceIdRepository"),
        entry<CharacterSummaryRepository>("CharacterSummaryRepository"),
        entry<AuthenticationRepository>("AuthenticationRepository"),
        entry<GameParametersRepository>("GameParametersRepository"),
        entry<BlockSetRepository>("BlockSetRepository"),
        entry<CharacterLevelRepository>("CharacterLevelRepository"),
        entry<CharacterClassificationRepository>("CharacterClassificationRepository"),
        entry<UnlockablesRepository>("UnlockablesRepository"),
        entry<InventoryItemRepository>("InventoryItemRepository"),
        entry<ScrollRepository>("ScrollRepository"),
        entry<SkillRepository>("SkillRepository"),
        entry<MagicbookRepository>("MagicbookRepository"),
        entry<BlueprintRepository>("BlueprintRepository"),
        entry<EquipmentRepository>("EquipmentRepository"),
        entry<ArenaGhostRepository>("ArenaGhostRepository"),
        entry<WallCommentRepository>("WallCommentRepository"),
        entry<ArenaDuelResultRepository>("ArenaDuelResultRepository"),
        entry<NewsItemRepository>("NewsItemRepository"),
        entry<HelpRepository>("HelpRepository"),
        entry<TutorialRepository>("TutorialRepository"),
        entry<Ticker>("Ticker"),
        // Not a singleton: the item definitions are read once into the catalogues above, so
        // item ids are given before any save that refers to them is read.
        {"InventorySerializer", [] { InventorySerializer::readBundledDefinitions(); }, nullptr, nullptr},
        // After the item definitions: the local account.
        entry<AccountRepository>("AccountRepository"),
    };
    return order;
}

// The order is listed by hand because it is not the launch order reversed: ResourceCache comes
// before ResourceIdRepository in both, for example. A new service needs its name here as well as
// an entry in initializationOrder(), or it is never shut down. InventorySerializer is left out,
// having no shutdown.
std::vector<ServiceSingleton> const& ServiceSingletons::shutdownOrder()
{
    static std::vector<ServiceSingleton> const order = [] {
        auto const& launch = initializationOrder();
        // Returns a copy of the launch entry with this name. The names are compared as text
        // through string_view, since comparing the two char pointers would depend on where the
        // literals are stored.
        auto find = [&](char const* name) {
            for (ServiceSingleton const& s : launch)
                if (std::string_view(s.name) == name)
                    return s;
            // A name without a launch entry gives one with null callbacks, which shutdownAll()
            // skips; a misspelt name therefore raises no error, and its service stays up.
            return ServiceSingleton{name, nullptr, nullptr, nullptr};
        };
        std::vector<ServiceSingleton> list;
        for (char const* name : {"TutorialRepository",
                                 "HelpRepository",
                                 "NewsItemRepository",
                                 "ArenaDuelResultRepository",
                                 "WallCommentRepository",
                                 "ArenaGhostRepository",
                                 "CharacterSummaryRepository",
                                 "AccountRepository",
                                 "UnlockablesRepository",
                                 "CharacterClassificationRepository",
                                 "CharacterLevelRepository",
                                 "BlueprintRepository",
                                 "MagicbookRepository",
                                 "SkillRepository",
                                 "ScrollRepository",
                                 "EquipmentRepository",
                                 "InventoryItemRepository",
                                 "BlockSetRepository",
                                 "Ticker",
                                 "GameParametersRepository",
                                 "AuthenticationRepository",
                                 "ResourceCache",
                                 "ResourceIdRepository",
                                 "Reachability",
                                 "EffectFactory",
                                 "vygl",
                                 "onBitmappedFonts",
                                 "AssetRepository",
                                 "EGLWrapper",
                                 "AQWrapper",
                                 "Config",
                                 "Clock"})
            list.push_back(find(name));
        return list;
    }();
    return order;
}

// Calls `initialize` without a null check, so every entry of the launch table must have one.
void ServiceSingletons::initializeAll()
{
    for (ServiceSingleton const& singleton : initializationOrder())
        singleton.initialize();
}

void ServiceSingletons::shutdownAll()
{
    // The order of the tests matters: a null `shutdown` ends the check first, and a null `exists`
    // is accepted before it could be called. A service whose Instance() is null, say after a
    // launch that stopped early, is passed over.
    for (ServiceSingleton const& singleton : shutdownOrder())
        if (singleton.shutdown && (!singleton.exists || singleton.exists()))
            singleton.shutdown();
}
