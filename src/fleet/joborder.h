#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a request for jobs asks of the fleet, read and checked from its JSON body:
//   {"devices": [SN, ...], "image": BASE64}                    a built screen data image
//   {"devices": [SN, ...], "project": BASE64, "screen": NAME}  a project, built on the server
//   {"devices": [SN, ...], "command": KIND, "parameters": {...}}
// Commands and their parameters:
//   time, on, off                          none
//   brightness   {"level": 1-16} | {"timed": [{"time": "HH:MM", "level": 1-16}, ...]} | {"cancel": true}
//   frequency    {"mhz": 1-8}
//   switch       {"groups": [{"on": "HH:MM", "off": "HH:MM"} | null, ...]} (one or two) | {"cancel": true}
//   heartbeat    {"seconds": 10-254}
//   firmware     {"file": BASE64}
struct JobOrder
{
    enum class Content { Image, Project, Command };

    QStringList devices;
    Content content = Content::Command;
    QByteArray image;       // Image
    QByteArray project;     // Project: the project file
    QString screen;         //          and the screen to build (empty: the first)
    quint8 kind = 0;        // Command: WanJobKind, packet code and payload (empty for
    quint8 code = 0;        //          the time, which is taken when it is sent)
    QByteArray payload;

    // Not empty when the order cannot be done: the reason, and 400 for a body that
    // is not the JSON above, 422 for values out of range.
    QString problem;
    int status = 0;

    static JobOrder Read(const QByteArray &body);
    bool ok() const { return problem.isEmpty(); }
};

// The name of a job kind as the interface says it: "screen-data", "firmware",
// "time", "brightness", "on", "off", "switch", "frequency", "heartbeat".
QString JobKindName(quint8 kind);
