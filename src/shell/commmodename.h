#pragma once

#include <QString>

class Messenger;

// The name of communication mode `mode` (CommModeCode): key "Comm<mode>" of
// SetScreenPDlg/CommunicationMode in the loaded language, else the built-in name;
// empty for a code outside 0-6.
QString CommModeName(const Messenger *messenger, int mode);
