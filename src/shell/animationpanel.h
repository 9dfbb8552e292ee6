#pragma once

#include "shell/areapanel.h"

#include <functional>

class AnimationItem;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The property panel of an animation area (dialog 410): position and size of the
// area, the GIF's path with "......" to choose one, the current frame (the frame the
// page buttons and the preview last drew) and the total frames, the residence time
// per frame, colour negate ("Invert") and the area border (AreaPanel). The property
// pane owns it; it does not own the document or the messenger.
class AnimationPanel : public AreaPanel
{
    Q_OBJECT
public:
    // Asks the operator for a GIF; an empty text when cancelled. Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent)>;

    AnimationPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    void Refresh() override;
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // The "......" button.
    void ChooseWithDialog();
    // Takes the GIF at `path` (used where it lies): a path that does not exist is
    // ignored; a file that is no readable GIF is refused with FalidToLoadBitmap and
    // changes nothing. Otherwise the selected item (a new one when the area has none)
    // shows it from frame 1. True when taken.
    bool ChooseAnimation(const QString &path);

    void OpenContentEditor() override { ChooseWithDialog(); }

    QLineEdit *pathField() const { return m_path; }
    QPushButton *fileButton() const { return m_fileButton; }
    QLabel *currentFrameLabel() const { return m_currentFrame; }
    QLabel *totalFramesLabel() const { return m_totalFrames; }
    QSpinBox *residenceTimeField() const { return m_residenceTime; }
    QCheckBox *negateBox() const { return m_negate; }

protected:
    // Labels from sections MyBottomView/AnimationDlg and ImageDlg of the language file.
    void RetitleControls(const Messenger &messenger) override;

private:
    const AnimationItem *SelectedAnimation() const;

    FileChooser m_chooser;

    QGroupBox *m_fileBox = nullptr;
    QLabel *m_pathLabel = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_fileButton = nullptr;
    QLabel *m_currentFrameLabel = nullptr;
    QLabel *m_currentFrame = nullptr;
    QLabel *m_totalFramesLabel = nullptr;
    QLabel *m_totalFrames = nullptr;
    QLabel *m_residenceTimeLabel = nullptr;
    QSpinBox *m_residenceTime = nullptr;
    QCheckBox *m_negate = nullptr;
};
