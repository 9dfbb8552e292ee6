/*
 * Reads and edits INI-style settings by section and key, matching names case-insensitively and
 * keeping nothing in memory. Each read or write loads the file again through ReadLines, and
 * FindValue looks up a key in the resulting lines. A write edits that line list and saves it in
 * one step with CRLF line ends.
 */
#include "persistence/inifile.h"

#include "persistence/safefile.h"

#include <QFile>
#include <QStringList>

#include <utility>

namespace {

// A file larger than this is not an INI file of ours; it reads as absent.
constexpr qint64 MaxFileBytes = FileLimits::SettingsBytes;

QStringList ReadLines(const QString &path)
{
    // A missing, unreadable or oversized file gives no lines, so each of its keys reads as absent
    // and a write builds the file from nothing.
    const FileReadResult file = ReadRegularFile(path, MaxFileBytes);
    if (!file.ok())
        return {};
    QString text = QString::fromUtf8(file.bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Without this, a final line break would leave an empty last line, which a write would then
    // save as an extra blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "[name]" → name; nullopt for any other line.
std::optional<QString> SectionOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    // Text after ']' is ignored: "[ Main ] ; note" gives "Main".
    return trimmed.mid(1, close - 1).trimmed();
}

// "key = value" → (key, value); nullopt for comments and other lines.
std::optional<std::pair<QString, QString>> KeyValueOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    // Requiring equals > 0 also turns away lines that start with '=', which would have an empty
    // key.
    if (equals <= 0)
        return std::nullopt;
    return std::make_pair(trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed());
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<QString> FindValue(const QStringList &lines, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &line : lines) {
        if (const auto name = SectionOf(line)) {
            // A later section with the same name is searched as well, and the first matching key
            // in file order wins.
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        if (const auto pair = KeyValueOf(line); pair && SameName(pair->first, key))
            return pair->second;
    }
    return std::nullopt;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

bool IniFile::Exists() const
{
    return QFile::exists(m_path);
}

QString IniFile::ReadString(const QString &section, const QString &key,
                            const QString &defaultValue, int maxChars) const
{
    std::optional<QString> value = FindValue(ReadLines(m_path), section, key);
    if (!value)
        return defaultValue.left(qMax(0, maxChars));
    // One pair of surrounding double quotes is removed, and only when both ends have one; the
    // result, like the default, is then cut to maxChars.
    if (value->size() >= 2 && value->startsWith(QLatin1Char('"')) && value->endsWith(QLatin1Char('"')))
        *value = value->mid(1, value->size() - 2);
    return value->left(qMax(0, maxChars));
}

bool IniFile::HasKey(const QString &section, const QString &key) const
{
    return FindValue(ReadLines(m_path), section, key).has_value();
}

int IniFile::ReadInt(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> value = FindValue(ReadLines(m_path), section, key);
    if (!value)
        return defaultValue;
    qsizetype end = 0;
    // Only a leading sign and ASCII digits are read, and the rest is ignored: "12 ms" gives 12,
    // "ms" gives the default, and a number too large for int fails toInt and also gives the
    // default.
    if (end < value->size() && (value->at(end) == QLatin1Char('-') || value->at(end) == QLatin1Char('+')))
        ++end;
    const qsizetype digitsStart = end;
    while (end < value->size() && value->at(end).isDigit() && value->at(end).unicode() < 128)
        ++end;
    if (end == digitsStart)
        return defaultValue;
    bool ok = false;
    const int number = value->left(end).toInt(&ok);
    return ok ? number : defaultValue;
}

bool IniFile::WriteString(const QString &section, const QString &key,
                          const std::optional<QString> &value) const
{
    QStringList lines = ReadLines(m_path);
    const QString newLine = value ? key + QLatin1Char('=') + *value : QString();

    qsizetype sectionLine = -1;  // header of the section, once found
    qsizetype lastKeyLine = -1;  // last key line inside the section
    bool done = false;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        if (const auto name = SectionOf(lines[i])) {
            // Only the first section with this name is edited; the loop ends at the next header
            // after it.
            if (inSection)
                break;
            inSection = SameName(*name, section);
            if (inSection) {
                sectionLine = i;
                // Starting at the header line puts a new key right under the header when the
                // section has no keys yet.
                lastKeyLine = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        const auto pair = KeyValueOf(lines[i]);
        if (!pair)
            continue;
        lastKeyLine = i;
        if (SameName(pair->first, key)) {
            if (value)
                lines[i] = newLine;
            else
                lines.removeAt(i);
            // Only the first matching key is changed or removed, and done also ends the loop
            // before the index of a removed line is reused.
            done = true;
        }
    }
    if (!done) {
        if (!value)
            return true;  // nothing to delete
        if (sectionLine < 0) {
            // A blank line separates a new section from the text before it.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(newLine);
        } else {
            // The new key goes after the section's last key line, so comments or blank lines that
            // follow that key stay below the new one.
            lines.insert(lastKeyLine + 1, newLine);
        }
    }

    return WriteFileAtomically(m_path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8())
           == FileError::None;
}
