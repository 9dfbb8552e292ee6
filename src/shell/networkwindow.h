#pragma once

#include "wan/wanserver.h"
#include "model/nodekind.h"

#include <QDialog>

#include <functional>
#include <optional>

class Messenger;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;
class SendCommands;
class ShellServices;

// "网络发送": the devices of the WAN server (those in the register and those that
// registered since), with their online state, the screen each is to receive and
// its send status. Sends the checked devices their screens (one image build per
// distinct screen), the controller commands, a heartbeat interval and firmware;
// renames and deletes devices. Follows the server's notifications while open.
// Formerly CNetworkDlg.
class NetworkWindow : public QDialog
{
    Q_OBJECT
public:
    enum Column { NameColumn, StateColumn, ContentColumn, StatusColumn, ColumnCount };
    enum Command {
        Exit, TimeCalibration, Brightness, PowerOn, PowerOff, TimedSwitch, DotFrequency, Rename, Upgrade,
        Heartbeat, CommandCount
    };
    // Asks for a device's new name (the rename dialog); nothing when cancelled.
    // Tests replace it.
    using NameAsker = std::function<std::optional<QString>(const QString &sn, const QString &oldName)>;

    // The commands' frames and the images come from `sending`, the dialogs and the
    // firmware file go through `services`. Does not take ownership of them or of
    // `server`; all outlive the window.
    NetworkWindow(SendCommands &sending, ShellServices &services, WanServer *server, QWidget *parent = nullptr);

    QTableWidget *deviceList() const { return m_list; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *exitButton() const { return m_exit; }
    QLabel *countLabel() const { return m_count; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QMenu *contextMenu() const { return m_context; }
    QAction *action(Command command) const { return m_actions[command]; }
    const QStringList &screenNames() const { return m_screenNames; }
    void SetNameAsker(NameAsker asker) { m_nameAsker = std::move(asker); }

    // The row of `sn`, -1 when it has none.
    int RowOf(const QString &sn) const;
    QString SnOfRow(int row) const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // The send content chosen in a row.
    QString ContentOf(int row) const;
    void SetContent(int row, const QString &screenName);

    void FillList();
    void SelectAll(bool checked);
    void Send();
    void RunCommand(Command command);
    void SetHeartbeat();
    void UpgradeFirmware();
    void RenameDevice();
    void DeleteSelected();

private:
    void BuildMenus();
    void Retitle();
    void ShowDevice(const WanDeviceInfo &device);
    void ShowStatus(const QString &sn, const QString &status);
    void UpdateCount();
    std::vector<int> CheckedRows() const;
    // The checked devices that are online and free, for a job.
    std::vector<QString> ReadyDevices() const;
    QString Text(const char *key, const char *fallback) const;

    SendCommands &m_sending;
    ShellServices &m_services;
    Messenger *m_messenger;
    WanServer *m_server;
    QStringList m_screenNames;
    QString m_onlineText;
    QString m_offlineText;
    QString m_countText;
    QMenuBar *m_menuBar;
    QMenu *m_context;
    QAction *m_actions[CommandCount] = {};
    QAction *m_contextSend = nullptr;
    QAction *m_contextDelete = nullptr;
    QTableWidget *m_list;
    QCheckBox *m_selectAll;
    QPushButton *m_refresh;
    QPushButton *m_send;
    QPushButton *m_exit;
    QLabel *m_count;
    NameAsker m_nameAsker;
};
