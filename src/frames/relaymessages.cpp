/*
 * Builds the relay request packets and parses the relay's reply and push payloads. Each request
 * packs its payload with length fields, checks that every text fits its field, and hands the
 * payload, a code from RelayCode and two texts to WrapRemotePacket. Uploads and device list
 * records have a writer beside their parser, and each writer produces the layout its parser reads
 * back. Every multi-byte number is big-endian through the helpers below.
 */
#include "frames/relaymessages.h"

#include "frames/remotepacket.h"

namespace {

// 1 kind byte + four 4-byte lengths + the 1-byte archive name length = 18.
constexpr qsizetype UploadHeaderBytes = 18;
// Offsets 0-8 (nine bytes) plus the closing online byte; the variable parts come on top.
constexpr qsizetype DeviceRecordFixedBytes = 10;

void AppendU16(QByteArray &out, quint16 value)
{
    // Each char keeps only the low 8 bits, so this writes the high byte, then the low byte.
    out.append(char(value >> 8)).append(char(value));
}

void AppendU32(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

quint32 ReadU32(const QByteArray &bytes, qsizetype at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
        | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

quint16 ReadU16(const QByteArray &bytes, qsizetype at)
{
    return quint16((quint16(quint8(bytes[at])) << 8) | quint16(quint8(bytes[at + 1])));
}

// True when the length fits a one-byte length field (at most 255).
bool FitsByte(const QByteArray &text)
{
    return text.size() <= 0xFF;
}

} // namespace

std::optional<QByteArray> MakeLoginRequest(const QByteArray &account, const QByteArray &password)
{
    if (!FitsByte(account) || !FitsByte(password))
        return std::nullopt;
    QByteArray payload;
    payload.append(char(account.size())).append(char(password.size())).append(account).append(password);
    // Unlike the other requests, login sends an empty text 1 and the account as text 2.
    return WrapRemotePacket(RelayCode::Login, QByteArray(), account, payload);
}

std::optional<QByteArray> MakeDeviceListRequest(const QByteArray &account)
{
    if (!FitsByte(account))
        return std::nullopt;
    QByteArray payload;
    payload.append(char(account.size())).append(account);
    return WrapRemotePacket(RelayCode::DeviceList, account, QByteArray(), payload);
}

std::optional<QByteArray> MakeChangePasswordRequest(const QByteArray &account, const QByteArray &oldPassword,
                                                    const QByteArray &newPassword)
{
    if (!FitsByte(account) || !FitsByte(oldPassword) || !FitsByte(newPassword))
        return std::nullopt;
    QByteArray payload;
    payload.append(char(0x01)).append(char(account.size())).append(char(oldPassword.size()))
        .append(char(newPassword.size()));
    payload.append(account).append(oldPassword).append(newPassword);
    return WrapRemotePacket(RelayCode::ChangePassword, account, QByteArray(), payload);
}

std::optional<QByteArray> MakeVerifyPasswordRequest(const QByteArray &account, const QByteArray &password)
{
    if (!FitsByte(account) || !FitsByte(password))
        return std::nullopt;
    QByteArray payload;
    payload.append(char(account.size())).append(char(password.size())).append(account).append(password);
    return WrapRemotePacket(RelayCode::VerifyPassword, account, QByteArray(), payload);
}

std::optional<QByteArray> MakeAddDeviceRequest(const QByteArray &account, const QByteArray &number,
                                               const QByteArray &name)
{
    // The account is not size-checked here because it goes only into the packet text, not into a
    // length byte.
    if (!FitsByte(number) || !FitsByte(name))
        return std::nullopt;
    QByteArray payload;
    payload.append(char(number.size())).append(char(name.size())).append(char(0x00)).append(number).append(name);
    return WrapRemotePacket(RelayCode::AddDevice, account, QByteArray(), payload);
}

std::optional<QByteArray> MakeDeviceAttributeRequest(const QByteArray &account, RelayDeviceAttribute attribute,
                                                     const QByteArray &number, const QByteArray &value)
{
    // These lengths have two-byte fields, hence the 65535 limit.
    if (number.size() > 0xFFFF || value.size() > 0xFFFF)
        return std::nullopt;
    QByteArray payload;
    payload.append(char(attribute));
    AppendU16(payload, quint16(number.size()));
    AppendU16(payload, quint16(value.size()));
    payload.append(number).append(value);
    return WrapRemotePacket(RelayCode::DeviceAttribute, account, number, payload);
}

std::optional<QByteArray> MakeControllerCommandRequest(const QByteArray &account, const QByteArray &number,
                                                       const QByteArray &frame)
{
    // The frame becomes the payload unchanged. There is no length field, so there is no size
    // check.
    return WrapRemotePacket(RelayCode::ControllerCommand, account, number, frame);
}

std::optional<QByteArray> MakeStoredProgramRequest(const QByteArray &account, const QByteArray &number)
{
    if (!FitsByte(number))
        return std::nullopt;
    QByteArray payload;
    payload.append(char(0x01)).append(char(number.size())).append(number);
    return WrapRemotePacket(RelayCode::StoredProgram, account, QByteArray(), payload);
}

std::optional<QByteArray> MakeModemTextRequest(const QByteArray &account, const QByteArray &number,
                                               const QByteArray &text)
{
    return WrapRemotePacket(RelayCode::ModemText, account, number, text);
}

std::optional<QByteArray> UploadPayload(const RelayUpload &upload)
{
    // Without an archive, its name is dropped as well, so both lengths are 0 and
    // ParseUploadPayload reads back no archive.
    const bool hasArchive = upload.archive.has_value();
    const QByteArray archiveName = hasArchive ? upload.archiveName : QByteArray();
    const QByteArray archive = hasArchive ? *upload.archive : QByteArray();
    // Summed in qint64 so that large parts cannot overflow before the 0x7FFFFFFF check.
    const qint64 total = UploadHeaderBytes + qint64(upload.data.size()) + upload.screenName.size()
        + archiveName.size() + archive.size() + upload.deviceNumbers.size();
    // With the total under 2^31, each quint32 length cast below is exact. Only the archive name
    // has a one-byte field.
    if (!FitsByte(archiveName) || total > qint64(0x7FFFFFFF))
        return std::nullopt;
    QByteArray payload;
    payload.reserve(qsizetype(total));
    payload.append(char(upload.kind));
    AppendU32(payload, quint32(upload.data.size()));
    AppendU32(payload, quint32(upload.screenName.size()));
    payload.append(char(archiveName.size()));
    AppendU32(payload, quint32(archive.size()));
    AppendU32(payload, quint32(upload.deviceNumbers.size()));
    payload.append(upload.data).append(upload.screenName).append(archiveName).append(archive)
        .append(upload.deviceNumbers);
    return payload;
}

std::optional<QByteArray> MakeUploadRequest(const QByteArray &account, const RelayUpload &upload)
{
    const auto payload = UploadPayload(upload);
    if (!payload)
        return std::nullopt;
    return WrapRemotePacket(RelayCode::Upload, account, QByteArray(), *payload);
}

std::optional<RelayUpload> ParseUploadPayload(const QByteArray &payload)
{
    // Kinds above ControllerFirmware (2) are refused.
    if (payload.size() < UploadHeaderBytes || quint8(payload[0]) > quint8(RelayUploadKind::ControllerFirmware))
        return std::nullopt;
    // Read into qint64 so the sum of five 32-bit lengths below cannot overflow.
    const qint64 dataSize = ReadU32(payload, 1);
    const qint64 nameSize = ReadU32(payload, 5);
    const qint64 archiveNameSize = quint8(payload[9]);
    const qint64 archiveSize = ReadU32(payload, 10);
    const qint64 devicesSize = ReadU32(payload, 14);
    // The lengths must add up to exactly the payload size; any missing or extra byte refuses the
    // whole upload.
    if (UploadHeaderBytes + dataSize + nameSize + archiveNameSize + archiveSize + devicesSize != payload.size())
        return std::nullopt;
    RelayUpload upload;
    upload.kind = RelayUploadKind(quint8(payload[0]));
    qsizetype at = UploadHeaderBytes;
    // Cuts consecutive parts from `at`. After the exact-size check, no part can run past the end.
    auto take = [&](qint64 size) {
        const QByteArray part = payload.mid(at, qsizetype(size));
        at += qsizetype(size);
        return part;
    };
    upload.data = take(dataSize);
    upload.screenName = take(nameSize);
    upload.archiveName = take(archiveNameSize);
    const QByteArray archive = take(archiveSize);
    // An archive whose name and bytes are both empty reads back as no archive.
    if (archiveNameSize > 0 || archiveSize > 0)
        upload.archive = archive;
    upload.deviceNumbers = take(devicesSize);
    return upload;
}

LoginOutcome ParseLoginReply(const QByteArray &payload)
{
    // For example, 01 00 00 00 gives Expired, 01 00 00 05 gives Accepted, and 00 or anything under
    // 4 bytes gives Refused.
    if (payload.size() < 4 || payload[0] == 0)
        return LoginOutcome::Refused;
    return payload[3] == 0 ? LoginOutcome::Expired : LoginOutcome::Accepted;
}

quint8 ResultByte(const QByteArray &payload)
{
    return payload.isEmpty() ? 0 : quint8(payload[0]);
}

std::optional<DeviceStateChange> ParseDeviceStateChange(const QByteArray &payload)
{
    if (payload.size() < 2)
        return std::nullopt;
    const quint8 state = quint8(payload[0]);
    const qsizetype numberSize = quint8(payload[1]);
    // A state above Busy (2) is refused, as is a length running past the end: 2 bytes declaring n
    // = 3 fail.
    if (state > quint8(RelayDeviceState::Busy) || 2 + numberSize > payload.size())
        return std::nullopt;
    return DeviceStateChange{RelayDeviceState(state), payload.mid(2, numberSize)};
}

std::optional<int> ParseSignalQuality(const QByteArray &payload)
{
    constexpr qsizetype QualityOffset = 14;
    // The payload needs at least 15 bytes for byte 14 to exist.
    if (payload.size() <= QualityOffset)
        return std::nullopt;
    return int(quint8(payload[QualityOffset]));
}

std::optional<QByteArray> ParseStoredProgram(const QByteArray &payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    // Widened so that adding 4 to a length near 2^32 cannot wrap. For example, N = 3 needs exactly
    // 7 bytes.
    if (qint64(ReadU32(payload, 0)) + 4 != payload.size())
        return std::nullopt;
    return payload.mid(4);
}

QByteArray StoredProgramPayload(const QByteArray &archive)
{
    QByteArray payload;
    AppendU32(payload, quint32(archive.size()));
    return payload.append(archive);
}

std::vector<RelayDeviceRecord> ParseDeviceList(const QByteArray &payload)
{
    std::vector<RelayDeviceRecord> records;
    qsizetype at = 0;
    // Leftover bytes fewer than 10 at the end are ignored.
    while (payload.size() - at >= DeviceRecordFixedBytes) {
        const quint8 skippedBefore = quint8(payload[at]);
        const quint8 numberSize = quint8(payload[at + 1]);
        const quint8 nameSize = quint8(payload[at + 2]);
        const quint16 settingsSize = ReadU16(payload, at + 3);
        const quint16 contentSize = ReadU16(payload, at + 5);
        const quint8 skippedAfter = quint8(payload[at + 7]);
        // Only the one-byte lengths are tested; the two 16-bit lengths pass as they are.
        if (skippedBefore >= 0x80 || numberSize >= 0x80 || nameSize >= 0x80 || skippedAfter >= 0x80)
            break;
        // Even at the maximum (4 × 127 + 2 × 65535 + 10) this fits easily, so the bounds check
        // below is exact.
        const qsizetype recordSize = qsizetype(skippedBefore) + numberSize + nameSize + skippedAfter + settingsSize
            + contentSize + DeviceRecordFixedBytes;
        if (recordSize > payload.size() - at)
            break;
        // Fields begin after byte 8 and the l0 skipped bytes.
        qsizetype field = at + 9 + skippedBefore;
        RelayDeviceRecord record;
        record.number = payload.mid(field, numberSize);
        field += numberSize;
        record.name = payload.mid(field, nameSize);
        field += nameSize;
        record.settings = payload.mid(field, settingsSize);
        field += settingsSize;
        record.contentName = payload.mid(field, contentSize);
        // The flag is the record's last byte, past the l7 skipped bytes; only the value 1 counts
        // as online.
        record.online = payload[at + recordSize - 1] == 1;
        records.push_back(std::move(record));
        at += recordSize;
    }
    return records;
}

std::optional<QByteArray> DeviceListRecord(const RelayDeviceRecord &record)
{
    // One-byte lengths stay below 0x80, because ParseDeviceList would stop the list at such a
    // record.
    if (record.number.size() >= 0x80 || record.name.size() >= 0x80 || record.settings.size() > 0xFFFF
        || record.contentName.size() > 0xFFFF)
        return std::nullopt;
    QByteArray bytes;
    bytes.append(char(0)).append(char(record.number.size())).append(char(record.name.size()));
    AppendU16(bytes, quint16(record.settings.size()));
    AppendU16(bytes, quint16(record.contentName.size()));
    // l7 = 0 and the uninterpreted byte 8, so the record is 10 bytes plus the four fields, as the
    // parser computes.
    bytes.append(char(0)).append(char(0));
    bytes.append(record.number).append(record.name).append(record.settings).append(record.contentName);
    bytes.append(char(record.online ? 1 : 0));
    return bytes;
}

int SignalStrengthClass(int quality)
{
    // For example, 25 gives 1, 16 gives 2 and 10 gives 4. Negative values also fall into class 4.
    if (quality >= 26)
        return 0;
    if (quality >= 21)
        return 1;
    if (quality >= 16)
        return 2;
    if (quality >= 11)
        return 3;
    return 4;
}
