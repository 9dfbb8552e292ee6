#include "persistence/messenger.h"

#include "persistence/datadirectory.h"
#include "persistence/inifile.h"
#include "persistence/languagefile.h"

namespace {

const QStringList PromptSection{QStringLiteral("Prompt")};

} // namespace

Messenger::Messenger(MessagePresenter presenter, QObject *parent)
    : QObject(parent), m_presenter(std::move(presenter))
{
}

MessageAnswer Messenger::Message(const QString &textKey, MessageStyle style, const QString &captionKey)
{
    return MessageText(m_document.Text(PromptSection, textKey), style, captionKey);
}

MessageAnswer Messenger::MessageText(const QString &text, MessageStyle style, const QString &captionKey)
{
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
    IniFile(ConfigPath()).WriteString(QStringLiteral("Language"), QStringLiteral("LCID"),
                                      QString::number(lcid));
    const QString path = LanguageFile(lcid, true, this);
    return !path.isEmpty() && LoadLanguage(path);
}
