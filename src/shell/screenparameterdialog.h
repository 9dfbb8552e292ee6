#pragma once

#include "model/screen.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>

class Messenger;
class ProjectDocument;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QToolButton;
class SerialPortList;
struct MaxScreenSize;

// The screen parameter dialog: adds and deletes screens, and sets each screen's
// card type, communication channel, scan mode, size in unit boards and polarities.
// It edits copies of the project's screens: additions and deletions reach the
// project at once, everything else when "保存设置" is pressed, and a changed size
// or colour count then clears the screen's programs after one question. Does not
// own the document, the messenger or the port list; the main window runs it modally.
// Formerly CSetScreenPDlg.
class ScreenParameterDialog : public QDialog
{
    Q_OBJECT
public:
    // Runs a dialog this one opens (the unit board size dialog) and returns its
    // result code. Tests replace it to fill and close the dialog.
    using DialogRunner = std::function<int(QDialog &dialog)>;

    static constexpr int MaxListedScreens = 999;   // adding is refused beyond this many

    ScreenParameterDialog(ProjectDocument *document, Messenger *messenger, const SerialPortList *ports,
                   QWidget *parent = nullptr);
    ~ScreenParameterDialog() override;

    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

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

    // The controls, for tests and the main window.
    QListWidget *screenList() const { return m_screenList; }
    QComboBox *cardList() const { return m_cardList; }
    QComboBox *commModeList() const { return m_commModeList; }
    QComboBox *portList() const { return m_portList; }
    QComboBox *networkKindList() const { return m_networkKindList; }
    QComboBox *scanModeList() const { return m_scanModeList; }
    QSpinBox *acrossBox() const { return m_acrossBox; }
    QSpinBox *downBox() const { return m_downBox; }
    QComboBox *dataPolarityList() const { return m_dataPolarityList; }
    QComboBox *oeList() const { return m_oeList; }
    QLineEdit *widthField() const { return m_widthField; }
    QLineEdit *heightField() const { return m_heightField; }
    QLineEdit *hintField() const { return m_hintField; }
    QLabel *boardSizeLabel() const { return m_boardSizeLabel; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QPushButton *searchPortsButton() const { return m_searchPortsButton; }
    QPushButton *boardSizeButton() const { return m_boardSizeButton; }
    QPushButton *controllerAddressButton() const { return m_controllerAddressButton; }
    QPushButton *serverAddressButton() const { return m_serverAddressButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *exitButton() const { return m_exitButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // "控制器IP配置" and "服务器IP配置" were pressed (WAN screens only).
    void controllerAddressRequested();
    void serverAddressRequested();

private:
    enum class Axis { Across, Down };

    void BuildControls();
    void Retitle();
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
    DialogRunner m_dialogRunner;
    QStringList m_scanModeNames;                         // ControllerScannings, read when opened
    std::map<const QListWidgetItem *, Screen> m_copies;
    Screen *m_copy = nullptr;                       // the selected copy
    int m_boardWidthDots = 32;                           // unit board of the copy's scan mode
    int m_boardHeightDots = 16;

    QListWidget *m_screenList = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QComboBox *m_cardList = nullptr;
    QComboBox *m_commModeList = nullptr;
    QComboBox *m_portList = nullptr;
    QPushButton *m_searchPortsButton = nullptr;
    QComboBox *m_networkKindList = nullptr;
    QPushButton *m_controllerAddressButton = nullptr;
    QPushButton *m_serverAddressButton = nullptr;
    QComboBox *m_scanModeList = nullptr;
    QSpinBox *m_acrossBox = nullptr;                      // unit boards across and down
    QSpinBox *m_downBox = nullptr;
    QLineEdit *m_widthField = nullptr;
    QLineEdit *m_heightField = nullptr;
    QComboBox *m_dataPolarityList = nullptr;
    QComboBox *m_oeList = nullptr;
    QLabel *m_boardSizeLabel = nullptr;
    QPushButton *m_boardSizeButton = nullptr;
    QLineEdit *m_hintField = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_exitButton = nullptr;

    // Labels retitled from the language file.
    QLabel *m_screenListLabel = nullptr;
    QLabel *m_cardLabel = nullptr;
    QLabel *m_commModeLabel = nullptr;
    QLabel *m_portLabel = nullptr;
    QLabel *m_networkKindLabel = nullptr;
    QLabel *m_scanModeLabel = nullptr;
    QLabel *m_boardCountLabel = nullptr;
    QLabel *m_boardPointsLabel = nullptr;
    QLabel *m_widthLabel = nullptr;
    QLabel *m_heightLabel = nullptr;
    QLabel *m_dataPolarityLabel = nullptr;
    QLabel *m_oeLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QGroupBox *m_basicGroup = nullptr;
    QGroupBox *m_commGroup = nullptr;
    QGroupBox *m_screenGroup = nullptr;
};
