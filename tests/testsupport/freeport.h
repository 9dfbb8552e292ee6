#pragma once

#include <QtGlobal>

// A UDP port of 127.0.0.1 that was free a moment ago (bound and released; good
// enough for a test).
quint16 FreeUdpPort();
// The same for a TCP port: nobody listens there.
quint16 FreeTcpPort();
