#pragma once

#include "comm/channelkind.h"
#include "comm/channeloutcome.h"
#include "model/nodekind.h"
#include "persistence/messenger.h"

#include <QString>

#include <memory>

class ProjectDocument;
struct Screen;

// What `send` and `command` share: the project loaded from a file, the screen
// chosen by name, and the system's own texts (the language file of the data
// directory) printed to stderr. Lives for one command on the main thread.
class CliContext
{
public:
    // `commandName` prefixes the tool's own remarks ("brivane-cli send: ...").
    explicit CliContext(const char *commandName);
    ~CliContext();

    Messenger &messenger() { return m_messenger; }
    ProjectDocument &document() { return *m_document; }
    NodeId screenNode() const { return m_screenNode; }
    const Screen &screen() const;

    // Loads the project file and picks the screen named `screenName` (the first
    // screen when empty). Prints why and returns false when either fails.
    bool LoadScreen(const QString &projectPath, const QString &screenName);

    // Serial, LAN and WiFi go ahead. For any other mode, prints that the mode needs
    // the editor and returns false.
    bool CheckChannel(ChannelKind channel) const;

    // Prints the message of section Prompt for `promptKey`; the key itself when the
    // language file has no text for it, so that no failure goes unreported.
    void Prompt(const QString &promptKey, MessageStyle style = InformationBox);
    // Prints a text composed already (the fixed texts of the system).
    void PromptText(const QString &text, MessageStyle style = InformationBox);
    // The text of `key` in `section` of the language file, `fallback` when missing.
    QString Text(const QString &section, const QString &key, const QString &fallback) const;

    // The message of a failed channel operation, as the editor words it
    // (FailureText: the system's message or the reason, and where it was tried);
    // for the reasons the system has no message of its own also the reason's name.
    void ReportFailure(const ChannelOutcome &outcome);

    // "brivane-cli <command>: <remark>" on stderr.
    void Remark(const QString &remark) const;

private:
    const char *m_commandName;
    Messenger m_messenger;
    std::unique_ptr<ProjectDocument> m_document;
    NodeId m_screenNode = NoNode;
};

// The words of a channel kind ("serial", "LAN", "WiFi", ...).
QString ChannelKindName(ChannelKind channel);
