#include "shell/areapanel.h"

#include "model/projectdocument.h"

#include <QWidget>

RenderContext ScreenContextOf(const ProjectDocument &document, NodeId node)
{
    RenderContext context;
    if (const CScreenInfo *record = document.screen(document.ScreenOf(node))) {
        context.colors = record->Colors;
        context.pixels = record->Pixels;
    }
    return context;
}

void FollowDocument(QWidget *panel, ProjectDocument *document, const std::function<void()> &refresh,
                    const std::function<NodeId()> &areaNode, const std::function<void()> &leave)
{
    QObject::connect(document, &ProjectDocument::itemChanged, panel, refresh);
    QObject::connect(document, &ProjectDocument::areaChanged, panel, refresh);
    QObject::connect(document, &ProjectDocument::itemAdded, panel, refresh);
    QObject::connect(document, &ProjectDocument::screenChanged, panel, refresh);
    QObject::connect(document, &ProjectDocument::zoomChanged, panel, refresh);
    QObject::connect(document, &ProjectDocument::nodeAboutToBeRemoved, panel, [document, areaNode, leave](NodeId id) {
        const NodeId shown = areaNode();
        if (id == shown || document->ProgramOf(shown) == id || document->ScreenOf(shown) == id)
            leave();
    });
    QObject::connect(document, &ProjectDocument::projectCleared, panel, leave);
}
