/*
 * Reads a job request body into a JobOrder. The body must be a JSON object whose device list is
 * deduplicated with its order kept, and it must hold exactly one of "image", "project" and
 * "command". Base64 fields are decoded strictly. A command is turned into its job kind, packet
 * code and payload through the frame makers. Checking stops at the first problem: 400 is returned
 * for a wrong shape and 422 for values out of range, with the problem text set. JobKindName maps a
 * kind back to its interface name.
 */
#include "fleet/joborder.h"

#include "frames/commandframes.h"
#include "frames/remotepacket.h"
#include "wan/wanstatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTime>

#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxSnChars = 40;

// A refused order keeps every other field at its default, so callers must check ok() before using
// it.
JobOrder Refuse(int status, const QString &problem)
{
    JobOrder order;
    order.status = status;
    order.problem = problem;
    return order;
}

std::optional<QByteArray> Base64(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // AbortOnBase64DecodingErrors makes any character outside the alphabet fail the decode instead
    // of being skipped. An empty string decodes to an empty array, which is accepted here.
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional<QByteArray>(*decoded) : std::nullopt;
}

std::optional<int> Whole(const QJsonValue &value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 3.0 is accepted as 3, but 3.5 is refused because the cast no longer equals the number. Both
    // bounds are inclusive.
    const int whole = int(number);
    return whole == number && whole >= low && whole <= high ? std::optional<int>(whole) : std::nullopt;
}

std::optional<QTime> Clock(const QJsonValue &value)
{
    static const QRegularExpression pattern(u"^(\\d{1,2}):(\\d{2})$"_s);
    const auto match = pattern.match(value.toString());
    if (!value.isString() || !match.hasMatch())
        return std::nullopt;
    // QTime rejects values the pattern still lets through, such as "24:00" or "7:60"; "7:05" gives
    // 07:05.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// The command's frame or payload into `order`; a problem when the parameters do
// not fit it.
void ReadCommand(const QString &command, const QJsonObject &parameters, JobOrder &order)
{
    // Sets 422 and the problem but leaves any kind already set. The "return refuse(...)" form both
    // records the problem and ends ReadCommand.
    const auto refuse = [&](const QString &problem) {
        order.status = 422;
        order.problem = problem;
    };
    // Every command uses the command-frame packet code except heartbeat and firmware, which set
    // their own below.
    order.code = RemotePacketCode::CommandFrame;
    if (command == "time"_L1) {
        // The time command gets no payload here.
        order.kind = WanJobKind::TimeCalibration;
    } else if (command == "on"_L1) {
        order.kind = WanJobKind::PowerOn;
        order.payload = MakePowerOnFrame();
    } else if (command == "off"_L1) {
        order.kind = WanJobKind::PowerOff;
        order.payload = MakePowerOffFrame();
    } else if (command == "brightness"_L1) {
        order.kind = WanJobKind::Brightness;
        // "cancel" is checked first, so {"cancel": true, "level": 5} cancels and ignores the
        // level.
        if (parameters.value("cancel"_L1).toBool()) {
            order.payload = MakeCancelTimedBrightnessFrame();
        } else if (parameters.contains("timed"_L1)) {
            // A "timed" value that is not an array reads as empty, which MakeTimedBrightnessFrame
            // refuses, giving the "one to four entries" problem.
            const QJsonArray entries = parameters.value("timed"_L1).toArray();
            std::vector<BrightnessEntry> table;
            for (const QJsonValue &entry : entries) {
                const auto time = Clock(entry.toObject().value("time"_L1));
                const auto level = Whole(entry.toObject().value("level"_L1), 1, 16);
                if (!time || !level)
                    return refuse(u"each timed brightness entry is {\"time\": \"HH:MM\", \"level\": 1-16}"_s);
                // An entry {"time": "22:30", "level": 4} becomes hour 22, minute 30, level 4, and
                // the frame later carries 255 - 64 = 191 for that level.
                table.push_back({time->hour(), time->minute(), *level});
            }
            const auto frame = MakeTimedBrightnessFrame(table);
            if (!frame)
                return refuse(u"timed brightness takes one to four entries"_s);
            order.payload = *frame;
        } else if (const auto level = Whole(parameters.value("level"_L1), 1, 16)) {
            order.payload = MakeManualBrightnessFrame(BrightnessByte(*level));
        } else {
            return refuse(u"brightness takes \"level\" 1-16, \"timed\" entries or \"cancel\""_s);
        }
    } else if (command == "frequency"_L1) {
        order.kind = WanJobKind::DotFrequency;
        const auto megahertz = Whole(parameters.value("mhz"_L1), 1, 8);
        if (!megahertz)
            return refuse(u"frequency takes \"mhz\" 1-8"_s);
        // The list holds "1MHz" ... "8MHz": position = MHz - 1.
        order.payload = MakeDotFrequencyFrame(*megahertz - 1);
    } else if (command == "switch"_L1) {
        order.kind = WanJobKind::TimedSwitch;
        if (parameters.value("cancel"_L1).toBool()) {
            // The cancel mode always produces a frame, so the optional can be dereferenced
            // directly.
            order.payload = *MakeTimedSwitchFrame(SwitchMode::CancelTiming, {}, {});
            return;
        }
        const QJsonArray groups = parameters.value("groups"_L1).toArray();
        if (groups.isEmpty() || groups.size() > 2)
            return refuse(u"switch takes one or two \"groups\" of {\"on\": \"HH:MM\", \"off\": \"HH:MM\"}, or \"cancel\""_s);
        SwitchGroup chosen[2];
        for (qsizetype g = 0; g < groups.size(); ++g) {
            // A null group keeps its default, disabled slot. So [null, {...}] sets only the second
            // group, while [null] leaves both disabled and is refused below.
            if (groups[g].isNull())
                continue;
            const auto on = Clock(groups[g].toObject().value("on"_L1));
            const auto off = Clock(groups[g].toObject().value("off"_L1));
            if (!on || !off)
                return refuse(u"a switch group is {\"on\": \"HH:MM\", \"off\": \"HH:MM\"}"_s);
            chosen[g] = {true, on, off};
        }
        const auto frame = MakeTimedSwitchFrame(SwitchMode::SetTiming, chosen[0], chosen[1]);
        if (!frame)
            return refuse(u"switch needs at least one group"_s);
        order.payload = *frame;
    } else if (command == "heartbeat"_L1) {
        order.kind = WanJobKind::HeartbeatInterval;
        order.code = RemotePacketCode::HeartbeatInterval;
        const auto seconds = Whole(parameters.value("seconds"_L1), 10, 254);
        if (!seconds)
            return refuse(u"heartbeat takes \"seconds\" 10-254"_s);
        // The seconds are zero-padded to three digits: 30 becomes "*heartbeat:030;".
        order.payload = u"*heartbeat:%1;"_s.arg(*seconds, 3, 10, QLatin1Char('0')).toLatin1();
    } else if (command == "firmware"_L1) {
        order.kind = WanJobKind::Firmware;
        order.code = RemotePacketCode::FirmwareImage;
        const auto file = Base64(parameters.value("file"_L1));
        // Unlike "image", an empty firmware file is refused.
        if (!file || file->isEmpty())
            return refuse(u"firmware takes the file as base64 in \"file\""_s);
        order.payload = *file;
    } else {
        // An unknown command leaves the kind at 0.
        refuse(u"unknown command \"%1\""_s.arg(command));
    }
}

} // namespace

