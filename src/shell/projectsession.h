#pragma once

#include <QObject>
#include <QString>

class Messenger;
class ProjectDocument;
class QWidget;
class ShellServices;

// The open project's file: which file the document came from, the new, open, save
// and save-as commands, and the working copy the editor starts from and saves on
// exit, with a damaged working copy kept aside instead of written over. Asks and
// tells through the messenger and chooses files through the shell services. The
// main window owns it; it does not own the document, the messenger or the services.
class ProjectSession : public QObject
{
    Q_OBJECT
public:
    // `window` is the parent of the file dialogs.
    ProjectSession(ProjectDocument &document, Messenger *messenger, ShellServices &services, QWidget *window);

    ProjectDocument &document() const { return m_document; }
    // The file the Save command writes: the working copy or the file last opened.
    QString path() const { return m_path; }

    // The start-up load: the working copy, or one default screen when there is none
    // or it could not be read whole (then kept aside and the operator told where);
    // the first screen selected, the configured zoom applied, the history empty.
    void LoadWorkingCopy();
    // Clears the project after the operator agreed and starts one default screen.
    void New();
    // Offers to save, then loads the file the operator chooses.
    void Open();
    bool Save();
    // Writes the project to a file the operator chooses; Save keeps its own path.
    bool SaveAs();
    // Clears the project and loads `path`; what an unreadable file held stays with a
    // default screen added, and the operator is told why.
    void Load(const QString &path);
    // A stored program was unpacked into the project folder: saves the working copy
    // when it is the open project, then loads "Project/LEDProject.qzled".
    void LoadUnpackedProject();
    // Before the editor closes: offers to save a project opened from a file of its
    // own that has changes, then saves the working copy; after a failure asks
    // whether to retry, save elsewhere or quit without saving. False: the operator
    // chose to stay.
    bool SaveBeforeExit();
    // A project beyond the controller's limits: its wrong node is selected and named.
    void ShowProjectProblem();

signals:
    // A project file was read whole into the document.
    void loaded();
    // One default screen was added: to a new project, or to what an unreadable file left.
    void defaultScreenAdded();

private:
    bool SaveToWorkingCopy();
    // The save on exit, with its retry question; false when the operator chose to stay.
    bool SaveOnExit();
    void KeepDamagedWorkingCopy(const QString &reason);

    ProjectDocument &m_document;
    Messenger *m_messenger;
    ShellServices &m_services;
    QWidget *m_window;
    QString m_path;
    // A damaged working copy that could not be moved aside: never written over.
    bool m_workingCopyProtected = false;
};
