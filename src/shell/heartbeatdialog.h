#pragma once

#include <QDialog>

class Messenger;
class QLineEdit;

// "设置心跳": asks for a device's heartbeat interval in seconds. OK takes only a
// value from 10 to 254 ("HeartBeatNumError" otherwise, and the dialog stays).
// Formerly CHeartbeatDlg.
class HeartbeatDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinSeconds = 10;
    static constexpr int MaxSeconds = 254;

    HeartbeatDialog(Messenger *messenger, int seconds, QWidget *parent = nullptr);

    int seconds() const { return m_seconds; }
    QLineEdit *secondsBox() const { return m_box; }

    void accept() override;

private:
    Messenger *m_messenger;
    QLineEdit *m_box;
    int m_seconds;
};
