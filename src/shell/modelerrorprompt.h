#pragma once

#include "model/modelerror.h"

#include <QString>

class Messenger;

// The Prompt key of a refusal of the document; empty for refusals the operator
// is not told about (nothing selected, nothing to change).
QString PromptKeyFor(ModelError error);
// Shows the refusal's Prompt message, if it has one.
void ShowModelError(Messenger *messenger, ModelError error);
// The question asked before a node of `kind` is deleted.
QString DeleteQuestionFor(int kind);
