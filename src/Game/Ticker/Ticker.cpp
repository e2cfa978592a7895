// STAND-IN: replaced by the news ticker.
#include "Game/Ticker/Ticker.h"

Ticker* Ticker::s_UniqueInstance = nullptr;

void Ticker::Initialize()
{
    Ticker* fresh = new Ticker;
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

Ticker* Ticker::Instance() { return s_UniqueInstance; }

void Ticker::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}
