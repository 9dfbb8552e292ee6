#pragma once

#include "comm/gprssession.h"

#include <QDialog>

class Messenger;
class QLabel;
class QLineEdit;

// Asks for a device number and a name, to add a device, or for a new name of a
// given device (rename), or for a server address and port (address mode). Given a
// session, a rename goes to the relay server while the dialog waits: it is the
// session's target while open and gives the previous target back when it goes.
// Formerly CAddDeviceDlg.
class DeviceDialog : public QDialog, public GprsTarget
{
    Q_OBJECT
public:
    enum class Use { Add, Rename, Address };

    // Rename: `number` and `oldName` of the device. Does not take ownership of `session`.
    DeviceDialog(Use use, Messenger *messenger, const QString &number = QString(), const QString &oldName = QString(),
                  QWidget *parent = nullptr, GprsSession *session = nullptr);
    ~DeviceDialog() override;

    // After OK: the number (address mode: the address "%d.%d.%d.%d") and the name
    // (address mode: the port); the number when the name was left empty.
    QString number() const { return m_number; }
    QString name() const { return m_name; }
    // A rename through the relay: the server's answer, 1 when it stored the name.
    quint8 resultByte() const { return m_result; }
    QLineEdit *numberEdit() const { return m_numberEdit; }
    QLineEdit *nameEdit() const { return m_nameEdit; }

    void accept() override;

    void RelayMessageReceived(const RelayMessage &message) override;
    void RelayConnectionLost() override;

private:
    Use m_use;
    Messenger *m_messenger;
    GprsSession *m_session;
    GprsTarget *m_previousTarget = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QString m_number;
    QString m_name;
    quint8 m_result = 0;
};
