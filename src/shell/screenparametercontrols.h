#pragma once

#include <QString>

class Messenger;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

// The controls of the screen parameter dialog and their layout: the screen list with
// its add and delete buttons, the groups of the card, the communication and the
// screen, and the save and exit buttons. Texts come from the dialog's section of
// the language file. The dialog owns the widgets (it is their parent) and gives
// them their meaning.
struct ScreenParameterControls
{
    // The network kinds, stored as list positions.
    static constexpr int NetworkDirect = 0;
    static constexpr int NetworkWan = 1;

    // The dialog's section of the language file.
    static QString Section() { return QStringLiteral("SetScreenPDlg"); }
    // The text of `key` in that section, or the built-in words without one.
    static QString Text(const Messenger *messenger, const char *key, const char *fallbackUtf8);

    // Makes the controls in `dialog` and lays them out.
    void Build(QDialog *dialog);
    // The dialog's title, the labels and buttons and the entries of the polarity and
    // network kind lists (keeping their positions) in the loaded language.
    void Retitle(QDialog *dialog, const Messenger *messenger);

    QListWidget *screenList = nullptr;
    QToolButton *addButton = nullptr;
    QToolButton *deleteButton = nullptr;
    QComboBox *cardList = nullptr;
    QComboBox *commModeList = nullptr;
    QComboBox *portList = nullptr;
    QPushButton *searchPortsButton = nullptr;
    QComboBox *networkKindList = nullptr;
    QPushButton *controllerAddressButton = nullptr;
    QPushButton *serverAddressButton = nullptr;
    QComboBox *scanModeList = nullptr;
    QSpinBox *acrossBox = nullptr;   // unit boards across and down
    QSpinBox *downBox = nullptr;
    QLineEdit *widthField = nullptr;
    QLineEdit *heightField = nullptr;
    QComboBox *dataPolarityList = nullptr;
    QComboBox *oeList = nullptr;
    QLabel *boardSizeLabel = nullptr;
    QPushButton *boardSizeButton = nullptr;
    QLineEdit *hintField = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *exitButton = nullptr;

    // Labels and groups retitled from the language file.
    QLabel *screenListLabel = nullptr;
    QLabel *cardLabel = nullptr;
    QLabel *commModeLabel = nullptr;
    QLabel *portLabel = nullptr;
    QLabel *networkKindLabel = nullptr;
    QLabel *scanModeLabel = nullptr;
    QLabel *boardCountLabel = nullptr;
    QLabel *boardPointsLabel = nullptr;
    QLabel *widthLabel = nullptr;
    QLabel *heightLabel = nullptr;
    QLabel *dataPolarityLabel = nullptr;
    QLabel *oeLabel = nullptr;
    QLabel *hintLabel = nullptr;
    QGroupBox *basicGroup = nullptr;
    QGroupBox *commGroup = nullptr;
    QGroupBox *screenGroup = nullptr;
};
