#pragma once

#include "frames/controllersearchpackets.h"

#include <QDialog>

class Messenger;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The address dialog of the controller search: the IP address, subnet mask,
// gateway, WAN server address and port and the name to give one controller. An
// empty server address means LAN mode. OK is enabled only while every address is
// complete and the name fits the request (255 bytes of 8-bit text). Opened
// modally by the search window, 220 pixels right of where it would sit.
// Formerly CControllerIPDlg.
class ControllerAddressDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RightShiftPixels = 220;

    // Does not take ownership of `messenger` (null: the built-in texts).
    ControllerAddressDialog(const Messenger *messenger, const ControllerAddressing &initial, QWidget *parent = nullptr);

    // The settings the fields hold; meaningful while isComplete().
    ControllerAddressing settings() const;
    bool isComplete() const;

    QLineEdit *ipBox() const { return m_ip; }
    QLineEdit *maskBox() const { return m_mask; }
    QLineEdit *gatewayBox() const { return m_gateway; }
    QLineEdit *serverBox() const { return m_server; }
    QSpinBox *portBox() const { return m_port; }
    QLineEdit *nameBox() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void Retitle();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString Text(const char *key, const char *fallbackUtf8) const;
    void UpdateOk();

    const Messenger *m_messenger;
    bool m_placed = false;
    QLabel *m_labels[6] = {};
    QLineEdit *m_ip = nullptr;
    QLineEdit *m_mask = nullptr;
    QLineEdit *m_gateway = nullptr;
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
