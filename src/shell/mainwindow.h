#pragma once

#include "model/nodekind.h"
#include "shell/shellservices.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

class CommandRouter;
class CommunicationWindows;
class ControlBar;
class LedScreenWindow;
class Messenger;
class PreviewPane;
class ProjectDocument;
class ProjectSession;
class ProjectTree;
class PropertyPane;
class QAction;
class QLabel;
class QMessageBox;
class QSplitter;
class QToolBar;
class SendCommands;
class SendController;
class SendProgressDialog;
class StandardTexts;

// The main window: the frame that holds the editor together. Owns the messenger,
// the project document and the parts that work on them (the project session, the
// send commands, the communication windows, the command router and the shell
// services); hosts the project tree, the preview pane with the LED screen window,
// the zoom bar and the property pane, and the status bar; runs the preview.
// Formerly CMainFrame.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    ProjectDocument *document() const { return m_document; }
    Messenger *messenger() const { return m_messenger; }
    ProjectSession &session() const { return *m_session; }
    CommandRouter &commands() const { return *m_commands; }
    ShellServices &services() { return m_services; }
    SendCommands &sending() const { return *m_sending; }
    CommunicationWindows &communicationWindows() const { return *m_windows; }
    // What runs sends and controller commands, and the dialog that shows them.
    SendController *sender() const;
    SendProgressDialog *sendProgress() const;

    ProjectTree *tree() const { return m_tree; }
    PreviewPane *showView() const { return m_showView; }
    LedScreenWindow *ledScreen() const;
    PropertyPane *propertyPane() const { return m_bottomView; }
    ControlBar *controlBar() const { return m_controlView; }
    QToolBar *toolBar() const;
    QSplitter *outerSplitter() const { return m_outerSplitter; }
    QSplitter *upperSplitter() const { return m_upperSplitter; }
    bool previewing() const;
    QString statusText(int pane) const;

    // The action of a menu command id (menulayout.h), or null.
    QAction *action(int commandId) const;
    // Runs a command as the menu would.
    void Trigger(int commandId);

    // The start-up load: the working copy (or a default screen), the zoom, the
    // first retitling and the WAN server. Call once, after the window is built.
    void StartUpLoad();
    // Reapplies every text of the menu, the tool bar and the open panels.
    void Retitle();
    // The caption, with a marker while the project has changes not saved to its file.
    void UpdateTitle();

    // The commands on the window's own views.
    void AddArea(int kind);
    void TogglePreview();
    void ShowAbout();
    void OpenHelp();
    // The About box (title and text in the loaded language); ShowAbout runs it.
    std::unique_ptr<QMessageBox> AboutBox();
    // The help manual of the loaded language: "Help/<language>/index.html" of the
    // data directory, Chinese for both Chinese languages, English for the others.
    QString HelpManualPath() const;

    // The window title: the configured caption when the configuration names its
    // own, else the language's title (the built-in caption without one).
    static QString CaptionFor(const Messenger &messenger);
    // "V" and the program version without its last part.
    static QString VersionText();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Lets Undo and Redo through to the window's commands from the panels' fields.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildStatusBar();
    void BuildPanes();
    void ConnectParts();
    void ApplyPaneSizes();
    void ConnectPanel(int kind, QWidget *panel);
    void OnBorderSettingsChanged(NodeId programNode, bool shown);
    void ApplyLanguage();
    void SetPreviewing(bool previewing);
    // The property pane and the preview pane read the project again.
    void RefreshViews();

    ShellServices m_services;
    Messenger *m_messenger;
    ProjectDocument *m_document;
    ProjectSession *m_session;
    SendCommands *m_sending;
    CommunicationWindows *m_windows;
    CommandRouter *m_commands = nullptr;
    std::unique_ptr<StandardTexts> m_standardTexts;
    QSplitter *m_outerSplitter = nullptr;
    QSplitter *m_upperSplitter = nullptr;
    ProjectTree *m_tree = nullptr;
    PreviewPane *m_showView = nullptr;
    ControlBar *m_controlView = nullptr;
    PropertyPane *m_bottomView = nullptr;
    std::vector<QLabel *> m_statusPanes;
    // The sign is fitted into the preview pane when the window first appears.
    bool m_fittedOnce = false;
};
