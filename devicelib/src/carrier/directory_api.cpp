// Exported functions that look into the directory read from a carrier.
#include "frame/c_boundary.h"
#include "frame/handles.h"

namespace {

constexpr int kEntries = 8;

// Index of the entry holding a layer 1..7, or -59.
int entryOfLayer(const zr::ZRTrack& t, int32_t layer) {
    if (layer < 1 || layer > 7) return ZR_E_LAYER;
    for (int i = 0; i < kEntries; ++i)
        if (t.dirLayers[i] == layer) return i;
    return ZR_E_LAYER;
}

template <typename Field>
int32_t layerField(int32_t h, int32_t layer, Field field) {
    const zr::ZRTrack* t = zr::trackFor(h);
    if (t == nullptr) return ZR_E_HANDLE;
    const int i = entryOfLayer(*t, layer);
    return i < 0 ? i : field(*t, i);
}

}  // namespace

ZR_EXPORT int32_t ZR_GetLayerCOID(int32_t h, int32_t layer) {
    return layerField(h, layer, [](const zr::ZRTrack& t, int i) { return int32_t(t.dirCoids[i]); });
}
ZR_EXPORT int32_t ZR_GetGSNR(int32_t h, int32_t layer) {
    return ZR_GetLayerCOID(h, layer);
}

ZR_EXPORT int32_t ZR_GetLayerAPID(int32_t h, int32_t layer) {
    return layerField(h, layer, [](const zr::ZRTrack& t, int i) { return int32_t(t.dirApids[i]); });
}
ZR_EXPORT int32_t ZR_GetAPID(int32_t h, int32_t layer) {
    return ZR_GetLayerAPID(h, layer);
}

ZR_EXPORT int32_t ZR_GetLayerVEND(int32_t h, int32_t layer) {
    return layerField(h, layer,
                      [](const zr::ZRTrack& t, int i) { return int32_t(t.dirVendorIds[i]); });
}

ZR_EXPORT int32_t ZR_GetTrackIndex(int32_t h, int32_t layer) {
    return layerField(h, layer, [](const zr::ZRTrack&, int i) { return int32_t(i); });
}

ZR_EXPORT int32_t ZR_FindTrackIndex(int32_t h, int32_t apid, int32_t coid) {
    const zr::ZRTrack* t = zr::trackFor(h);
    if (t == nullptr) return ZR_E_HANDLE;
    for (int i = 0; i < kEntries; ++i)
        if (t->dirLayers[i] != 0 && t->dirApids[i] == apid && t->dirCoids[i] == coid) return i;
    return ZR_E_LAYER;
}

ZR_EXPORT int32_t ZR_GetTrackInfo(int32_t h, int32_t index, int32_t* layer, int32_t* apid,
                                  int32_t* coid) {
    const zr::ZRTrack* t = zr::trackFor(h);
    if (t == nullptr) return ZR_E_HANDLE;
    if (index < 0 || index >= kEntries) return ZR_E_LAYER;
    if (layer) *layer = t->dirLayers[index];
    if (apid) *apid = t->dirApids[index];
    if (coid) *coid = t->dirCoids[index];
    return ZR_OK;
}

ZR_EXPORT int32_t ZR_CopyDirInfo(int32_t target, int32_t source) {
    zr::ZRTrack* to = zr::trackFor(target);
    const zr::ZRTrack* from = zr::trackFor(source);
    if (to == nullptr || from == nullptr) return ZR_E_HANDLE;
    to->header[0] = from->header[0];
    to->header[1] = from->header[1];
    to->readTime = from->readTime;
    to->chipId = from->chipId;
    to->serialLow = from->serialLow;
    to->serialHigh = from->serialHigh;
    to->serial64 = from->serial64;
    for (int i = 0; i < kEntries; ++i) {
        to->dirLayers[i] = from->dirLayers[i];
        to->dirApids[i] = from->dirApids[i];
        to->dirCoids[i] = from->dirCoids[i];
    }
    to->nullInfo = from->nullInfo;
    to->trackChipId = from->trackChipId;
    to->directoryWord = from->directoryWord;
    return ZR_OK;
}
