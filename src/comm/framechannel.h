#pragma once

#include "comm/controllerchannel.h"

// A channel that carries the controller's command frames and images directly, byte
// for byte: the serial line, the LAN and the WiFi access point. The exchanges are the
// same on all three and are written here once:
//
//   command   discard stale input, the frame, then (but for brightness) the answer
//             0x88 within the command's answer wait
//   image     the data start frame with the start byte, 0x03 within the ready wait
//             (position 3), the image in packets (the steps of TransferProgress),
//             then 0x88 within the final wait (position 50)
//
// Each channel says how it writes a frame, sends a packet, reads an answer and
// discards what arrived unasked, and gives its waits and sizes.
class FrameChannel : public ControllerChannel
{
protected:
    // How long a command's frame may take to go out and how long its answer is
    // awaited, in milliseconds.
    struct CommandWaits
    {
        int writeMs = 0;
        int answerMs = 0;
    };
    // The start byte and waits of an image transfer.
    struct TransferRules
    {
        quint8 startByte = 0;         // last byte of the data start frame
        int packetSizeBytes = 0;
        int startWriteMs = 0;         // for the data start frame to go out
        int readyForDataMs = 60000;   // for the 0x03
        int finalAnswerMs = 0;        // for the 0x88 after the last packet
    };

    virtual CommandWaits WaitsOf(CommandKind kind) const = 0;
    virtual TransferRules transferRules() const = 0;

    // Runs before every exchange: the serial line detects the controller here (and
    // reports position 2 to `transfer` when there is one).
    virtual CommError PrepareExchange(const TransferControl &control, TransferProgress *transfer);
    // Throws away whatever arrived unasked.
    virtual void DiscardInput() = 0;
    // True when the whole frame went out within `timeoutMs`.
    virtual bool WriteFrame(const QByteArray &frame, int timeoutMs, const TransferControl &control) = 0;
    // The answer that arrives within `waitMs`: it must be exactly the byte `expected`.
    virtual CommandAnswer AwaitAnswer(char expected, int waitMs, const TransferControl &control) = 0;
    // One packet of an image, with whatever the channel waits for after it.
    virtual CommError SendPacket(const QByteArray &packet, bool last, const TransferControl &control) = 0;

    CommandAnswer ExchangeCommand(const ControllerCommand &command, const TransferControl &control) final;
    CommError TransferImage(const QByteArray &image, TransferProgress &progress) final;
};
