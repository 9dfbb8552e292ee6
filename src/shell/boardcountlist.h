#pragma once

#include <QComboBox>

#include <functional>

// A drop-down list of unit board counts that asks its owner to refill it each
// time it opens, so that it always offers the counts for the screen's current size.
class BoardCountList : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // Called before the list opens; the owner refills it here.
    void SetRefill(std::function<void()> refill) { m_refill = std::move(refill); }

    void showPopup() override;

private:
    std::function<void()> m_refill;
};
