/*
 * Tests PasswordDialog in its screen-parameter and WiFi modes. In each test the dialog is given
 * text, OK is pressed (by a direct accept call or by pressing Return), and the test reads the
 * dialog's result, its edit box and the messages it showed. A fixture loads the Chinese language
 * file and records every message the dialog presents, answering each one with Ok. One test runs
 * the screen-parameter command through the main window instead, with a dialog runner that types
 * the code. In that path the code is checked before the configuration file.
 */
#include "shell/passworddialog.h"

#include "shellfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test builds its own fixture, so the recorded messages start out empty.
struct PasswordFixture
{
    ShellDataDir data;
    Messenger messenger;
    QStringList shown;

    PasswordFixture()
    {
        // The language file is loaded from the test data folder, so the dialog's titles and
        // prompts resolve to real text.
        messenger.LoadLanguage(data.dir.path() + QStringLiteral("/Language/Chinese.xml"));
        // Only the message text is recorded, and the title and style are ignored. Every message
        // answers Ok, so the dialog carries on after showing one.
        messenger.SetPresenter([this](const QString &text, const QString &, MessageStyle) {
            shown << text;
            return MessageAnswer::Ok;
        });
    }
    // Looks up the given key in the Prompt section, which gives the text expected among the
    // recorded messages.
    QString Prompt(const char *key) const
    {
        return messenger.Text(QStringLiteral("Prompt"), QString::fromLatin1(key));
    }
};

} // namespace

TEST(PasswordDialog, ScreenParameterModeIsMaskedAndLocalized)
{
    PasswordFixture f;
    PasswordDialog dialog(PasswordDialog::ScreenParameters, &f.messenger);
    EXPECT_EQ(dialog.edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("请输入设置屏参密码"));
    EXPECT_EQ(dialog.label()->text(), QString::fromUtf8("请输入密码："));
    // Wide enough that the title bar shows the whole caption.
    dialog.show();
    // The width must be at least the caption's text advance plus TitleBarButtonsPixels.
    EXPECT_GE(dialog.width(), dialog.fontMetrics().horizontalAdvance(dialog.windowTitle())
                                  + PasswordDialog::TitleBarButtonsPixels);
}

TEST(PasswordDialog, ScreenParameterCodes)
{
    struct Case
    {
        const char *typed;
        bool accepted;
        const char *message;   // the Prompt key shown, or null
    };
    // Two codes are accepted. An empty box is refused with its own prompt, and a longer string
    // that begins with an accepted code is refused as wrong.
    for (const Case &c : {Case{"524", true, nullptr}, Case{"731", true, nullptr},
                          Case{"", false, "pleaseEnterThePassword"},
                          Case{"5240", false, "PasswordErrorPleaseEnterPasswordAgain"}}) {
        PasswordFixture f;
        PasswordDialog dialog(PasswordDialog::ScreenParameters, &f.messenger);
        dialog.edit()->setText(QString::fromLatin1(c.typed));
        // Calling accept directly runs the dialog's check, and the result becomes Accepted only
        // when the code passes.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(dialog.text(), QString::fromLatin1(c.typed));
            EXPECT_TRUE(f.shown.isEmpty());
        } else {
            // This check comes first so that a missing prompt key cannot make the next comparison
            // pass on empty text.
            ASSERT_FALSE(f.Prompt(c.message).isEmpty());
            EXPECT_EQ(f.shown, QStringList{f.Prompt(c.message)}) << c.typed;
            EXPECT_TRUE(dialog.edit()->text().isEmpty());   // a wrong code is cleared
        }
    }
}

