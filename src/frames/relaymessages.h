#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>
#include <vector>

// The messages between the program and the GPRS relay server. Every message is a
// remote packet (remotepacket.h); requests carry the account as text 1 (the login
// as text 2) and, when they are for one device, its number as text 2. Texts are
// 8-bit characters without terminator, length fields count bytes, and 2- and
// 4-byte numbers are big-endian.

namespace RelayCode {
constexpr quint8 Login = 0x01;             // request and result
constexpr quint8 DeviceState = 0x02;       // pushed: a device went online, offline or busy
constexpr quint8 DeviceList = 0x04;        // request and the list
constexpr quint8 ChangePassword = 0x06;    // request and result
constexpr quint8 VerifyPassword = 0x07;    // request and result
constexpr quint8 AddDevice = 0x0B;         // request and result
constexpr quint8 DeleteDevice = 0x0C;      // result
constexpr quint8 DeviceAttribute = 0x0E;   // request and result
constexpr quint8 ControllerCommand = 0x10; // a command frame for a controller; its answer
constexpr quint8 StoredProgram = 0x12;     // request and the archive
constexpr quint8 Upload = 0x14;            // screen data or firmware for devices
constexpr quint8 SignalReport = 0x18;      // pushed: a modem's signal quality
constexpr quint8 ModemText = 0x22;         // a text command for the modem; its answer
} // namespace RelayCode

// Attributes of the device attribute request.
enum class RelayDeviceAttribute : quint8 { Settings = 0, Name = 1, HeartbeatInterval = 2 };

// What an upload carries.
enum class RelayUploadKind : quint8 { ScreenData = 0, ModemFirmware = 1, ControllerFirmware = 2 };

// The parts of an upload; all texts already 8-bit.
struct RelayUpload
{
    RelayUploadKind kind = RelayUploadKind::ScreenData;
    QByteArray data;                    // screen data image or firmware file
    QByteArray screenName;              // empty for firmware
    QByteArray archiveName;             // the archive's full local path; empty for none
    std::optional<QByteArray> archive;  // the archive's bytes, when it exists
    QByteArray deviceNumbers;           // comma-separated device numbers
};

// Requests. Each returns the whole packet, or nothing when a text does not fit its
// length field or both packet texts are empty (an empty account).
//
// login (0x01), text 2 = account:
//   len(account) 1, len(password) 1, account, password
std::optional<QByteArray> MakeLoginRequest(const QByteArray &account, const QByteArray &password);
// device list (0x04): len(account) 1, account
std::optional<QByteArray> MakeDeviceListRequest(const QByteArray &account);
// password change (0x06): 01, len(account) 1, len(old) 1, len(new) 1, account, old, new
std::optional<QByteArray> MakeChangePasswordRequest(const QByteArray &account, const QByteArray &oldPassword,
                                                    const QByteArray &newPassword);
// password verification (0x07): len(account) 1, len(password) 1, account, password
std::optional<QByteArray> MakeVerifyPasswordRequest(const QByteArray &account, const QByteArray &password);
// add device (0x0B): len(number) 1, len(name) 1, 00, number, name
std::optional<QByteArray> MakeAddDeviceRequest(const QByteArray &account, const QByteArray &number,
                                               const QByteArray &name);
// device attribute (0x0E), text 2 = number:
//   attribute 1, len(number) 2, len(value) 2, number, value
std::optional<QByteArray> MakeDeviceAttributeRequest(const QByteArray &account, RelayDeviceAttribute attribute,
                                                     const QByteArray &number, const QByteArray &value);
// command for a controller (0x10), text 2 = number: the command frame
std::optional<QByteArray> MakeControllerCommandRequest(const QByteArray &account, const QByteArray &number,
                                                       const QByteArray &frame);
