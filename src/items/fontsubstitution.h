#pragma once

#include <QStringList>

// Maps the face names the project files carry ("宋体", "SimSun", "黑体", ...) to the
// CJK faces installed here (WenQuanYi Zen Hei, Noto Sans/Serif CJK SC), in that
// order of preference. Every executable that draws item text calls it once at start,
// after creating its QGuiApplication and before the first item is rendered; test
// fixtures call it too. Calling it again is harmless. Returns the installed faces
// that were registered; empty when none of them is installed (the platform's own
// fallback then chooses a face).
QStringList InstallFontSubstitutions();
