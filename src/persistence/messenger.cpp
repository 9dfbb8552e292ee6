/*
 * Backs Messenger. Every message text and caption is looked up in section Prompt of the loaded
 * LanguageDocument and handed to the presenter. The load functions replace that document, and they
 * emit languageChanged only after Load succeeds. ChangeLanguage and LoadLanguageFor record the
 * locale id, and LoadConfiguredLanguage records it through LoadLanguageFor. LoadLanguage does not
 * record one, so languageLcid then keeps the earlier id or the configured one.
 */
#include "persistence/messenger.h"

#include "persistence/datadirectory.h"
#include "persistence/inifile.h"
#include "persistence/languagefile.h"
#include "persistence/ledconfig.h"

namespace {

const QStringList PromptSection{QStringLiteral("Prompt")};

} // namespace

Messenger::Messenger(MessagePresenter presenter, QObject *parent)
    : QObject(parent), m_presenter(std::move(presenter))
{
}

MessageAnswer Messenger::Message(const QString &textKey, MessageStyle style, const QString &captionKey)
{
    // A key missing from the document yields empty text, which MessageText turns into NotShown.
    return MessageText(m_document.Text(PromptSection, textKey), style, captionKey);
}

MessageAnswer Messenger::MessageText(const QString &text, MessageStyle style, const QString &captionKey)
{
    // Checked before the call, since invoking an empty std::function throws.
    if (text.isEmpty() || !m_presenter)
        return MessageAnswer::NotShown;
    return m_presenter(text, Caption(captionKey), style);
}

MessageAnswer Messenger::MessageWithCaption(const QString &text, const QString &caption, MessageStyle style)
{
    if (text.isEmpty() || !m_presenter)
        return MessageAnswer::NotShown;
    return m_presenter(text, caption, style);
}

QString Messenger::Caption(const QString &captionKey) const
{
    const QString caption = m_document.Text(PromptSection, captionKey);
    return caption.isEmpty() ? QStringLiteral("提示") : caption;
}

QString Messenger::Text(const QStringList &sectionPath, const QString &key) const
{
    return m_document.Text(sectionPath, key);
}

QString Messenger::Text(const QString &sectionPath, const QString &key) const
{
    return m_document.Text(sectionPath, key);
}

bool Messenger::LoadLanguage(const QString &path)
{
    if (!m_document.Load(path))
        return false;
    emit languageChanged();
    return true;
}

bool Messenger::ChangeLanguage(int lcid)
{
    const QString path = LanguageFile(lcid, true, this);
    // An empty path means no file was found for lcid; the document, the configuration and
    // m_loadedLcid stay unchanged.
    if (path.isEmpty())
        return false;
    if (!m_document.Load(path)) {
        // The failed Load keeps the previous document, so this warning is worded in the language
        // still on show.
        Message(QStringLiteral("TheDefaultLanguageFileDoesNotExist"));
        return false;
    }
    // Written before the windows retitle, which read it (the tool bar captions).
    IniFile(ConfigPath()).WriteString(QStringLiteral("Language"), QStringLiteral("LCID"),
                                      QString::number(lcid));
    m_loadedLcid = lcid;
    emit languageChanged();
    return true;
}

bool Messenger::LoadConfiguredLanguage()
{
    const int configured = ConfiguredLcid();
    // The configured id comes first, then Simplified Chinese as the fallback; the first file that
    // loads wins.
    for (const int lcid : {configured, int(Lcid::SimplifiedChinese)}) {
        // Unlike ChangeLanguage, no warning is shown at start-up.
        const QString path = LanguageFile(lcid, false, nullptr);
        if (!path.isEmpty() && LoadLanguageFor(lcid, path))
            return true;
    }
    return false;
}

bool Messenger::LoadLanguageFor(int lcid, const QString &path)
{
    if (!m_document.Load(path))
        return false;
    m_loadedLcid = lcid;
    emit languageChanged();
    return true;
}

void Messenger::SetLookupObserver(LanguageDocument::LookupObserver observer)
{
    m_document.SetLookupObserver(std::move(observer));
}

int Messenger::languageLcid() const
{
    // A fresh LedConfig rereads the file on each call, falling back to its default LCID when the
    // key is absent.
    return m_loadedLcid.value_or(LedConfig().LanguageLcid());
}
