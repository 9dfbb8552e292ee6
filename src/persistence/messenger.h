#pragma once

#include "model/message.h"
#include "persistence/languagedocument.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Shows one message box and returns the button pressed. The editor passes a
// message box, the command-line tool a printer, tests a recorder.
using MessagePresenter =
    std::function<MessageAnswer(const QString &text, const QString &caption, MessageStyle style)>;

// The one message operation and the label lookup of the language file. Owns the
// loaded language document (replaced when the language changes) and shows
// messages through the injected presenter. The main window owns the Messenger;
// it is used from the user-interface thread only.
class Messenger : public QObject
{
    Q_OBJECT
public:
    explicit Messenger(MessagePresenter presenter = {}, QObject *parent = nullptr);

    void SetPresenter(MessagePresenter presenter) { m_presenter = std::move(presenter); }
    const LanguageDocument &document() const { return m_document; }

    // The text of `textKey` in section `Prompt`, captioned by the text of
    // `captionKey` in `Prompt` ("提示" when that is empty). Shows nothing and
    // returns NotShown when the text is empty (questions then count as declined)
    // or when there is no presenter.
    MessageAnswer Message(const QString &textKey, MessageStyle style = InformationBox,
                          const QString &captionKey = QStringLiteral("Prompt"));
    // The same for a text the caller composed already, e.g. a program name in
    // double quotes followed by a `Prompt` text.
    MessageAnswer MessageText(const QString &text, MessageStyle style = InformationBox,
                              const QString &captionKey = QStringLiteral("Prompt"));

    // A composed text under a caption of its own, for the few boxes whose caption is
    // a fixed text of the system rather than a Prompt key ("控制卡信息").
    MessageAnswer MessageWithCaption(const QString &text, const QString &caption, MessageStyle style = InformationBox);

    // The caption a message with `captionKey` would get.
    QString Caption(const QString &captionKey = QStringLiteral("Prompt")) const;

    // `LanguageText`: the key's text under the section path, empty when missing.
    QString Text(const QStringList &sectionPath, const QString &key) const;
    QString Text(const QString &sectionPath, const QString &key) const;

    // Parses `path` into the language document and emits languageChanged. When
    // the file cannot be parsed the previous document stays and nothing is emitted.
    bool LoadLanguage(const QString &path);

    // The language command: resolves the file for `lcid` (0: the system's
    // locale) with a warning and loads it; only then writes `LCID` of section
    // `Language` to the configuration file, so that the next start finds a
    // language too. Returns false when the file is missing or cannot be parsed;
    // the previous language and the configuration then stay as they were.
    bool ChangeLanguage(int lcid);

    // The start-up load: the file of the configured `LCID`, else (missing or
    // unreadable) the Chinese file, without a warning. False when neither loads;
    // the windows then keep their built-in texts.
    bool LoadConfiguredLanguage();

    // Loads `path` as the language of `lcid` without writing the configuration
    // (a language chosen for one run).
    bool LoadLanguageFor(int lcid, const QString &path);

    // The locale id whose file is loaded now as the Language menu chose it (0 for
    // the system's locale); nothing before a language has loaded through
    // ChangeLanguage or LoadConfiguredLanguage.
    std::optional<int> loadedLcid() const { return m_loadedLcid; }
    // The locale id of the language on show: the loaded one, else the configured `LCID`.
    int languageLcid() const;

    // Called with every key a window looks up and whether the loaded file has it;
    // the screenshot tool and the tests of the windows use it.
    void SetLookupObserver(LanguageDocument::LookupObserver observer);

signals:
    // A new language document is loaded: every window retitles itself.
    void languageChanged();

private:
    LanguageDocument m_document;
    MessagePresenter m_presenter;
    std::optional<int> m_loadedLcid;
};
