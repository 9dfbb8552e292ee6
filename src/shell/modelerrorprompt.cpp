/*
 * Turns the document's refusal codes into Prompt message keys and shows them through a messenger.
 * Also picks the confirmation key to ask before a tree node is deleted.
 */
#include "shell/modelerrorprompt.h"

#include "model/nodekind.h"
#include "persistence/messenger.h"

QString PromptKeyFor(ModelError error)
{
    switch (error) {
    case ModelError::None:
    case ModelError::NothingToChange:
    // These three refusals map to an empty key, which ShowModelError treats as nothing to show.
    case ModelError::EmptyName: return QString();
    case ModelError::TooManyScreens: return QStringLiteral("HasReachedTheMaximumNumberOfScreensUnableToAdd");
    case ModelError::TooManyPrograms: return QStringLiteral("TheQuantityOfProgramsCanNotExceed255");
    case ModelError::ProgramNotChosen: return QStringLiteral("PleaseChooseTheNodeYouWantToAddAreaFirst");
    case ModelError::TooManyAreas: return QStringLiteral("OneProgramCanOnlySupportNoMoreThan8Areas");
    case ModelError::SecondDialArea: return QStringLiteral("AProgramOnlySupportADialArea");
    case ModelError::SecondTimingArea: return QStringLiteral("AProgramOnlySupportATimerArea");
    case ModelError::TooManyItems: return QStringLiteral("TheAmountOfInfoCanNotExceed255InAArea");
    case ModelError::NoItemKind: return QStringLiteral("AddInfoFailed");
    case ModelError::LastScreen:
        return QStringLiteral("DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList");
    case ModelError::ScreenNameTaken: return QStringLiteral("TheScreenNameIsNotAllowedToRepeat");
    }
    // Only a value outside the enumeration gets here.
    return QString();
}

void ShowModelError(Messenger *messenger, ModelError error)
{
    const QString key = PromptKeyFor(error);
    // Nothing is shown without a messenger or for a refusal with an empty key, so callers can pass
    // every result through unfiltered.
    if (messenger && !key.isEmpty())
        messenger->Message(key);
}

QString DeleteQuestionFor(int kind)
{
    switch (kind) {
    case KindScreen: return QStringLiteral("AreYouSureYouWantToDeleteTheScreen");
    case KindProgram: return QStringLiteral("AreYouSureYouWantToDeleteTheProgram");
    // Every kind other than screen and program, unknown values included, gets the area question.
    default: return QStringLiteral("AreYouSureYouWantToDeleteTheArea");
    }
}
