#pragma once

// Runs the editor: reads the command line (--data-dir DIR, --no-splash,
// --screenshot FILE.png), shows the splash, builds the main window, loads the
// working project and enters the event loop. Returns the process exit code.
// Creates the QApplication itself.
int RunBrivane(int argc, char **argv);
