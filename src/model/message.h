#pragma once

#include <QString>

// The one message box operation of the system, as the layers below the shell see
// it: a text key of the language file's Prompt section, a style and the button
// the operator pressed. Who shows the box (a message box in the editor, stderr in
// the command-line tool, a recorder in tests) is injected.

// RetrySaveAsDiscard: the question after a file could not be written (try again,
// write it elsewhere, or go on without it).
enum class MessageButtons { Ok, OkCancel, YesNo, RetrySaveAsDiscard };
enum class MessageIcon { Information, Question, Warning, Error };

struct MessageStyle
{
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::Information;
};

// Button codes as the original platform numbers them; NotShown when the message
// had no text and nothing was shown. Questions treat anything but Ok or Yes as no.
// Retry is the platform's code too; SaveAs and Discard are this system's own.
enum class MessageAnswer : int { NotShown = -1, Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7, SaveAs = 20, Discard = 21 };

constexpr bool IsAccepted(MessageAnswer answer)
{
    return answer == MessageAnswer::Ok || answer == MessageAnswer::Yes;
}

inline constexpr MessageStyle InformationBox{MessageButtons::Ok, MessageIcon::Information};
inline constexpr MessageStyle QuestionOkCancel{MessageButtons::OkCancel, MessageIcon::Question};
inline constexpr MessageStyle QuestionYesNo{MessageButtons::YesNo, MessageIcon::Question};
inline constexpr MessageStyle QuestionAfterFailedSave{MessageButtons::RetrySaveAsDiscard, MessageIcon::Warning};
