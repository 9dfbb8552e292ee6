/*
 * Carries out command exchange and image transfer for frame-based channels in a fixed order. Each
 * exchange runs PrepareExchange, discards stale input, writes, then awaits the expected reply
 * byte. An image goes as a start frame, a ready answer, the packets, and a final executed answer.
 */
#include "comm/framechannel.h"

#include "frames/commandframes.h"

// The default does nothing and succeeds.
CommError FrameChannel::PrepareExchange(const TransferControl &, TransferProgress *)
{
    return CommError::None;
}

CommandAnswer FrameChannel::ExchangeCommand(const ControllerCommand &command, const TransferControl &control)
{
    if (const CommError prepared = PrepareExchange(control, nullptr); prepared != CommError::None)
        return {prepared, {}};
    const CommandWaits waits = WaitsOf(command.kind);
    DiscardInput();
    if (!WriteFrame(command.frame, waits.writeMs, control))
        return {CommError::ShortWrite, {}};
    // Brightness commands end here with success and no answer bytes.
    if (!command.awaitsAnswer())
        return {};
    ReportStage(control, TransferStep::Stage::WaitingForController);
    return AwaitAnswer(FrameReply::Executed, waits.answerMs, control);
}

CommError FrameChannel::TransferImage(const QByteArray &image, TransferProgress &progress)
{
    const TransferControl &control = progress.control();
    if (const CommError prepared = PrepareExchange(control, &progress); prepared != CommError::None)
        return prepared;
    const TransferRules rules = transferRules();
    DiscardInput();
    if (!WriteFrame(MakeDataStartFrame(rules.startByte), rules.startWriteMs, control))
        return CommError::ShortWrite;
    ReportStage(control, TransferStep::Stage::WaitingForController);
    if (const CommandAnswer ready = AwaitAnswer(FrameReply::ReadyForData, rules.readyForDataMs, control); !ready.ok())
        return ready.error;
    progress.Set(TransferProgress::Ready);

    // A packet size of zero or less is raised to one byte, so the loop always advances.
    const qsizetype packetSize = qMax(1, rules.packetSizeBytes);
    progress.BeginPackets(TransferProgress::PacketCount(image.size(), int(packetSize)));
    for (qsizetype offset = 0; offset < image.size(); offset += packetSize) {
        if (control.cancelled())
            return CommError::Cancelled;
        progress.PacketSending();
        DiscardInput();
        // The last packet is the one that reaches or passes the end of the image. For example,
        // 1000 bytes in 512-byte packets go as 512 bytes and then a last packet of 488.
        const bool last = offset + packetSize >= image.size();
        if (const CommError sent = SendPacket(image.mid(offset, packetSize), last, control); sent != CommError::None)
            return sent;
        progress.PacketSent();
    }
    ReportStage(control, TransferStep::Stage::WaitingForController);
    return AwaitAnswer(FrameReply::Executed, rules.finalAnswerMs, control).error;
}
