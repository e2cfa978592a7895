/*
 * Carries the character of an old save file into a new account. read() builds a default character,
 * lets a transactional save file load over it through LegacyFileTarget, and wraps the result in a
 * PlayerAccount. keepAsBackup() then renames the files read() looks for, so it must come after
 * read(). hasAnyAccountFile() only examines names in the documents folder.
 */
#include "Game/Accounts/LegacyLocalAccount.h"

#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"
#include "Kernel/IO/ISerializer.h"

#include <filesystem>
#include <system_error>

namespace {

// Supplies the callbacks TransactionalSaveFile needs. It shares the character with read(), so what
// load() fills in is what the account receives. Saving is empty because read() only loads.
class LegacyFileTarget final : public ns::Object
{
public:
    explicit LegacyFileTarget(onPointer<CharacterDescriptor> character) : mCharacter(std::move(character)) {}
    void load(ns::Object* wrapper)
    {
        auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
        ISerializer* stream = holder ? holder->stream() : nullptr;
        // A wrapper of another type, or one without a stream, leaves the character untouched.
        if (!stream)
            return;
        ISerializer::Scope scope(stream, "character", false);
        // Held until load() returns, so the record stays locked while the stream is read into it.
        auto lock = mCharacter->lockRecord();
        mCharacter->serialize(stream);
    }
    void save(ns::Object*) {}
    void failed(ns::Object*) {}

private:
    onPointer<CharacterDescriptor> mCharacter;
};

bool exists(std::string const& path)
{
    std::error_code ignored;
    // symlink_status() looks at the link itself, so a link whose target is gone still counts as
    // existing. The error code overload avoids an exception.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace

bool LegacyLocalAccount::hasAnyAccountFile(std::string const& fileName)
{
    std::string const path = TransactionalSaveFile::getSavePathForFile(fileName);
    std::string legacy = fileName;
    // Strips the extension only at the very end: "LocalAccount.vyml" has it at 12, and 12 + 5 is
    // the length 17, leaving "LocalAccount". A name like "a.vyml.old" stays whole.
    if (auto dot = legacy.rfind(".vyml"); dot != std::string::npos && dot + 5 == legacy.size())
        legacy.resize(dot);
    if (exists(path) || exists(path + ".new") || exists(path + ".bak") ||
        exists(TransactionalSaveFile::getSavePathForFile(legacy)))
        return true;
    std::error_code code;
    std::string const prefix = fileName + ".archive.";
    // A folder that cannot be opened or read further sets the code and ends the loop, which counts
    // as no archive found.
    for (std::filesystem::directory_iterator it(ns::documentsDirectory(), code), end; !code && it != end;
         it.increment(code))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

onPointer<PlayerAccount> LegacyLocalAccount::read()
{
    std::string const path = TransactionalSaveFile::getSavePathForFile(kFileName);
    // The backup alone is enough to go on; these are the same two names keepAsBackup() moves.
    if (!exists(path) && !exists(path + ".bak"))
        return {};
    // As the earlier build made its character before reading the file over it: the file holds
    // no class (that build always played the male class).
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    onPointer<CharacterDescriptor> character(new CharacterDescriptor(
        "Ravo", classes ? classes->getCraftingMaleCharacterClassification() : onPointer<CharacterClassification>()));
    ns::Ref<LegacyFileTarget> target = ns::make<LegacyFileTarget>(character);
    onPointer<TransactionalSaveFile> file(new TransactionalSaveFile(onRetainedPtr<NSString>(kFileName), target.get(),
                                                                    &LegacyFileTarget::load, &LegacyFileTarget::save,
                                                                    &LegacyFileTarget::failed));
    file->attemptLoad();
    // Must follow the load, so that it also covers changes recorded while the file was read.
    character->discardChangeHistory();
    ns::logInfo("Moving the character of %s into the account", kFileName);
    return onPointer<PlayerAccount>(new PlayerAccount(character));
}

void LegacyLocalAccount::keepAsBackup()
{
    std::string const path = TransactionalSaveFile::getSavePathForFile(kFileName);
    // Each file is handled on its own, so a failed move is logged and the next is still tried. The
    // backup ends up as "LocalAccount.vyml.bak.migrated".
    for (std::string const& from : {path, path + ".bak"}) {
        std::string const to = from + kBackupSuffix;
        // If the new name is already taken, the old file stays where it is.
        if (!exists(from) || exists(to))
            continue;
        std::string error;
        if (!ns::FileManager::defaultManager().moveItemAtPath(from, to, &error))
            ns::logWarning("%s could not be kept as %s: %s", from.c_str(), to.c_str(), error.c_str());
    }
}
