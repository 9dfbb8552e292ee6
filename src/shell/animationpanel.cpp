/*
 * The property panel of an animation area shows the selected AnimationItem's GIF path, frame
 * counters, residence time and negate flag. Edits go back into the item through ChangeSelected.
 * Refresh reads the item into the controls with `m_reading` set, and it blocks the two editable
 * controls' signals, so showing values does not edit the document. ChooseWithDialog asks
 * `m_chooser` for a path and passes it to ChooseAnimation. That method loads the GIF into a
 * separate item first. Only then, inside one document Change, does it add an item if the area is
 * empty and move the frames in.
 */
#include "shell/animationpanel.h"

#include "items/animationitem.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString AnimationSection = QStringLiteral("MyBottomView/AnimationDlg");
const QString ImageSection = QStringLiteral("MyBottomView/ImageDlg");

QString ChooseGifFile(QWidget *parent)
{
    // The filter offers only `*.gif` files; a cancelled dialog returns an empty string.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("GIF Files(*.gif)"));
}

} // namespace

AnimationPanel::AnimationPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : AreaPanel(KindAnimation, document, messenger, false, parent), m_chooser(ChooseGifFile)
{
    setObjectName(QStringLiteral("animationPanel"));

    m_fileBox = new QGroupBox(this);
    m_pathLabel = new QLabel(QStringLiteral("动画文件路径"), m_fileBox);
    m_path = new QLineEdit(m_fileBox);
    m_path->setReadOnly(true);
    m_fileButton = new QPushButton(QStringLiteral("......"), m_fileBox);
    m_currentFrameLabel = new QLabel(QStringLiteral("当前帧"), m_fileBox);
    m_currentFrame = new QLabel(QStringLiteral("0"), m_fileBox);
    m_currentFrame->setObjectName(QStringLiteral("currentFrame"));
    m_totalFramesLabel = new QLabel(QStringLiteral("总帧数"), m_fileBox);
    m_totalFrames = new QLabel(QStringLiteral("0"), m_fileBox);
    m_residenceTimeLabel = new QLabel(QStringLiteral("每帧停留时间"), m_fileBox);
    m_residenceTime = new QSpinBox(m_fileBox);
    // A typed value beyond the range is corrected to 255 (or 0) by the field.
    m_residenceTime->setRange(0, AnimationItem::MaxResidenceTimeMs);
    m_residenceTime->setValue(AnimationItem::DefaultResidenceTimeMs);
    m_negate = new QCheckBox(QStringLiteral("反色"), m_fileBox);
    auto *fileLayout = new QGridLayout(m_fileBox);
    fileLayout->addWidget(m_pathLabel, 0, 0);
    fileLayout->addWidget(m_path, 0, 1, 1, 3);
    fileLayout->addWidget(m_fileButton, 0, 4);
    fileLayout->addWidget(m_currentFrameLabel, 1, 0);
    fileLayout->addWidget(m_currentFrame, 1, 1);
    fileLayout->addWidget(m_totalFramesLabel, 1, 2);
    fileLayout->addWidget(m_totalFrames, 1, 3);
    fileLayout->addWidget(m_residenceTimeLabel, 2, 0);
    fileLayout->addWidget(m_residenceTime, 2, 1);
    fileLayout->addWidget(m_negate, 3, 0, 1, 5);
    fileLayout->setRowStretch(4, 1);

    SetUpLayout(m_fileBox);

    connect(m_fileButton, &QPushButton::clicked, this, &AnimationPanel::ChooseWithDialog);
    // Each new value passes through CorrectResidenceTimeMs before it reaches the selected item.
    connect(m_residenceTime, &QSpinBox::valueChanged, this, [this](int ms) {
        const int corrected = AnimationItem::CorrectResidenceTimeMs(ms);
        ChangeSelected<AnimationItem>([corrected](AnimationItem &item) { item.residenceTimeMs = corrected; }, false);
    });
    connect(m_negate, &QCheckBox::toggled, this, [this](bool on) {
        // The item stores the flag as 1 or 0, not as a bool.
        ChangeSelected<AnimationItem>([on](AnimationItem &item) { item.colorNegate = on ? 1 : 0; }, true);
    });

    Retitle();
    Refresh();
}

