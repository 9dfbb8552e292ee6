/*
 * Writes and reads files under a temporary directory, and prepares a LedConfig.ini whose peer
 * addresses point at loopback. WithLoopbackPeers splits the text into lines, finds each of three
 * sections without regard to case, and adds the key only where that section lacks it. WriteConfig
 * passes its text through WithLoopbackPeers before writing, so tests never have to list the peers
 * themselves.
 */
#include "tempdatadir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

bool IsSectionHeader(const QByteArray &line)
{
    // Leading whitespace is ignored, so an indented header still ends the key scan of the section
    // before it.
    return line.trimmed().startsWith('[');
}

// The line index of `[section]`, or -1.
qsizetype FindSection(const QList<QByteArray> &lines, const QByteArray &section)
{
    // Both sides are lowercased, so "[lan]" matches Lan, but a header with spaces inside its
    // brackets does not match.
    const QByteArray header = '[' + section.toLower() + ']';
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().toLower() == header)
            return i;
    return -1;
}

bool SectionHasKey(const QList<QByteArray> &lines, qsizetype header, const QByteArray &key)
{
    // Stops at the next header so that a key of a later section is not counted for this one.
    for (qsizetype i = header + 1; i < lines.size() && !IsSectionHeader(lines[i]); ++i) {
        const qsizetype equals = lines[i].indexOf('=');
        // `equals > 0` rules out lines without '=' (index -1) and lines that begin with '=' (index
        // 0).
        if (equals > 0 && lines[i].left(equals).trimmed().toLower() == key.toLower())
            return true;
    }
    return false;
}

} // namespace

void TempDataDir::WriteFile(const QString &name, const QByteArray &text) const
{
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // When the file cannot be opened, nothing is written and the caller is not told.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

QByteArray TempDataDir::ReadFile(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempDataDir::WriteConfig(const QByteArray &text) const
{
    WriteFile(QStringLiteral("LedConfig.ini"), WithLoopbackPeers(text));
}

QByteArray WithLoopbackPeers(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    // A trailing newline leaves an empty last element; dropping it keeps appended sections from
    // following a blank line. For example, "[Lan]\n" becomes ["[Lan]"], and empty text becomes an
    // empty list, to which all three sections are appended.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const auto &[section, key] : {std::pair<QByteArray, QByteArray>{"Lan", "Broadcast"},
                                       std::pair<QByteArray, QByteArray>{"WiFiLink", "Address"},
                                       std::pair<QByteArray, QByteArray>{"GPRS", "IP"}}) {
        const QByteArray setting = key + "=127.0.0.1";
        const qsizetype header = FindSection(lines, section);
        if (header < 0) {
            lines << '[' + section + ']' << setting;
        } else if (!SectionHasKey(lines, header, key)) {
            // Inserting right after the header keeps the key inside its own section, whatever
            // follows.
            lines.insert(header + 1, setting);
        }
    }
    // Exactly one final newline is added, whether or not the input had one.
    return lines.join('\n') + '\n';
}
