/*
 * Times WrapRemotePacket and ParseRemotePacket on a 64 KiB and a 3 MiB image. Each benchmark
 * builds its input once, outside the timing loop.
 */
#include "frames/remotepacket.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray Image(qsizetype sizeBytes)
{
    QByteArray image(sizeBytes, '\0');
    // Each byte is the low byte of i * 31, so the data is not all zero; 31 is odd, so it repeats
    // every 256 bytes (i = 9 gives 279, stored as 23).
    for (qsizetype i = 0; i < sizeBytes; ++i)
        image[i] = char(i * 31);
    return image;
}

// A WAN image send wraps the whole screen data image once (up to a few MB).
void WrapImage(benchmark::State &state)
{
    const QByteArray image = Image(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(WrapRemotePacket(0x83, {}, "SERIAL-0001", image));
    // Throughput counts image bytes only, not the packet's extra bytes.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WrapImage)->Arg(64 * 1024)->Arg(3 * 1024 * 1024);

void ParseImage(benchmark::State &state)
{
    // Wrapped once up front, so only parsing is timed.
    const QByteArray packet = *WrapRemotePacket(0x83, {}, "SERIAL-0001", Image(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRemotePacket(packet));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ParseImage)->Arg(64 * 1024)->Arg(3 * 1024 * 1024);

} // namespace
