#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class MainWindow;
class QWidget;

// Every window of the editor by a short name, brought up over a main window in a
// state that shows it: the main window itself, the main window with the property
// panel of each node kind, each dialog, and the content editor of each area kind
// that has one. The manual's screenshots (brivane --screenshot) and the tests that
// check every window in every language go through this one table, so a new
// dialog is added here once (a panel or a content editor is found by itself).
class WindowCatalog
{
public:
    // A window brought up for drawing: `widget` is the main window, a dialog this
    // object owns, or an editor its panel owns (closed when this object goes).
    struct Shown
    {
        QWidget *widget = nullptr;
        std::unique_ptr<QWidget> owned;
        std::function<void()> close;
        Shown() = default;
        Shown(Shown &&) = default;
        Shown &operator=(Shown &&) = default;
        ~Shown();
    };
    using Builder = std::function<Shown(MainWindow &frame)>;

    // The names in the order of the manual: "main", "panel-<kind>", the dialogs,
    // "editor-<kind>".
    static QStringList Names();
    // Brings up the window `name` over `frame`; an empty Shown for an unknown name
    // or an area kind without a content editor.
    static Shown Show(const QString &name, MainWindow &frame);

    // Lays out `widget` at its size as it would be shown, without a display.
    static void Prepare(QWidget *widget);
};
