#pragma once
// The name that starts every diagnostic line (Log.h): "quelm" until set. Another program built
// on this code (the web service) names itself, once, before any other thread logs.

namespace ns {

void setLogProgramName(const char* name);

} // namespace ns