TEST(PasswordDialog, ScreenParameterCommandChecksCodeThenConfiguration)
{
    struct Case
    {
        const char *typed;
        bool configExists;
        bool opened;
        bool missingMessage;
    };
    // A right code with a configuration file opens the dialog. A right code without one does not
    // open it and shows the missing-file message. A wrong code opens nothing and shows no
    // missing-file message, because the code is refused before the file is looked for.
    for (const Case &c : {Case{"731", true, true, false}, Case{"731", false, false, true},
                          Case{"111", false, false, false}}) {
        ShellFixture f;
        // Removing the configuration file is how the missing-file case is set up.
        if (!c.configExists)
            ASSERT_TRUE(QFile::remove(ConfigPath()));
        // The runner stands in for running the dialog. It answers only a PasswordDialog and
        // rejects any other dialog.
        f.window->services().SetDialogRunner([&](QDialog &dialog) {
            auto *password = qobject_cast<PasswordDialog *>(&dialog);
            if (!password)
                return int(QDialog::Rejected);
            password->edit()->setText(QString::fromLatin1(c.typed));
            password->accept();
            return password->result();   // a refused code leaves the dialog open; the operator then cancels
        });
        EXPECT_EQ(f.window->communicationWindows().OpenScreenParameters(), c.opened) << c.typed;
        EXPECT_EQ(f.shownTexts.contains(QStringLiteral("Not found configuration file")), c.missingMessage) << c.typed;
    }
}

// Modes 2 and 3 take digits and letters only, typed in clear; a short password is
// extended with "~" to eight and shown so; 20 characters or an empty box are refused.
TEST(PasswordDialog, WiFiPasswordAndName)
{
    struct Case
    {
        int mode;
        const char *typed;      // typed key by key
        bool accepted;
        const char *text;       // the text after OK
        const char *message;    // the Prompt key shown, or null
    };
    // "a-b" loses the hyphen and its two characters are padded with six tildes to eight. Nineteen
    // characters are accepted, while twenty are refused and left in the box. A name drops the
    // space and the "!" and is not padded, and an empty name gets its own prompt.
    const Case cases[] = {
        {PasswordDialog::WiFiPassword, "a-b", true, "ab~~~~~~", nullptr},
        {PasswordDialog::WiFiPassword, "", false, "", "pleaseEnterThePassword"},
        {PasswordDialog::WiFiPassword, "abcdefghijklmnopqrs", true, "abcdefghijklmnopqrs", nullptr},
        {PasswordDialog::WiFiPassword, "abcdefghijklmnopqrst", false, "abcdefghijklmnopqrst",
         "TheLengthOfPasswordCannotExceed19"},
        {PasswordDialog::WiFiName, "Sign 7!", true, "Sign7", nullptr},
        {PasswordDialog::WiFiName, "", false, "", "TheNameCanNotBeEmpty"},
        {PasswordDialog::WiFiName, "A1234567890123456789", false, "A1234567890123456789",
         "TheLengthOfNameCannotExceed19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        PasswordFixture f;
        PasswordDialog dialog(c.mode, &f.messenger);
        dialog.show();
        EXPECT_EQ(dialog.edit()->echoMode(), QLineEdit::Normal);
        // Typing key by key lets the per-key filter drop characters, and Return then triggers OK.
        QTest::keyClicks(dialog.edit(), QString::fromLatin1(c.typed));
        QTest::keyClick(dialog.edit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // The box shows the padded text after an accepted password and keeps refused text
        // unchanged.
        EXPECT_EQ(dialog.edit()->text(), QString::fromLatin1(c.text));
        if (c.accepted)
            EXPECT_EQ(dialog.text(), QString::fromLatin1(c.text));
        // Each case shows exactly one prompt or none at all.
        EXPECT_EQ(f.shown, c.message ? QStringList{f.Prompt(c.message)} : QStringList{});
    }
    PasswordFixture f;
    PasswordDialog name(PasswordDialog::WiFiName, &f.messenger);
    // In WiFiName mode the title is the WiFiDlg / ChangeName text.
    EXPECT_EQ(name.windowTitle(), f.messenger.Text(QStringLiteral("WiFiDlg"), QStringLiteral("ChangeName")));
}
