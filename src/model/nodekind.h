#pragma once

#include <QtGlobal>

// One number for a tree node's kind, an area's Type and an item's type.
enum NodeKind : int {
    KindScreen = 0,
    KindProgram = 1,
    KindSubtitle = 2,
    KindText = 3,
    KindPicture = 4,
    KindTable = 5,
    KindDial = 6,
    KindDate = 7,
    KindAnimation = 8,
    KindTiming = 9,
    KindLunar = 10,
};

constexpr int FirstAreaKind = KindSubtitle;
constexpr int LastAreaKind = KindLunar;

constexpr bool IsAreaKind(int kind) { return kind >= FirstAreaKind && kind <= LastAreaKind; }

// Identity of a screen, program or area node for the life of the process; never
// stored in files. 0 is no node.
using NodeId = quint32;
constexpr NodeId NoNode = 0;
