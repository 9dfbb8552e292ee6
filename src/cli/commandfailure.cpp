/*
 * Writes the tool's one-line failure message to stderr, adding the usage for exit code 2.
 */
#include "cli/commandfailure.h"

#include <cstdio>

int ReportCommandFailure(const char *command, const char *usage, const QString &message, int exitCode)
{
    std::fprintf(stderr, "brivane-cli %s: %s\n", command, message.toLocal8Bit().constData());
    if (exitCode == 2)
        std::fputs(usage, stderr);
    return exitCode;
}
