#pragma once

#include "model/screen.h"
#include "shell/screenparametercontrols.h"

#include <QDialog>
#include <QPointer>

#include <map>

class Messenger;
class ProjectDocument;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QToolButton;
class SerialPortList;
class ShellServices;
struct MaxScreenSize;

// The screen parameter dialog: adds and deletes screens, and sets each screen's
// card type, communication channel, scan mode, size in unit boards and polarities.
// It edits copies of the project's screens: additions and deletions reach the
// project at once, everything else when "保存设置" is pressed, and a changed size
// or colour count then clears the screen's programs after one question. Does not
// own the document, the messenger, the services or the port list; the
// communication windows run it modally.
// Formerly CSetScreenPDlg.
class ScreenParameterDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxListedScreens = 999;   // adding is refused beyond this many

    // The unit board size dialog runs through `services`.
    ScreenParameterDialog(ProjectDocument *document, Messenger *messenger, ShellServices &services,
                          const SerialPortList *ports, QWidget *parent = nullptr);
    ~ScreenParameterDialog() override;

    // The copy of the selected screen; null when nothing is selected.
    const Screen *selectedCopy() const;
    // The copy of the listed screen named `name`; null when none is listed.
    const Screen *copyOf(const QString &name) const;
    // Selects the listed screen named `name` and loads its copy; false when none is listed.
    bool SelectScreen(const QString &name);

    // The buttons' operations.
    void AddScreen();
    void DeleteScreen();
    // Saves every copy into its project screen and closes the dialog; false when the
    // operator declined clearing programs (the dialog then stays open).
    bool SaveSettings();
    void SearchSerialPorts();
    void EditBoardSize();

    // The controls, for tests.
    QListWidget *screenList() const { return m_controls.screenList; }
    QComboBox *cardList() const { return m_controls.cardList; }
    QComboBox *commModeList() const { return m_controls.commModeList; }
    QComboBox *portList() const { return m_controls.portList; }
    QComboBox *networkKindList() const { return m_controls.networkKindList; }
    QComboBox *scanModeList() const { return m_controls.scanModeList; }
    QSpinBox *acrossBox() const { return m_controls.acrossBox; }
    QSpinBox *downBox() const { return m_controls.downBox; }
    QComboBox *dataPolarityList() const { return m_controls.dataPolarityList; }
    QComboBox *oeList() const { return m_controls.oeList; }
    QLineEdit *widthField() const { return m_controls.widthField; }
    QLineEdit *heightField() const { return m_controls.heightField; }
    QLineEdit *hintField() const { return m_controls.hintField; }
    QLabel *boardSizeLabel() const { return m_controls.boardSizeLabel; }
    QToolButton *addButton() const { return m_controls.addButton; }
    QToolButton *deleteButton() const { return m_controls.deleteButton; }
    QPushButton *searchPortsButton() const { return m_controls.searchPortsButton; }
    QPushButton *boardSizeButton() const { return m_controls.boardSizeButton; }
    QPushButton *controllerAddressButton() const { return m_controls.controllerAddressButton; }
    QPushButton *serverAddressButton() const { return m_controls.serverAddressButton; }
    QPushButton *saveButton() const { return m_controls.saveButton; }
    QPushButton *exitButton() const { return m_controls.exitButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // "控制器IP配置" and "服务器IP配置" were pressed (WAN screens only).
    void controllerAddressRequested();
    void serverAddressRequested();

private:
    enum class Axis { Across, Down };

    void ConnectControls();
    void FillScreenList();
    void FillCardTypes();
    void FillSerialPorts();
    void LoadCopy();
    void FillCommModes();
    void ShowChannelControls();
    void FillScanModes();
    void ApplyScanMode(int scanMode);
    void RefillBoardCounts();
    void RefillBoardCount(Axis axis, const MaxScreenSize &maxSize);
    MaxScreenSize CurrentMaxSize() const;
    void UpdateHint();
    void SetField(QLineEdit *field, int valueDots);
    int FieldDots(const QLineEdit *field) const;
    int zoom() const;

    void OnScreenSelected(QListWidgetItem *item);
    void OnCardChanged();
    void OnCommModeChanged();
    void OnPortChanged();
    void OnNetworkKindChanged();
    void OnScanModeChanged();
    void OnBoardCountChanged(Axis axis);
    void OnFieldChanged(Axis axis);
    void OnPolarityChanged();

    QPointer<ProjectDocument> m_document;
    QPointer<Messenger> m_messenger;
    const SerialPortList *m_ports;
    ShellServices &m_services;
    QStringList m_scanModeNames;                         // ControllerScannings, read when opened
    std::map<const QListWidgetItem *, Screen> m_copies;
    Screen *m_copy = nullptr;                       // the selected copy
    int m_boardWidthDots = 32;                           // unit board of the copy's scan mode
    int m_boardHeightDots = 16;

    ScreenParameterControls m_controls;
};
