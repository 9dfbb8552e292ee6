#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

class ProjectDocument;

// Keeps the areas of `programNode` inside its border: when the program shows its
// border and has areas, every area edge outside the client rectangle less the
// border (`Height` × zoom at the top and the bottom) is clamped to it; each
// changed area gets its items resized and clipped and is rendered again; so is an
// area whose items the border now clips. Changes go through the document
// (areaChanged). Returns the number of areas changed.
int FitAreasToBorder(ProjectDocument &document, NodeId programNode, const Rect &clientRectDisplayUnits);
