#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the editor, drawn here so they stay sharp at every size: the
// tool bar buttons (60 × 48) and the tree's node kinds (16 × 16).
namespace ShellIcons {

enum class Glyph {
    Screen, Program, Subtitle, Text, Picture, Table, Dial, Date, Animation, Timing, Lunar,
    Delete, Preview, StopPreview, Send,
    // The zoom and alignment bar.
    ZoomIn, ZoomOut, Restore, ZoomFit, AlignLeft, AlignRight, AlignTop, AlignBottom, PreviousPage, NextPage,
    Stretch, Compress, MoveUp, MoveDown,
};

// A node kind 0-10 as a glyph.
Glyph GlyphOfKind(int kind);

QPixmap Picture(Glyph glyph, QSize size);
// The icon of a node kind in the tree (16 and 32 pixels).
QIcon KindIcon(int kind);
// A tool bar picture (60 × 48).
QIcon ToolIcon(Glyph glyph);
// A picture of the zoom and alignment bar (24 × 24).
QIcon BarIcon(Glyph glyph);
// The application's own icon and splash picture.
QIcon ApplicationIcon();
QPixmap BuiltInSplash(const QString &caption, const QString &versionText);

} // namespace ShellIcons
