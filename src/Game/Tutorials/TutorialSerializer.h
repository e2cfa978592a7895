#pragma once
// Loads the local account's character summary for the tutorials and binds it to the repository
// when it arrives. For an existing local account the load answers at once on the calling (main)
// thread, so the summary is bound before the game thread starts; a failed load leaves the
// tutorials off for the run. The pending load holds the loader.

#include "Common/Callbackable.h"
#include "Host/Foundation/Object.h"

class TutorialRepository;

class TutorialSerializer final : public ns::Object, public Callbackable
{
public:
    explicit TutorialSerializer(TutorialRepository* repository) : mRepository(repository) {}

    // Main thread: starts the load of the local account's own summary for this repository.
    // Nothing loads without a local account or a summary repository.
    static void startLoading(TutorialRepository* repository);

    void onCharacterLoaded(ns::Object* result);
    void onLoadFailed(ns::Object*) {}
    bool canReceiveCallbacksNow() override { return true; }

private:
    TutorialRepository* mRepository;
};
