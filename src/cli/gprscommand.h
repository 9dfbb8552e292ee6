#pragma once

#include <QStringList>

// `brivane-cli gprs --account A --password P list | send PROJECT --device N |
// command KIND [VALUES] --device N`: logs in to the GPRS relay server of section
// GPRS of LedConfig.ini and, without a window,
//
//   list                          prints the account's devices, one a line:
//                                 number, name, online/offline, settings, content
//   send PROJECT [--screen NAME]  uploads the screen data image of the project's
//                                 first screen, or of NAME (a GPRS screen) with the project archive
//   command KIND [VALUES]         sends one controller command (the kinds of
//                                 `brivane-cli command`)
//
// --device takes one number or a comma-separated list; the devices must be online.
// The password may come from BRIVANE_GPRS_PASSWORD instead of --password.
// Returns 0 only when the relay accepted the login and every device confirmed
// (the controller's 0x88; brightness commands, which controllers never answer,
// count once written); 1 on a refusal, a lost connection or no answer within
// --timeout-seconds (default 30); 2 for bad arguments.
int RunGprsCommand(const QStringList &args);
