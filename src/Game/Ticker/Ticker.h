#pragma once
// STAND-IN: replaced by the news ticker.
// The news ticker model. (Minimal form until the ticker exists: the enabled flag; the ticker
// is never expandable because no local account exists yet.)

class Ticker
{
public:
    static void Initialize();
    static Ticker* Instance();
    static void Shutdown();

    void setEnabled(bool enabled) { mEnabled = enabled; }
    // Set, the server reachable and a local account present.
    bool isEnabled() const { return false; }
    bool isEnabledFlagSet() const { return mEnabled; }

private:
    bool mEnabled = false;
    static Ticker* s_UniqueInstance;
};
