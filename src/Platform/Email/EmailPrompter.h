#pragma once
// Conversion of parameter texts for the web service: every text value sent is percent-escaped
// in UTF-8, and every text value of an XML reply is decoded again. Stateless; any thread.

#include "Common/onRetainedPtr.h"

#include <string>

class EmailPrompter
{
public:
    // The characters escaped on top of what URL escaping always escapes (31 of them).
    static char const* const illegalCharacters;

    // Only A-Z, a-z, 0-9, "-" and "_" stay; every other byte of the UTF-8 text becomes "%XX"
    // (upper-case hex), the percent sign included. Nil stays nil.
    static onRetainedPtr<NSString> convertToValidParameter(onRetainedPtr<NSString> text);
    // Replaces each "%XX" (either case) by its byte; "+" stays "+". Nil when a "%" is not
    // followed by two hex digits or the decoded bytes are not valid UTF-8 (never a partial
    // text). Nil stays nil.
    static onRetainedPtr<NSString> convertFromValidParameter(std::string const& text);
    static onRetainedPtr<NSString> convertFromValidParameter(onRetainedPtr<NSString> const& text);
};
