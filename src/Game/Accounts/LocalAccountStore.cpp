// STAND-IN: replaced by the accounts subsystem's account save and first-launch flow.
#include "Game/Accounts/LocalAccountStore.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Magicbook.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"
#include "Game/World/World.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Kernel/IO/ISerializer.h"

#include <array>

namespace {

// The per-mode records the modes count into.
constexpr std::array<char const*, 3> cgGameRecords = {"mining", "smithing", "alchemy"};
// Each name is both the lookup key of the counter and its key in the saved record, so renaming one
// changes what existing files are read by.
constexpr std::array<char const*, 5> cgGameCounters = {"num_blocks_popped", "num_games_started", "num_games_completed",
                                                       "num_games_failed", "num_games_cancelled"};

// Holds an empty pointer until install assigns it. It is returned by reference so that install can
// fill it and register the address of this same pointer.
onPointer<TransactionalSaveFile>& accountFile()
{
    static onPointer<TransactionalSaveFile> file;
    return file;
}

// One routine serves both directions: each value starts from the current statistic, goes through
// io, and is put back through its setter only when reading.
void serializeGameStats(Statistics::Game& stats, ISerializer* s)
{
    for (char const* counter : cgGameCounters) {
        unsigned int value = stats.getCounter(counter);
        s->io(counter, value);
        if (s->isReading())
            stats.setCounter(counter, value);
    }
    double time = stats.getTotalTimePlayed();
    s->io("total_time_played", time);
    if (s->isReading())
        stats.setTotalTimePlayed(time);
}

} // namespace

// Looks the account up on each call, so a replaced account is followed at once; gives an empty
// pointer when there is no repository or no account.
onPointer<CharacterDescriptor> World::getPlayerCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

// Used by both onLoad and onSave, so reading and writing share one set of keys. The account must
// already hold a character. The inner block closes the "character" scope before "statistics"
// opens; without it the statistics would be nested inside the character.
void LocalAccountStore::serialize(PlayerAccount& account, ISerializer* s)
{
    {
        ISerializer::Scope scope(s, "character");
        account.getCharacter()->serialize(s);
    }
    ISerializer::Scope scope(s, "statistics");
    for (char const* record : cgGameRecords) {
        ISerializer::Scope recordScope(s, record);
        serializeGameStats(account.gameStats(record), s);
    }
}

// Builds the character completely before handing it to the repository, which must exist by then;
// install checks that. Missing class, block or unlockables repositories only leave their part out:
// no class, no resources, or no books and blueprints.
void LocalAccountStore::createFirstAccount()
{
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    onPointer<CharacterClassification> classification =
        classes ? classes->getClassificationWithID(0) : onPointer<CharacterClassification>();
    onPointer<CharacterDescriptor> hero(new CharacterDescriptor(onRetainedPtr<NSString>("Hero"), classification));
    ResourceInventory purse;
    // Each resource block type is credited with 100. Without the block repository the purse stays
    // empty, but the 500 crystals are still given below.
    if (BlockSetRepository* blocks = BlockSetRepository::Instance())
        for (onPointer<BlockData const> const& type : blocks->getResourceBlocks())
            purse.adjustResource(static_cast<int>(type->getUniqueBlockTypeIdentifier()), kStartingResources);
    hero->updateInventory(purse, kStartingCrystals);
    if (UnlockablesRepository* groups = UnlockablesRepository::Instance()) {
        for (unsigned int g = 0; g < groups->getNumUnlockablesGroups(); ++g) {
            onPointer<UnlockablesGroup const> group = groups->getGroupWithId(g);
            if (!group || group->getNumUnlockables() == 0)
                continue;
            // Only the first unlockable of a group counts: a group that starts with some other
            // kind of item gives nothing, even if a magicbook or blueprint comes later in it.
            onPointer<IInventoryItem const> first = group->getUnlockableItem(0)->getInventoryItem();
            if (onPointer<Magicbook const> book = first)
                hero->addMagicbookToInventory(book);
            else if (onPointer<Blueprint const> blueprint = first)
                hero->addBlueprintToInventory(blueprint);
        }
    }
    // Comes after the grants, so that the starting items and purse do not stay behind as recorded
    // changes.
    hero->discardChangeHistory();
    AccountRepository::Instance()->setLocalAccount(std::make_unique<PlayerAccount>(hero));
}

void LocalAccountStore::install()
{
    if (!AccountRepository::Instance())
        return;
    // The save file below is given only the raw pointer from get() for its callbacks; this static
    // reference keeps the store alive for as long as they can be called.
    static ns::Ref<LocalAccountStore> store = ns::make<LocalAccountStore>();
    accountFile() = onPointer<TransactionalSaveFile>(
        new TransactionalSaveFile(onRetainedPtr<NSString>(kFileName), store.get(), &LocalAccountStore::onLoad,
                                  &LocalAccountStore::onSave, &LocalAccountStore::onPreviousSaveFailed));
    // The address registered is that of the static pointer in accountFile(), not of a local copy,
    // so it stays valid after install returns. The load comes last, once the file object is in
    // place.
    ApplicationSaveFiles::registerSaveFile(&accountFile());
    accountFile()->attemptLoad();
}

void LocalAccountStore::saveNow()
{
    // Save files are written on the main thread only (the application's saves run there).
    if (!ns::isMainThread()) {
        // The whole function runs again on the main thread, where it passes the check above, so
        // the account written is the one present at that time, not at the time of the call.
        ns::performOnMainThread([] { saveNow(); }, false);
        return;
    }
    // Empty before install has run; the call then writes nothing.
    onPointer<TransactionalSaveFile> file = accountFile();
    if (file && AccountRepository::Instance() && AccountRepository::Instance()->getLocalAccount())
        file->writeAndCommit();
}

// The starting account is made first in every case, so a load without a stream still leaves a
// playable account, and a load with one has a character to read into.
void LocalAccountStore::onLoad(ns::Object* wrapper)
{
    createFirstAccount();
    auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
    ISerializer* stream = holder ? holder->stream() : nullptr;
    if (!stream)
        return;
    PlayerAccount* account = AccountRepository::Instance()->getLocalAccount();
    // The saved record is read over the starting one: its owned lists replace the starting lists.
    serialize(*account, stream);
    // Values just read from the file are not new changes, so the history they may have left is
    // cleared.
    account->getCharacter()->discardChangeHistory();
    ns::logInfo("The local account was read");
}

// Leaves the stream untouched when there is no account to write.
void LocalAccountStore::onSave(ns::Object* wrapper)
{
    auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
    ISerializer* stream = holder ? holder->stream() : nullptr;
    AccountRepository* accounts = AccountRepository::Instance();
    if (stream && accounts && accounts->getLocalAccount())
        serialize(*accounts->getLocalAccount(), stream);
}
