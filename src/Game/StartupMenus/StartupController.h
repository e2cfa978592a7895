#pragma once
// The first screen of every launch, the root of the start-up modal: plays the opening trailer
// once per installation (the user default "ShowTrailerOnLaunchTwo" turns "NO" as it starts),
// then opens the account status check.

#include "Game/Menus/VYUIViewController.h"

class StartupController final : public VYUIViewController
{
public:
    static ns::Ref<StartupController> create();
    StartupController();
    ~StartupController() override;

    void loadView() override;
    void moviePlaybackFinished();
    void _launchAccountRegistration();

    static constexpr char const* gTrailerOnLaunchKey = "ShowTrailerOnLaunchTwo";

private:
    ns::Ref<ns::Object> mMovieController;
    bool mRegistrationLaunched = false;
};
