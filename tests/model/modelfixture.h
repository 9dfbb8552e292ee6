#pragma once

#include "model/projectdocument.h"

#include <QString>
#include <QStringList>

#include <memory>

// An item that only counts what the model asks of it.
class FakeInfo : public CInfo
{
public:
    explicit FakeInfo(int itemType) { type = quint8(itemType); }
    void Render() override { ++renders; }
    int EncodeData(std::vector<quint8> &) override { return 0; }
    void ExchangeProperties(QStringList &, bool) override {}
    int renders = 0;
};

// A document whose messages, media deletions and labels are recorded.
struct RecordingModel
{
    QStringList messages;
    int mediaDeletions = 0;
    MessageAnswer answer = MessageAnswer::Ok;
    std::unique_ptr<ProjectDocument> document;

    RecordingModel()
    {
        ModelHost host;
        host.message = [this](const QString &key, MessageStyle) {
            messages << key;
            return answer;
        };
        host.kindLabel = [](int kind) {
            static const char *const labels[] = {"Screen", "Program", "Subtitle", "Text", "Picture", "Table",
                                                 "Dial", "Date", "Animation", "Timing", "Lunar"};
            return QString::fromLatin1(labels[kind]);
        };
        host.createItem = [](int type) { return std::make_unique<FakeInfo>(type); };
        host.deleteMediaFiles = [this](CInfo &) { ++mediaDeletions; };
        document = std::make_unique<ProjectDocument>(std::move(host));
    }

    ProjectDocument &doc() { return *document; }
};