const AnimationItem *AnimationPanel::SelectedAnimation() const
{
    return dynamic_cast<const AnimationItem *>(SelectedItem());
}

void AnimationPanel::Refresh()
{
    m_reading = true;
    const Area *a = area();
    const AnimationItem *item = SelectedAnimation();
    ShowArea(nullptr);
    m_path->setText(item ? item->text : QString());
    // A negative page count shows as 0. The current frame is shown from 1: page 0 of 12 reads "1"
    // of "12". With no frames, both labels read "0".
    const int frames = item ? qMax(0, item->pageCount) : 0;
    m_totalFrames->setText(QString::number(frames));
    m_currentFrame->setText(QString::number(frames > 0 ? item->currentPage + 1 : 0));
    // The signals are blocked so that setting the values does not run the handlers that would
    // write them back into the item.
    if (item) {
        const QSignalBlocker timeBlocker(m_residenceTime);
        const QSignalBlocker negateBlocker(m_negate);
        m_residenceTime->setValue(item->residenceTimeMs);
        m_negate->setChecked(item->colorNegate != 0);
    }
    // Choosing a file only needs an area; the two edit controls need a selected animation.
    m_fileButton->setEnabled(a != nullptr);
    m_residenceTime->setEnabled(item != nullptr);
    m_negate->setEnabled(item != nullptr);
    m_reading = false;
}

void AnimationPanel::RetitleControls(const Messenger &messenger)
{
    const auto own = [&messenger](const char *key) { return messenger.Text(AnimationSection, QLatin1String(key)); };
    m_pathLabel->setText(own("TheFilePathOfAnimation"));
    m_currentFrameLabel->setText(own("CurrentFrame"));
    m_totalFramesLabel->setText(own("TotalFrames"));
    m_residenceTimeLabel->setText(own("ResidenceTimePerFrame"));
    m_negate->setText(messenger.Text(ImageSection, QStringLiteral("Invert")));
}

void AnimationPanel::ChooseWithDialog()
{
    // Without an area or a chooser, nothing happens; an empty path from the chooser is ignored.
    if (!area() || !m_chooser)
        return;
    const QString path = m_chooser(this);
    if (!path.isEmpty())
        ChooseAnimation(path);
}

bool AnimationPanel::ChooseAnimation(const QString &path)
{
    const Area *a = area();
    // Existence is checked on the resolved path, while Load is given `path` as passed. A missing
    // file returns false without a message.
    if (!a || !QFileInfo::exists(MediaFiles::Resolve(path)))
        return false;
    // Read before anything changes, so a file that is no GIF leaves the area as it was.
    AnimationItem loaded;
    if (!loaded.Load(path)) {
        ShowMessage(QStringLiteral("FalidToLoadBitmap"));
        return false;
    }
    // A new item and its animation undo as one step.
    const ProjectDocument::Change change(*m_document);
    const AnimationItem *item = SelectedAnimation();
    // With nothing selected, only an empty area gets a new item; an area that already has other
    // items refuses the file.
    if (!item) {
        if (!a->Infos.empty())
            return false;
        // If AddInfo yields nothing or something other than an AnimationItem, the method returns
        // false inside the open Change.
        item = dynamic_cast<const AnimationItem *>(m_document->AddInfo(a, KindAnimation));
        if (!item)
            return false;
    }
    // `m_reading` is held around the edit, and Refresh then redraws the controls from the updated
    // item.
    m_reading = true;
    m_document->EditItem(item, [&](Item &info) {
        auto &animation = static_cast<AnimationItem &>(info);
        // The loaded frames move into the document's item, which is then rendered.
        animation.TakeFrames(std::move(loaded));
        animation.Render();
    });
    m_reading = false;
    Refresh();
    return true;
}
