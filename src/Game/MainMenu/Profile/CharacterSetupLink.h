#pragma once
// How the profile opens the character set-up screen ("Change Character Name/Type"). That screen
// belongs to the first-launch screens, which sit above the profile's library, so that screen
// registers its opener when the program starts; until one is registered the button opens
// nothing.

#include "Host/Foundation/Object.h"

#include <functional>

class VYUIViewController;

namespace CharacterSetupLink {

// Makes the set-up screen (`AccountInformationController` `initWithNavigationBackwards:`).
using Opener = std::function<ns::Ref<VYUIViewController>(bool navigationBackwards)>;

void setOpener(Opener opener);
// The set-up screen, or null without a registered opener.
ns::Ref<VYUIViewController> accountInformation(bool navigationBackwards);

} // namespace CharacterSetupLink
