#pragma once

#include <QSpinBox>
#include <QString>
#include <QTest>

// Types `value` into a spin box as the operator does: the box's text selected, the
// digits, then Return, which commits a box that waits for the whole number.
inline void TypeValue(QSpinBox *box, int value)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}
