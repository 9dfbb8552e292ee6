#pragma once

#include "model/nodekind.h"
#include "model/layoutediting.h"
#include "effects/areaframedrawer.h"
#include "effects/borderanimator.h"
#include "shell/recttracker.h"
#include "shell/previewplayer.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <unordered_map>

struct Area;
struct Program;
class AreaPanel;
class Messenger;
class ProjectDocument;
class QMenu;

// The LED screen window: a black window of the current screen's size (display
// units) showing the areas of the document's current program. Owns the program
// border animator and one frame drawer per area; paints through LedScreenPainter.
// Hosted by the preview pane (PreviewPane). Does not own the document.
// Formerly CLedScreenDlg.
class LedScreenWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LedScreenWindow(ProjectDocument *document, QWidget *parent = nullptr);

    void setDocument(ProjectDocument *document);

    // The window's client rectangle in display units (the area construction uses it).
    Rect clientRect() const { return Rect{0, 0, width(), height()}; }
    // The window size in LED dots (size ÷ zoom).
    QSize sizeDots() const;

    // Prepares the border animator for the current program when it shows its
    // border; false otherwise (the border is then not painted).
    bool PrepareBorder();
    void StopBorder() { m_border.Stop(); }
    const BorderAnimator &borderAnimator() const { return m_border; }
    // The screen data builder cuts the border patterns from this animator and puts
    // its state back afterwards.
    BorderAnimator &borderAnimator() { return m_border; }

    // The preview flag; mouse editing and the static painting respect it.
    bool previewing() const { return m_previewing; }
    // Starts or stops the preview of the current program.
    void SetPreviewing(bool previewing);

    // Plays the current program: the border timer when it shows its border, one
    // timer per area and the frame timer when an area has its frame on.
    void StartPreview();
    // Stops every timer, puts the border and the area frames back to their start
    // and shows each area's selected item again (the preview played copies).
    void StopPreview();

    // The timer handlers, callable without real time: one border tick, one frame
    // tick and one tick of area `index` of the player.
    void BorderTick();
    void AreaFramesTick();
    void AreaTick(int index);

    const PreviewPlayer &player() const { return m_player; }
    const RectTracker &tracker() const { return m_tracker; }
    // The client rectangle less the border bands at the top and the bottom when the
    // current program shows its border: where areas may go.
    Rect AreaLimit() const;
    // What the preview shows now; null outside preview.
    const QImage &PreviewImage() const { return m_previewImage; }
    // The interval of the running Qt timer of a preview timer id, 0 when none runs.
    int TimerIntervalMs(int previewTimerId) const;

    // What the window shows now, as an image of its size.
    QImage RenderImage();

    // The area panel of a kind when the property pane has made it, else null: the
    // arrow keys and the double click go through it.
    using AreaPanelLookup = std::function<AreaPanel *(int kind)>;
    void SetAreaPanelLookup(AreaPanelLookup lookup) { m_panelLookup = std::move(lookup); }
    // The texts of the context menu come from `messenger`'s language; not owned.
    void SetMessenger(const Messenger *messenger) { m_messenger = messenger; }
    // Shows a context menu at a global position and returns the chosen entry (null:
    // none). Tests replace it to look at the menu and choose.
    using MenuRunner = std::function<QAction *(QMenu &menu, QPoint globalPos)>;
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

    // The context menu commands, numbered as the menu entries.
    enum ExpansionCommandId : int {
        ExpandUp = 32803,
        ExpandDown = 32804,
        ExpandLeft = 32805,
        ExpandRight = 32806,
        ExpandUpDown = 32807,
        ExpandLeftRight = 32808,
        ExpandAllSides = 32809,
    };
    // The "扩大复制" menu for an area of `kind`, in the language of `messenger`
    // (built-in Chinese without one); false (and an empty menu) for kinds without
    // one (timing, lunar calendar). Each entry's data is its command id.
    static bool FillExpansionMenu(QMenu &menu, int kind, const Messenger *messenger = nullptr);
    // Runs an expansion command on the area of the tree's selected node.
    void Expand(int commandId);

signals:
    // The Delete key on the selected area: the tree asks and deletes it.
    void deleteRequested();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnAreaChanged(const Area *area);
    void OnProgramChanged(NodeId programNode);
    void ForgetDrawers();
    AreaFrameDrawer *DrawerFor(const Area *area);
    void StartPreviewTimer(int previewTimerId, int intervalMs);
    void StopPreviewTimer(int previewTimerId);
    void PaintPreviewArea(int index, bool moveFrame);
    const Program *CurrentProgramInfo() const;
    void AfterDrag(const Area *area, const Rect &before, const Rect &after);
    void ShowContextMenu(QPoint point, QPoint globalPos);
    // The panel of the tree's selected node when it is an area of the current program.
    AreaPanel *SelectedAreaPanel() const;

    QPointer<ProjectDocument> m_document;
    BorderAnimator m_border;
    const Program *m_borderProgram = nullptr;   // what m_border was prepared for
    QSize m_borderSize;
    int m_borderZoom = 0;
    std::unordered_map<const Area *, AreaFrameDrawer> m_frameDrawers;
    bool m_previewing = false;
    PreviewPlayer m_player;
    QImage m_previewImage;                    // what the window shows while previewing
    std::map<int, int> m_qtTimers;            // preview timer id -> Qt timer id
    std::map<int, int> m_timerIntervals;      // preview timer id -> interval in ms
    bool m_areaFramesAnimated = false;
    RectTracker m_tracker;
    const Area *m_trackedArea = nullptr;   // the area being dragged
    Rect m_rectBeforeDrag;
    AreaPanelLookup m_panelLookup;
    const Messenger *m_messenger = nullptr;
    MenuRunner m_menuRunner;
};
