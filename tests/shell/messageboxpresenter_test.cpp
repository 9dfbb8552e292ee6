/*
 * Checks that the message box presenter shows the text, returns the button pressed and always sets
 * a title. The title is the caption when it has visible text, and the application display name
 * when the caption is empty or blank. The presenter's call blocks until the box is answered, so a
 * timer finds the box and clicks OK.
 */
#include "shell/messageboxpresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The message box on screen, if any.
QMessageBox *ShownMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

TEST(MessageBoxPresenter, EveryBoxHasATitle)
{
    // The display name is changed for this test and put back at the end, so later tests see the
    // old one.
    const QString displayNameBefore = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brivane"));
    struct Case
    {
        const char *caption;
        const char *title;
    };
    const Case cases[] = {{"提示", "提示"}, {"", "Brivane"}, {"  ", "Brivane"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget owner;
        owner.show();
        QString shownTitle;
        QString shownText;
        // Answers the box with a click on OK once it is on screen.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QMessageBox *box = ShownMessageBox();
            if (!box)
                return;
            // Stopped before the click, so the box is answered only once.
            answer.stop();
            shownTitle = box->windowTitle();
            shownText = box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        answer.start();
        // Blocks in the box's own event loop; the timer above fires inside it.
        const MessageAnswer pressed = MessageBoxPresenter(&owner)(QStringLiteral("Saved."), QString::fromUtf8(c.caption),
                                                                  MessageStyle{MessageButtons::OkCancel,
                                                                               MessageIcon::Information});
        EXPECT_EQ(pressed, MessageAnswer::Ok);
        EXPECT_EQ(shownText, QStringLiteral("Saved."));
        EXPECT_EQ(shownTitle, QString::fromUtf8(c.title));
    }
    QGuiApplication::setApplicationDisplayName(displayNameBefore);
}
