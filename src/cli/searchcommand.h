#pragma once

#include <QStringList>

// `brivane-cli search [--wait-ms N] [--set MAC [--ip A] [--mask A] [--gateway A]
// [--server A:PORT | --lan] [--name NAME]]`: the controller search of the editor
// without a window. Sends the search request to the LAN's broadcast address and
// the controllers' search port ([Lan] Broadcast and SearchPort, from the local
// port LocalPort), waits N ms (default 2000) and prints one line per controller:
//
//   MAC  IP  MASK  GATEWAY  LAN|WAN  SERVER  PORT  NAME      (tab-separated; the
//                                                           server and port empty in LAN mode)
//
// With --set it then sends the controller with that MAC address its settings as
// found, changed by the options given, and prints the line it asked for. Returns
// the exit code: 0 done, 1 the port or the request failed or the controller did not
// answer, 2 bad arguments.
int RunSearchCommand(const QStringList &args);
