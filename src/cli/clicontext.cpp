/*
 * Gives the command-line commands their shared setup: CliContext sends each message to stderr as
 * one "caption: text" line, loads the language file when one is found and owns a project document.
 * LoadScreen loads, checks and picks a screen; screen() and CheckChannel read that screen, so they
 * are only meant to be used after LoadScreen returned true. Problems are reported by Remark,
 * prefixed with the tool and command name.
 */
#include "cli/clicontext.h"

#include "comm/failuretext.h"
#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "model/projectvalidation.h"
#include "model/screen.h"
#include "persistence/languagefile.h"
#include "persistence/projectfile.h"

#include <cstdio>

namespace {

// Each line is flushed so that it appears at once.
void PrintLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

// The value after the switch covers numbers that match no enumerator.
QString ChannelKindName(ChannelKind channel)
{
    switch (channel) {
    case ChannelKind::None: return QStringLiteral("unknown");
    case ChannelKind::Serial: return QStringLiteral("serial");
    case ChannelKind::Lan: return QStringLiteral("LAN");
    case ChannelKind::Wan: return QStringLiteral("WAN server");
    case ChannelKind::Gprs: return QStringLiteral("GPRS");
    case ChannelKind::UsbDisk: return QStringLiteral("USB disk");
    case ChannelKind::WiFi: return QStringLiteral("WiFi");
    }
    return QStringLiteral("unknown");
}

CliContext::CliContext(const char *commandName)
    : m_commandName(commandName)
{
    // Every message is answered Ok, so no question ever waits for input; the style is ignored.
    m_messenger.SetPresenter([](const QString &text, const QString &caption, MessageStyle) {
        PrintLine(caption + QStringLiteral(": ") + text);
        return MessageAnswer::Ok;
    });
    // An empty path means no language file was found, and lookups then give empty text, for which
    // Text below returns its fallback.
    const QString languagePath = LanguageFile(std::nullopt, false, nullptr);
    if (!languagePath.isEmpty())
        m_messenger.LoadLanguage(languagePath);
    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type); };
    // The document keeps no bitmaps of its items.
    host.keepBitmaps = ModelHost::KeepBitmaps::None;
    m_document = std::make_unique<ProjectDocument>(std::move(host));
}

CliContext::~CliContext() = default;

const Screen &CliContext::screen() const
{
    // Dereferences the screen of the selected node without a check, so it relies on a successful
    // LoadScreen.
    return *m_document->screen(m_screenNode);
}

void CliContext::Remark(const QString &remark) const
{
    PrintLine(QStringLiteral("brivane-cli %1: %2").arg(QString::fromLatin1(m_commandName), remark));
}

bool CliContext::LoadScreen(const QString &projectPath, const QString &screenName)
{
    // The order is load, then check the whole project, then pick the screen; the first failure
    // stops the rest.
    const ProjectFileError loaded = ProjectFile::LoadProject(*m_document, projectPath);
    if (loaded != ProjectFileError::None) {
        Remark(QStringLiteral("cannot load \"%1\": %2").arg(projectPath, ProjectFile::LoadErrorText(*m_document, loaded)));
        return false;
    }
    if (const auto problem = FindProjectProblem(*m_document)) {
        Remark(QStringLiteral("cannot use \"%1\": %2").arg(projectPath, DescribeProjectProblem(*m_document, *problem)));
        return false;
    }
    const std::vector<NodeId> &screens = m_document->screenNodes();
    // No name picks the first screen in screenNodes, or NoNode for a project without screens; a
    // name is looked up with ScreenByName.
    m_screenNode = screenName.isEmpty() ? (screens.empty() ? NoNode : screens.front()) : m_document->ScreenByName(screenName);
    // A node id that resolves to no screen is treated the same as a missing screen.
    if (m_screenNode == NoNode || !m_document->screen(m_screenNode)) {
        Remark(screenName.isEmpty() ? QStringLiteral("\"%1\" holds no screen").arg(projectPath)
                                    : QStringLiteral("\"%1\" holds no screen named \"%2\"").arg(projectPath, screenName));
        // Reset so a failed call leaves no screen selected.
        m_screenNode = NoNode;
        return false;
    }
    m_document->SelectNode(m_screenNode);
    return true;
}

bool CliContext::CheckChannel(ChannelKind channel) const
{
    // Only serial, LAN and WiFi pass; any other channel is reported with the screen's name and the
    // channel's name.
    if (channel == ChannelKind::Serial || channel == ChannelKind::Lan || channel == ChannelKind::WiFi)
        return true;
    Remark(QStringLiteral("screen \"%1\" is reached by %2, which needs the editor; "
                          "the command-line tool sends over the serial port, the LAN and WiFi only")
               .arg(screen().Name, ChannelKindName(channel)));
    return false;
}

QString CliContext::Text(const QString &section, const QString &key, const QString &fallback) const
{
    const QString text = m_messenger.Text(section, key);
    return text.isEmpty() ? fallback : text;
}

void CliContext::Prompt(const QString &promptKey, MessageStyle style)
{
    // A key found in the Prompt section is shown as its language text; any other key is shown as
    // it stands, so a key missing from the language file appears literally.
    if (m_messenger.Text(QStringLiteral("Prompt"), promptKey).isEmpty())
        PromptText(promptKey, style);
    else
        m_messenger.Message(promptKey, style);
}

void CliContext::PromptText(const QString &text, MessageStyle style)
{
    m_messenger.MessageText(text, style);
}

void CliContext::ReportFailure(const ChannelOutcome &outcome)
{
    if (outcome.ok())
        return;
    // The text comes from FailureText and only the style from the failure message; a success
    // returns above without output.
    const FailureMessage message = FailureMessageOf(outcome);
    PromptText(FailureText(m_messenger, outcome), message.style);
    // The system shows nothing of its own for these; the tool names the reason too.
    if (!message.exists())
        Remark(QStringLiteral("failed: %1").arg(QString::fromLatin1(CommErrorName(outcome.error))));
}
