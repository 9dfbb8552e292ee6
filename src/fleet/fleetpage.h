#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The fleet's web page: one HTML file, a script and a style sheet, served as they
// are, without a build step. The HTML carries the texts of the language file that
// fits the browser's languages (Accept-Language), or of the configured language
// when none of ours is asked for, so the page speaks the operator's language.
class FleetPage
{
public:
    // The page for a request's Accept-Language header.
    QByteArray Html(const QByteArray &acceptLanguage);
    // The script or the style sheet by its name ("fleet.js", "fleet.css"); empty
    // for any other name.
    static QByteArray Asset(const QString &name);
    static QByteArray MimeTypeOf(const QString &name);

    // The language id for an Accept-Language header: the first of its languages
    // that has a language file, else the configured one.
    static int LcidFor(const QByteArray &acceptLanguage);

private:
    QHash<int, QByteArray> m_pages;   // by language id
};
