#include "shell/projectsession.h"

#include "model/projectdocument.h"
#include "model/projectvalidation.h"
#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "persistence/projectfile.h"
#include "shell/settingtext.h"
#include "shell/shellservices.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

// The Prompt text of `key`, or the built-in words when the language file lacks it.
QString PromptOr(const Messenger *messenger, const char *key, const char *fallbackUtf8)
{
    return LanguageTextOr(messenger, QStringLiteral("Prompt"), key, fallbackUtf8);
}

ShellServices::FileRequest ProjectFileRequest(ShellServices::FileDialogKind kind)
{
    return {kind, DataPath(QStringLiteral("LEDProject.qzled")), QStringLiteral("QZLED Files(*.qzled)"),
            QStringLiteral("qzled")};
}

} // namespace

ProjectSession::ProjectSession(ProjectDocument &document, Messenger *messenger, ShellServices &services,
                               QWidget *window)
    : QObject(window), m_document(document), m_messenger(messenger), m_services(services), m_window(window)
{
    connect(&m_document, &ProjectDocument::mediaFileKept, this,
            [this] { m_messenger->Message(QStringLiteral("FailedToDeleteFile")); });
}

void ProjectSession::LoadWorkingCopy()
{
    const QString workingCopy = ProjectFile::WorkingCopyPath();
    const ProjectFileError read = ProjectFile::LoadProject(m_document, workingCopy);
    if (read == ProjectFileError::None) {
        m_path = workingCopy;
    } else {
        // Nothing of a working copy that could not be read whole is kept in the
        // editor: saving it on exit would lose what the file holds beyond it.
        const QString reason = ProjectFile::LoadErrorText(m_document, read);
        m_document.Clear(false);
        if (read != ProjectFileError::FileNotFound)
            KeepDamagedWorkingCopy(reason);
        m_document.CreateScreen(LedConfig().NewScreenDefaults());
    }
    if (m_document.selectedNode() == NoNode && !m_document.screenNodes().empty())
        m_document.SelectNode(m_document.screenNodes().front());
    const int zoom = LedConfig().Zoom();
    if (zoom != 1)
        m_document.Rescale(zoom, 1);
    // What was loaded is where the operator's changes start.
    m_document.ClearHistory();
}

void ProjectSession::KeepDamagedWorkingCopy(const QString &reason)
{
    const QString workingCopy = ProjectFile::WorkingCopyPath();
    QString keptAs = ProjectFile::KeepDamagedFile(workingCopy, QDateTime::currentDateTime());
    if (keptAs.isEmpty()) {
        m_workingCopyProtected = true;
        keptAs = workingCopy;
    }
    const QString text = PromptOr(m_messenger, "TheWorkingProjectWasDamaged",
                                  "上次的工作项目无法完整读取（%1），已保留为“%2”。现以默认项目开始。");
    m_messenger->MessageText(text.arg(reason, QDir::toNativeSeparators(keptAs)),
                             MessageStyle{MessageButtons::Ok, MessageIcon::Warning});
}

void ProjectSession::ShowProjectProblem()
{
    const std::optional<ProjectProblem> problem = FindProjectProblem(m_document);
    if (!problem)
        return;
    m_document.SelectNode(problem->node);
    const QString text = PromptOr(m_messenger, "TheProjectBreaksALimitOfTheController", "项目超出控制卡的限制：%1");
    m_messenger->MessageText(text.arg(DescribeProjectProblem(m_document, *problem)),
                             MessageStyle{MessageButtons::Ok, MessageIcon::Warning});
}

void ProjectSession::New()
{
    if (!IsAccepted(m_messenger->Message(QStringLiteral("ThisOperationWillDeleteTheCurrentProgramWhetherToContinue"),
                                         QuestionOkCancel)))
        return;
    m_document.Clear(true);
    m_document.CreateScreen(LedConfig().NewScreenDefaults());
    emit defaultScreenAdded();
}

