#pragma once

#include <QPointer>
#include <QScrollArea>

class LedScreenWindow;
class ProjectDocument;

// The preview pane: a grey scrolling pane that holds the LED screen window at the
// current screen's size, centred where it fits (showviewlayout.h).
// Formerly CMyShowView.
class PreviewPane : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr QRgb BackgroundColour = 0xFFC7C7C7;   // (199, 199, 199)

    explicit PreviewPane(ProjectDocument *document, QWidget *parent = nullptr);

    LedScreenWindow *ledScreen() const { return m_ledScreen; }
    // Sizes and places the LED screen window for the current screen.
    void Refresh();
    // The largest layout zoom at which the current screen fits the pane.
    int fittingZoom() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ProjectDocument> m_document;
    QWidget *m_canvas;
    LedScreenWindow *m_ledScreen;
};
