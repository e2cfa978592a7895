#pragma once
// An asset class for repository tests that needs no GL: loading "missing" fails, loads of names
// starting with "slow" wait while the test holds them (holdSlowLoads), every load is counted
// and recorded in order.

#include "Host/Foundation/Object.h"
#include "Host/Foundation/Thread.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class FakeAsset : public ns::Object
{
public:
    static ns::Ref<FakeAsset> assetFromFile(const std::string& fileName)
    {
        if (fileName.rfind("slow", 0) == 0) {
            s_slowStarted = true;
            s_slowStarted.notify_all();
            while (s_slowHeld.load())
                s_slowHeld.wait(true);
        }
        {
            std::lock_guard lock(s_mutex);
            s_loads.push_back(fileName);
        }
        if (fileName == "missing")
            return nullptr;
        return ns::make<FakeAsset>(fileName);
    }
    explicit FakeAsset(std::string file) : m_file(std::move(file)) {}
    int getAssetSize() const { return 1000; }
    const std::string& file() const { return m_file; }

    static std::vector<std::string> loads()
    {
        std::lock_guard lock(s_mutex);
        return s_loads;
    }
    // Slow loads wait from now until releaseSlowLoads().
    static void holdSlowLoads()
    {
        s_slowStarted = false;
        s_slowHeld = true;
    }
    static void releaseSlowLoads()
    {
        s_slowHeld = false;
        s_slowHeld.notify_all();
    }
    // Waits until a slow load is under way (since holdSlowLoads).
    static void waitForSlowLoad()
    {
        while (!s_slowStarted.load())
            s_slowStarted.wait(false);
    }

    static void resetLoads()
    {
        std::lock_guard lock(s_mutex);
        s_loads.clear();
    }

private:
    std::string m_file;
    static inline std::mutex s_mutex;
    static inline std::vector<std::string> s_loads;
    static inline std::atomic<bool> s_slowHeld{false};
    static inline std::atomic<bool> s_slowStarted{false};
};

// A second class, to test names registered under another class.
class OtherFakeAsset : public ns::Object
{
public:
    static ns::Ref<OtherFakeAsset> assetFromFile(const std::string&) { return ns::make<OtherFakeAsset>(); }
    int getAssetSize() const { return 8; }
};
