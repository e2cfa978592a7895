#pragma once
// A test driver: once created, its own thread fakes a memory warning after 15 to 20 s, a
// termination notice 10 to 15 s later and ends the process 1 to 5 s after that. Nothing in the
// game creates one.

#include "Host/Foundation/Thread.h"

class ForcedMemoryWarning final : public ns::Object
{
public:
    ForcedMemoryWarning();
    ~ForcedMemoryWarning() override;

private:
    void _ForcedMemoryWarningThread(ns::Thread& thread);
    void _issueLowMemoryWarning();
    void _notifyOfTermination();
    void _terminateApplication();

    ns::Ref<ns::Thread> mThread;
};
