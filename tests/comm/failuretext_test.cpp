/*
 * Tests how a failed ChannelOutcome becomes words for the user. FailureMessageOf picks a system
 * prompt key, a fallback text, an argument and an icon. FailureText combines the reason in the
 * loaded language with the target that was tried, or uses the system error when one is set. The
 * tests also check that every CommError has reason words in each shipped language file, and that
 * SendCheckFailureText puts the names before the prompt text.
 */
#include "comm/failuretext.h"

#include "persistence/messenger.h"
#include "screendata/sendcheck.h"

#include <gtest/gtest.h>

namespace {

// A messenger with the shipped English texts.
struct EnglishMessenger
{
    Messenger messenger;
    EnglishMessenger() { messenger.LoadLanguage(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/English.xml")); }
};

// Every failure built here is a serial outcome on port 3 with the given target text. The argument
// expected from it below is therefore "COM3".
ChannelOutcome Failed(CommError error, const char *target = "COM3 (/dev/ttyS2)")
{
    ChannelOutcome outcome;
    outcome.error = error;
    outcome.kind = ChannelKind::Serial;
    outcome.target = QString::fromLatin1(target);
    outcome.portNumber = 3;
    return outcome;
}

} // namespace

TEST(FailureMessageOf, TheSystemsOwnMessages)
{
    struct Case
    {
        CommError error;
        const char *promptKey;
        const char *fallbackText;
        const char *argument;
        MessageIcon icon;
    };
    // Only PortUnavailable carries a fallback text and an argument, the port name filled into %1.
    // The errors that have no message use the Information icon.
    const Case cases[] = {
        {CommError::PortUnavailable, "FailedToOpenTheSerialPort", "打开串口\"%1\"失败", "COM3", MessageIcon::Error},
        {CommError::NoController, "CanNotFindController", "", "", MessageIcon::Information},
        {CommError::SocketCreate, "FailedToCreateSocket", "", "", MessageIcon::Error},
        {CommError::SocketBroadcast, "SetSocketBroadcastTypeError", "", "", MessageIcon::Error},
        {CommError::ControllerUnreachable, "FailedToConnectControlleIP", "", "", MessageIcon::Information},
        {CommError::Timeout, "", "", "", MessageIcon::Information},
        {CommError::WrongAnswer, "", "", "", MessageIcon::Information},
        {CommError::Bind, "", "", "", MessageIcon::Information},
        {CommError::ShortWrite, "", "", "", MessageIcon::Information},
        {CommError::ConnectFailed, "", "", "", MessageIcon::Information},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(CommErrorName(c.error));
        const FailureMessage message = FailureMessageOf(Failed(c.error));
        EXPECT_EQ(message.promptKey, QString::fromLatin1(c.promptKey));
        EXPECT_EQ(message.fallbackText, QString::fromUtf8(c.fallbackText));
        EXPECT_EQ(message.argument, QString::fromLatin1(c.argument));
        EXPECT_EQ(message.style.icon, c.icon);
        // A message exists when it has a prompt key or a fallback text.
        EXPECT_EQ(message.exists(), *c.promptKey || *c.fallbackText);
    }
}

TEST(FailureText, ReasonAndWhereItWasTried)
{
    EnglishMessenger english;
    struct Case
    {
        ChannelOutcome outcome;
        const char *expected;
    };
    ChannelOutcome lineSettings = Failed(CommError::LineSettings);
    // With a system error set, that error text takes the place of the reason in the output.
    lineSettings.systemError = QStringLiteral("Invalid argument");
    // The open failure names its port and leaves out the "Tried" line. CommError::None gives an
    // empty text.
    const Case cases[] = {
        {Failed(CommError::PortUnavailable), "Failed to open the serial port \"COM3\"."},
        {Failed(CommError::NoController), "Cannot find the controller.\nTried: COM3 (/dev/ttyS2)"},
        {Failed(CommError::Timeout, "UDP 127.0.0.1:9004"),
         "The controller did not answer in time.\nTried: UDP 127.0.0.1:9004"},
        {Failed(CommError::WrongAnswer, "TCP 127.0.0.1:9005"),
         "The controller gave an unexpected answer.\nTried: TCP 127.0.0.1:9005"},
        {lineSettings, "Invalid argument\nTried: COM3 (/dev/ttyS2)"},
        {Failed(CommError::None), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FailureText(english.messenger, c.outcome), QString::fromUtf8(c.expected));
    }
}

TEST(FailureText, EveryReasonHasWordsInEveryLanguage)
{
    for (const char *file : {"English.xml", "Chinese.xml", "TChinese.xml", "French.xml", "Spanish.xml",
                             "Portuguese.xml", "Russian.xml", "Arabic.xml"}) {
        SCOPED_TRACE(file);
        Messenger messenger;
        ASSERT_TRUE(messenger.LoadLanguage(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/") + QString::fromLatin1(file)));
        // The loop starts after None, because None is not a failure and needs no reason key.
        for (int value = int(CommError::None) + 1; value <= int(CommError::Busy); ++value) {
            SCOPED_TRACE(value);
            const QString key = ReasonKeyOf(CommError(value));
            ASSERT_FALSE(key.isEmpty());
            // Each reason key must have text in the SendProgress section of every language file.
            EXPECT_FALSE(messenger.Text(QStringLiteral("SendProgress"), key).isEmpty());
        }
    }
}

TEST(SendCheckFailureText, PromptTextAfterTheNames)
{
    EnglishMessenger english;
    // An empty check result gives a null string.
    EXPECT_EQ(SendCheckFailureText(english.messenger, {}), QString());
    const QString empty = SendCheckFailureText(
        english.messenger, {QStringLiteral("TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending"), {}});
    EXPECT_EQ(empty, english.messenger.Text(QStringLiteral("Prompt"),
                                           QStringLiteral("TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending")));
    EXPECT_FALSE(empty.isEmpty());
    // The names argument, here "\"P1\"", must come first, followed by the prompt text.
    const QString overlap = SendCheckFailureText(
        english.messenger, {QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"), QStringLiteral("\"P1\"")});
    EXPECT_TRUE(overlap.startsWith(QStringLiteral("\"P1\""))) << overlap.toStdString();
    EXPECT_GT(overlap.size(), 4);
}

// The open failure names its port in the language of the file.
TEST(FailureText, OpenFailureInChinese)
{
    Messenger chinese;
    ASSERT_TRUE(chinese.LoadLanguage(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/Chinese.xml")));
    // Here the port name is filled into the Chinese text.
    EXPECT_EQ(FailureText(chinese, Failed(CommError::PortUnavailable)), QString::fromUtf8("打开串口\"COM3\"失败"));
}
