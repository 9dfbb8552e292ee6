#pragma once

#include "model/item.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class TextItem;
class Messenger;
class ProjectDocument;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTextBlockFormat;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

// The editor windows of a text ("多行文本编辑窗口" and "单行文本编辑窗口"): a rich-text
// field with a tool row of New, Open and Save, font face, size in dots, colour, bold,
// italic, underline, strike-out, horizontal alignment, the text's vertical
// alignment and, for multi-line texts, the line spacing. Every change is saved into
// the text's RTF file and the text rendered again through the document, so its
// area is redrawn; the single-line editor removes every line break as it is made.
// Does not own the document, the messenger or the text; the text must stay alive
// while the editor is open (the panel closes the editor before deleting it).
class TextEditor : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinFontSize = 5;
    static constexpr int MaxFontSize = 300;
    static constexpr double MinLineSpacing = 0.5;
    static constexpr double MaxLineSpacing = 5.0;

    // `context` gives the screen's colour count (which colours the list offers).
    TextEditor(ProjectDocument *document, Messenger *messenger, const TextItem *text, const RenderContext &context,
               QWidget *parent = nullptr);

    const TextItem *text() const { return m_item; }

    // Labels from the language file (section MyBottomView/TextDlg and Common).
    void Retitle();
    // "新建": an empty text in the default face, size and colour.
    void NewDocument();
    // "打开": the RTF file chosen (through the chooser) becomes the text. False when
    // nothing was chosen or the file cannot be read.
    bool OpenDocument();
    // "保存": writes the text into its file; false (with FailedToSaveTheTextFile)
    // when it cannot be written.
    bool Save();
    // How Open asks for a file; the default shows a file dialog for RTF files.
    void SetFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    // The controls, for the tests' use.
    QTextEdit *textField() const { return m_text; }
    QComboBox *faceList() const { return m_face; }
    QSpinBox *sizeBox() const { return m_size; }
    QComboBox *colourList() const { return m_colour; }
    QToolButton *boldButton() const { return m_bold; }
    QToolButton *italicButton() const { return m_italic; }
    QToolButton *underlineButton() const { return m_underline; }
    QToolButton *strikeOutButton() const { return m_strikeOut; }
    // Horizontal alignment buttons: left, centre, right; vertical: top, centre, bottom.
    QToolButton *horizontalButton(int index) const;
    QToolButton *verticalButton(int index) const;
    // Null in the single-line editor.
    QDoubleSpinBox *lineSpacingField() const { return m_lineSpacing; }

private:
    void LoadText();
    void ShowCharFormat(const QTextCharFormat &format);
    void ShowBlockFormat(const QTextBlockFormat &format);
    void MergeCharFormat(const QTextCharFormat &format);
    void MergeBlockFormat(const QTextBlockFormat &format);
    // After any change of the text: breaks removed (single line), file written, text
    // rendered.
    void TextChanged();
    void RemoveLineBreaks();
    bool WriteFile();
    void RenderItem();
    // A Prompt message of the language file.
    void ShowPrompt(const QString &key) const;
    QTextCharFormat DefaultFormat() const;

    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    const TextItem *m_item;
    bool m_singleLine = false;
    bool m_reading = false;
    bool m_saveFailed = false;   // the last write failed and was reported
    std::function<QString()> m_chooseFile;

    QPushButton *m_new = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_save = nullptr;
    QComboBox *m_face = nullptr;
    QSpinBox *m_size = nullptr;
    QComboBox *m_colour = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QToolButton *m_strikeOut = nullptr;
    QButtonGroup *m_horizontal = nullptr;
    QButtonGroup *m_vertical = nullptr;
    QLabel *m_lineSpacingLabel = nullptr;
    QDoubleSpinBox *m_lineSpacing = nullptr;
    QTextEdit *m_text = nullptr;
};
