/*
 * Holds one opener for the whole program, which setOpener replaces and accountInformation calls.
 */
#include "Game/MainMenu/Profile/CharacterSetupLink.h"

#include "Game/Menus/VYUIViewController.h"

namespace CharacterSetupLink {

namespace {
Opener& registered()
{
    // Built on first use, so registration also works during static initialisation.
    static Opener opener;
    return opener;
}
} // namespace

void setOpener(Opener opener) { registered() = std::move(opener); }

ns::Ref<VYUIViewController> accountInformation(bool navigationBackwards)
{
    return registered() ? registered()(navigationBackwards) : ns::Ref<VYUIViewController>();
}

} // namespace CharacterSetupLink
