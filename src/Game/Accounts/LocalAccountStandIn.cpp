// STAND-IN: replaced by the accounts subsystem (local account, its save and the first-launch flow).
#include "Game/Accounts/LocalAccountStandIn.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"
#include "Game/World/World.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/ISerializer.h"

#include <map>
#include <mutex>

namespace {

std::recursive_mutex& accountLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The save file's target: reads into and writes from the local account's character.
class AccountFile : public ns::Object
{
public:
    void load(ns::Object* wrapper)
    {
        auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
        ISerializer* stream = holder ? holder->stream() : nullptr;
        if (!stream)
            return;
        bool hasCharacter = false;
        stream->io("has_character", hasCharacter);
        if (!hasCharacter)
            return;
        onPointer<CharacterDescriptor> character(new CharacterDescriptor("Player", nullptr));
        {
            ISerializer::Scope scope(stream, "character");
            character->serialize(stream);
        }
        loaded = character;
    }
    void store(ns::Object* wrapper)
    {
        auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
        ISerializer* stream = holder ? holder->stream() : nullptr;
        onPointer<CharacterDescriptor> character = LocalAccountStandIn::character();
        if (!stream)
            return;
        bool hasCharacter = bool(character);
        stream->io("has_character", hasCharacter);
        if (!character)
            return;
        ISerializer::Scope scope(stream, "character");
        character->serialize(stream);
    }
    void failed(ns::Object*) {}

    onPointer<CharacterDescriptor> loaded;
};

struct FileHolder
{
    ns::Ref<AccountFile> target;
    onPointer<TransactionalSaveFile> file;
};

FileHolder& fileHolder()
{
    static FileHolder holder;
    return holder;
}

void registerWithApplication(onPointer<TransactionalSaveFile> const& file)
{
    for (onPointer<TransactionalSaveFile> const& registered : ApplicationSaveFiles::getSaveFiles())
        if (registered.get() == file.get())
            return;
    ApplicationSaveFiles::registerSaveFile(&file);
}

onPointer<CharacterDescriptor> newCharacter()
{
    onPointer<CharacterClassification> classification;
    if (CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance())
        classification = classes->getCraftingMaleCharacterClassification();
    onPointer<CharacterDescriptor> character(new CharacterDescriptor("Player", classification));
    if (UnlockablesRepository* groups = UnlockablesRepository::Instance())
        for (onPointer<UnlockablesGroup const> const& group : groups->getUnlockableGroups()) {
            if (!group || group->getNumUnlockables() == 0)
                continue;
            onPointer<UnlockableInventoryItem const> first = group->getUnlockableItem(0);
            onPointer<IInventoryItem const> item = first ? first->getInventoryItem() : nullptr;
            if (onPointer<Blueprint const> blueprint = onPointer<Blueprint const>(item))
                character->addBlueprintToInventory(blueprint);
        }
    ResourceInventory starter;
    if (BlockSetRepository* blocks = BlockSetRepository::Instance())
        for (onPointer<BlockData const> const& type : blocks->getResourceBlocks())
            if (type && unsigned(type->getUniqueBlockTypeIdentifier()) < starter.size())
                starter.adjustResource(type->getUniqueBlockTypeIdentifier(), LocalAccountStandIn::kStarterResources);
    character->updateInventory(starter, 0);
    return character;
}

} // namespace

namespace LocalAccountStandIn {

PlayerAccount* ensureLocalAccount()
{
    std::lock_guard<std::recursive_mutex> hold(accountLock());
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return nullptr;
    FileHolder& holder = fileHolder();
    if (PlayerAccount* account = accounts->getLocalAccount()) {
        if (holder.file)
            registerWithApplication(holder.file);
        return account;
    }
    // A new account (a launch): the file is found anew in this launch's Documents folder.
    holder.target = ns::make<AccountFile>();
    holder.file = new TransactionalSaveFile(kFileName, holder.target.get(), &AccountFile::load, &AccountFile::store,
                                            &AccountFile::failed);
    holder.target->loaded.reset();
    holder.file->attemptLoad();
    onPointer<CharacterDescriptor> character = holder.target->loaded;
    holder.target->loaded.reset();
    if (!character) {
        ns::logInfo("No saved local account: a new character is made");
        character = newCharacter();
    }
    accounts->setLocalAccount(std::make_unique<PlayerAccount>(character));
    registerWithApplication(holder.file);
    return accounts->getLocalAccount();
}

onPointer<CharacterDescriptor> character()
{
    std::lock_guard<std::recursive_mutex> hold(accountLock());
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

bool save()
{
    std::lock_guard<std::recursive_mutex> hold(accountLock());
    if (!ensureLocalAccount() || !fileHolder().file)
        return false;
    return fileHolder().file->writeAndCommit();
}

Statistics::Game& gameStatistics(std::string const& mode)
{
    std::lock_guard<std::recursive_mutex> hold(accountLock());
    static std::map<std::string, Statistics::Game> records;
    return records[mode];
}

} // namespace LocalAccountStandIn

onPointer<CharacterDescriptor> World::getPlayerCharacter()
{
    LocalAccountStandIn::ensureLocalAccount();
    return LocalAccountStandIn::character();
}
