/*
 * Shows two spin fields filled from the configuration's unit board width and height for one scan
 * mode. On OK it writes the edited pair back for the same scan mode and closes only when that
 * write succeeds.
 */
#include "shell/boardsizedialog.h"

#include "persistence/ledconfig.h"
#include "shell/settingtext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Passes the CustomWHDlg section, the key and the built-in Chinese text to LanguageTextOr.
QString DialogText(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    return LanguageTextOr(messenger, QStringLiteral("CustomWHDlg"), key, fallbackUtf8);
}

QSpinBox *DotsField(int valueDots, QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    // A configured value outside 0 to 65535 is clamped into this range by QSpinBox. Zero stays
    // accepted here and is turned away only at OK.
    field->setRange(0, 65535);
    field->setValue(valueDots);
    return field;
}

} // namespace

BoardSizeDialog::BoardSizeDialog(int scanMode, Messenger *messenger, QWidget *parent) : QDialog(parent), m_scanMode(scanMode)
{
    setWindowTitle(DialogText(messenger, "Title", "单元板尺寸"));
    // A freshly built LedConfig supplies the starting values, and accept builds another one to
    // write them.
    const LedConfig config;
    m_width = DotsField(config.PerWidthDots(scanMode), this);
    m_height = DotsField(config.PerHeightDots(scanMode), this);
    auto *form = new QFormLayout;
    form->addRow(DialogText(messenger, "PerWidth", "单元板宽度"), m_width);
    form->addRow(DialogText(messenger, "PerHeight", "单元板高度"), m_height);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogText(messenger, "OK", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(DialogText(messenger, "CANCEL", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void BoardSizeDialog::accept()
{
    // The scan mode stored at construction picks the section, so the dialog always writes the mode
    // it was opened for.
    if (!LedConfig().WriteUnitBoardSize(m_scanMode, m_width->value(), m_height->value()))
        return;   // a zero size (or an unwritable file) keeps the dialog open
    QDialog::accept();
}
