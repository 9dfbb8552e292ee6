/*
 * Shows an empty 1080 by 698 window titled Brivane and runs Qt's event loop until it ends.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brivane"));
    window.resize(1080, 698);
    window.show();
    return app.exec();
}
