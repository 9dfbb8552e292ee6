/*
 * Reads the token from a file that stat shows to be regular and to have no group or other
 * permission bit, taking its first trimmed line. Header values are matched by comparing the
 * SHA-256 digests of the stored and offered tokens over all their bytes.
 */
#include "fleet/bearertoken.h"

#include "persistence/safefile.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

std::optional<BearerToken> BearerToken::FromFile(const QString &path, QString *problem)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *problem = u"the token file \"%1\" is not a readable file"_s.arg(path);
        return std::nullopt;
    }
    // Mode 0640 leaves 040 here and is refused; the message prints the low nine bits as three
    // octal digits, as in 640.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *problem = u"the token file \"%1\" may be read or changed by others (mode %2): chmod 600 it"_s.arg(path).arg(
            status.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return std::nullopt;
    }
    const FileReadResult read = ReadRegularFile(path, 64 * 1024);
    if (!read.ok()) {
        *problem = u"cannot read the token file \"%1\" (%2)"_s.arg(path, QLatin1String(FileErrorName(read.error)));
        return std::nullopt;
    }
    const QByteArray token = read.bytes.split('\n').front().trimmed();
    if (token.isEmpty()) {
        *problem = u"the token file \"%1\" holds no token"_s.arg(path);
        return std::nullopt;
    }
    return BearerToken(token);
}

bool BearerToken::Accepts(const QByteArray &authorization) const
{
    static const QByteArray scheme = "Bearer ";
    // The scheme check is case sensitive, so "bearer x" gives an empty token.
    const QByteArray given = authorization.startsWith(scheme) ? authorization.mid(scheme.size()).trimmed() : QByteArray();
    // Digests of equal length, compared byte by byte without an early end.
    const QByteArray expected = QCryptographicHash::hash(m_token, QCryptographicHash::Sha256);
    const QByteArray offered = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    // An empty offered token starts the difference at 1, so it never matches.
    quint8 difference = given.isEmpty() ? 1 : 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= quint8(expected[i] ^ offered[i]);
    return difference == 0;
}
