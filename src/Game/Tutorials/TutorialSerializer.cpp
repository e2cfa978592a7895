#include "Game/Tutorials/TutorialSerializer.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "Kernel/Resource/onOCResourcePtr.h"

void TutorialSerializer::startLoading(TutorialRepository* repository)
{
    PlayerAccount* account = AccountRepository::localAccountIfAny();
    CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance();
    if (!account || !summaries)
        return;
    auto loader = ns::make<TutorialSerializer>(repository);
    // The account's own handle: the repository puts the summary it builds into it, so a copy of
    // the account's handle finds the summary from then on.
    summaries->loadCharacterSummary(account->getCharacterSummary(),
                                    onOCDelegate(loader, &TutorialSerializer::onCharacterLoaded),
                                    onOCDelegate(loader, &TutorialSerializer::onLoadFailed));
}

void TutorialSerializer::onCharacterLoaded(ns::Object* result)
{
    // A load that answers after its repository was replaced or shut down binds nothing.
    if (mRepository != TutorialRepository::Instance())
        return;
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    if (!box)
        return;
    mRepository->bindSummary(box->getAs<CharacterSummary>());
}
