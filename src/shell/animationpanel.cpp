#include "shell/animationpanel.h"

#include "items/animationinfo.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"
#include "shell/areapositionfields.h"
#include "shell/itemdisplaybox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
    return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("GIF Files(*.gif)"));
}

} // namespace

AnimationPanel::AnimationPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent), m_document(document), m_messenger(messenger), m_chooser(ChooseGifFile)
{
    Q_ASSERT(document);
    setObjectName(QStringLiteral("animationPanel"));
    m_position = new AreaPositionFields(document, this);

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
    m_residenceTime->setRange(0, CAnimationInfo::MaxResidenceTimeMs);
    m_residenceTime->setValue(CAnimationInfo::DefaultResidenceTimeMs);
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

    m_display = new ItemDisplayBox(document, false, this);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_position);
    layout->addWidget(m_fileBox, 1);
    layout->addWidget(m_display);

    connect(m_fileButton, &QPushButton::clicked, this, &AnimationPanel::ChooseWithDialog);
    connect(m_residenceTime, &QSpinBox::valueChanged, this, [this](int ms) {
        const CAnimationInfo *item = SelectedAnimation();
        if (m_reading || !item)
            return;
        const int corrected = CAnimationInfo::CorrectResidenceTimeMs(ms);
        m_document->EditItem(item, [corrected](CInfo &info) { static_cast<CAnimationInfo &>(info).residenceTimeMs = corrected; });
    });
    connect(m_negate, &QCheckBox::toggled, this, [this](bool on) {
        const CAnimationInfo *item = SelectedAnimation();
        if (m_reading || !item)
            return;
        m_document->EditItem(item, [&](CInfo &info) {
            info.colorNegate = on ? 1 : 0;
            info.Render();
        });
    });

    FollowDocument(
        this, m_document,
        [this] {
            if (!m_reading)
                Refresh();
        },
        [this] { return m_areaNode; }, [this] { SetArea(NoNode); });
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &AnimationPanel::Retitle);
    Retitle();
    Refresh();
}

const CArea *AnimationPanel::area() const
{
    const CArea *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
    return a && a->Type == KindAnimation ? a : nullptr;
}

const CAnimationInfo *AnimationPanel::SelectedAnimation() const
{
    const CArea *a = area();
    return a ? dynamic_cast<const CAnimationInfo *>(a->SelectedInfo()) : nullptr;
}

RenderContext AnimationPanel::ScreenContext() const
{
    return ScreenContextOf(*m_document, m_areaNode);
}

void AnimationPanel::SetArea(NodeId areaNode)
{
    m_areaNode = areaNode;
    Refresh();
}

void AnimationPanel::Refresh()
{
    m_reading = true;
    const CArea *a = area();
    const CAnimationInfo *item = SelectedAnimation();
    m_position->SetArea(a ? m_areaNode : NoNode);
    m_display->SetTarget(a, nullptr, ScreenContext());
    m_path->setText(item ? item->text : QString());
    const int frames = item ? qMax(0, item->pageCount) : 0;
    m_totalFrames->setText(QString::number(frames));
    m_currentFrame->setText(QString::number(frames > 0 ? item->currentPage + 1 : 0));
    if (item) {
        const QSignalBlocker timeBlocker(m_residenceTime);
        const QSignalBlocker negateBlocker(m_negate);
        m_residenceTime->setValue(item->residenceTimeMs);
        m_negate->setChecked(item->colorNegate != 0);
    }
    m_fileButton->setEnabled(a != nullptr);
    m_residenceTime->setEnabled(item != nullptr);
    m_negate->setEnabled(item != nullptr);
    m_reading = false;
}

void AnimationPanel::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    m_position->Retitle(*m_messenger);
    m_display->Retitle(*m_messenger);
    const auto own = [this](const char *key) { return m_messenger->Text(AnimationSection, QLatin1String(key)); };
    m_pathLabel->setText(own("TheFilePathOfAnimation"));
    m_currentFrameLabel->setText(own("CurrentFrame"));
    m_totalFramesLabel->setText(own("TotalFrames"));
    m_residenceTimeLabel->setText(own("ResidenceTimePerFrame"));
    m_negate->setText(m_messenger->Text(ImageSection, QStringLiteral("Invert")));
}

void AnimationPanel::ChooseWithDialog()
{
    if (!area() || !m_chooser)
        return;
    const QString path = m_chooser(this);
    if (!path.isEmpty())
        ChooseAnimation(path);
}

bool AnimationPanel::ChooseAnimation(const QString &path)
{
    const CArea *a = area();
    if (!a || !QFileInfo::exists(MediaFiles::Resolve(path)))
        return false;
    // Read before anything changes, so a file that is no GIF leaves the area as it was.
    CAnimationInfo loaded;
    if (!loaded.Load(path)) {
        if (m_messenger)
            m_messenger->Message(QStringLiteral("FalidToLoadBitmap"));
        return false;
    }
    // A new item and its animation undo as one step.
    const ProjectDocument::Change change(*m_document);
    const CAnimationInfo *item = SelectedAnimation();
    if (!item) {
        if (!a->Infos.empty())
            return false;
        item = dynamic_cast<const CAnimationInfo *>(m_document->AddInfo(a, KindAnimation));
        if (!item)
            return false;
    }
    m_reading = true;
    m_document->EditItem(item, [&](CInfo &info) {
        auto &animation = static_cast<CAnimationInfo &>(info);
        animation.TakeFrames(std::move(loaded));
        animation.Render();
    });
    m_reading = false;
    Refresh();
    return true;
}
