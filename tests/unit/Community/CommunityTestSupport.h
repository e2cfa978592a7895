#pragma once
// The world the community records live in, for tests: a temporary home with the id issuer and
// the resource cache, two mastery groups, a device without a stored identifier yet, and (on
// request) a local account whose character the summaries read.

#include "Config/ApplicationSaveFiles.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/DeviceIdentifier.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/UnlockablesRepository.h"
#include "Host/Foundation/UserDefaults.h"
#include "Kernel/IO/HttpNestedQueryStringWriter.h"
#include "Kernel/Resource/IResourceRepository.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace communitytest {

class CommunityWorld
{
public:
    explicit CommunityWorld(unsigned int masteryGroups = 2)
    {
        // Save files registered by earlier tests point into their removed homes.
        ApplicationSaveFiles::clear();
        UnlockablesRepository::Initialize();
        for (unsigned int i = 0; i < masteryGroups; ++i)
            UnlockablesRepository::Instance()->createUnlockableGroup("Mastery", "icon.png", "", 100 + i);
        ResourceCache::Initialize();
        ResourceIdRepository::Initialize();
        // A fresh home is a first launch: the device gets its identifier when first asked.
        ns::UserDefaults::standard().removeObjectForKey(DeviceIdentifier::kDefaultsKey);
        AccountRepository::Initialize();
    }
    ~CommunityWorld()
    {
        // A keyring that answered keeps the e-mail beyond the run: leave none behind.
        if (mStoredEmail)
            AccountRepository::Instance()->saveLocalEmail(onRetainedPtr<NSString>(std::string()));
        AccountRepository::Shutdown();
        ns::UserDefaults::standard().removeObjectForKey(DeviceIdentifier::kDefaultsKey);
        ResourceIdRepository::Shutdown();
        ResourceCache::Shutdown();
        UnlockablesRepository::Shutdown();
        ApplicationSaveFiles::clear();
    }
    CommunityWorld(CommunityWorld const&) = delete;
    CommunityWorld& operator=(CommunityWorld const&) = delete;

    // Installs a local account whose character has this name (none for nil).
    onPointer<CharacterDescriptor> makeLocalAccount(onRetainedPtr<NSString> name)
    {
        onPointer<CharacterDescriptor> character(new CharacterDescriptor(std::move(name), nullptr));
        AccountRepository::Instance()->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(character)));
        return character;
    }

    // Puts this text where the device keeps its identifier, as an earlier launch would have.
    static void storeDeviceIdentifier(std::string const& identifier)
    {
        ns::UserDefaults::standard().setString(identifier, DeviceIdentifier::kDefaultsKey);
    }
    // The e-mail of the local account, kept as the account screens keep it (in the keychain, or
    // for this run only where none answers).
    void storeLocalEmail(std::string const& email)
    {
        AccountRepository::Instance()->saveLocalEmail(onRetainedPtr<NSString>(email));
        mStoredEmail = true;
    }

private:
    quelm::test::TempHome mHome;
    bool mStoredEmail = false;
};

// The query string a record's fields make through the request writer: every key in order, with
// the texts the service reads.
template <typename T> std::string fieldsAsQuery(T& record)
{
    onPointer<HttpNestedQueryStringWriter> writer(new HttpNestedQueryStringWriter());
    record.serialize(writer.get());
    return writer->getQueryString();
}

// Reads an XML reply holding one object into a new T, through the replies' own reader.
template <typename T> onPointer<T> readXml(std::string const& xml, char const* element)
{
    std::vector<uint8_t> body(xml.begin(), xml.end());
    onPointer<ISerializer> reader =
        IResourceRepository::createReaderFromContentType(onRetainedPtr<NSString>("application/xml"), body);
    ISerializer::Scope scope(reader.get(), element, false);
    return onPointer<T>(new T(reader.get()));
}

} // namespace communitytest
