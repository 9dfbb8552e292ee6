#pragma once

#include "model/nodekind.h"

#include <QString>

#include <optional>

class ProjectDocument;

// What is wrong with a project that came from a file: a count beyond what the
// editor allows, a code outside its range or a geometry the screen data format
// cannot carry. Such a project is refused before anything is built from it.
enum class ProjectProblemKind {
    None,
    TooManyPrograms,        // more than 255 programs on a screen
    TooManyAreas,           // more than 8 areas in a program
    TooManyItems,           // more than 255 items in an area
    SecondDialArea,         // a second dial clock area in one program
    SecondTimingArea,       // a second timing area in one program
    ScreenSize,             // a screen width or height of 0 dots
    ColourCount,            // screen Colors outside 0-2
    PlayMode,               // program Type outside 0-2
    ProgramBorder,          // border pattern, step, speed or style outside its range
    AreaKind,               // area Type outside 2-10, or an item of another kind than its area
    AreaOutsideScreen,      // an area that does not lie inside its screen, or has no size
    AreaFrame,              // area frame flag, colour or movement outside its range
    Effect,                 // an item's effect code outside 1-59
    Speed,                  // an item's speed outside 1-15
    ColourIndex,            // an item's colour index outside 0-6
};

// Where the problem is: the node (screen, program or area) and, inside an area,
// the item's position counted from 1 (0 when the area itself is meant).
struct ProjectProblem
{
    ProjectProblemKind kind = ProjectProblemKind::None;
    NodeId node = NoNode;
    int itemNumber = 0;
};

// The first problem of the project in tree order, or nothing when the project
// keeps every limit. Geometry is checked in LED dots (display units divided by
// the document's zoom).
std::optional<ProjectProblem> FindProjectProblem(const ProjectDocument &document);
// The same for the one screen of `screenNode`.
std::optional<ProjectProblem> FindScreenProblem(const ProjectDocument &document, NodeId screenNode);

// A fixed English description of the problem, for the command-line tool.
const char *ProjectProblemText(ProjectProblemKind kind);

// Where, in English: "area \"A\" of program \"P\" of screen \"S\"", with ", item 2"
// when `itemNumber` (counted from 1) is given.
QString DescribeProjectPlace(const ProjectDocument &document, NodeId node, int itemNumber = 0);

// Where and what, in English: "area \"A\" of program \"P\" of screen \"S\", item 2:
// a display effect outside 1-59".
QString DescribeProjectProblem(const ProjectDocument &document, const ProjectProblem &problem);
