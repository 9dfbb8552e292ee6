#pragma once

#include "model/nodekind.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Messenger;
class ProjectDocument;
class QLabel;
class QGroupBox;
struct Screen;

// The screen information panel of the property pane: the card type, the
// communication mode and the size, colours and estimated data size of the
// current screen. Read only; refreshed on every selection and screen change.
class ScreenInfoPanel : public QWidget
{
    Q_OBJECT
public:
    ScreenInfoPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    Q_INVOKABLE void Refresh();
    void Retitle();

    QString cardText() const;
    QString commModeText() const;
    QString attributesText() const;
    // Why the screen's programs cannot be sent as they are (too large for the card's
    // storage or for the format); empty when they fit.
    QString sizeWarning() const;

    // The attributes line: "%d*%d" in LED dots, the colour name, the size estimate
    // as "%.2fKB" (at most 1 MiB) or "%.2fMBytes", "/", the card storage and "MBytes".
    static QString AttributesText(int widthDots, int heightDots, const QString &colourName, qint64 sizeBytes,
                                  const QString &romSizeText);

private:
    QPointer<ProjectDocument> m_document;
    QPointer<Messenger> m_messenger;
    QGroupBox *m_group;
    QLabel *m_cardLabel;
    QLabel *m_commLabel;
    QLabel *m_attributesLabel;
    QLabel *m_cardValue;
    QLabel *m_commValue;
    QLabel *m_attributesValue;
};