// stored program (0x12): 01, len(number) 1, number
std::optional<QByteArray> MakeStoredProgramRequest(const QByteArray &account, const QByteArray &number);
// modem text command (0x22), text 2 = number: the text
std::optional<QByteArray> MakeModemTextRequest(const QByteArray &account, const QByteArray &number,
                                               const QByteArray &text);
// upload (0x14):
//   offset  size  field
//   0       1     kind
//   1       4     L1, data length
//   5       4     L2, screen name length
//   9       1     L3, archive name length (0 without an archive)
//   10      4     L4, archive length (0 without an archive)
//   14      4     L5, device list length
//   18      L1    data, then the screen name, the archive name and bytes, the device list
std::optional<QByteArray> MakeUploadRequest(const QByteArray &account, const RelayUpload &upload);
// The payload of an upload; what MakeUploadRequest wraps (the relay simulator reads it back).
std::optional<QByteArray> UploadPayload(const RelayUpload &upload);
std::optional<RelayUpload> ParseUploadPayload(const QByteArray &payload);

// Replies and pushes. Payloads shorter than the fields they need are refused
// (nothing, or the refusal where the reply is a yes/no).

enum class LoginOutcome { Accepted, Refused, Expired };
// Login result: byte 0 is 0 for a refusal, byte 3 is 0 for an expired account. A
// reply that claims acceptance without its fourth byte counts as a refusal.
LoginOutcome ParseLoginReply(const QByteArray &payload);
// The result byte of the password change, password verification, add device,
// delete device and device attribute results; 0 (refused) for an empty payload.
quint8 ResultByte(const QByteArray &payload);

enum class RelayDeviceState : quint8 { Offline = 0, Online = 1, Busy = 2 };
struct DeviceStateChange
{
    RelayDeviceState state = RelayDeviceState::Offline;
    QByteArray number;
};
// State change: state 1, n 1, number n. Nothing for a state other than 0-2 or a
// number that runs past the payload.
std::optional<DeviceStateChange> ParseDeviceStateChange(const QByteArray &payload);

// Signal report: the quality is payload byte 14. Nothing when the payload is shorter.
std::optional<int> ParseSignalQuality(const QByteArray &payload);

// Stored program: N 4, then the N archive bytes. Nothing unless the payload is
// exactly N + 4 bytes.
std::optional<QByteArray> ParseStoredProgram(const QByteArray &payload);

// A stored program payload around `archive`.
QByteArray StoredProgramPayload(const QByteArray &archive);

// One record of the device list:
//   offset              size  field
//   0                   1     l0
//   1                   1     l1, device number length
//   2                   1     l2, device name length
//   3                   2     L3, settings string length
//   5                   2     L4, send content name length
//   7                   1     l7
//   8                   1     not interpreted
//   9                   l0    not interpreted
//   9+l0                l1    device number
//   +l1                 l2    device name
//   +l2                 L3    settings string
//   +L3                 L4    send content name
//   +L4                 l7    not interpreted
//   last                1     online flag, 1 = online
// The record is l0 + l1 + l2 + l7 + L3 + L4 + 10 bytes long.
struct RelayDeviceRecord
{
    QByteArray number;
    QByteArray name;
    QByteArray settings;
    QByteArray contentName;
    bool online = false;

    friend bool operator==(const RelayDeviceRecord &, const RelayDeviceRecord &) = default;
};
// The records one after the other from offset 0. A record that would run past the
// end of the payload, or whose one-byte lengths are 128 or more (the server's
// lengths are signed bytes), ends the list; the records before it are kept.
std::vector<RelayDeviceRecord> ParseDeviceList(const QByteArray &payload);
// One record in the layout above (l0 and l7 are 0); nothing when a field is too long.
std::optional<QByteArray> DeviceListRecord(const RelayDeviceRecord &record);

// The signal strength class of a quality: 0 strongest (26 and more), 1 strong
// (21-25), 2 medium (16-20), 3 weak (11-15), 4 weakest (10 and less).
int SignalStrengthClass(int quality);
