#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The secret every request to the fleet's HTTP interface carries as
// "Authorization: Bearer TOKEN". It is read from a file that only its owner may
// read or write, and compared in constant time; it is never logged or shown.
class BearerToken
{
public:
    // The first line of `path` without surrounding white space. Nothing, with the
    // reason in `problem`, when the file cannot be read, is not a regular file, may
    // be read or written by others than its owner, or holds no token.
    static std::optional<BearerToken> FromFile(const QString &path, QString *problem);
    explicit BearerToken(QByteArray token) : m_token(std::move(token)) {}

    // Whether an Authorization header value names this token. The time taken
    // depends on neither the token nor the header.
    bool Accepts(const QByteArray &authorization) const;

private:
    QByteArray m_token;
};
