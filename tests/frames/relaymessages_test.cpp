/*
 * Checks the relay request builders, the upload payload writer and reader, the reply parsers, the
 * device list record format and the signal-strength classes against byte strings given as hex.
 * Each request is a remote packet with a code, two length-prefixed texts and a payload, so most
 * cases either compare the whole packet or split it back with SplitRemotePacket. The reply parsers
 * are fed payloads that are short, cut or carry unknown values, and each must refuse them instead
 * of reading past the end. Device list records are parsed one after another, so one bad record
 * ends the list but keeps the records before it.
 */
#include "frames/relaymessages.h"

#include "frames/remotepacket.h"

#include "hex.h"

#include <gtest/gtest.h>

TEST(RelayRequests, WholePacketsWorkedOutByHand)
{
    struct Case { const char *name; std::optional<QByteArray> packet; const char *expected; };
    // Worked trace for the device list: the length field 0x15 = 21 is 16 fixed bytes + 2 text
    // bytes ("A1") + 3 payload bytes (02 41 31), and the payload checksum is 0x02 + 0x41 + 0x31 =
    // 0x74.
    const Case cases[] = {
        {"device list", MakeDeviceListRequest("A1"),
         "02 AA 20 00 00 00 15 01 00 01 04 02 00 41 31 5B 02 41 31 74 04"},
        // The login names the account as text 2; header sum 0x15B, payload sum 0x15D.
        {"login", MakeLoginRequest("A1", "pw"),
         "02 AA 20 00 00 00 18 01 00 01 01 00 02 41 31 5B 02 02 41 31 70 77 5D 04"},
        // Heartbeat interval 60 of device 7: 2-byte lengths; header sum 0x1A3, payload sum 0xA2.
        {"attribute", MakeDeviceAttributeRequest("A1", RelayDeviceAttribute::HeartbeatInterval, "7", "60"),
         "02 AA 20 00 00 00 1B 01 00 01 0E 02 01 41 31 37 A3 02 00 01 00 02 37 36 30 A2 04"},
        {"stored program", MakeStoredProgramRequest("A1", "7"),
         "02 AA 20 00 00 00 15 01 00 01 12 02 00 41 31 69 01 01 37 39 04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.packet.has_value());
        // The whole packet is compared, so the length field, the text lengths, both checksums and
        // the end byte must all match.
        EXPECT_EQ(ToHex(*c.packet), c.expected);
    }
}

TEST(RelayRequests, PayloadsAndTexts)
{
    struct Case { const char *name; std::optional<QByteArray> packet; quint8 code; QByteArray text1, text2; const char *payload; };
    const Case cases[] = {
        {"password change", MakeChangePasswordRequest("A1", "o", "nn"), 0x06, "A1", "", "01 02 01 02 41 31 6F 6E 6E"},
        {"verification", MakeVerifyPasswordRequest("A1", "x"), 0x07, "A1", "", "02 01 41 31 78"},
        {"add device", MakeAddDeviceRequest("A1", "7", "N"), 0x0B, "A1", "", "01 01 00 37 4E"},
        {"controller command", MakeControllerCommandRequest("A1", "7", FromHex("AA 55 AA 55 00 00 08 04")), 0x10, "A1",
         "7", "AA 55 AA 55 00 00 08 04"},
        {"modem text", MakeModemTextRequest("A1", "7", "*getv;"), 0x22, "A1", "7", "2A 67 65 74 76 3B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.packet.has_value());
        // Splitting takes off the framing, so these cases can state each payload on its own
        // without recomputing the header checksum.
        const auto parts = SplitRemotePacket(*c.packet);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->code, c.code);
        EXPECT_EQ(parts->text1, c.text1);
        EXPECT_EQ(parts->text2, c.text2);
        EXPECT_EQ(ToHex(parts->payload), c.payload);
    }
}

TEST(RelayRequests, LengthFieldsBoundTheTexts)
{
    // A text length fits in one byte, so 255 is the longest text a login can carry and 256 makes
    // the builder return nothing.
    const QByteArray longest(255, 'a');
    const QByteArray tooLong(256, 'a');
    EXPECT_TRUE(MakeLoginRequest(longest, "p").has_value());
    EXPECT_FALSE(MakeLoginRequest(tooLong, "p").has_value());
    EXPECT_FALSE(MakeLoginRequest("a", tooLong).has_value());
    EXPECT_FALSE(MakeDeviceListRequest({}).has_value());   // no account: both texts empty
    EXPECT_FALSE(MakeAddDeviceRequest("A1", tooLong, "n").has_value());
    // The attribute values carry 2-byte lengths, so a 300-byte value is accepted even though it is
    // longer than any 1-byte text.
    EXPECT_TRUE(MakeDeviceAttributeRequest("A1", RelayDeviceAttribute::Settings, "7", QByteArray(300, 's')).has_value());
}

TEST(RelayUpload, PayloadLayoutAndReadBack)
{
    RelayUpload firmware;
    firmware.kind = RelayUploadKind::ControllerFirmware;
    firmware.data = "AB";
    firmware.deviceNumbers = "7,8";
    // The firmware bytes trace as follows: one kind byte, then a 4-byte big-endian length of 2 for
    // "AB", then zero lengths, one 1-byte zero length and another zero length, then 00 00 00 03
    // for "7,8". That makes an 18-byte head followed by the 5 data bytes.
    EXPECT_EQ(ToHex(*UploadPayload(firmware)),
              "02 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 03 41 42 37 2C 38");

    RelayUpload program;
    program.kind = RelayUploadKind::ScreenData;
    program.data = "D";
    program.screenName = "S";
    program.archiveName = "/a";
    program.archive = QByteArray("Z");
    program.deviceNumbers = "7";
    // The same 18-byte head with every length filled in: 1 for "D", 1 for "S", the single byte 02
    // for "/a", 1 for "Z" and 1 for "7". The data bytes follow in that order.
    EXPECT_EQ(ToHex(*UploadPayload(program)),
              "00 00 00 00 01 00 00 00 01 02 00 00 00 01 00 00 00 01 44 53 2F 61 5A 37");

    // Reading back must give the same kind, data, screen name, archive and device numbers that
    // were written.
    for (const RelayUpload &upload : {firmware, program}) {
        const auto readBack = ParseUploadPayload(*UploadPayload(upload));
        ASSERT_TRUE(readBack.has_value());
        EXPECT_EQ(readBack->kind, upload.kind);
        EXPECT_EQ(readBack->data, upload.data);
        EXPECT_EQ(readBack->screenName, upload.screenName);
        EXPECT_EQ(readBack->archive, upload.archive);
        EXPECT_EQ(readBack->deviceNumbers, upload.deviceNumbers);
    }
    // Lengths that do not add up to the payload, or an unknown kind.
    EXPECT_FALSE(ParseUploadPayload(UploadPayload(program)->chopped(1)).has_value());
    // The head here is 18 bytes long and every length is zero, so only the kind byte 03 can be the
    // reason for the refusal.
    EXPECT_FALSE(ParseUploadPayload(FromHex("03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")).has_value());
}

TEST(RelayReplies, ShortPayloadsAreRefusedNotReadPast)
{
    struct LoginCase { const char *payload; LoginOutcome expected; };
    // A login reply needs four bytes. The first byte and the last byte together choose between
    // accepted, expired and refused, and anything shorter is refused.
    const LoginCase logins[] = {
        {"01 00 00 01", LoginOutcome::Accepted},
        {"01 00 00 00", LoginOutcome::Expired},
        {"00 00 00 01", LoginOutcome::Refused},
        {"01 00 00", LoginOutcome::Refused},   // claims acceptance without the expiry byte
        {"", LoginOutcome::Refused},
    };
    for (const LoginCase &c : logins) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(ParseLoginReply(FromHex(c.payload)), c.expected);
    }

    // The quality value is read from index 14, so a payload needs at least 15 bytes; with 14 bytes
    // nothing is returned.
    EXPECT_FALSE(ParseSignalQuality(QByteArray(14, 0)).has_value());
    QByteArray report(15, 0);
    report[14] = char(21);
    EXPECT_EQ(ParseSignalQuality(report), 21);

    // The layout is a state byte, a length byte, then that many bytes of device number. Here 01 02
    // gives "78", an online device.
    const auto state = ParseDeviceStateChange(FromHex("01 02 37 38"));
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->state, RelayDeviceState::Online);
    EXPECT_EQ(state->number, "78");
    EXPECT_FALSE(ParseDeviceStateChange(FromHex("01 03 37 38")).has_value());   // number past the end
    EXPECT_FALSE(ParseDeviceStateChange(FromHex("03 01 37")).has_value());      // unknown state
    EXPECT_FALSE(ParseDeviceStateChange(FromHex("01")).has_value());

    // The result is the first byte of the payload, and an empty payload gives 0.
    EXPECT_EQ(ResultByte(FromHex("01 05")), 1);
    EXPECT_EQ(ResultByte({}), 0);

    // A 4-byte big-endian length comes before the program bytes. If the length claims 3 bytes but
    // only 2 follow, nothing is returned, and 3 bytes are too few to hold the length at all.
    EXPECT_EQ(ParseStoredProgram(FromHex("00 00 00 02 37 7A")), QByteArray("7z"));
    EXPECT_FALSE(ParseStoredProgram(FromHex("00 00 00 03 37 7A")).has_value());
    EXPECT_FALSE(ParseStoredProgram(FromHex("00 00 00")).has_value());
    EXPECT_EQ(ToHex(StoredProgramPayload("7z")), "00 00 00 02 37 7A");
}

