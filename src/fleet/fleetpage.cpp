/*
 * Serves the fleet web page. LcidFor picks a language id from the Accept-Language header, and Html
 * loads that language file, turns its texts into compact JSON and writes them into fleet.html
 * together with the text direction and the lang tag. The finished page is cached per language id
 * in m_pages. Asset serves only the script and the style sheet, and MimeTypeOf chooses the content
 * type. All three files come from compiled-in resources, which Resource registers before every
 * read.
 */
#include "fleet/fleetpage.h"

#include "persistence/languagedocument.h"
#include "persistence/languagefile.h"
#include "wan/wanstatus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

using namespace Qt::StringLiterals;

// The page's files are compiled into this static library: registered before use.
static void LoadFleetResources()
{
    // The function-local static is initialised once (thread-safe since C++11), so Q_INIT_RESOURCE
    // runs only on the first call.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(fleet);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {

// The page's texts: its own (section FleetPage) and those the network sending
// windows already have.
QJsonObject TextsOf(const LanguageDocument &language)
{
    // Page keys map to texts from three sections: the page's own section, the GPRS dialog's
    // section and the prompt section.
    QJsonObject texts;
    for (const char *key : {"Title", "Token", "SignIn", "Filter", "Server", "LastHeartbeat", "Identity", "Project",
                            "Screen", "Value", "Jobs", "Never", "Pending", "Running", "Retry", "Done", "Failed",
                            "Refused"})
        texts.insert(QLatin1String(key), language.Text(u"FleetPage"_s, QLatin1String(key)));
    for (const char *key : {"DeviceName", "Status", "SendingStatus", "Online", "Offline", "DeviceQuantity",
                            "SelectAll", "Send", "Refresh"})
        texts.insert(QLatin1String(key), language.Text(u"GPRSDlg"_s, QLatin1String(key)));
    for (const char *key : {"FirstlyPleaseCheckTheItemYouWantToSend", "HeartBeatNumError"})
        texts.insert(QLatin1String(key), language.Text(u"Prompt"_s, QLatin1String(key)));
    // Turns a menu into an object that maps each item's index, written as a string because JSON
    // keys are strings, to the item's text.
    const auto items = [&](const QString &section, const QString &key) {
        QJsonObject menu;
        for (const LanguageMenuItem &item : language.Menu(QStringList{section}, key).items)
            menu.insert(QString::number(item.index), item.text);
        return menu;
    };
    texts.insert("Commands"_L1, items(u"NetworkDlg"_s, u"Commands"_s));
    texts.insert("Management"_L1, items(u"NetworkDlg"_s, u"Management"_s));
    texts.insert("DeviceManagement"_L1, items(u"GPRSDlg"_s, u"Management"_s));
    // The register keeps the status texts as the server wrote them, the built-in
    // ones unless a window gave it others: the page shows them in its language.
    QJsonObject statuses;
    // Maps each role's built-in status text to its translation. Roles that have no key, or whose
    // translation is empty, are left out of the object.
    for (int role = 0; role < int(WanStatus::Count); ++role) {
        const QString key = WanStatusTexts::Key(WanStatus(role));
        const QString shown = key.isEmpty() ? QString() : language.Text(u"NetworkDlg"_s, key);
        if (!shown.isEmpty())
            statuses.insert(WanStatusTexts::BuiltIn(WanStatus(role)), shown);
    }
    texts.insert("Statuses"_L1, statuses);
    return texts;
}

// The page's lang attribute.
QByteArray LanguageTag(int lcid)
{
    switch (lcid) {
    case Lcid::TraditionalChinese: return "zh-TW";
    case Lcid::English: return "en";
    case Lcid::French: return "fr";
    case Lcid::Russian: return "ru";
    case Lcid::Spanish: return "es";
    case Lcid::Portuguese: return "pt";
    case Lcid::Arabic: return "ar";
    // Every id not listed here, including the system-default id, gets the zh-CN tag.
    default: return "zh-CN";
    }
}

QByteArray Resource(const QString &name)
{
    LoadFleetResources();
    QFile file(u":/fleet/"_s + name);
    // A missing resource gives an empty byte array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int FleetPage::LcidFor(const QByteArray &acceptLanguage)
{
    // Entries are read in the order they are written, and q weights are cut off and not compared.
    // For example, "fr-CH, en;q=0.8" gives "fr-CH", which becomes QLocale("fr_CH"), which is
    // French.
    for (const QByteArray &entry : acceptLanguage.split(',')) {
        const QByteArray tag = entry.split(';').front().trimmed();
        if (tag.isEmpty() || tag == "*")
            continue;
        const QLocale locale(QString::fromLatin1(tag).replace(u'-', u'_'));
        switch (locale.language()) {
        case QLocale::Chinese:
        case QLocale::English:
        case QLocale::French:
        case QLocale::Russian:
        case QLocale::Spanish:
        case QLocale::Portuguese:
        case QLocale::Arabic:
            return LcidForLocale(locale);
        default:
            break;
        }
    }
    // When no entry names one of the supported languages, the configured id is used, and a
    // system-default setting falls back to the system locale.
    const int configured = ConfiguredLcid();
    return configured == Lcid::SystemDefault ? LcidForLocale(QLocale::system()) : configured;
}

QByteArray FleetPage::Html(const QByteArray &acceptLanguage)
{
    const int lcid = LcidFor(acceptLanguage);
    // Once built, a language's page is reused for the object's lifetime, so the language file is
    // read at most once per id.
    if (const auto cached = m_pages.constFind(lcid); cached != m_pages.constEnd())
        return *cached;
    LanguageDocument language;
    const QString path = LanguageFile(lcid, false, nullptr);
    if (!path.isEmpty())
        language.Load(path);
    // Texts go into a JSON script element, which the browser never runs; "<" is
    // escaped so that no text can end the element.
    QByteArray texts = QJsonDocument(TextsOf(language)).toJson(QJsonDocument::Compact);
    texts.replace("<", "\\u003c");
    QByteArray html = Resource(u"fleet.html"_s);
    // QByteArray::replace replaces every occurrence of the placeholder, not just the first.
    html.replace("{{TEXTS}}", texts);
    html.replace("{{DIRECTION}}", lcid == Lcid::Arabic ? "rtl" : "ltr");
    html.replace("{{LANGUAGE}}", LanguageTag(lcid));
    m_pages.insert(lcid, html);
    return html;
}

QByteArray FleetPage::Asset(const QString &name)
{
    // Only the two names pass, so a request for fleet.html or any other resource path through this
    // call gets nothing.
    if (name != "fleet.js"_L1 && name != "fleet.css"_L1)
        return {};
    return Resource(name);
}

QByteArray FleetPage::MimeTypeOf(const QString &name)
{
    if (name.endsWith(".js"_L1))
        return "text/javascript; charset=utf-8";
    if (name.endsWith(".css"_L1))
        return "text/css; charset=utf-8";
    // Any name without a .js or .css ending is served as HTML.
    return "text/html; charset=utf-8";
}
