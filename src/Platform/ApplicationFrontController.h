#pragma once
// What carries FrontController's requests out: the application object registers it at start-up.

#include "Platform/FrontController.h"

// The process's one handler; it reaches the shared application and does nothing without one.
FrontController::Handler& applicationFrontController();
