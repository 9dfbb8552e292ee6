#include "items/bitmapitemdata.h"

#include "items/packplanes.h"
#include "model/effectcode.h"
#include "model/info.h"
#include "effects/effectengine.h"

#include <QImage>

int EncodeBitmapItem(const CInfo &item, std::vector<quint8> &out)
{
    const PlanePacking packing = PlanePacking::Of(item);
    if (item.contentBitmap.isNull() || item.widthDots() <= 0 || item.heightDots() <= 0)
        return 0;
    std::vector<quint8> packed;
    if (item.effect < StretchEffect) {
        const int count = PackPlanes(item.contentBitmap, packed, true, packing);
        out.insert(out.end(), packed.begin(), packed.end());
        return count;
    }
    QImage frame(item.widthDots(), item.heightDots(), QImage::Format_RGB32);
    if (frame.isNull())
        return 0;
    frame.fill(Qt::black);
    EffectEngine engine;
    engine.Setup(&item.contentBitmap, &frame, item.effect, item.colorIndex);
    qint64 appended = 0;
    for (int value : engine.FrameSequence()) {
        engine.Step(0, value);
        const int count = PackPlanes(frame, packed, true, packing);
        if (count == 0)
            return 0;
        out.insert(out.end(), packed.begin(), packed.end());
        appended += count;
    }
    return int(appended);
}
