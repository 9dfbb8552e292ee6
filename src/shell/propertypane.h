#pragma once

#include "model/nodekind.h"

#include <QPointer>
#include <QStackedWidget>

#include <map>

class Messenger;
class ProjectDocument;

// The property pane: one page per node kind, showing the panel of the selected
// node's kind (propertypanels.h). Panels are made on first use and kept; a kind
// without a panel shows an empty page.
// Formerly CMyBottomView.
class PropertyPane : public QStackedWidget
{
    Q_OBJECT
public:
    PropertyPane(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    // Shows the panel of `kind` (-1: the empty page) and returns it.
    QWidget *ShowPanel(int kind);
    // The panel of `kind` when it has been made.
    QWidget *panel(int kind) const;
    // Shows the panel of the selected node's kind again.
    void Refresh();

signals:
    // A panel was made for `kind` (the main window connects to its signals).
    void panelCreated(int kind, QWidget *panel);

private:
    QPointer<ProjectDocument> m_document;
    QPointer<Messenger> m_messenger;
    QWidget *m_emptyPage;
    std::map<int, QWidget *> m_panels;
};
