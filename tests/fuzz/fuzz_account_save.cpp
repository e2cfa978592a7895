// Reads arbitrary bytes as the account save file (the first byte picks the keyed-binary form,
// the older unkeyed form or the XML of a downloaded account) into an account, then saves it
// again in the keyed form and as the upload's XML, and asks the questions the screens ask. The
// keyed form is read by the account repository too (the flags, the uploads' names and the notices
// of copies kept that wait to be seen), which writes it back; the names of uploads that may have
// made a revision are also read on their own.
#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Accounts/UploadFates.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/InventoryItemRepository.h"
#include "Game/ItemCatalogues.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinaryReader.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "Kernel/Xml/XmlWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string const& scratchFile()
{
    static std::string const path = [] {
        char folder[] = "/tmp/quelm-fuzz-account-XXXXXX";
        char const* made = mkdtemp(folder);
        return std::string(made ? made : "/tmp") + "/legacy";
    }();
    return path;
}

void setUpOnce()
{
    if (BlockSetRepository::Instance())
        return;
    // The account asks for this installation's identifier: keep it out of the real home.
    setenv("QUELM_HOME", (scratchFile() + "-home").c_str(), 1);
    // The repository's keychain items: no keyring is asked (a bus that answers nothing at once),
    // so a fresh repository costs little.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quelm-fuzz-bus", 1);
    unsetenv("XDG_RUNTIME_DIR");
    BlockSetRepository::Initialize();
    CharacterClassificationRepository::Initialize();
    UnlockablesRepository::Initialize();
    InventoryItemRepository::Initialize();
    ScrollRepository::Initialize();
    ResourceIdRepository::Initialize();
}

void exerciseRepository(char const* bytes, size_t size)
{
    // The repository keeps every account it replaced alive until it goes: a fresh one for each
    // input (what one run allocates the next frees, so no run looks like a leak).
    AccountRepository::Initialize();
    AccountRepository* accounts = AccountRepository::Instance();
    onPointer<BinaryMemorySource> source(new BinaryMemorySource(bytes, static_cast<unsigned int>(size)));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, false));
    accounts->onLoadAccountData(reader.get());
    (void)accounts->copyKeptNoticesPending();
    (void)accounts->isServiceHoldingThisCopy();
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink, false));
    accounts->onSaveAccountData(writer.get());
}

void exercise(PlayerAccount& account)
{
    (void)account.isCharacterSetup();
    onResourcePtr<CharacterSummary> other(ResourceId<CharacterSummary>(1, IResourceId::kRemote));
    (void)account.isLocalCharacter(other);
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink, false));
        ISerializer::Scope scope(writer.get(), "localPlayer");
        account.serialize(writer.get());
    }
    onPointer<XmlWriter> xml(new XmlWriter("account"));
    account.save(xml.get());
    (void)xml->buildAndGetDocument();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    setUpOnce();
    if (size == 0)
        return 0;
    uint8_t const form = data[0] % 3;
    ++data;
    --size;
    onPointer<PlayerAccount> account;
    if (form == 0) {
        onPointer<BinaryMemorySource> source(
            new BinaryMemorySource(reinterpret_cast<char const*>(data), static_cast<unsigned int>(size)));
        onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, false));
        bool hasLocalAccount = false;
        reader->io("hasLocalAccount", hasLocalAccount);
        if (hasLocalAccount) {
            ISerializer::Scope scope(reader.get(), "localPlayer");
            account = onPointer<PlayerAccount>(new PlayerAccount(reader.get()));
            // (A file without an account clears the keychain's items: slow, and nothing to read.)
            exerciseRepository(reinterpret_cast<char const*>(data), size);
        }
        std::string names;
        reader->io("uploads_not_applied", names);
        UploadFates uploads;
        uploads.restore(names);
        (void)uploads.mayHaveMade(names);
        uploads.leave("next");
        uploads.settle("next", UploadFate::Unknown);
        (void)uploads.savedNames();
    } else if (form == 1) {
        if (FILE* file = std::fopen(scratchFile().c_str(), "wb")) {
            std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
        onPointer<BinaryReader> reader(new BinaryReader(scratchFile().c_str()));
        bool hasLocalAccount = false;
        reader->io("hasLocalAccount", hasLocalAccount);
        if (hasLocalAccount)
            account = onPointer<PlayerAccount>(new PlayerAccount(reader.get()));
    } else {
        account = AccountReplies::parseAccount(std::span<uint8_t const>(data, size));
    }
    if (account)
        exercise(*account);
    return 0;
}
