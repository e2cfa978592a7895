// STAND-IN: replaced by the accounts subsystem's local account and its account file.
#include "Game/Accounts/LocalAccountStandIn.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/World/World.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/ISerializer.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace {

std::recursive_mutex& fileLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The save file's target: reads into or writes out the character it is given.
class AccountFileTarget final : public ns::Object
{
public:
    explicit AccountFileTarget(onPointer<CharacterDescriptor> character) : mCharacter(std::move(character)) {}
    void load(ns::Object* wrapper) { io(wrapper); }
    void save(ns::Object* wrapper) { io(wrapper); }
    void failed(ns::Object*) {}

private:
    void io(ns::Object* wrapper)
    {
        auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
        ISerializer* stream = holder ? holder->stream() : nullptr;
        if (!stream || !mCharacter)
            return;
        ISerializer::Scope scope(stream, "character", false);
        mCharacter->serialize(stream);
    }
    onPointer<CharacterDescriptor> mCharacter;
};

onPointer<TransactionalSaveFile> fileFor(onPointer<CharacterDescriptor> character)
{
    ns::Ref<AccountFileTarget> target = ns::make<AccountFileTarget>(std::move(character));
    return onPointer<TransactionalSaveFile>(
        new TransactionalSaveFile(LocalAccountStandIn::fileName(), target.get(), &AccountFileTarget::load,
                                  &AccountFileTarget::save, &AccountFileTarget::failed));
}

void saveForTurnPolicy() { LocalAccountStandIn::saveLocalAccount(); }

} // namespace

void LocalAccountStandIn::ensureLocalAccount()
{
    std::lock_guard<std::recursive_mutex> guard(fileLock());
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    ITurnPolicy::setAccountSaver(&saveForTurnPolicy);
    if (accounts->getLocalAccount())
        return;
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    onPointer<CharacterDescriptor> character(new CharacterDescriptor(
        "Ravo", classes ? classes->getCraftingMaleCharacterClassification() : onPointer<CharacterClassification>()));
    // A first launch has no file yet: nothing to read (and nothing to report as lost).
    std::string const path = TransactionalSaveFile::getSavePathForFile(fileName());
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) || std::filesystem::exists(path + ".bak", ignored) ||
        std::filesystem::exists(path + ".new", ignored))
        fileFor(character)->attemptLoad();
    character->discardChangeHistory();
    accounts->setLocalAccount(std::make_unique<PlayerAccount>(character));
}

bool LocalAccountStandIn::saveLocalAccount()
{
    std::lock_guard<std::recursive_mutex> guard(fileLock());
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    onPointer<CharacterDescriptor> character = account ? account->getCharacter() : nullptr;
    if (!character)
        return false;
    auto lock = character->lockRecord();
    bool const saved = fileFor(character)->writeAndCommit();
    if (!saved)
        ns::logWarning("The local account could not be saved");
    return saved;
}

onPointer<CharacterDescriptor> World::getPlayerCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}
