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
    if (item.effect < StretchEffect)
        return AppendPlanes(item.contentBitmap, out, true, packing);
    QImage frame(item.widthDots(), item.heightDots(), QImage::Format_RGB32);
    if (frame.isNull())
        return 0;
    frame.fill(Qt::black);
    EffectEngine engine;
    engine.Setup(&item.contentBitmap, &frame, item.effect, item.colorIndex);
    const size_t start = out.size();
    for (int value : engine.FrameSequence()) {
        engine.Step(0, value);
        if (AppendPlanes(frame, out, true, packing) == 0) {
            out.resize(start);
            return 0;
        }
    }
    return int(out.size() - start);
}
