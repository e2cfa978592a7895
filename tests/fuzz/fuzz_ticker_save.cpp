// Reads arbitrary bytes as the ticker's save file "QuelmTicker.vyml": the ticker starts from them
// as a launch would (a file that does not read leaves the initial value), and its read state
// answers without a fault.
#include "Config/ApplicationSaveFiles.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/Ticker/Ticker.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void useScratchHome()
{
    static bool const done = [] {
        char folder[] = "/tmp/quelm-fuzz-ticker-XXXXXX";
        if (char const* made = mkdtemp(folder))
            setenv("QUELM_HOME", made, 1);
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useScratchHome();
    std::string const path = TransactionalSaveFile::getSavePathForFile(Ticker::kSaveFileName);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    }
    Ticker::Initialize();
    Ticker* ticker = Ticker::Instance();
    double const lastSeen = ticker->getLastSeenNewsItemTimeStamp();
    ticker->setHasSeenNewsItemWithTimeStamp(lastSeen);
    (void)ticker->getNumberOfUnreadNewsItems();
    Ticker::Shutdown();
    ApplicationSaveFiles::clear();
    return 0;
}
