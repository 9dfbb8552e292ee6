#pragma once

#include "items/areafit.h"
#include "model/nodekind.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class Item;
struct Area;
class ProjectDocument;

// Estimated size in bytes of one item's data block on a screen of `colors`
// (screen Colors); a negative value counts as 0.
using ItemSizeEstimator = std::function<qint64(const Item &item, int colors)>;
// Whether a date, timing or lunar item needs more room than its area gives it.
using ItemFitTest = std::function<bool(const Item &item, const Area &area, int zoom)>;

// The estimator the editor uses: the item's own DataSize with the screen's colour
// planes; frame effects (25 and above) count every frame of the effect's frame
// sequence for the item's size and content.
qint64 DefaultItemSize(const Item &item, int colors);

// Bytes the screen data image of `screenNode` will take, estimated from the tree:
// header, program and area records, border blocks and the items' data.
qint64 EstimatedSize(const ProjectDocument &document, NodeId screenNode,
                     const ItemSizeEstimator &itemSize = DefaultItemSize);

// Why a screen may not be sent: the message to show (a Prompt key, or a text that
// was composed from a name and a Prompt text) or nothing.
struct SendCheckFailure
{
    QString promptKey;     // set for a plain Prompt message
    QString namePrefix;    // e.g. "\"Program1\" \"Subtitle1\" " put before the Prompt text
    // A screen beyond the format's limits: where and what, in fixed English words, for
    // the Prompt text's %1; `problemNode` is the node that is wrong.
    QString detail;
    NodeId problemNode = NoNode;
    bool failed() const { return !promptKey.isEmpty(); }
};

struct SendCheckOptions
{
    bool testStorage = true;
    // Storage of the screen's card in megabytes (`ROMSize`).
    std::function<double(quint8 controller)> romSizeMegabytes;
    ItemSizeEstimator itemSize = DefaultItemSize;
    // Date, timing and lunar items that need more room than their area; none: every
    // item fits.
    ItemFitTest exceedsArea = ItemExceedsArea;
};

// The pre-send check of a screen: it keeps the format's limits (a project read
// from a file may not), it has programs, every program has areas, every
// area has items that fit, no two areas of a program overlap, and (when asked)
// the estimate fits the card's storage. The first failure is returned.
SendCheckFailure CheckScreenBeforeSend(const ProjectDocument &document, NodeId screenNode,
                                       const SendCheckOptions &options);

// The areas of `programNode` that overlap; false when none do.
bool ProgramHasOverlappingAreas(const ProjectDocument &document, NodeId programNode);
// The first two areas of `programNode` (in the tree's order) that overlap, named
// for the overlap message: "\"Program1\" \"Subtitle1\" \"Subtitle2\""; empty when no
// two areas overlap.
QString OverlappingAreaNames(const ProjectDocument &document, NodeId programNode);
