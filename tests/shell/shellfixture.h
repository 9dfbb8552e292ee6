#pragma once

#include "comm/sendcontroller.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/messenger.h"
#include "shell/commandrouter.h"
#include "shell/communicationwindows.h"
#include "shell/mainwindow.h"
#include "shell/projectsession.h"
#include "shell/sendcommands.h"

#include "tempdatadir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>

#include <memory>

// An item with a fixed frame picture and a fixed data size, for the tree and the
// LED screen window.
class PlainTestItem : public Item
{
public:
    explicit PlainTestItem(int itemType) : Item(itemType) {}
    void Draw() override { ++renders; }
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    void ExchangeProperties(QStringList &, bool) override {}
    int renders = 0;
};

// A data directory with the shipped configuration and language files, made the
// program's data directory for the life of the fixture.
struct ShellDataDir
{
    TempDataDir dir;

    ShellDataDir()
    {
        for (const char *name : {"LedConfig.ini", "Language/Chinese.xml", "Language/English.xml"}) {
            QFile source(QStringLiteral(BRIVANE_SOURCE_DIR "/data/") + QString::fromLatin1(name));
            source.open(QIODevice::ReadOnly);
            dir.WriteFile(QString::fromLatin1(name), source.readAll());
        }
        // The shipped peers are the broadcast address and the controller's own access
        // point; a test that forgets to point them at its simulator stays on loopback.
        dir.WriteConfig(dir.ReadFile(QStringLiteral("LedConfig.ini")));
        SetDataDirectory(dir.path());
    }
};

// A messenger with the shipped Chinese language that records every text it shows,
// and the desktop's services, for dialogs tested without the main window.
struct MessengerFixture
{
    ShellDataDir data;
    Messenger messenger;
    ShellServices services;
    QStringList shown;

    MessengerFixture()
    {
        messenger.LoadLanguage(data.dir.path() + QStringLiteral("/Language/Chinese.xml"));
        messenger.SetPresenter([this](const QString &text, const QString &, MessageStyle) {
            shown << text;
            return MessageAnswer::Ok;
        });
    }
    bool Showed(const char *key) const
    {
        const QString text = messenger.Text(QStringLiteral("Prompt"), QString::fromLatin1(key));
        return !text.isEmpty() && shown.contains(text);
    }
};

// The main window over a fresh data directory, with every message recorded by the
// Prompt key whose text it showed, and answered with `answer`.
struct ShellFixture
{
    ShellDataDir data;
    std::unique_ptr<MainWindow> window;
    QStringList shownTexts;
    MessageAnswer answer = MessageAnswer::Ok;

    explicit ShellFixture(bool startUp = true)
    {
        window = std::make_unique<MainWindow>();
        window->messenger()->SetPresenter([this](const QString &text, const QString &, MessageStyle) {
            shownTexts << text;
            return answer;
        });
        window->resize(1080, 698);
        if (startUp)
            window->StartUpLoad();
    }

    ~ShellFixture()
    {
        // Closing is not part of a test: no question, no working-copy save.
        window.reset();
    }

    ProjectDocument &doc() { return *window->document(); }
    Messenger &messenger() { return *window->messenger(); }

    // The text the message with `promptKey` shows in the loaded language.
    QString PromptText(const char *promptKey)
    {
        return messenger().Text(QStringLiteral("Prompt"), QString::fromLatin1(promptKey));
    }
    bool Showed(const char *promptKey) { return shownTexts.contains(PromptText(promptKey)); }

    // Runs the event loop until `done` or 30 s have passed; whether `done` came.
    template <typename Done>
    bool WaitFor(Done done)
    {
        const QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};
