#pragma once

#include "model/nodekind.h"
#include "model/layoutediting.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class Item;
class Messenger;
class ProjectDocument;
class QLabel;
class QToolButton;
struct Area;

// The zoom and alignment bar under the preview pane: changes the layout zoom,
// pushes the selected area against its neighbours, pages through the selected
// item's content and adjusts the vertical stretch and offset of text items. Every
// button acts on the area of the tree's selected node and does nothing without one
// or while the bar is disabled (the preview runs). The main window owns it; it
// does not own the document or the messenger.
// Formerly CMyControlView.
class ControlBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BarHeightPixels = 49;
    // The buttons, numbered as their controls.
    enum Button : int {
        PreviousPage = 1000,
        NextPage = 1001,
        ZoomIn = 1002,
        ZoomOut = 1003,
        Restore = 1004,
        AlignTop = 1005,
        AlignBottom = 1006,
        AlignLeft = 1007,
        AlignRight = 1008,
        Stretch = 1009,
        Compress = 1010,
        MoveUp = 1011,
        MoveDown = 1012,
        ZoomFit = 1013,
    };

    ControlBar(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    QToolButton *button(Button id) const;
    QString pageCounterText() const;
    QString zoomText() const;
    // Where the fit button asks for the largest zoom at which the screen fits the
    // preview pane.
    void SetFittingZoomProvider(std::function<int()> provider) { m_fittingZoom = std::move(provider); }
    QString stretchText() const;
    QString offsetText() const;
    // Tool tips from section ControlView of the language file.
    void Retitle();

    // The actions of the buttons.
    void ChangeZoom(int newZoom);
    void FitZoom();
    void Align(LayoutEditing::Alignment alignment);
    void StepPage(int delta);                 // -1 上一屏, +1 下一屏
    void ChangeStretch(int deltaDots);        // 拉伸 +2, 压缩 -2
    void ChangeOffset(int deltaDots);         // 上移 -1, 下移 +1

public slots:
    // The page label: "0/0".
    void ResetPageCounter();
    // The page label for the selected item of the area of `areaNode`.
    void ShowAreaPage(NodeId areaNode);
    // The page label for `item`.
    void ShowItemPage(const Item *item);
    // The stretch and offset labels for the selected item of `areaNode`'s area
    // (0 and 0 for other kinds or without a selected item).
    void ShowStretchAndOffset(NodeId areaNode);

private:
    QToolButton *AddButton(Button id, const char *builtInTip, const char *languageKey);
    // The area of the tree's selected node when it belongs to the current program;
    // null otherwise and while the bar is disabled.
    const Area *SelectedArea() const;
    // The selected item of that area when it is a subtitle, text, picture or table.
    const Item *SelectedTextItem() const;

    QPointer<ProjectDocument> m_document;
    QPointer<Messenger> m_messenger;
    std::map<int, QToolButton *> m_buttons;
    std::map<int, QByteArray> m_languageKeys;
    std::map<int, QString> m_builtInTips;
    QLabel *m_pageCounter = nullptr;
    QLabel *m_zoom = nullptr;
    std::function<int()> m_fittingZoom;
    QLabel *m_stretch = nullptr;
    QLabel *m_offset = nullptr;
};
