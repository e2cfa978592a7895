/*
 * Turns the text into an NSString, has EmailPrompter escape it, and converts it back.
 */
#include "Service/Records/WireText.h"

#include "Platform/Email/EmailPrompter.h"

namespace quelm::service {

std::string wireText(std::string const& text)
{
    return EmailPrompter::convertToValidParameter(onRetainedPtr<NSString>(text)).str();
}

} // namespace quelm::service
