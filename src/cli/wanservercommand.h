#pragma once

#include <QStringList>

// `brivane-cli wan-server [--port P] [--max-seconds S] [--deliver SN=FILE ...]`:
// runs the WAN server without a window, on the register the editor uses, and logs
// registrations, heartbeats, status changes and deliveries on standard output
// until SIGINT or SIGTERM (or S seconds). --deliver assigns the screen data image
// FILE to the device SN before the server starts listening, as the network window's
// Send does. Returns the exit code: 0 stopped, 1 the server could not start, 2 bad
// arguments.
int RunWanServerCommand(const QStringList &args);
