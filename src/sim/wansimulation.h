#pragma once

#include <QCommandLineParser>

#include <optional>

// The remote controllers of brivane-sim: --wan HOST:PORT plays --count devices
// against a WAN server.
void AddWanSimulationOptions(QCommandLineParser &parser);

// Runs the devices when --wan was given, until SIGINT/SIGTERM or `maxSeconds`
// (0: no limit), keeping each received image as OUT/<SN>.bin when `outDir` is not
// empty. The exit code, or nothing when --wan was not given.
std::optional<int> RunWanSimulation(const QCommandLineParser &parser, const QString &outDir, int maxSeconds);
