#pragma once
// The desktop's D-Bus session bus. Libraries the program uses (SDL's start-up, the keyring) ask
// for it, and where there is none, libdbus would autolaunch one through the X display:
// dbus-launch and a dbus-daemon that outlive the program. Nothing the program starts may
// outlive it, so no bus is ever autolaunched.

namespace ns {

// A session bus is there: DBUS_SESSION_BUS_ADDRESS names one, or the user session's socket
// ($XDG_RUNTIME_DIR/bus) exists.
bool hasSessionBus();

// Where there is no session bus, sets DBUS_SESSION_BUS_ADDRESS to "disabled:", an address of no
// bus (newer libdbus reads it as "there is none", older ones cannot parse it): connections to the
// session bus then fail at once instead of launching one. It changes the environment: call it before other threads
// start (the program does so first thing; SDL's loading calls it again for the programs that did not).
void preventSessionBusAutolaunch();

} // namespace ns
