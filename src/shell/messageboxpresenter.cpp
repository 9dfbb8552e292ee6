/*
 * Translates between the system's message vocabulary and QMessageBox. Three mapping helpers turn a
 * MessageStyle's icon and buttons into Qt values and turn the pressed button back into a
 * MessageAnswer. MessageBoxPresenter wraps them in a callable that builds and runs one modal box
 * per message.
 */
#include "shell/messageboxpresenter.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    // Reached only for a value outside the enumeration; the box then falls back to the plain
    // information icon.
    return QMessageBox::Information;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::RetrySaveAsDiscard: return QMessageBox::Retry | QMessageBox::Save | QMessageBox::Discard;
    }
    return QMessageBox::Ok;
}

MessageAnswer AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    // The Save button stands for the Save As choice of the retry / save-as / discard set.
    case QMessageBox::Save: return MessageAnswer::SaveAs;
    case QMessageBox::Discard: return MessageAnswer::Discard;
    default: return MessageAnswer::Cancel;   // closed by the window's close button
    }
}

} // namespace

MessagePresenter MessageBoxPresenter(QWidget *owner)
{
    // The guard becomes null if the owner is destroyed while the presenter is still held, so the
    // box then opens with no parent instead of a dangling one.
    QPointer<QWidget> guardedOwner(owner);
    return [guardedOwner](const QString &text, const QString &caption, MessageStyle style) {
        // A box always has a title: without a caption of its own it goes by the program's name.
        const QString title = caption.trimmed().isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
        QMessageBox box(IconOf(style.icon), title, text, ButtonsOf(style.buttons), guardedOwner.data());
        return AnswerOf(box.exec());
    };
}
