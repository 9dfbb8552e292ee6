#pragma once

#include "comm/gprsdevicetable.h"
#include "comm/gprssession.h"
#include "model/nodekind.h"

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

class ChangePasswordDialog;
class Messenger;
class ProjectDocument;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class ShellServices;

// The GPRS sending window: the account's devices with their state, signal, sending
// status and screen settings; the choice of the screen each device shows; and the
// commands that go to the checked devices through the relay session (controller
// and modem commands, programs with the project archive, firmware), besides adding
// and renaming devices, the account password and a device's stored program. It is
// the session's target while it is open. Created by the communication windows
// after a login and kept (hidden) until it exits.
// Formerly CGPRSDlg.
class GprsWindow : public QDialog, public GprsTarget
{
    Q_OBJECT
public:
    enum Column { NameColumn, StateColumn, ContentColumn, SignalColumn, SendStateColumn, CardColumn, WidthColumn,
                  HeightColumn, ScanColumn, RowOrderColumn, ColumnCount };

    // The pre-send check of a screen (the send commands'); shows why it failed.
    using SendCheck = std::function<bool(NodeId screenNode)>;
    // The screen data image of a screen; nothing (after saying why) on failure.
    using ImageBuilder = std::function<std::optional<QByteArray>(NodeId screenNode)>;

    // Does not take ownership of the session, the document, the messenger or the
    // services; its dialogs and the firmware file go through the services.
    GprsWindow(GprsSession &session, ProjectDocument &document, Messenger *messenger, ShellServices &services,
               QWidget *parent = nullptr);
    ~GprsWindow() override;

    void SetSendCheck(SendCheck check) { m_sendCheck = std::move(check); }
    void SetImageBuilder(ImageBuilder builder) { m_imageBuilder = std::move(builder); }

    // Asks the server for the device list; closes the window when the session is gone.
    void Refresh();
    // Send on a GPRS screen while the window exists: the GPRS
    // screens are read again and every row's choices replaced.
    void ReloadScreens();

    QTableWidget *list() const { return m_list; }
    QLabel *countLabel() const { return m_count; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    const GprsDeviceTable &table() const { return m_table; }
    const QStringList &screenNames() const { return m_screenNames; }
    bool secondaryPasswordGiven() const { return m_secondaryPasswordGiven; }
    QString cellText(int row, int column) const;
    // Checks or clears the box of a row, as a click would.
    void SetRowChecked(int row, bool checked);
    // The operator picks a screen in a row's drop-down.
    void ChooseContent(int row, const QString &screenName);

    // The menu commands.
    void SelectAll(bool checked);
    void Find();
    void SendControllerCommand(int commandId);
    void ReadModuleSettings();
    void ReadControllerVersion();
    void SetServerAddress();
    void SetHeartbeat();
    void RenameDevice();
    void AddDevice();
    void ChangePassword();
    void ViewProgram();
    void Upgrade(RelayUploadKind kind);
    void SendPrograms();
    void Exit();

    void RelayMessageReceived(const RelayMessage &message) override;
    void RelayConnectionLost() override;

signals:
    // The window exits: the communication windows destroy it.
    void exited();
    // A stored program was unpacked into the project folder: the project session loads it.
    void projectArchiveExtracted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void BuildMenus(class QMenuBar *bar);
    void ReadNames();
    void Retitle();
    void Redraw();
    void RedrawRow(int row);
    void ReportStatus(const QStringList &numbers, const QString &statusKeyOrText);
    bool RequireSecondaryPassword();
    int Run(QDialog &dialog);
    // After a dialog that was the session's target: the window is the target again;
    // false (and the window exits) when the session is gone meanwhile.
    bool TakeTargetBack();
    // The chosen devices, after clearing the sending status of the checked rows;
    // "PleaseSelectDTU" when `needed` and there is none.
    QStringList Chosen(bool needed);
    void SendText(const QStringList &numbers, const QByteArray &text);
    void StoreSettings(int row, const QString &settings);
    bool AcceptScreenSettings(int row, NodeId screenNode, const QString &settings);
    QString CardName(int number) const;
    QString ScanName(int number) const;
    void HandleDeviceList(const QByteArray &payload);
    void HandleControllerAnswer(const RelayMessage &message);
    void HandleStoredProgram(const QByteArray &payload);

    GprsSession &m_session;
    ProjectDocument &m_document;
    Messenger *m_messenger;
    ShellServices &m_services;
    GprsDeviceTable m_table;
    QStringList m_screenNames;
    QMap<int, QString> m_scanNames;
    QMap<int, QString> m_cardNames;
    QStringList m_signalTexts{QStringLiteral("极强"), QStringLiteral("强"), QStringLiteral("中等"), QStringLiteral("弱"),
                              QStringLiteral("极弱")};
    QStringList m_stateTexts{QStringLiteral("离线"), QStringLiteral("在线"), QStringLiteral("忙碌")};
    QStringList m_sendingTexts{QStringLiteral("命令已发送"), QStringLiteral("数据上传至服务器"), QStringLiteral("发送完成")};
    QString m_countPrefix = QStringLiteral("模块总数");
    QTableWidget *m_list = nullptr;
    QLabel *m_count = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_hideButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QMenu *m_menus[3] = {};   // System, Commands, Management
    ChangePasswordDialog *m_changePassword = nullptr;
    bool m_secondaryPasswordGiven = false;
    bool m_filling = false;
    SendCheck m_sendCheck;
    ImageBuilder m_imageBuilder;
};
