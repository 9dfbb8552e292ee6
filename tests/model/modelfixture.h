#pragma once

#include "model/projectdocument.h"

#include <QString>
#include <QStringList>

#include <memory>

// An item that counts what the model asks of it; its properties are its text and
// its effect.
class FakeInfo : public Item
{
public:
    explicit FakeInfo(int itemType) { type = quint8(itemType); }
    void Draw() override { ++renders; }
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    void ExchangeProperties(QStringList &properties, bool store) override
    {
        if (store) {
            properties = QStringList{text, QString::number(effect)};
        } else if (properties.size() == 2) {
            text = properties[0];
            effect = quint8(properties[1].toInt());
        }
    }
    int renders = 0;
};

// A document whose media deletions are recorded, with English labels.
struct RecordingModel
{
    int mediaDeletions = 0;
    QStringList deletedMedia;   // the text field of each item whose files were deleted
    std::unique_ptr<ProjectDocument> document;

    RecordingModel()
    {
        ModelHost host;
        host.kindLabel = [](int kind) {
            static const char *const labels[] = {"Screen", "Program", "Subtitle", "Text", "Picture", "Table",
                                                 "Dial", "Date", "Animation", "Timing", "Lunar"};
            return QString::fromLatin1(labels[kind]);
        };
        host.createItem = [](int type) { return std::make_unique<FakeInfo>(type); };
        host.deleteMediaFiles = [this](const Item &item) {
            ++mediaDeletions;
            deletedMedia << item.text;
            return true;
        };
        document = std::make_unique<ProjectDocument>(std::move(host));
    }

    ProjectDocument &doc() { return *document; }
};
