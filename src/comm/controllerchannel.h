#pragma once

#include "comm/channelkind.h"
#include "comm/commerror.h"
#include "comm/transferprogress.h"

#include <QByteArray>
#include <QString>

// The controller commands a channel carries. The kind decides whether the answer
// 0x88 is awaited (every kind but Brightness) and, on the serial line, how long the
// frame may take to go out and how long the answer is awaited.
enum class CommandKind {
    TimeCalibration,
    PowerOn,
    PowerOff,
    Brightness,     // manual, timed or cancelled brightness: no answer awaited
    TimedSwitch,
    DotFrequency,
    WiFiRename,
    WiFiPassword,
};

// One command for a controller: what it is and its finished frame (commandframes.h,
// settingframes.h).
struct ControllerCommand
{
    CommandKind kind = CommandKind::PowerOn;
    QByteArray frame;

    bool awaitsAnswer() const { return kind != CommandKind::Brightness; }
};

// The language-file key (section Prompt) of the text shown when a command succeeded.
QString CommandSuccessKey(CommandKind kind);

// What a command brought back: the outcome, and the bytes that arrived as the
// answer (empty when none came or none was awaited). A command succeeds only when
// the answer is exactly the one byte 0x88.
struct CommandAnswer
{
    CommError error = CommError::None;
    QByteArray answer;

    bool ok() const { return error == CommError::None; }
};

// A way to a controller card: the serial line, the LAN, the controller's WiFi
// access point, and later the sessions of the WAN server and the GPRS relay. It
// carries one command frame at a time, or one screen data image: the start frame,
// the image in packets, the final answer. Its settings (port device, addresses,
// ports, packet sizes) are given when it is made; a channel never reads the
// configuration. One thread uses a channel at a time; the port or socket is made
// on the thread that opens it, so a channel may be made on one thread and used on
// a worker.
//
// RunCommand and SendImage open a closed channel themselves and close it again
// when they end; on a channel the caller opened they leave it open. Before each
// exchange the channel discards whatever arrived unasked, so a late or surplus
// byte never passes for the answer to the next frame.
class ControllerChannel
{
public:
    virtual ~ControllerChannel() = default;

    virtual ChannelKind kind() const = 0;
    // Where the channel goes, as the operator knows it: "COM3 (/dev/ttyUSB2)",
    // "UDP 255.255.255.255:8004", "TCP 192.168.47.1:25622".
    virtual QString target() const = 0;

    // Opens the port, socket or connection (reaching the controller where the way
    // there is a connection). Reports the Connecting step.
    virtual CommError Open(const TransferControl &control = {}) = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;

    // The system's words for the last failure to open or set up the port, where
    // the system gives any; empty otherwise.
    virtual QString lastSystemError() const { return {}; }

    // Sends the command's frame and, when it awaits one, waits for its answer.
    CommandAnswer RunCommand(const ControllerCommand &command, const TransferControl &control = {});
    // The screen data transfer of `image`, with progress positions 0-50 and steps.
    CommError SendImage(const QByteArray &image, const TransferControl &control = {});

protected:
    // RunCommand and SendImage on an open channel.
    virtual CommandAnswer ExchangeCommand(const ControllerCommand &command, const TransferControl &control) = 0;
    virtual CommError TransferImage(const QByteArray &image, TransferProgress &progress) = 0;
};