TEST(RelayDeviceList, RecordsOneAfterTheOther)
{
    // Record 1: l0 1, number "7", name "Ab", settings "1|2", content "S", l7 1, online.
    // Record 2: number "8" only, offline. Record 3 lacks its online flag and ends the list.
    const QByteArray payload = FromHex("01 01 02 00 03 00 01 01 FF EE 37 41 62 31 7C 32 53 DD 01"
                                       " 00 01 00 00 00 00 00 00 00 38 00"
                                       " 00 01 00 00 00 00 00 00 00 39");
    // Traced layout of record 1: eight length bytes (1,1,2,0,3,0,1,1), one more byte (FF), then 9
    // field bytes in that order, then the online flag. Record 3 runs out before its flag, so
    // parsing stops there.
    const std::vector<RelayDeviceRecord> expected = {
        {"7", "Ab", "1|2", "S", true},
        {"8", "", "", "", false},
    };
    EXPECT_EQ(ParseDeviceList(payload), expected);
    // The first record takes 9 + 9 + 1 = 19 bytes, so cutting the payload at 19 leaves exactly one
    // record.
    EXPECT_EQ(ParseDeviceList(payload.left(19)), std::vector<RelayDeviceRecord>{expected[0]});
    EXPECT_TRUE(ParseDeviceList({}).empty());
}

