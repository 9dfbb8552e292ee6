#pragma once

#include "items/itemfactory.h"
#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"

#include <QStringList>

#include <initializer_list>
#include <memory>

// For the area panels tested without the main window: a one-colour 128 x 32 screen
// with one program at zoom 1, the item kinds of the editor, the shipped Chinese
// language file and every message recorded, media files deleted as the editor
// deletes them; areas on demand, or one area of `kind`.
struct AreaPanelFixture
{
    QStringList shownTexts;   // texts shown through the messenger
    std::unique_ptr<ProjectDocument> document;
    Messenger messenger;
    NodeId programNode = NoNode;
    NodeId areaNode = NoNode;

    AreaPanelFixture()
    {
        ModelHost host;
        host.createItem = [](int type) { return CreateItem(type); };
        host.deleteMediaFiles = [](const Item &item) { return MediaFiles::Remove(item.text); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        messenger.SetPresenter([this](const QString &text, const QString &, MessageStyle) {
            shownTexts << text;
            return MessageAnswer::Ok;
        });
        messenger.LoadLanguage(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/Chinese.xml"));

        auto screen = std::make_unique<Screen>();
        screen->Width = 128;
        screen->Height = 32;
        const NodeId screenNode = document->AppendScreen(std::move(screen));
        programNode = document->AppendProgram(screenNode, std::make_unique<Program>());
    }
    AreaPanelFixture(int kind, const Rect &rectDots) : AreaPanelFixture() { areaNode = MakeArea(kind, rectDots); }

    // A new area of `kind` in the program.
    NodeId MakeArea(int kind, const Rect &rectDots)
    {
        auto record = std::make_unique<Area>(kind);
        record->rect = rectDots;
        return document->AppendArea(programNode, std::move(record));
    }
    const Area *area() const { return document->area(areaNode); }
    // The text field of each item of the area (a subtitle's text, a file's path).
    QStringList ItemTexts() const
    {
        QStringList texts;
        for (const auto &info : area()->Infos)
            texts << info->text;
        return texts;
    }
    // The texts the shipped language shows for these Prompt keys.
    QStringList PromptTexts(std::initializer_list<const char *> promptKeys) const
    {
        QStringList texts;
        for (const char *key : promptKeys)
            texts << messenger.Text(QStringLiteral("Prompt"), QString::fromLatin1(key));
        return texts;
    }
    // True when the messenger showed the text of `promptKey`.
    bool Shown(const char *promptKey) const
    {
        return shownTexts.contains(messenger.Text(QStringLiteral("Prompt"), QString::fromLatin1(promptKey)));
    }
};
