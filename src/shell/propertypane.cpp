/*
 * A stacked widget that shows one panel per node kind and follows the document's selection and
 * project clears through Refresh. Panels are built on first use from PropertyPanelFactoryFor, kept
 * in m_panels, added as pages and announced by panelCreated. A negative kind, a kind without a
 * factory, a factory that returns null, or no document leads to the empty page.
 */
#include "shell/propertypane.h"

#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/propertypanels.h"

#include <QMetaObject>

PropertyPane::PropertyPane(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QStackedWidget(parent)
    , m_document(document)
    , m_messenger(messenger)
    , m_emptyPage(new QWidget(this))
{
    setObjectName(QStringLiteral("propertyPane"));
    m_emptyPage->setObjectName(QStringLiteral("emptyPanel"));
    addWidget(m_emptyPage);
    connect(document, &ProjectDocument::selectionChanged, this, [this] { Refresh(); });
    connect(document, &ProjectDocument::projectCleared, this, [this] { Refresh(); });
}

QWidget *PropertyPane::panel(int kind) const
{
    const auto found = m_panels.find(kind);
    return found == m_panels.end() ? nullptr : found->second;
}

QWidget *PropertyPane::ShowPanel(int kind)
{
    QWidget *shown = panel(kind);
    if (!shown && kind >= 0) {
        if (const PropertyPanelFactory factory = PropertyPanelFactoryFor(kind)) {
            shown = factory(m_document, m_messenger, this);
            if (shown) {
                m_panels[kind] = shown;
                addWidget(shown);
                emit panelCreated(kind, shown);
            }
        }
    }
    if (!shown)
        shown = m_emptyPage;
    setCurrentWidget(shown);
    // Found by signature, so a panel without Refresh() is simply shown.
    if (shown != m_emptyPage && shown->metaObject()->indexOfMethod("Refresh()") >= 0)
        QMetaObject::invokeMethod(shown, "Refresh");
    return shown;
}

void PropertyPane::Refresh()
{
    // -1 is passed when there is no document.
    ShowPanel(m_document ? m_document->kind(m_document->selectedNode()) : -1);
}
