/*
 * Shows what a running send or controller command is doing: a step text in a label, a 0-50
 * position bar for transfers and a Cancel button that only asks for cancellation. Begin resets the
 * texts, bar and button for a new operation and shows the dialog. ShowStep and ShowPosition then
 * follow the operation's reports. The Cancel button's enabled state also serves as the cancelling
 * flag: RequestCancel clears it, ShowStep then ignores steps, and only Begin sets it again.
 */
#include "shell/sendprogressdialog.h"

#include "persistence/messenger.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

SendProgressDialog::SendProgressDialog(const Messenger *messenger, QWidget *parent)
    : QDialog(parent), m_messenger(messenger)
{
    setObjectName(QStringLiteral("sendProgressDialog"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("step"));
    m_step->setMinimumWidth(360);
    m_step->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 50);
    m_progress->setTextVisible(false);
    auto *buttons = new QDialogButtonBox(this);
    // The label stays empty here because Begin sets it from the language on every operation.
    m_cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_cancel, &QPushButton::clicked, this, &SendProgressDialog::RequestCancel);
    layout->addWidget(m_step);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
}

QString SendProgressDialog::Text(const char *key, const char *fallback) const
{
    // An empty translation or a missing messenger falls back to the built-in text, so a label is
    // never left blank.
    const QString text = m_messenger ? m_messenger->Text(QStringLiteral("SendProgress"), QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

void SendProgressDialog::Begin(bool transfer, const QString &target)
{
    m_target = target;
    setWindowTitle(transfer ? Text("Title", "Sending") : Text("CommandTitle", "Controller command"));
    m_cancel->setText(Text("Cancel", "Cancel"));
    // Re-enabling Cancel ends the cancelling state of a previous operation; without it ShowStep
    // would keep ignoring every step.
    m_cancel->setEnabled(true);
    m_progress->setVisible(transfer);
    m_progress->setValue(0);
    // This must come after Cancel is re-enabled, or ShowStep would return early and leave the old
    // "Cancelling..." text.
    ShowStep({});
    // Over a modal window (the WiFi window) the dialog must be modal itself, or its
    // Cancel could not be pressed.
    if (!isVisible())
        setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
    // show and raise also run when the dialog is already visible, so a second Begin brings it back
    // to the front.
    show();
    raise();
}

void SendProgressDialog::ShowStep(const TransferStep &step)
{
    if (!m_cancel->isEnabled())
        return;   // cancelling: steps still queued do not matter any more
    switch (step.stage) {
    case TransferStep::Stage::Connecting:
        m_step->setText(Text("Connecting", "Connecting to %1").arg(m_target));
        break;
    case TransferStep::Stage::WaitingForController:
        m_step->setText(Text("WaitingForController", "Waiting for the controller"));
        break;
    case TransferStep::Stage::SendingPacket:
        m_step->setText(Text("SendingPacket", "Sending packet %1 of %2").arg(step.packet).arg(step.packetCount));
        break;
    }
}

void SendProgressDialog::ShowPosition(int position)
{
    // The value is passed straight through, so callers report positions on the 0-50 scale set in
    // the constructor.
    m_progress->setValue(position);
}

QString SendProgressDialog::stepText() const
{
    return m_step->text();
}

void SendProgressDialog::reject()
{
    // QDialog::reject is not called, so Escape or closing the window leaves the dialog open until
    // its owner hides it.
    RequestCancel();
}

void SendProgressDialog::RequestCancel()
{
    // A second press, or Escape after Cancel, emits nothing, so cancelRequested fires at most once
    // per Begin.
    if (!m_cancel->isEnabled())
        return;
    m_cancel->setEnabled(false);
    m_step->setText(Text("Cancelling", "Cancelling..."));
    emit cancelRequested();
}
