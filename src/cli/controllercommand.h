#pragma once

#include <QStringList>

// `brivane-cli command KIND [VALUES] [--screen NAME] PROJECT`: sends one controller
// command to the screen (the first one of the project file, or the one named NAME)
// over the screen's own communication mode, the serial port, the LAN or WiFi:
//
//   time                                  time calibration to the computer's time now
//   on | off                              power on, power off
//   brightness LEVEL                      manual brightness, 1 (dimmest) to 16 (brightest)
//   brightness timed HH:MM LEVEL ...      up to four timed levels, in the order given
//   brightness cancel                     cancel timed brightness
//   frequency MHZ                         dot frequency 1-8 MHz ("3" or "3MHz")
//   switch set ON1 OFF1 [ON2 OFF2]        timed power switch, one or two groups of
//                                         HH:MM times; "- -" leaves group 1 off
//   switch cancel                         cancel the timed power switch
//
// The success text of the command (the language file's Prompt section) or the
// reason of the failure goes to stderr. `args` are the arguments after "command".
// Returns the exit code: 0 the command went through, 1 it failed, 2 bad arguments,
// 3 the screen's mode needs the editor.
int RunControllerCommand(const QStringList &args);

// One controller command of `command` (KIND and its VALUES) as the frame itself, for
// the GPRS relay, which carries frames as they are. `problem` holds the tool's words
// for bad arguments, `refusalKey` a Prompt key for the refusals the system words.
struct ControllerCommandFrame
{
    QByteArray frame;
    bool awaitsAnswer = true;   // brightness frames get no answer from a controller
    QString successKey;
    QString problem;
    QString refusalKey;
};
ControllerCommandFrame PrepareControllerCommandFrame(const QString &kind, const QStringList &values);
