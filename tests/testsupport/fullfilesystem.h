#pragma once

#include <QString>

#include <functional>
#include <optional>

// Runs `body` in a forked child process and returns its exit status (128 + the
// signal when it was killed); nothing when the fork failed. The child may change
// what only a single-threaded process may change (limits, namespaces).
std::optional<int> RunInChildProcess(const std::function<int()> &body);

// Runs `body` in a child process that sees a private, tiny tmpfs mounted on
// `mountDir` (a private mount namespace, so nothing outside the child sees it).
// `body` returns the child's exit status. Returns nothing when this machine does
// not allow it (not root, no mount namespaces): the test then skips with a reason.
std::optional<int> RunOnTinyFilesystem(const QString &mountDir, int sizeKilobytes,
                                       const std::function<int()> &body);

// Fills the filesystem that holds `folder` with a filler file until it is full.
// True when a write was refused for lack of space.
bool FillFilesystem(const QString &folder);
