#pragma once

#include <QString>

// Prints "brivane-cli COMMAND: MESSAGE" on standard error and, for bad arguments
// (exit code 2), the command's usage after it. Returns `exitCode`.
int ReportCommandFailure(const char *command, const char *usage, const QString &message, int exitCode = 2);