void ProjectSession::Load(const QString &path)
{
    m_document.Clear(false);
    if (m_document.zoom() != 1)
        m_document.Rescale(1, m_document.zoom());
    LedConfig().WriteZoom(1);
    const ProjectFileError read = ProjectFile::LoadProject(m_document, path);
    if (read == ProjectFileError::None) {
        m_path = path;
        if (m_document.selectedNode() == NoNode && !m_document.screenNodes().empty())
            m_document.SelectNode(m_document.screenNodes().front());
        emit loaded();
        ShowProjectProblem();
    } else {
        const QString reason = ProjectFile::LoadErrorText(m_document, read);
        // What was read stays; one default screen is added.
        m_document.CreateScreen(LedConfig().NewScreenDefaults());
        emit defaultScreenAdded();
        const QString text = PromptOr(m_messenger, "FailedToOpenTheProject", "无法打开项目“%1”：%2");
        m_messenger->MessageText(text.arg(QDir::toNativeSeparators(path), reason),
                                 MessageStyle{MessageButtons::Ok, MessageIcon::Error});
    }
    // What was read is where the operator's changes start.
    m_document.ClearHistory();
}

void ProjectSession::Open()
{
    if (IsAccepted(m_messenger->Message(QStringLiteral("IsSaveProject"), QuestionYesNo)))
        ProjectFile::SaveProject(m_document, m_path, false);
    const QString path = m_services.ChooseFile(ProjectFileRequest(ShellServices::FileDialogKind::Open), m_window);
    if (path.isEmpty())
        return;
    Load(path);
}

bool ProjectSession::Save()
{
    if (ProjectFile::SaveProject(m_document, m_path, false) != ProjectFileError::None) {
        m_messenger->Message(QStringLiteral("FailedToSaveCurrentProject"));
        return false;
    }
    m_document.MarkSaved();
    return true;
}

bool ProjectSession::SaveAs()
{
    const QString path = m_services.ChooseFile(ProjectFileRequest(ShellServices::FileDialogKind::Save), m_window);
    if (path.isEmpty())
        return false;
    if (ProjectFile::SaveProject(m_document, path, true) != ProjectFileError::None) {
        m_messenger->Message(QStringLiteral("FailedToSaveCurrentProject"));
        return false;
    }
    return true;   // the Save command keeps writing to its own path
}

void ProjectSession::LoadUnpackedProject()
{
    if (m_path == ProjectFile::WorkingCopyPath())
        SaveToWorkingCopy();
    Load(DataPath(QStringLiteral("Project/LEDProject.qzled")));
}

bool ProjectSession::SaveToWorkingCopy()
{
    if (m_workingCopyProtected)
        return false;
    return ProjectFile::SaveProject(m_document, ProjectFile::WorkingCopyPath(), false) == ProjectFileError::None;
}

bool ProjectSession::SaveBeforeExit()
{
    // The working copy gets every change below; a project opened from another file
    // would keep its old contents unless the operator saves them there too.
    const bool ownFile = !m_path.isEmpty()
                         && QFileInfo(m_path).absoluteFilePath()
                                != QFileInfo(ProjectFile::WorkingCopyPath()).absoluteFilePath();
    if (ownFile && m_document.modified()
        && IsAccepted(m_messenger->Message(QStringLiteral("IsSaveProject"), QuestionYesNo)))
        Save();
    return SaveOnExit();
}

bool ProjectSession::SaveOnExit()
{
    // Bounded: an operator who keeps choosing Retry on a disk that stays full is
    // asked again a limited number of times, then the window stays open.
    for (int question = 0; question < 100; ++question) {
        if (SaveToWorkingCopy())
            return true;
        const QString text = PromptOr(m_messenger, "FailedToSaveTheProjectOnExit",
                                      "无法保存工作项目“%1”。重试、另存为，还是不保存直接退出？")
                                 .arg(QDir::toNativeSeparators(ProjectFile::WorkingCopyPath()));
        switch (m_messenger->MessageText(text, QuestionAfterFailedSave)) {
        case MessageAnswer::Retry: break;
        case MessageAnswer::SaveAs:
            if (SaveAs())
                return true;
            break;
        case MessageAnswer::Discard:
        case MessageAnswer::NotShown:   // nobody to ask (no window): quit as before
            return true;
        default: return false;          // the box was closed: stay
        }
    }
    return false;
}
