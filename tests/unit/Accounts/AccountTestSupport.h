#pragma once
// Shared pieces of the account tests: the catalogues an account needs, a byte-stream builder of
// the keyed-binary form written independently of the program's writer, and stream helpers.

#include "Config/Config.h"
#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/InventoryItemRepository.h"
#include "Game/ItemCatalogues.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace accounttest {

// The account repository of the next launch, with the service at `url`.
inline AccountRepository* relaunchAccountsAgainst(std::string const& url)
{
    AccountRepository::Shutdown();
    Config::Shutdown();
    setenv("QUELM_SERVICE_URL", url.c_str(), 1);
    Config::Initialize();
    AccountRepository::Initialize();
    return AccountRepository::Instance();
}

// The keyed-binary form as the file format states it: "$" key opens a scope, "&" key length
// bytes stores a value, "*" closes; keys are sdbm hashes, numbers little-endian.
class ExpectedStream
{
public:
    ExpectedStream() { open("root"); }
    static uint32_t sdbm(char const* name)
    {
        uint32_t h = 0;
        for (unsigned char const* c = reinterpret_cast<unsigned char const*>(name); *c; ++c)
            h = *c + h * 65599u;
        return h;
    }
    ExpectedStream& open(char const* name)
    {
        mBytes += '$';
        u32(sdbm(name));
        return *this;
    }
    ExpectedStream& close()
    {
        mBytes += '*';
        return *this;
    }
    ExpectedStream& raw(char const* name, std::string const& bytes)
    {
        mBytes += '&';
        u32(sdbm(name));
        u32(static_cast<uint32_t>(bytes.size()));
        mBytes += bytes;
        return *this;
    }
    ExpectedStream& b(char const* name, bool value) { return raw(name, std::string(1, value ? '\1' : '\0')); }
    ExpectedStream& u(char const* name, uint32_t value) { return raw(name, le(value)); }
    ExpectedStream& i(char const* name, int32_t value) { return raw(name, le(static_cast<uint32_t>(value))); }
    ExpectedStream& d(char const* name, double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        return raw(name, le(static_cast<uint32_t>(bits)) + le(static_cast<uint32_t>(bits >> 32)));
    }
    ExpectedStream& s(char const* name, std::string const& text) { return raw(name, text); }
    ExpectedStream& append(std::string const& bytes)
    {
        mBytes += bytes;
        return *this;
    }
    // The stream closed with its root scope.
    std::string finish() const { return mBytes + '*'; }

    static std::string le(uint32_t value)
    {
        std::string out(4, '\0');
        for (int k = 0; k < 4; ++k)
            out[static_cast<size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
        return out;
    }

private:
    void u32(uint32_t value) { mBytes += le(value); }
    std::string mBytes;
};

// What a keyed writer makes of `fill`, root scope included.
inline std::string keyed(std::function<void(ISerializer*)> const& fill)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink, false));
        fill(writer.get());
    }
    return std::string(sink->getDataBuffer(), sink->getDataSize());
}

// The bytes `fill` writes inside the root scope (without the root's open and close).
inline std::string keyedInner(std::function<void(ISerializer*)> const& fill)
{
    std::string whole = keyed(fill);
    return whole.size() >= 6 ? whole.substr(5, whole.size() - 6) : std::string();
}

inline void readKeyed(std::string const& bytes, std::function<void(InputSerializer*)> const& read)
{
    onPointer<BinaryMemorySource> source(new BinaryMemorySource(bytes.data(), static_cast<unsigned int>(bytes.size())));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, false));
    read(reader.get());
}

// The catalogues an account's character needs, the local id counters and the repository, in a
// temporary home.
class AccountTest : public quelm::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        BlockSetRepository::Initialize();
        CharacterClassificationRepository::Initialize();
        UnlockablesRepository::Initialize();
        InventoryItemRepository::Initialize();
        ScrollRepository::Initialize();
        ResourceIdRepository::Initialize();
        AccountRepository::Initialize();
    }
    void TearDown() override
    {
        AccountRepository::Shutdown();
        ResourceIdRepository::Shutdown();
        ScrollRepository::Shutdown();
        InventoryItemRepository::Shutdown();
        UnlockablesRepository::Shutdown();
        CharacterClassificationRepository::Shutdown();
        BlockSetRepository::Shutdown();
    }
};

// While it lives, the data folder takes no new file: the disk is full (the process may write no
// byte more to any file) or the folder is not writable (a file stands where it was, which holds
// even for a test run as root).
class DataFolderFault
{
public:
    enum class Kind { DiskFull, FolderNotWritable };
    explicit DataFolderFault(Kind kind)
        : mKind(kind), mFolder(std::filesystem::path(TransactionalSaveFile::getSavePathForFile("x")).parent_path())
    {
        if (mKind == Kind::DiskFull) {
            // A write past the limit then fails (EFBIG) instead of ending the process.
            mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &mOldLimit);
            rlimit none = mOldLimit;
            none.rlim_cur = 0;
            EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        } else {
            std::filesystem::rename(mFolder, away());
            std::ofstream(mFolder) << "not a folder";
        }
    }
    ~DataFolderFault()
    {
        if (mKind == Kind::DiskFull) {
            ::setrlimit(RLIMIT_FSIZE, &mOldLimit);
            std::signal(SIGXFSZ, mOldHandler);
        } else {
            std::filesystem::remove(mFolder);
            std::filesystem::rename(away(), mFolder);
        }
    }
    DataFolderFault(DataFolderFault const&) = delete;
    DataFolderFault& operator=(DataFolderFault const&) = delete;

    static char const* name(Kind kind) { return kind == Kind::DiskFull ? "disk full" : "folder not writable"; }

private:
    std::filesystem::path away() const { return mFolder.string() + ".away"; }

    Kind mKind;
    std::filesystem::path mFolder;
    rlimit mOldLimit{};
    void (*mOldHandler)(int) = SIG_DFL;
};

// The names in the data folder that start as kept copies' do (whole or not).
inline std::vector<std::string> namesOfKeptCopies()
{
    std::vector<std::string> names;
    std::filesystem::path const folder =
        std::filesystem::path(TransactionalSaveFile::getSavePathForFile("x")).parent_path();
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(AccountCopies::kBackupPrefix, 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace accounttest
