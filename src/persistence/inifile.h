#pragma once

#include <QString>

#include <optional>

// Windows private-profile semantics on one INI file: section and key names are
// case-insensitive, every read passes its own default, writing one key keeps
// every other line as it was, and a missing file reads as all defaults.
// Nothing is cached: each call opens, reads or writes and closes the file, so
// worker threads may read their own keys while the editor writes others.
// The file is read as UTF-8 (invalid sequences are replaced) and written as UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool Exists() const;

    // The value of `key`, surrounding blanks and one pair of double quotes removed,
    // cut to `maxChars` characters (the buffer size of the original call less its
    // terminator); `defaultValue` when the section or the key is absent.
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue, int maxChars = 4095) const;

    // Whether the section holds the key, whatever its value.
    bool HasKey(const QString &section, const QString &key) const;

    // A decimal integer with an optional sign; leading digits count ("12ab" is 12).
    // `defaultValue` when the key is absent or does not start with a number, and
    // when the number does not fit in 32 bits.
    int ReadInt(const QString &section, const QString &key, int defaultValue) const;

    // Writes `value` for `key`, creating the section and the file when needed;
    // std::nullopt deletes the key. Returns false when the file cannot be written.
    bool WriteString(const QString &section, const QString &key,
                     const std::optional<QString> &value) const;

private:
    QString m_path;
};
