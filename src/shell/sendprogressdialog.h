#pragma once

#include "comm/transferprogress.h"

#include <QDialog>

class Messenger;
class QLabel;
class QProgressBar;
class QPushButton;

// Tells the operator what a send or a controller command is doing while it runs:
// the step in words ("Connecting to COM1 (/dev/ttyS0)", "Sending packet 12 of 61",
// "Waiting for the controller"), the progress bar of a transfer (0-50) and a Cancel
// button. Not modal (unless a modal window is open when it is shown): the main
// window owns it, shows it for every operation and hides it when the operation has
// ended; Cancel only asks (cancelRequested()).
class SendProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SendProgressDialog(const Messenger *messenger, QWidget *parent = nullptr);

    // Starts over for a transfer (`transfer`: with the progress bar) or a command
    // to `target` (ControllerChannel::target()), and shows the dialog.
    void Begin(bool transfer, const QString &target);
    void ShowStep(const TransferStep &step);
    void ShowPosition(int position);

    QString stepText() const;
    QLabel *stepLabel() const { return m_step; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();

protected:
    // Closing the dialog while the operation runs asks to cancel it.
    void reject() override;

private:
    QString Text(const char *key, const char *fallback) const;
    void RequestCancel();

    const Messenger *m_messenger;
    QString m_target;
    QLabel *m_step = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
};
