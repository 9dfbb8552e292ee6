#pragma once

#include "model/item.h"

#include <QWidget>

class Messenger;
class QComboBox;
class QSpinBox;
class QToolButton;

// The font row of the clock-like panels: the face list (installed faces), the size
// box (5 to 300 dots, the height is the number chosen) and the bold, italic and
// underline buttons. Shows a font record and reports the operator's changes as the
// whole changed record. Owned by its panel.
class FontControls : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinFontSize = 5;
    static constexpr int MaxFontSize = 300;

    explicit FontControls(QWidget *parent = nullptr);

    // Shows `font` without reporting a change. A face that is not installed is listed
    // at the top, so showing it changes nothing.
    void ShowFont(const FontRecord &font);
    const FontRecord &shownFont() const { return m_font; }
    // Tool tips from the language file (section MyBottomView/Common).
    void Retitle(const Messenger &messenger);

    QComboBox *faceList() const { return m_face; }
    QSpinBox *sizeBox() const { return m_size; }
    QToolButton *boldButton() const { return m_bold; }
    QToolButton *italicButton() const { return m_italic; }
    QToolButton *underlineButton() const { return m_underline; }

signals:
    // The operator changed the face, size, weight, slant or underline.
    void fontChanged(const FontRecord &font);

private:
    template <typename Edit>
    void Change(Edit edit);

    FontRecord m_font;
    bool m_showing = false;
    QComboBox *m_face;
    QSpinBox *m_size;
    QToolButton *m_bold;
    QToolButton *m_italic;
    QToolButton *m_underline;
};
