/*
 * Checks that BearerToken::FromFile accepts a token file only when neither group nor others may
 * read or write it, and only when the file holds a token. Leading and trailing spaces and any
 * lines after the first are left out of the token. Accepts must match the exact header "Bearer "
 * plus the token.
 */
#include "fleet/bearertoken.h"

#include "tempdatadir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

TEST(BearerToken, AFileOthersMayReadOrChangeIsRefused)
{
    struct Case
    {
        mode_t mode;
        QByteArray text;
        bool accepted;
    };
    // Each refused mode adds one bit: group read (0640), others read (0604), group write (0620) or
    // others write (0602). A file holding only a newline is refused too.
    const Case cases[] = {
        {0600, "s3cret-token\n", true},  {0400, "  s3cret-token  \nsecond line", true},
        {0640, "s3cret-token\n", false}, {0604, "s3cret-token\n", false},
        {0620, "s3cret-token\n", false}, {0602, "s3cret-token\n", false},
        {0600, "\n", false},
    };
    TempDataDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const QString path = dir.filePath(u"token"_s);
        // The previous case may have left a read-only (0400) file, which could not be rewritten in
        // place.
        QFile::remove(path);
        dir.WriteFile(u"token"_s, c.text);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        QString problem;
        const auto token = BearerToken::FromFile(path, &problem);
        EXPECT_EQ(token.has_value(), c.accepted) << problem.toStdString();
        // A reason is given exactly when the file is refused.
        EXPECT_EQ(problem.isEmpty(), c.accepted);
        // The reason never shows the token.
        EXPECT_FALSE(problem.contains(u"s3cret"_s));
        if (token)
            EXPECT_TRUE(token->Accepts("Bearer s3cret-token"));
    }
    QString problem;
    // A missing path and a directory are both refused.
    EXPECT_FALSE(BearerToken::FromFile(dir.filePath(u"missing"_s), &problem).has_value());
    EXPECT_FALSE(BearerToken::FromFile(dir.path(), &problem).has_value());
}

TEST(BearerToken, AcceptsOnlyItsOwnBearerHeader)
{
    const BearerToken token("abc123");
    struct Case
    {
        QByteArray header;
        bool accepted;
    };
    // A longer or shorter token, a lower-case scheme, another scheme or a bare token all fail.
    const Case cases[] = {
        {"Bearer abc123", true}, {"Bearer abc1234", false}, {"Bearer abc12", false}, {"Bearer ", false},
        {"", false},             {"abc123", false},         {"Basic abc123", false}, {"bearer abc123", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        EXPECT_EQ(token.Accepts(c.header), c.accepted);
    }
}
