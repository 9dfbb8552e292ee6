#pragma once

#include "comm/channelkind.h"
#include "comm/commerror.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

// How a send or a command ended, and where it was tried: what the operator is told.
struct ChannelOutcome
{
    CommError error = CommError::None;
    bool transfer = false;   // a screen data transfer; otherwise a command
    ChannelKind kind = ChannelKind::None;
    QString target;        // ControllerChannel::target(): "COM1 (/dev/ttyS0)", "UDP 255.255.255.255:8004"
    int portNumber = 0;    // the serial port number, which the open-failure text names
    QString systemError;   // the system's words for a serial open or line-settings failure
    QByteArray answer;     // a command's answer bytes

    bool ok() const { return error == CommError::None; }
};
Q_DECLARE_METATYPE(ChannelOutcome)
