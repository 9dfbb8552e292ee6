#pragma once

#include "model/item.h"

#include <QDialog>
#include <QPointer>

class SubtitleItem;
class Messenger;
class ProjectDocument;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

// The subtitle editor ("字幕"): font face, size, colour, bold, italic, underline,
// strike-out, character spacing and the text of one subtitle. Every change is
// written through the document, re-renders the subtitle and so redraws its area.
// Does not own the document, the messenger or the subtitle; the subtitle must stay
// alive while the editor is open (the panel closes the editor before deleting it).
// Formerly CaptionEditor.
class SubtitleEditor : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinFontSize = 5;
    static constexpr int MaxFontSize = 300;

    // `context` gives the screen's colour count (which colours the list offers) and
    // the drawing colours.
    SubtitleEditor(ProjectDocument *document, Messenger *messenger, const SubtitleItem *caption,
                  const RenderContext &context, QWidget *parent = nullptr);

    const SubtitleItem *caption() const { return m_caption; }

    // Labels from the language file (section MyBottomView/CaptionDlg and Common).
    void Retitle();

    // The controls, for the panel's and the tests' use.
    QComboBox *faceList() const { return m_face; }
    QSpinBox *sizeBox() const { return m_size; }
    QComboBox *colourList() const { return m_colour; }
    QToolButton *boldButton() const { return m_bold; }
    QToolButton *italicButton() const { return m_italic; }
    QToolButton *underlineButton() const { return m_underline; }
    QToolButton *strikeOutButton() const { return m_strikeOut; }
    QSpinBox *spacingField() const { return m_spacing; }
    QPlainTextEdit *textField() const { return m_text; }

private:
    void ReadCaption();
    // Applies `edit` to the subtitle through the document, renders it and tells the
    // operator when the content has grown beyond what can be sent.
    template <typename Edit>
    void Change(Edit edit);

    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    const SubtitleItem *m_caption;
    bool m_reading = false;

    QComboBox *m_face = nullptr;
    QSpinBox *m_size = nullptr;
    QComboBox *m_colour = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QToolButton *m_strikeOut = nullptr;
    QLabel *m_spacingLabel = nullptr;
    QSpinBox *m_spacing = nullptr;
    QPlainTextEdit *m_text = nullptr;
};