TEST(RelayDeviceList, LengthsOfOneTwentyEightOrMoreEndTheList)
{
    const QByteArray first = FromHex("00 01 00 00 00 00 00 00 00 38 01");
    for (int field : {0, 1, 2, 7}) {
        SCOPED_TRACE(field);
        QByteArray second = FromHex("00 01 00 00 00 00 00 00 00 39 01");
        // Setting one of these length bytes to 0x80 must end the list at the second record, even
        // though the 0x90 padding bytes would be enough to satisfy the length.
        second[field] = char(0x80);
        second.append(QByteArray(0x90, 'x'));   // enough bytes that only the sign could stop it
        const auto records = ParseDeviceList(first + second);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].number, "8");
    }
}

TEST(RelayDeviceList, RecordsWrittenAreReadBack)
{
    const RelayDeviceRecord record{"12345678901", "Gate", "4|64|16|1|1", "Shop", true};
    const auto bytes = DeviceListRecord(record);
    ASSERT_TRUE(bytes.has_value());
    // A record that is written out must parse back unchanged, and two written back to back must
    // give two records.
    EXPECT_EQ(ParseDeviceList(*bytes + *bytes), (std::vector<RelayDeviceRecord>{record, record}));
    // A 128-byte number can't be written, because the parser would read its length byte as the end
    // of the list.
    EXPECT_FALSE(DeviceListRecord({QByteArray(128, '1'), "", "", "", false}).has_value());
}

TEST(SignalStrength, ClassBoundaries)
{
    struct Case { int quality; int expected; };
    // The quality bands are 0–10 → 4, 11–15 → 3, 16–20 → 2, 21–25 → 1, and 26 or more → 0. The
    // cases sit on both edges of each band.
    const Case cases[] = {{0, 4}, {10, 4}, {11, 3}, {15, 3}, {16, 2}, {20, 2}, {21, 1}, {25, 1}, {26, 0}, {99, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(SignalStrengthClass(c.quality), c.expected);
    }
}
