#pragma once

#include "model/nodekind.h"
#include "shell/effects/areaframedrawer.h"
#include "shell/effects/borderanimator.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

struct CArea;
struct CProgramInfo;
class ProjectDocument;

// The LED screen window: a black window of the current screen's size (display
// units) showing the areas of the document's current program. Owns the program
// border animator and one frame drawer per area; paints through LedScreenPainter.
// Hosted by the preview pane (CMyShowView). Does not own the document.
class CLedScreenDlg : public QWidget
{
    Q_OBJECT
public:
    explicit CLedScreenDlg(ProjectDocument *document, QWidget *parent = nullptr);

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
    void SetPreviewing(bool previewing) { m_previewing = previewing; }

    // What the window shows now, as an image of its size.
    QImage RenderImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnAreaChanged(CArea *area);
    void OnProgramChanged(NodeId programNode);
    void ForgetDrawers();
    const AreaFrameDrawer *DrawerFor(const CArea *area);

    QPointer<ProjectDocument> m_document;
    BorderAnimator m_border;
    const CProgramInfo *m_borderProgram = nullptr;   // what m_border was prepared for
    QSize m_borderSize;
    int m_borderZoom = 0;
    std::unordered_map<const CArea *, AreaFrameDrawer> m_frameDrawers;
    bool m_previewing = false;
};
