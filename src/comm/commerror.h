#pragma once

// Why a controller command or a screen data transfer failed. None means success.
// FailureMessageOf (failuretext.h) maps a reason to the system's message, and
// FailureText puts it into the operator's words.
enum class CommError {
    None,
    PortUnavailable,        // the serial device could not be opened
    LineSettings,           // the serial line settings could not be applied
    NoController,           // no 3-byte answer to the detect frame
    SocketCreate,           // a socket could not be created
    SocketBroadcast,        // broadcast could not be enabled on the UDP socket
    Bind,                   // the local UDP port is taken
    ControllerUnreachable,  // the WiFi presence check failed six times
    ConnectFailed,          // the TCP connection to the controller was refused or timed out
    ShortWrite,             // not every byte of a frame or packet went out in time
    Timeout,                // the controller did not answer within the wait
    WrongAnswer,            // the controller answered with an unexpected byte or length
    InvalidFrame,           // nothing to send (empty frame)
    Cancelled,              // the operator cancelled the operation
    NoChannel,              // the screen's communication mode has no direct channel here
    Busy,                   // another transfer or command is still running
    BadAddress,             // the configured address of the controller is no address
};

// A fixed English name for logs and the command-line tool ("no-controller").
const char *CommErrorName(CommError error);