JobOrder JobOrder::Read(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // The problem text carries Qt's error string and the byte offset at which parsing stopped.
    if (error.error != QJsonParseError::NoError)
        return Refuse(400, u"the body is not JSON: %1 at offset %2"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return Refuse(400, u"the body is not a JSON object"_s);
    const QJsonObject object = document.object();
    JobOrder order;
    const QJsonValue devices = object.value("devices"_L1);
    if (!devices.isArray() || devices.toArray().isEmpty())
        return Refuse(400, u"\"devices\" must be a list of SNs"_s);
    std::set<QString> seen;
    for (const QJsonValue &device : devices.toArray()) {
        const QString sn = device.toString();
        // The length is counted in UTF-16 units. A non-string entry reads as empty and is refused
        // here too.
        if (!device.isString() || sn.isEmpty() || sn.size() > MaxSnChars)
            return Refuse(400, u"every device is an SN of 1 to 40 characters"_s);
        // Duplicates are dropped and the first occurrence keeps its place: ["A","B","A"] gives
        // ["A","B"].
        if (seen.insert(sn).second)
            order.devices << sn;
    }
    // A key counts even when its value is null, so {"image": null, "command": "on"} is refused as
    // two contents.
    const int contents = int(object.contains("image"_L1)) + int(object.contains("project"_L1))
                         + int(object.contains("command"_L1));
    if (contents != 1)
        return Refuse(400, u"give exactly one of \"image\", \"project\" and \"command\""_s);
    if (object.contains("image"_L1)) {
        const auto image = Base64(object.value("image"_L1));
        if (!image)
            return Refuse(400, u"\"image\" must be base64"_s);
        order.content = Content::Image;
        order.image = *image;
        order.kind = WanJobKind::ScreenData;
        order.code = RemotePacketCode::ScreenDataImage;
    } else if (object.contains("project"_L1)) {
        const auto project = Base64(object.value("project"_L1));
        if (!project)
            return Refuse(400, u"\"project\" must be base64"_s);
        if (object.contains("screen"_L1) && !object.value("screen"_L1).isString())
            return Refuse(400, u"\"screen\" must be a screen's name"_s);
        order.content = Content::Project;
        order.project = *project;
        // An absent "screen" reads as an empty name, which asks for the first screen.
        order.screen = object.value("screen"_L1).toString();
        order.kind = WanJobKind::ScreenData;
        order.code = RemotePacketCode::ScreenDataImage;
    } else {
        if (!object.value("command"_L1).isString())
            return Refuse(400, u"\"command\" must be a command's name"_s);
        const QJsonValue parameters = object.value("parameters"_L1);
        // An absent "parameters" reads as an empty object, but an explicit null is refused.
        if (!parameters.isUndefined() && !parameters.isObject())
            return Refuse(400, u"\"parameters\" must be an object"_s);
        order.content = Content::Command;
        ReadCommand(object.value("command"_L1).toString(), parameters.toObject(), order);
    }
    return order;
}

QString JobKindName(quint8 kind)
{
    switch (kind) {
    case WanJobKind::TimeCalibration: return u"time"_s;
    case WanJobKind::Brightness: return u"brightness"_s;
    case WanJobKind::PowerOn: return u"on"_s;
    case WanJobKind::PowerOff: return u"off"_s;
    case WanJobKind::TimedSwitch: return u"switch"_s;
    case WanJobKind::DotFrequency: return u"frequency"_s;
    case WanJobKind::HeartbeatInterval: return u"heartbeat"_s;
    case WanJobKind::Firmware: return u"firmware"_s;
    case WanJobKind::ScreenData: return u"screen-data"_s;
    // A kind not listed here is named by its number, for example "42".
    default: return QString::number(kind);
    }
}
