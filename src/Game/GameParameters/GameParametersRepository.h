#pragma once
// Holds the class powers' tuning container, built from the defaults at launch. It never
// requests anything from the web service.

#include "Game/GameParameters/GameParametersContainer.h"
#include "Kernel/Resource/IResourceRepository.h"
#include "Kernel/Resource/onResourcePtr.h"

class GameParametersRepository : public IResourceRepository
{
public:
    static void Initialize();
    static GameParametersRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~GameParametersRepository() override;

    // A new container holding the built-in records.
    void initWithDefaults();

    template <typename T> onPointer<T const> getParameters(onSdbmHashedString const& key) const
    {
        GameParametersContainer* container = mParameters.getOrLoadFromInMemoryCache();
        return container ? container->getParameters<T>(key) : onPointer<T const>();
    }

private:
    GameParametersRepository();

    onResourcePtr<GameParametersContainer> mParameters;

    static GameParametersRepository* s_UniqueInstance;
};
