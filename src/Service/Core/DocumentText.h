#pragma once
// The texts of an XML document as its reader gets them: a character reference ("&#x85;") puts
// into a text what its raw bytes never show.

#include <string_view>

namespace quelm::service {

// True when a text or attribute value of `document`, decoded, holds a control character that
// isPrintableUtf8 refuses (C0 but tab and line breaks, DEL, C1). Only what is read before a
// parse error is looked at: the document's readers stop there too.
bool decodedTextHoldsControls(std::string_view document);

} // namespace quelm::service
