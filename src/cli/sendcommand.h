#pragma once

#include <QByteArray>
#include <QStringList>

class CliContext;
class SendController;

// `brivane-cli send PROJECT [--screen NAME] [--image FILE] [--build-time TIME]`: builds
// the screen data image of the screen (the first one, or the one named NAME) of the
// project file (after the pre-send check with the card's storage) and sends it over
// the screen's own communication mode, the serial port, the LAN or WiFi (to the
// configured access point address; joining the sign's network is the editor's
// work); the other modes need the editor. Progress positions 0-50 go to
// stderr as "progress N/50"; the system's texts of success and failure too.
// --image sends the image in FILE instead of building one (the screen still decides
// the channel and the electrical byte); --build-time (yyyy-MM-ddTHH:mm:ss.zzz) is
// the time the trailer records instead of now, so that an image can be built again
// byte for byte. `args` are the arguments after "send". Returns the exit code:
// 0 only when the controller accepted the image (0x88), 1 the image could not be
// built or sent, 2 bad arguments, 3 the screen's mode needs the editor.
int RunSendCommand(const QStringList &args);

// The image of the chosen screen of `context` after the pre-send check; empty (after
// saying why) when the check fails or the image cannot be built.
QByteArray CheckedImage(CliContext &context, const SendController &sender);
